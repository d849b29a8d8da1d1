// File names: the file part of a path, its extension, bounded copies, the
// window showing a file, and the names of untitled images.
#include "errors.h"
#include "files.h"
#include "files_ids.h"
#include "settings.h"
#include "state.h"

#include <cstring>

namespace {
int g_untitledCount;
}

extern "C" LPCSTR FileNamePart(LPCSTR lpszPath) {
  if (!lpszPath) return "";
  if (const char* s = std::strrchr(lpszPath, '\\')) return s + 1;
  if (const char* c = std::strrchr(lpszPath, ':')) return c + 1;
  return lpszPath;
}

extern "C" LPSTR GetFileExtension(LPCSTR lpszPath, LPSTR lpszOut) {
  lpszOut[0] = '\0';
  // Only the file part: a dot in a directory name is no extension.
  const char* dot = std::strrchr(FileNamePart(lpszPath), '.');
  if (dot) lstrcpyn(lpszOut, dot + 1, 4);
  return lpszOut;
}

extern "C" LPSTR CopyStringLimited(LPSTR lpszBuffer, LPCSTR lpszSource, int n) {
  int i = 0;
  for (; i < n && lpszSource && lpszSource[i]; ++i) lpszBuffer[i] = lpszSource[i];
  for (; i < n; ++i) lpszBuffer[i] = '\0';
  lpszBuffer[n] = '\0';
  return lpszBuffer;
}

extern "C" HWND FindImageWindowByPath(HWND hwndClient, LPCSTR lpszPath) {
  if (!hwndClient || !lpszPath) return HWND();
  for (HWND c = GetWindow(hwndClient, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (!IsImageWindow(c)) continue;
    LPIMAGEPRIVDATA p = LockImageRecord(c);
    if (!p) continue;
    const bool same = lstrcmpi(p->path, lpszPath) == 0;
    UnlockImageRecord(c);
    if (same) return c;
  }
  return HWND();
}

extern "C" LPSTR NextImageTitle(LPSTR lpszBuffer) {
  wsprintf(lpszBuffer, LoadStringRotating(IDS_UNTITLEDIMAGE), ++g_untitledCount);
  return lpszBuffer;
}

extern "C" BOOL ConfirmOpenAgain(LPCSTR lpszName) {
  if (!GetWordSetting(SettingNoviceWarnings)) return TRUE;
  char text[600];
  wsprintf(text, LoadStringRotating(IDS_OPENAGAIN), lpszName);
  return MessageBox(hWndMDIClient, text, szCaption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}
