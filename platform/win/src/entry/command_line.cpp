/*
 * Builds one string from argv, trying each argument as a host path first and falling back to plain
 * text when any step of that fails.
 */
#include "command_line.h"

#include <w16/dos.h>

#include <filesystem>
#include <sys/stat.h>
#include <system_error>

namespace w16 {
namespace {

std::string ArgumentText(const char* arg) {
  struct stat st;
  if (*arg && stat(arg, &st) == 0) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(arg, ec);
    if (!ec) {
      std::string host = p.lexically_normal().string();
      // "dir/" normalises to "dir/"; the DOS form has no trailing separator.
      while (host.size() > 1 && host.back() == '/') host.pop_back();
      if (auto dos = dos::FromHost(host)) return *dos;
    }
  }
  return dos::FromUtf8(arg);
}

}  // namespace

std::string BuildCommandLine(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += ArgumentText(argv[i]);
  }
  return line;
}

}  // namespace w16
