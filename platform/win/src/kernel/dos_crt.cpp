// The run time's DOS directory and file calls over the DOS namespace.
#include <w16dos.h>

#include <ctime>

#include "kernel/dos_time.h"
#include "kernel/files_table.h"

#include <w16/dos.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <exception>
#include <optional>
#include <string>

namespace {

// Copies a path out whole, or fails with ERANGE: a short buffer never gets
// a cut path.
char* CopyOut(const std::string& path, char* buffer, int maxlen) {
  // Counts the terminating null, so "C:\WINDOWS" needs 11 bytes.
  size_t need = path.size() + 1;
  if (!buffer) {
    // With no buffer given, maxlen is a minimum and not a limit: 5 still allocates the 11 bytes
    // needed, 260 allocates 260. The block comes from malloc and belongs to the caller.
    size_t size = std::max(need, maxlen > 0 ? size_t(maxlen) : 0);
    buffer = static_cast<char*>(std::malloc(size));
    if (!buffer) {
      errno = ENOMEM;
      return nullptr;
    }
  } else if (maxlen <= 0 || size_t(maxlen) < need) {
    errno = ERANGE;
    return nullptr;
  }
  std::memcpy(buffer, path.c_str(), need);
  return buffer;
}

int HostErrno(int dosError) {
  switch (dosError) {
    case w16::dos::kErrFileNotFound:
    case w16::dos::kErrPathNotFound: return ENOENT;
    default: return EACCES;
  }
}

// On failure errno is already set, so callers return their error value at once.
std::optional<std::string> HostOf(const char* path) {
  if (!path) {
    errno = EINVAL;
    return std::nullopt;
  }
  int error = 0;
  // A missing last component is not an error here: ToHost then returns the path a new file would
  // get. Callers that need the file to exist must check for it themselves.
  auto host = w16::dos::ToHost(path, &error);
  if (!host) errno = HostErrno(error);
  return host;
}

}  // namespace

// Drive 0 is the current drive, 1 is A:, 3 is C:. The catch turns a failed allocation into ENOMEM,
// as no exception may reach a C caller.
extern "C" char* _getdcwd(int drive, char* buffer, int maxlen) {
  try {
    auto cwd = w16::dos::CurrentDirectory(drive);
    if (!cwd) {
      errno = EACCES;
      return nullptr;
    }
    return CopyOut(*cwd, buffer, maxlen);
  } catch (const std::exception&) {
    errno = ENOMEM;
    return nullptr;
  }
}

extern "C" char* _getcwd(char* buffer, int maxlen) { return _getdcwd(0, buffer, maxlen); }

extern "C" int _chdir(const char* path) {
  try {
    if (!path) {
      errno = EINVAL;
      return -1;
    }
    // Sets the directory of the drive named in the path but leaves the current drive alone:
    // changing to a folder on Z: while on C: shows only once _chdrive selects Z:.
    int error = w16::dos::ChangeDirectory(path);
    if (error == w16::dos::kErrNone) return 0;
    errno = ENOENT;
    return -1;
  } catch (const std::exception&) {
    errno = ENOMEM;
    return -1;
  }
}

extern "C" int _getdrive(void) {
  try {
    return w16::dos::CurrentDrive();
  } catch (const std::exception&) {
    // Drives count from 1, so 0 cannot be mistaken for one.
    return 0;
  }
}

extern "C" int _chdrive(int drive) {
  try {
    return w16::dos::SetCurrentDrive(drive) ? 0 : -1;
  } catch (const std::exception&) {
    return -1;
  }
}

extern "C" int _unlink(const char* path) {
  try {
    auto host = HostOf(path);
    if (!host) return -1;
    struct stat st;
    // lstat does not follow links, so a link to a folder is removed as a link, while a real folder
    // is refused with EACCES. When lstat fails, unlink below fails too or succeeds by itself, and
    // sets errno.
    if (::lstat(host->c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      errno = EACCES;
      return -1;
    }
    return ::unlink(host->c_str()) == 0 ? 0 : -1;
  } catch (const std::exception&) {
    errno = ENOMEM;
    return -1;
  }
}

// rename(2) replaces the target in one step: there is no moment at which
// neither the old nor the new file is there.
extern "C" int _rename(const char* oldname, const char* newname) {
  try {
    auto from = HostOf(oldname);
    if (!from) return -1;
    auto to = HostOf(newname);
    if (!to) return -1;
    struct stat st;
    // HostOf accepts a name that does not exist, so the source is checked here. With lstat, a link
    // whose target is gone can still be renamed.
    if (::lstat(from->c_str(), &st) != 0) {
      errno = ENOENT;
      return -1;
    }
    return ::rename(from->c_str(), to->c_str()) == 0 ? 0 : -1;
  } catch (const std::exception&) {
    errno = ENOMEM;
    return -1;
  }
}

// Returns a DOS error code, or 0 on success, and sets errno as well for a bad handle. Either
// output pointer may be null.
extern "C" unsigned _dos_getftime(int handle, unsigned* date, unsigned* time) {
  try {
    w16::DosFile* f = w16::FileTable::Get().Find(handle);
    struct stat st;
    if (!f || ::fstat(f->fd, &st) != 0) {
      errno = EBADF;
      return w16::dos::kErrInvalidHandle;
    }
    WORD d = 0, t = 0;
    w16::dos::PackDosTime(st.st_mtime, &d, &t);
    if (date) *date = d;
    if (time) *time = t;
    return 0;
  } catch (const std::exception&) {
    return w16::dos::kErrInvalidHandle;
  }
}

namespace {

// The local calendar time now, with its hundredths.
bool LocalNow(std::tm* local, int* hundredths) {
  timespec ts{};
  if (clock_gettime(CLOCK_REALTIME, &ts) != 0) return false;
  time_t seconds = ts.tv_sec;
  // localtime_r fills the caller's structure, whereas localtime would share one static buffer.
  if (!localtime_r(&seconds, local)) return false;
  *hundredths = static_cast<int>(ts.tv_nsec / 10000000);
  return true;
}

}  // namespace

extern "C" void _dos_getdate(struct dosdate_t* date) {
  if (!date) return;
  std::tm local{};
  int hundredths = 0;
  if (!LocalNow(&local, &hundredths)) {
    *date = {1, 1, 1980, 2};  // the DOS epoch, a Tuesday
    return;
  }
  date->day = static_cast<unsigned char>(local.tm_mday);
  // tm_mon counts from 0 and tm_year from 1900, so 0 and 95 become January 1995.
  date->month = static_cast<unsigned char>(local.tm_mon + 1);
  date->year = static_cast<unsigned>(local.tm_year + 1900);
  date->dayofweek = static_cast<unsigned char>(local.tm_wday);
}

extern "C" void _dos_gettime(struct dostime_t* time) {
  if (!time) return;
  std::tm local{};
  int hundredths = 0;
  if (!LocalNow(&local, &hundredths)) {
    *time = {0, 0, 0, 0};
    return;
  }
  time->hour = static_cast<unsigned char>(local.tm_hour);
  time->minute = static_cast<unsigned char>(local.tm_min);
  // tm_sec can be 60 in a leap second, which is reported as 59 to stay within a minute.
  time->second = static_cast<unsigned char>(local.tm_sec > 59 ? 59 : local.tm_sec);
  time->hsecond = static_cast<unsigned char>(hundredths);
}
