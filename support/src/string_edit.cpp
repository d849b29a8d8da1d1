// Helpers that change a text in its own buffer.
#include <qz_string.h>

#include <cstring>

extern "C" {

LPSTR QZStrDelete(LPSTR lpsz, int n) {
  if (!lpsz || n <= 0) return lpsz;
  int length = lstrlen(lpsz);
  if (n >= length)
    lpsz[0] = '\0';
  else
    std::memmove(lpsz, lpsz + n, length - n + 1);
  return lpsz;
}

int QZStrInsert(LPSTR lpsz, LPCSTR lpszInsert, int cbBuffer) {
  if (!lpsz || !lpszInsert) return 0;
  int length = lstrlen(lpsz);
  int count = lstrlen(lpszInsert);
  // A buffer of 8 holding 5 characters leaves room for 2. The value turns negative when cbBuffer
  // is smaller than the text, and the test for count <= 0 then leaves the text alone.
  int room = cbBuffer - 1 - length;
  if (count > room) count = room;
  if (count <= 0) return 0;
  // The old text, with its zero, must move up before the new characters overwrite the front.
  std::memmove(lpsz + count, lpsz, length + 1);
  std::memcpy(lpsz, lpszInsert, count);
  return count;
}

int QZStrPadLeft(LPSTR lpsz, int n, int cbBuffer) {
  if (!lpsz) return 0;
  int length = lstrlen(lpsz);
  int room = cbBuffer - 1 - length;
  if (n > room) n = room;
  if (n <= 0) return 0;
  std::memmove(lpsz + n, lpsz, length + 1);
  std::memset(lpsz, ' ', n);
  return n;
}

void QZStripPathDrive(LPSTR lpszPath) {
  if (lpszPath && lpszPath[0] && lpszPath[1] == ':')
    std::memmove(lpszPath, lpszPath + 2, lstrlen(lpszPath + 2) + 1);
}

void QZStripPathDir(LPSTR lpszPath) {
  if (!lpszPath) return;
  // A drive prefix is kept: "C:\DIR\A.TXT" becomes "C:A.TXT".
  LPSTR rest = (lpszPath[0] && lpszPath[1] == ':') ? lpszPath + 2 : lpszPath;
  LPSTR name = rest;
  // AnsiNext steps over whole characters, so the second byte of a double-byte character is not
  // mistaken for a backslash.
  for (LPSTR p = rest; *p; p = AnsiNext(p))
    if (*p == '\\') name = p + 1;
  if (name != rest) std::memmove(rest, name, lstrlen(name) + 1);
}

}  // extern "C"
