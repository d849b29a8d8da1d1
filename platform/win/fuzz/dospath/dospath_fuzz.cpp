// Arbitrary bytes as a DOS path: making it full, finding it on the host and
// mapping the host path back must never crash or hang, and a path found on
// C: must lead back to the same DOS path without case. The first NUL, if
// any, splits the input into a wildcard and a name to match it against.
#include <w16/dos.h>

#include "kernel/dos_chars.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

namespace {

namespace fs = std::filesystem;

std::string gRoot;

void RemoveTree() {
  std::error_code ec;
  fs::remove_all(gRoot, ec);
}

void Touch(const fs::path& p) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << "x";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string templ = (fs::temp_directory_path() / "w16dospath.XXXXXX").string();
  if (!mkdtemp(templ.data())) std::abort();
  gRoot = templ;
  std::atexit(RemoveTree);
  setenv("PEXAL_C_DRIVE", gRoot.c_str(), 1);
  fs::path r = gRoot;
  Touch(r / "Data/Sub/file.txt");
  Touch(r / "Mixed/readme.TXT");
  Touch(r / "Mixed/README.txt");
  Touch(r / "Caf\xC3\xA9/\xC3\x91" "ame.txt");
  Touch(r / "\xE6\x97\xA5/x");
  std::error_code ec;
  fs::create_directory_symlink(".", r / "Self", ec);   // a loop through itself
  fs::create_directory_symlink("Loop", r / "Loop", ec);  // a link to nothing that resolves
  w16::dos::CDriveHost();
  if (!w16::dos::SetCurrentDrive(3) || w16::dos::ChangeDirectory("C:\\Data") != 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  if (size_t nul = in.find('\0'); nul != std::string_view::npos)
    (void)w16::dos::MatchWildcard(in.substr(0, nul), in.substr(nul + 1));

  int error = 0;
  auto full = w16::dos::FullPath(in, &error);
  if (full && full->size() > w16::dos::kMaxPath) std::abort();
  auto host = w16::dos::ToHost(in, &error);
  if (host.has_value() != full.has_value() && error != w16::dos::kErrPathNotFound &&
      error != w16::dos::kErrFileNotFound)
    std::abort();
  if (host) {
    auto back = w16::dos::FromHost(*host);
    // Case aside, the host path found leads back to the DOS path.
    if ((*full)[0] == 'C' && (!back || !w16::dos::EqualNoCase(*back, *full))) std::abort();
  }
  if (full && (*full)[0] == 'C') {
    (void)w16::dos::ListDirectory(*full, "*.*", &error);
    if (w16::dos::ChangeDirectory(*full) == w16::dos::kErrNone) w16::dos::ChangeDirectory("C:\\Data");
  }
  return 0;
}
