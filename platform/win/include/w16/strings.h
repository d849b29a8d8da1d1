// Windows-1252 strings and wsprintf.
#ifndef W16_STRINGS_H
#define W16_STRINGS_H

#include <w16/types.h>

#ifndef RC_INVOKED

#include <cstdarg>

extern "C" {

// Formats into buf, which must hold 1024 bytes: at most 1023 characters are
// written plus the terminating zero. Returns the number of characters
// written, without the zero. A value without the `l` size prefix is 16 bits
// (callers pass an int; it is cut to its low word), with `l` 32 bits.
// Conversions: c d i u x X s, flags - 0 #, a width and a precision; "%%"
// writes '%'. There is no floating point: an unknown conversion character
// is written as it stands and takes no argument.
int wsprintf(LPSTR buf, LPCSTR format, ...);
int wvsprintf(LPSTR buf, LPCSTR format, va_list args);

int lstrlen(LPCSTR s);
LPSTR lstrcpy(LPSTR dest, LPCSTR src);
// Copies at most n - 1 characters and always ends dest with a zero (n > 0).
LPSTR lstrcpyn(LPSTR dest, LPCSTR src, int n);
LPSTR lstrcat(LPSTR dest, LPCSTR src);
// Compare in the system's collating order: lstrcmpi ignores case; lstrcmp
// compares as lstrcmpi and breaks a tie by case, lower case first. Results
// are -1, 0 or 1.
int lstrcmp(LPCSTR a, LPCSTR b);
int lstrcmpi(LPCSTR a, LPCSTR b);

// Convert a text in place and return it. A value below 0x10000 is not a
// pointer but one character in its low byte; the converted character is
// returned the same way.
LPSTR AnsiUpper(LPSTR s);
LPSTR AnsiLower(LPSTR s);
// The next and previous character; single-byte texts only.
LPSTR AnsiNext(LPCSTR current);
LPSTR AnsiPrev(LPCSTR start, LPCSTR current);

BOOL IsCharAlpha(char c);
BOOL IsCharAlphaNumeric(char c);
BOOL IsCharUpper(char c);
BOOL IsCharLower(char c);

// a * b / c with a 64-bit product, rounded half away from zero; -1 when c is
// 0 or the result does not fit an int.
int MulDiv(int a, int b, int c);

}  // extern "C"

#endif  // RC_INVOKED

#endif  // W16_STRINGS_H
