// String, memory-block and number-text helpers. Helpers that write into
// their text take LPSTR, so that a literal cannot be passed.
#ifndef QZ_STRING_H
#define QZ_STRING_H

#include <windows.h>

#include <cstdint>

// An argument that is a text or a string id, or a text or a window: a value
// below 0x10000 is the id or the window handle (no pointer lies there).
#define QZ_TEXTID(id) ((LPCSTR)(uintptr_t)(WORD)(id))
#define QZ_WINDOWTEXT(hwnd) ((LPSTR)(uintptr_t)(WORD)(hwnd))
#define QZ_ISTEXTID(p) ((uintptr_t)(p) < 0x10000)

extern "C" {

LPVOID QZFarMemCopy(LPVOID lpDest, LPCVOID lpSrc, DWORD cb);
LPVOID QZFarMemMove(LPVOID lpDest, LPCVOID lpSrc, DWORD cb);
LPVOID QZFarMemSet(LPVOID lpDest, int bValue, DWORD cb);
// -1, 0 or 1, comparing bytes as signed 8-bit values.
int QZMemCmp(LPCVOID lpA, LPCVOID lpB, DWORD cb);

// Searches compare the character with a single-byte character as its signed
// 8-bit value.
LPSTR QZStrChr(LPCSTR lpsz, int ch);
LPSTR QZStrRChr(LPCSTR lpsz, int ch);
// An empty part is never found.
LPSTR QZStrStr(LPCSTR lpsz, LPCSTR lpszPart);
// Splits a text at any of the delimiters, one token a call, writing a zero
// over each delimiter found; NULL continues where the last call stopped.
// Delimiters are not skipped: two in a row give an empty token.
LPSTR QZStrTok(LPSTR lpsz, LPCSTR lpszDelimiters);
// QZStrTok into the array, at most n tokens; the entries left are NULL.
int QZSplitTokens(LPSTR lpsz, LPSTR* lplpszTokens, int n, LPCSTR lpszDelimiters);
int QZSplitTokensNear(LPSTR psz, LPSTR* ppszTokens, int n, LPCSTR pszDelimiters);

// -1, 0 or 1.
int QZStrICmp(LPCSTR a, LPCSTR b);
int QZStrNICmp(LPCSTR a, LPCSTR b, int n);
int QZStrNCmp(LPCSTR a, LPCSTR b, int n);

// Removes the first n characters.
LPSTR QZStrDelete(LPSTR lpsz, int n);
// Puts lpszInsert in front of the text, cut so that the result fits in
// cbBuffer - 1 characters: the count inserted.
int QZStrInsert(LPSTR lpsz, LPCSTR lpszInsert, int cbBuffer);
// Moves the text n places right (fewer when it would not fit) and fills the
// places freed with blanks: the shift used.
int QZStrPadLeft(LPSTR lpsz, int n, int cbBuffer);
// "C:\DATA\A.TIF" becomes "\DATA\A.TIF".
void QZStripPathDrive(LPSTR lpszPath);
// "C:\DATA\A.TIF" becomes "C:A.TIF".
void QZStripPathDir(LPSTR lpszPath);

short QZAtoi(LPCSTR lpsz);
LONG QZAtol(LPCSTR lpsz);
// 1 and the digit's value when it is below the radix, else 0.
BOOL QZDigitValue(int ch, int nRadix, LPWORD lpwValue);
DWORD QZStrToULong(LPCSTR lpsz, int nRadix);
LPSTR QZItoa(short nValue, LPSTR lpszDest);
LPSTR QZUltoa(DWORD dwValue, LPSTR lpszDest);
LPSTR QZUtoa(WORD wValue, int nRadix, LPSTR pszDest);

}  // extern "C"

#endif  // QZ_STRING_H
