// The module's base directory, and loading a library from it when the
// module search does not find it.
#include <qz_build.h>
#include <qz_module.h>

#include <w16dos.h>

#include "state_reset.h"

namespace {

// A whole DOS path and its final separator; a longer one would have to be
// cut, and a cut path names another folder.
constexpr int kMaxBasePath = 259;

char g_base[kMaxBasePath + 2] = "";

bool EndsInSeparator(LPCSTR path, int length) {
  return length > 0 && (path[length - 1] == '\\' || path[length - 1] == '/');
}

bool IsBareName(LPCSTR name) {
  for (LPCSTR p = name; *p; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') return false;
  return true;
}

}  // namespace

extern "C" {

BOOL QZSetBaseDirectory(LPCSTR lpszPath) {
  char current[kMaxBasePath + 1];
  if (!lpszPath) {
    if (!_getcwd(current, sizeof current)) return FALSE;
    lpszPath = current;
  }
  int length = lstrlen(lpszPath);
  if (length > kMaxBasePath) return FALSE;
  lstrcpy(g_base, lpszPath);
  if (!EndsInSeparator(g_base, length)) lstrcat(g_base, "\\");
  return TRUE;
}

int QZGetBaseDirectory(LPSTR lpszBuffer, int cbBuffer, BOOL fWithSeparator) {
  int length = lstrlen(g_base);
  bool root = qz::kBuild.baseDirectoryRootRule && length <= 3;
  if (!fWithSeparator && !root && EndsInSeparator(g_base, length)) --length;
  if (!lpszBuffer) return length + 1;
  if (cbBuffer <= 0) return 0;
  if (length > cbBuffer - 1) length = cbBuffer - 1;
  lstrcpyn(lpszBuffer, g_base, length + 1);
  return length + 1;
}

HINSTANCE QZLoadLibrary(LPCSTR lpszModule) {
  HINSTANCE module = LoadLibrary(lpszModule);
  if (static_cast<WORD>(module) >= 32 || !lpszModule || !g_base[0] || !IsBareName(lpszModule))
    return module;
  char path[sizeof g_base + 260];
  if (lstrlen(g_base) + lstrlen(lpszModule) >= static_cast<int>(sizeof path)) return module;
  lstrcpy(path, g_base);
  lstrcat(path, lpszModule);
  return LoadLibrary(path);
}

}  // extern "C"

#ifdef QZ_TESTING
void qz::detail::ResetBaseDirectory() { g_base[0] = '\0'; }
#endif
