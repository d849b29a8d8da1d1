// The drive table, the C: folder and the host folders modules and data are
// searched in.
#include "kernel/dos_drives.h"

#include <w16/diag.h>
#include <w16/dos.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace w16::dos {
namespace {

std::string EnvOrEmpty(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

std::string HomeFolder() {
  std::string home = EnvOrEmpty("HOME");
  if (!home.empty()) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/tmp";
}

// The C: folder the settings name, made absolute.
std::string ChooseCRoot() {
  std::string root = EnvOrEmpty("PEXAL_C_DRIVE");
  if (root.empty()) {
    std::string data = EnvOrEmpty("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is invalid and is to be ignored.
    if (data.empty() || data[0] != '/') data = HomeFolder() + "/.local/share";
    root = data + "/pexal/c";
  }
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(root, ec);
  if (ec) p = root;
  return p.lexically_normal().string();
}

std::string StripTrailingSlash(std::string s) {
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

// Makes a folder of drive C: unless a folder of that name (in any case)
// is there.
void EnsureFolder(const Drives& drives, const char* dosPath) {
  int err = 0;
  auto host = ToHostOn(drives, dosPath, &err);
  if (!host) return;
  struct stat st;
  if (stat(host->c_str(), &st) == 0) return;
  if (mkdir(host->c_str(), 0777) != 0) Log("cannot create %s (%s)", dosPath, host->c_str());
}

}  // namespace

Drives& Drives::Get() {
  static Drives drives;
  return drives;
}

Drives::Drives() {
  cRoot_ = ChooseCRoot();
  std::error_code ec;
  std::filesystem::create_directories(cRoot_, ec);
  if (ec) Log("cannot create the C: drive folder %s: %s", cRoot_.c_str(), ec.message().c_str());
  // The real path, so that host paths met later (the program's own, the
  // current directory) are recognised as lying on C:.
  if (char* real = realpath(cRoot_.c_str(), nullptr)) {
    cRoot_ = real;
    std::free(real);
  }
  cRoot_ = StripTrailingSlash(cRoot_);
  if (cRoot_ == "/") cRoot_.clear();

  char buf[PATH_MAX];
  if (getcwd(buf, sizeof buf)) {
    if (auto dos = FromHostUnder(cRoot_, buf)) {
      current_ = (*dos)[0];
      cwd_[Index(current_)] = *dos;
    } else {
      current_ = 'Z';
    }
  }
  EnsureFolder(*this, "C:\\WINDOWS");
  EnsureFolder(*this, "C:\\WINDOWS\\SYSTEM");
}

const std::string& CDriveHost() {
  static const std::string root = [] {
    const std::string& r = Drives::Get().CRoot();
    return r.empty() ? std::string("/") : r;
  }();
  return root;
}

const std::string& ProgramFolderHost() {
  static const std::string folder = [] {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
  }();
  return folder;
}

std::vector<std::string> ModuleFoldersHost() {
  std::vector<std::string> folders;
  std::string list = EnvOrEmpty("PEXAL_MODULE_PATH");
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    if (end > start) {
      // A relative entry would be the current directory, which is never
      // searched for modules or data: it is skipped.
      std::string entry = list.substr(start, end - start);
      if (entry[0] == '/')
        folders.push_back(StripTrailingSlash(std::filesystem::path(entry).lexically_normal().string()));
      else
        Log("module folder '%s' is not absolute and is not searched", entry.c_str());
    }
    start = end + 1;
  }
  return folders;
}

std::vector<char> DriveLetters() { return {'C', 'Z'}; }

int CurrentDrive() {
  return Drives::Get().current() - 'A' + 1;
}

bool SetCurrentDrive(int drive) {
  if (drive < 1 || drive > 26 || !Drives::IsDrive(static_cast<char>('A' + drive - 1))) return false;
  Drives::Get().set_current(static_cast<char>('A' + drive - 1));
  return true;
}

std::optional<std::string> CurrentDirectory(int drive) {
  Drives& d = Drives::Get();
  char letter = drive == 0 ? d.current() : static_cast<char>('A' + drive - 1);
  if (drive < 0 || drive > 26 || !Drives::IsDrive(letter)) return std::nullopt;
  return d.Cwd(letter);
}

int ChangeDirectory(std::string_view path) {
  int err = kErrNone;
  auto full = FullPath(path, &err);
  if (!full) return err;
  auto host = ToHost(*full, &err);
  if (!host) return err;
  struct stat st;
  if (stat(host->c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kErrPathNotFound;
  Drives::Get().SetCwd((*full)[0], *full);
  return kErrNone;
}

}  // namespace w16::dos
