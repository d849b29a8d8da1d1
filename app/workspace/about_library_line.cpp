// The rule that turns a line of the About box's library sections into a
// service name and a library file, apart so that it can be fuzzed alone.
#include "about_box.h"

extern "C" int ParseAboutLibraryLine(LPCSTR lpszKey, LPCSTR lpszValue, LPSTR lpszService,
                                     LPSTR lpszLibrary) {
  // The service: the key, at most 72 characters, without its first "&".
  int out = 0;
  bool ampersand = false;
  for (int i = 0; lpszKey[i] && i < ABOUT_KEY_CHARS; ++i) {
    if (lpszKey[i] == '&' && !ampersand) {
      ampersand = true;
      continue;
    }
    lpszService[out++] = lpszKey[i];
  }
  lpszService[out] = '\0';
  lpszLibrary[0] = '\0';
  if (!lpszValue || !*lpszValue) return ABOUT_BADLINE;
  int n = 0;
  bool dot = false, bare = true;
  for (; lpszValue[n] && lpszValue[n] != ',' && n < ABOUT_VALUE_CHARS; ++n) {
    const char c = lpszValue[n];
    lpszLibrary[n] = c;
    if (c == '.') dot = true;
    // Only a bare file name is looked for, among the program's modules.
    if (c == '\\' || c == '/' || c == ':') bare = false;
  }
  lpszLibrary[n] = '\0';
  if (!dot) lstrcpy(lpszLibrary + n, ".DLL");
  return bare && n > 0 ? ABOUT_LIBRARY : ABOUT_NOTFOUND;
}
