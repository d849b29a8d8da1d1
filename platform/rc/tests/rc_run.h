// Runs w16rc as the build does and reads what it wrote.
#ifndef W16RC_TESTS_RC_RUN_H
#define W16RC_TESTS_RC_RUN_H

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace rctest {

struct RcResult {
  int exitCode = -1;
  std::string errors;  // standard error
  std::filesystem::path out, depfile;
};

// A fresh empty folder for one test.
std::filesystem::path ScratchDir(const std::string& name);

// Compiles script (a path) into dir/out.res with dir/out.d; the platform
// headers and extra folders are on the include path.
RcResult RunRc(const std::filesystem::path& script, const std::filesystem::path& dir,
               const std::vector<std::string>& extraArgs = {});

std::vector<uint8_t> ReadBytes(const std::filesystem::path& p);
std::string ReadText(const std::filesystem::path& p);
void WriteText(const std::filesystem::path& p, const std::string& text);

}  // namespace rctest

#endif  // W16RC_TESTS_RC_RUN_H
