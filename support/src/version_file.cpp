// A file's version read from its version resource, and the one-line
// description built from it with a module's format string.
#include <qz_diag.h>
#include <qz_memory.h>
#include <qz_string.h>
#include <qz_version.h>

#include <ver.h>

#include <cstddef>
#include <cstring>

#include "box_seam.h"
#include "string_seam.h"

namespace {

// The format string a module keeps, and the description it makes.
constexpr int kFormatSize = 128;
constexpr int kDescriptionSize = 256;
// VerLanguageName's name, at most 39 characters.
constexpr int kLanguageSize = 40;

// The part of the root block that is read: signature, structure version and
// the two words of the file version.
constexpr UINT kFixedInfoRead = offsetof(VS_FIXEDFILEINFO, dwFileVersionLS) + sizeof(DWORD);

DWORD ReadDword(const void* at) {
  DWORD value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

void Store(WORD FAR* out, WORD value) {
  if (out) *out = value;
}

// A local block released on every path.
class LocalBuffer {
 public:
  explicit LocalBuffer(UINT size) : p_(QZLocalAllocPtr(size)) {}
  ~LocalBuffer() { QZLocalFreePtr(p_); }
  LocalBuffer(const LocalBuffer&) = delete;
  LocalBuffer& operator=(const LocalBuffer&) = delete;
  LPVOID get() const { return p_; }

 private:
  LPVOID p_;
};

}  // namespace

extern "C" {

DWORD QZGetFileVersionInfo(LPCSTR lpszFile, DWORD cbBuffer, LPVOID lpBuffer) {
  DWORD handle = 0;
  if (!lpBuffer) return GetFileVersionInfoSize(lpszFile, &handle);
  return GetFileVersionInfo(lpszFile, handle, cbBuffer, lpBuffer) ? cbBuffer : 0;
}

BOOL QZGetFileVersion(LPCSTR lpszFile, WORD FAR* lpwMajor, WORD FAR* lpwMinor, WORD FAR* lpwRelease,
                      LPSTR lpszLanguage, int cbLanguage) {
  Store(lpwMajor, 0);
  Store(lpwMinor, 0);
  Store(lpwRelease, 0);
  if (lpszLanguage && cbLanguage > 0) lpszLanguage[0] = '\0';

  // A resource of 64 KB or more cannot be held in one block.
  DWORD size = QZGetFileVersionInfo(lpszFile, 0, nullptr);
  if (size == 0 || size >= 0xFFFF) return FALSE;
  LocalBuffer block(static_cast<UINT>(size));
  if (!block.get() || !QZGetFileVersionInfo(lpszFile, size, block.get())) return FALSE;

  void* value = nullptr;
  UINT length = 0;
  // A root block too short for the file version is a damaged resource: its
  // numbers stay 0.
  if (VerQueryValue(block.get(), "\\", &value, &length) && length >= kFixedInfoRead) {
    auto* fixed = static_cast<const BYTE*>(value);
    DWORD ms = ReadDword(fixed + offsetof(VS_FIXEDFILEINFO, dwFileVersionMS));
    DWORD ls = ReadDword(fixed + offsetof(VS_FIXEDFILEINFO, dwFileVersionLS));
    Store(lpwMajor, HIWORD(ms));
    Store(lpwMinor, LOWORD(ms));
    Store(lpwRelease, HIWORD(ls));
  }
  if (lpszLanguage && cbLanguage > 0 &&
      VerQueryValue(block.get(), "\\VarFileInfo\\Translation", &value, &length) &&
      length >= sizeof(DWORD)) {
    char name[kLanguageSize] = "";
    VerLanguageName(LOWORD(ReadDword(value)), name, sizeof name);
    QZFarMemSet(lpszLanguage, 0, static_cast<DWORD>(cbLanguage));
    lstrcpyn(lpszLanguage, name, cbLanguage);
  }
  return TRUE;
}

int QZDescribeFileVersion(LPCSTR lpszFile, HINSTANCE hStrings, UINT idFormat, LPSTR lpszDestination,
                          WORD FAR* lpwMajor, WORD FAR* lpwMinor, WORD FAR* lpwRelease) {
  WORD major = 0, minor = 0, release = 0;
  char language[kLanguageSize] = "";
  QZGetFileVersion(lpszFile, &major, &minor, &release, language, sizeof language);
  char letter = release ? static_cast<char>(release + 96) : ' ';

  char format[kFormatSize];
  // wsprintf writes up to 1024 bytes however wide the format's fields; the
  // description keeps what fits its 256 bytes.
  char formatted[1024] = "";
  char description[kDescriptionSize] = "";
  if (qz::LoadText(hStrings, idFormat, format, sizeof format) > 0) {
    wsprintf(formatted, format, major, minor, letter, static_cast<LPCSTR>(language));
    lstrcpyn(description, formatted, sizeof description);
  }

  auto destination = reinterpret_cast<uintptr_t>(lpszDestination);
  if (destination > 0xFFFF) {
    lstrcpy(lpszDestination, description);
  } else if (destination) {
    HWND window(static_cast<WORD>(destination));
    // A window that is gone drops the description; the numbers still count.
    if (IsWindow(window)) SetWindowText(window, description);
  }
  Store(lpwMajor, major);
  Store(lpwMinor, minor);
  Store(lpwRelease, release);
  return lstrlen(description);
}

int QZDescriptionInstanceVersion(HINSTANCE hModule, UINT idFormat, LPSTR lpszDestination,
                                 WORD FAR* lpwMajor, WORD FAR* lpwMinor, WORD FAR* lpwRelease) {
  char path[260];
  if (GetModuleFileName(hModule, path, sizeof path) <= 0) {
    qz::ShowBox(HWND(), HINSTANCE(), "MSGBOX", 255, MB_OK, HELP_NULL,
                "GetModuleFileName failed in QZDescriptionInstanceVersion");
    return 0;
  }
  return QZDescribeFileVersion(path, hModule, idFormat, lpszDestination, lpwMajor, lpwMinor,
                               lpwRelease);
}

}  // extern "C"
