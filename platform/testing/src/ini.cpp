/*
 * Writes test files into the WINDOWS folder under the host directory named by PEXAL_C_DRIVE and
 * reads them back, looking the variable up on each call so that a changed drive takes effect at
 * once.
 */
#include <w16/testing/ini.h>
#include <w16/testing.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace w16::testing {

std::string WindowsDirHost() {
  const char* drive = std::getenv("PEXAL_C_DRIVE");
  if (!drive || !*drive) throw std::runtime_error("no test C: drive (PEXAL_C_DRIVE)");
  std::string dir = std::string(drive) + "/WINDOWS";
  // An existing folder is no error, so each helper can come through here.
  std::filesystem::create_directories(dir);
  return dir;
}

std::string WriteIni(const std::string& name, const std::string& text) {
  std::string path = WindowsDirHost() + "/" + name;
  WriteHostFile(path, text);
  return path;
}

std::string ReadIni(const std::string& name) { return ReadHostFile(WindowsDirHost() + "/" + name); }

std::string CrLf(std::initializer_list<const char*> lines) {
  std::string out;
  for (const char* l : lines) {
    out += l;
    out += "\r\n";
  }
  return out;
}

}  // namespace w16::testing
