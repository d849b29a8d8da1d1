// OpenFile and the _l calls over the open-file table.
#include <windows.h>

#include "kernel/files_table.h"

#include <w16/dos.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace w16 {
namespace {

int AccessMode(UINT mode) {
  switch (mode & 3) {
    case OF_WRITE: return O_WRONLY;
    case OF_READWRITE: return O_RDWR;
    default: return O_RDONLY;
  }
}

bool IsBareName(std::string_view name) {
  return name.find_first_of("\\/:") == std::string_view::npos;
}

bool IsRegularFile(const std::string& host) {
  struct stat st;
  return ::stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

struct Found {
  std::string dos;
  std::string host;
};

// The folders a bare name is looked for in, as the target system looks:
// the current directory, the Windows folders, the program's folder and the
// module folders. A folder whose DOS form does not fit is passed over.
std::optional<Found> SearchBareName(std::string_view name, int* error) {
  std::vector<std::string> folders = {"", "C:\\WINDOWS\\", "C:\\WINDOWS\\SYSTEM\\"};
  std::vector<std::string> hosts = {dos::ProgramFolderHost()};
  for (std::string& m : dos::ModuleFoldersHost()) hosts.push_back(std::move(m));
  for (const std::string& h : hosts)
    if (auto d = dos::FromHost(h)) folders.push_back(d->back() == '\\' ? *d : *d + '\\');
  *error = dos::kErrFileNotFound;
  for (const std::string& folder : folders) {
    auto full = dos::FullPath(folder + std::string(name));
    if (!full) continue;
    auto host = dos::ToHost(*full);
    if (host && IsRegularFile(*host)) return Found{*full, *host};
  }
  return std::nullopt;
}

// The DOS and host paths of a name given to a file call.
std::optional<Found> Resolve(std::string_view name, int* error) {
  auto full = dos::FullPath(name, error);
  if (!full) return std::nullopt;
  auto host = dos::ToHost(*full, error);
  if (!host) return std::nullopt;
  return Found{*full, *host};
}

HFILE OpenFileImpl(LPCSTR name, OFSTRUCT* of, UINT style) {
  if (!of) return HFILE_ERROR;
  of->cBytes = static_cast<BYTE>(std::min<size_t>(sizeof(OFSTRUCT), 255));
  of->fFixedDisk = 1;
  of->nErrCode = dos::kErrNone;
  auto fail = [of](int error) {
    of->nErrCode = static_cast<UINT>(error);
    return HFILE_ERROR;
  };
  if (!name) return fail(dos::kErrFileNotFound);
  int error = dos::kErrNone;

  if (style & OF_PARSE) {
    auto full = dos::FullPath(name, &error);
    if (!full) return fail(error);
    std::memcpy(of->szPathName, full->c_str(), full->size() + 1);
    return 0;
  }

  std::optional<Found> f;
  if (!(style & (OF_CREATE | OF_DELETE)) && IsBareName(name))
    f = SearchBareName(name, &error);
  else
    f = Resolve(name, &error);
  if (!f) return fail(error);
  std::memcpy(of->szPathName, f->dos.c_str(), f->dos.size() + 1);

  HFILE h = HFILE_ERROR;
  if (style & OF_DELETE) {
    if (::unlink(f->host.c_str()) != 0) return fail(DosErrorOf(errno));
    return 1;
  }
  if (style & OF_CREATE)
    error = CreateHostFile(f->host, false, &h);
  else
    error = OpenHostFile(f->host, AccessMode(style), &h);
  if (error != dos::kErrNone) return fail(error);
  // A test for existence leaves nothing open; the value it returns only
  // says that the file was there.
  if (style & OF_EXIST) FileTable::Get().Close(h);
  return h;
}

}  // namespace
}  // namespace w16

using w16::DosFile;
using w16::FileTable;

extern "C" HFILE OpenFile(LPCSTR lpFileName, OFSTRUCT* lpReOpenBuff, UINT wStyle) {
  try {
    return w16::OpenFileImpl(lpFileName, lpReOpenBuff, wStyle);
  } catch (const std::exception&) {
    if (lpReOpenBuff) lpReOpenBuff->nErrCode = w16::dos::kErrAccessDenied;
    return HFILE_ERROR;
  }
}

extern "C" HFILE _lopen(LPCSTR lpPathName, int iReadWrite) {
  try {
    if (!lpPathName) return HFILE_ERROR;
    int error = 0;
    auto f = w16::Resolve(lpPathName, &error);
    HFILE h = HFILE_ERROR;
    if (!f || w16::OpenHostFile(f->host, w16::AccessMode(UINT(iReadWrite)), &h) != 0)
      return HFILE_ERROR;
    return h;
  } catch (const std::exception&) {
    return HFILE_ERROR;
  }
}

extern "C" HFILE _lcreat(LPCSTR lpPathName, int iAttribute) {
  try {
    if (!lpPathName) return HFILE_ERROR;
    int error = 0;
    auto f = w16::Resolve(lpPathName, &error);
    HFILE h = HFILE_ERROR;
    if (!f || w16::CreateHostFile(f->host, (iAttribute & 1) != 0, &h) != 0) return HFILE_ERROR;
    return h;
  } catch (const std::exception&) {
    return HFILE_ERROR;
  }
}

extern "C" UINT _lread(HFILE hFile, void* lpBuffer, UINT uBytes) {
  DosFile* f = FileTable::Get().Find(hFile);
  if (!f || (!lpBuffer && uBytes)) return UINT(HFILE_ERROR);
  // The count is returned as a UINT in which -1 is the error.
  uBytes = std::min<UINT>(uBytes, INT_MAX);
  auto* p = static_cast<char*>(lpBuffer);
  UINT done = 0;
  while (done < uBytes) {
    ssize_t n = ::read(f->fd, p + done, uBytes - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return UINT(HFILE_ERROR);
    if (n == 0) break;
    done += UINT(n);
  }
  return done;
}

// A count of 0 truncates (or extends) the file at the current position. A
// write that fails, even in part, also spoils a save: its _lclose keeps the
// old file.
extern "C" UINT _lwrite(HFILE hFile, const void* lpBuffer, UINT uBytes) {
  DosFile* f = FileTable::Get().Find(hFile);
  if (!f || (!lpBuffer && uBytes)) return UINT(HFILE_ERROR);
  if (uBytes == 0) {
    off_t pos = ::lseek(f->fd, 0, SEEK_CUR);
    if (pos < 0 || ::ftruncate(f->fd, pos) != 0) {
      f->failed = true;
      return UINT(HFILE_ERROR);
    }
    return 0;
  }
  uBytes = std::min<UINT>(uBytes, INT_MAX);
  auto* p = static_cast<const char*>(lpBuffer);
  UINT done = 0;
  while (done < uBytes) {
    ssize_t n = ::write(f->fd, p + done, uBytes - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      f->failed = true;
      return done ? done : UINT(HFILE_ERROR);
    }
    done += UINT(n);
  }
  return done;
}

extern "C" LONG _llseek(HFILE hFile, LONG lOffset, int iOrigin) {
  DosFile* f = FileTable::Get().Find(hFile);
  static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  if (!f || iOrigin < 0 || iOrigin > 2) return HFILE_ERROR;
  off_t pos = ::lseek(f->fd, lOffset, kWhence[iOrigin]);
  if (pos < 0 || pos > LONG_MAX) return HFILE_ERROR;
  return static_cast<LONG>(pos);
}

extern "C" HFILE _lclose(HFILE hFile) {
  try {
    return FileTable::Get().Close(hFile) ? 0 : HFILE_ERROR;
  } catch (const std::exception&) {
    return HFILE_ERROR;
  }
}
