#include "kernel/files_table.h"

#include "kernel/object_table.h"

#include <w16/diag.h>
#include <w16/dos.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <string_view>

namespace w16 {

FileTable& FileTable::Get() {
  static FileTable table;
  return table;
}

// The handle table is made first so that it outlives this table: closing
// at exit still finds its entries.
FileTable::FileTable() { ModuleFileTable(); }

FileTable::~FileTable() {
  while (!open_.empty()) Close(HFILE(open_.begin()->first));
}

int FileTable::Add(DosFile file, HFILE* handle) {
  WORD value = 0;
  if (open_.size() < kMaxOpen) {
    auto owned = std::make_unique<DosFile>(std::move(file));
    value = ModuleFileTable().Add(KernelObject{KernelKind::File, owned.get()});
    if (value) {
      open_.emplace(value, std::move(owned));
      *handle = HFILE(value);
      return dos::kErrNone;
    }
    file = std::move(*owned);
  }
  ::close(file.fd);
  if (!file.temp.empty()) ::unlink(file.temp.c_str());
  return dos::kErrTooManyOpenFiles;
}

DosFile* FileTable::Find(HFILE handle) {
  if (handle <= 0 || handle > 0xFFFF) return nullptr;
  return LookupKernelObject<DosFile>(static_cast<WORD>(handle), KernelKind::File);
}

bool FileTable::Close(HFILE handle) {
  if (!Find(handle)) return false;
  auto it = open_.find(static_cast<WORD>(handle));
  std::unique_ptr<DosFile> file = std::move(it->second);
  open_.erase(it);
  ModuleFileTable().Remove(static_cast<WORD>(handle));
  return Finish(*file);
}

bool FileTable::Finish(DosFile& f) {
  if (f.temp.empty()) return ::close(f.fd) == 0;
  // The data must be on the disk before the name points at it, or a crash
  // right after the rename could leave an empty file in place of the old one.
  bool ok = !f.failed && ::fsync(f.fd) == 0;
  if (ok && f.makeReadOnly) {
    struct stat st;
    ok = ::fstat(f.fd, &st) == 0 && ::fchmod(f.fd, st.st_mode & 07555) == 0;
  }
  if (::close(f.fd) != 0) ok = false;
  if (ok && ::rename(f.temp.c_str(), f.target.c_str()) != 0) {
    Log("cannot save %s (%s)", f.target.c_str(), strerror(errno));
    ok = false;
  }
  if (!ok) ::unlink(f.temp.c_str());
  return ok;
}

int DosErrorOf(int err) {
  switch (err) {
    case ENOENT: return dos::kErrFileNotFound;
    case ENOTDIR: return dos::kErrPathNotFound;
    case EMFILE:
    case ENFILE: return dos::kErrTooManyOpenFiles;
    case EEXIST: return dos::kErrFileExists;
    default: return dos::kErrAccessDenied;
  }
}

int OpenHostFile(const std::string& host, int accessMode, HFILE* handle) {
  int fd = ::open(host.c_str(), accessMode | O_CLOEXEC);
  if (fd < 0) return DosErrorOf(errno);
  struct stat st;
  // A folder is no file, and a read-only file is not written, even by root.
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode) ||
      (accessMode != O_RDONLY && !(st.st_mode & S_IWUSR))) {
    ::close(fd);
    return dos::kErrAccessDenied;
  }
  DosFile f;
  f.fd = fd;
  f.target = host;
  return FileTable::Get().Add(std::move(f), handle);
}

namespace {

// A save's temporary file: ".~w16-<pid>-<serial>.tmp" in the target's
// folder. A short name of our own, so that a long target name still leaves
// room; the leading dot keeps it out of listings.
constexpr std::string_view kTempPrefix = ".~w16-";
constexpr std::string_view kTempSuffix = ".tmp";

std::string TemporaryPath(const std::string& folder, unsigned serial) {
  return (folder == "/" ? "" : folder) + "/" + std::string(kTempPrefix) +
         std::to_string(::getpid()) + "-" + std::to_string(serial) + std::string(kTempSuffix);
}

bool AllDigits(std::string_view s) {
  return !s.empty() && s.size() <= 10 &&
         std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The process a name of the temporary pattern belongs to; 0 for any other
// name.
pid_t TemporaryOwner(std::string_view name) {
  if (!name.starts_with(kTempPrefix) || !name.ends_with(kTempSuffix)) return 0;
  name.remove_prefix(kTempPrefix.size());
  name.remove_suffix(kTempSuffix.size());
  const size_t dash = name.find('-');
  if (dash == std::string_view::npos || !AllDigits(name.substr(0, dash)) ||
      !AllDigits(name.substr(dash + 1)))
    return 0;
  const unsigned long long pid = std::stoull(std::string(name.substr(0, dash)));
  return pid > 0 && pid <= 0x7FFFFFFF ? pid_t(pid) : 0;
}

// A save killed before its close leaves its temporary file behind, full
// size, and nothing else would ever remove it. The temporaries of processes
// that no longer exist are removed when the next save starts in the folder;
// a live process's (ours included) are its own business.
void RemoveDeadSavesTemporaries(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  const pid_t self = ::getpid();
  while (const dirent* e = ::readdir(dir)) {
    const pid_t owner = TemporaryOwner(e->d_name);
    if (owner == 0 || owner == self) continue;
    if (::kill(owner, 0) == 0 || errno != ESRCH) continue;
    // Only a plain file of our own user: never a link, a folder or another
    // user's file that merely looks like one.
    struct stat st;
    if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
      continue;
    if (::unlinkat(::dirfd(dir), e->d_name, 0) == 0)
      Log("removed %s/%s, left by a save that never finished", folder.c_str(), e->d_name);
  }
  ::closedir(dir);
}

}  // namespace

int CreateHostFile(const std::string& host, bool readOnly, HFILE* handle) {
  struct stat old;
  bool exists = ::stat(host.c_str(), &old) == 0;
  // A read-only file (no write permission for its owner, whoever we are)
  // is not replaced.
  if (exists && (S_ISDIR(old.st_mode) || !(old.st_mode & S_IWUSR) ||
                 ::access(host.c_str(), W_OK) != 0))
    return dos::kErrAccessDenied;
  std::string folder = host.substr(0, host.rfind('/'));
  if (folder.empty()) folder = "/";
  RemoveDeadSavesTemporaries(folder);
  int fd = -1;
  std::string temp;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = TemporaryPath(folder, FileTable::Get().NextSerial());
    fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return DosErrorOf(errno == ENOENT ? ENOTDIR : errno);
  // The new file takes the place of the old one with the old one's rights.
  if (exists) ::fchmod(fd, old.st_mode & 07777);
  DosFile f;
  f.fd = fd;
  f.target = host;
  f.temp = temp;
  f.makeReadOnly = readOnly;
  return FileTable::Get().Add(std::move(f), handle);
}

}  // namespace w16
