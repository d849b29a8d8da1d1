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
// nullopt with *error set for a bad drive, a bad name or a path over kMaxPath.
std::optional<std::string> FullPath(std::string_view path, int* error = nullptr);

// The host path of a DOS path. Existing components are matched exactly, else
// without case (the first match in byte order wins); the components that do
// not exist keep the case given. nullopt with *error (kErrPathNotFound when a
// folder on the way is missing, kErrInvalidDrive, ...) when it cannot be had.
std::optional<std::string> ToHost(std::string_view path, int* error = nullptr);

// The DOS path of an absolute host path: C:\... under the C: folder, else
// Z:\...; nullopt when it does not fit in kMaxPath or cannot be expressed.
std::optional<std::string> FromHost(std::string_view hostPath);

// The host folder that is drive C: (created when missing).
const std::string& CDriveHost();

// DOS wildcard match without case ('*' and '?', "*.*" matches names without
// an extension).
bool MatchWildcard(std::string_view pattern, std::string_view name);

// Windows-1252 <-> UTF-8.
std::string ToUtf8(std::string_view cp1252);
std::string FromUtf8(std::string_view utf8);

}  // namespace w16::dos

#endif  // W16_DOS_H
