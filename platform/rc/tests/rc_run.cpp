/*
 * Starts the resource compiler as a child process and gives the tests its exit code, its error
 * text and the paths it was told to write. A test makes a folder, writes a script into it, runs
 * the compiler there and reads the results back as bytes. The child's standard error goes to a
 * file in that folder, which is read once the child has ended.
 */
#include "rc_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

extern char** environ;

namespace rctest {
namespace fs = std::filesystem;

fs::path ScratchDir(const std::string& name) {
  // The process id keeps test programs running at the same time apart.
  fs::path d = fs::temp_directory_path() / ("w16rc_test_" + std::to_string(getpid())) / name;
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

RcResult RunRc(const fs::path& script, const fs::path& dir, const std::vector<std::string>& extraArgs) {
  RcResult r;
  r.out = dir / "out.res";
  r.depfile = dir / "out.d";
  fs::path err = dir / "stderr.txt";
  std::vector<std::string> args = {W16RC_PATH, "-o", r.out.string(), "--depfile", r.depfile.string(),
                                   "-I", W16RC_INCLUDE};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  args.insert(args.end(), {"--cpp", W16RC_CC, script.string()});
  // These pointers refer to the strings in args, which must not change from here until the spawn.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal gives -1, as does one that could not be started, so neither passes
    // for a compile error with status 1.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  r.errors = ReadText(err);
  return r;
}

std::vector<uint8_t> ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteText(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

}  // namespace rctest
