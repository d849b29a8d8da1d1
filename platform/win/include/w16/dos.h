// The DOS namespace (platform extension): drives, DOS paths and their host
// files, wildcard matching. Drive Z: is the host root; drive C: is a per-user
// host folder (PEXAL_C_DRIVE) that holds C:\WINDOWS. Paths take '\' or '/',
// drive-relative and rooted forms, "." and ".."; components are matched
// exactly, else without case. Names are Windows-1252 on the DOS side and
// UTF-8 on the host side.
#ifndef W16_DOS_H
#define W16_DOS_H

#include <w16/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace w16::dos {

// DOS error codes as OpenFile's nErrCode and the run time report them.
enum : int {
  kErrNone = 0,
  kErrFileNotFound = 2,
  kErrPathNotFound = 3,
  kErrTooManyOpenFiles = 4,
  kErrAccessDenied = 5,
  kErrInvalidHandle = 6,
  kErrInvalidDrive = 15,
  kErrFileExists = 80,
};

constexpr size_t kMaxPath = 259;  // characters of a full DOS path

// The full DOS form of a path ("C:\WINDOWS\WIN.INI"), made absolute against
// the drive's current directory; the case of the components is kept as given.
// nullopt with *error set for a bad drive, a bad name or a path over kMaxPath
// (all kErrPathNotFound; an empty path is kErrFileNotFound). Trailing dots of
// a component are dropped ("NAME." is "NAME").
std::optional<std::string> FullPath(std::string_view path, int* error = nullptr);

// The host path of a DOS path. Existing components are matched exactly, else
// without case (the first match in byte order wins); the components that do
// not exist keep the case given. nullopt with *error (kErrPathNotFound when a
// folder on the way is missing or the drive does not exist, kErrFileNotFound
// for a wildcard in the name) when it cannot be had.
std::optional<std::string> ToHost(std::string_view path, int* error = nullptr);

// The DOS path of an absolute host path: C:\... under the C: folder, else
// Z:\...; nullopt when it does not fit in kMaxPath or cannot be expressed.
std::optional<std::string> FromHost(std::string_view hostPath);

// The host folder that is drive C: (created when missing, with C:\WINDOWS
// and C:\WINDOWS\SYSTEM). Read from the settings on first use of any drive.
const std::string& CDriveHost();

// The host folder of the running executable.
const std::string& ProgramFolderHost();

// The host folders listed in PEXAL_MODULE_PATH (split on ':'), in order.
std::vector<std::string> ModuleFoldersHost();

// The drive letters that exist, in order.
std::vector<char> DriveLetters();

// The current drive, 1 for A: to 26 for Z:.
int CurrentDrive();
// Makes a drive current; false when it does not exist.
bool SetCurrentDrive(int drive);

// The current directory of a drive (0 the current one, 1 A:, ...) as a full
// DOS path ("C:\WINDOWS"); nullopt for a drive that does not exist.
std::optional<std::string> CurrentDirectory(int drive = 0);

// Makes a folder the current directory of its drive (the current drive
// stays); a DOS error code, kErrNone on success.
int ChangeDirectory(std::string_view path);

// DOS wildcard match without case ('*' and '?', "*.*" matches names without
// an extension).
bool MatchWildcard(std::string_view pattern, std::string_view name);

// Windows-1252 <-> UTF-8.
std::string ToUtf8(std::string_view cp1252);
std::string FromUtf8(std::string_view utf8);

}  // namespace w16::dos

#endif  // W16_DOS_H
