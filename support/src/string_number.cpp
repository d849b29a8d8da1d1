// Number texts: decimal and radix digits, both ways. 16-bit results wrap as
// they did on the system.
#include <qz_string.h>

namespace {

// Decimal digits after an optional '-', in unsigned arithmetic so that an
// overflow wraps.
DWORD ParseDecimal(LPCSTR lpsz) {
  if (!lpsz) return 0;
  bool negative = *lpsz == '-';
  if (negative) ++lpsz;
  DWORD value = 0;
  // Blanks and '+' are not skipped, so " 12" gives 0. The loop stops at the first character that
  // is not a digit.
  for (; *lpsz >= '0' && *lpsz <= '9'; ++lpsz) value = value * 10 + (*lpsz - '0');
  // Subtracting from 0 wraps: "-1" gives 0xFFFFFFFF, which QZAtol returns as -1.
  return negative ? 0u - value : value;
}

LPSTR Digits(DWORD value, unsigned radix, LPSTR dest) {
  // Radix 2 needs the most room, 32 digits for a full DWORD.
  char reversed[33];
  int n = 0;
  // The body runs before the test so that 0 still yields the digit "0".
  do {
    unsigned d = value % radix;
    reversed[n++] = static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10);
    value /= radix;
  } while (value);
  for (int i = 0; i < n; ++i) dest[i] = reversed[n - 1 - i];
  dest[n] = '\0';
  return dest;
}

}  // namespace

extern "C" {

// Only the low 16 bits survive: "40000" gives -25536 and "65536" gives 0.
short QZAtoi(LPCSTR lpsz) { return static_cast<short>(static_cast<WORD>(ParseDecimal(lpsz))); }

LONG QZAtol(LPCSTR lpsz) { return static_cast<LONG>(ParseDecimal(lpsz)); }

BOOL QZDigitValue(int ch, int nRadix, LPWORD lpwValue) {
  int value;
  if (ch >= '0' && ch <= '9')
    value = ch - '0';
  else if (ch >= 'a' && ch <= 'z')
    value = ch - 'a' + 10;
  else if (ch >= 'A' && ch <= 'Z')
    value = ch - 'A' + 10;
  else
    return FALSE;
  // Letters pass the checks above in any radix and are sorted out here: 'a' is 10, valid in radix
  // 16 and refused in radix 10. On refusal *lpwValue is left as it was.
  if (value >= nRadix) return FALSE;
  if (lpwValue) *lpwValue = static_cast<WORD>(value);
  return TRUE;
}

DWORD QZStrToULong(LPCSTR lpsz, int nRadix) {
  DWORD value = 0;
  WORD digit;
  // The closing zero is no digit, so it ends the loop too. "1fz" in radix 16 gives 1 * 16 + 15 =
  // 31.
  for (; lpsz && QZDigitValue(static_cast<signed char>(*lpsz), nRadix, &digit); ++lpsz)
    value = value * static_cast<DWORD>(nRadix) + digit;
  return value;
}

LPSTR QZItoa(short nValue, LPSTR lpszDest) {
  if (!lpszDest) return lpszDest;
  if (nValue < 0) {
    lpszDest[0] = '-';
    // Widening to int before negating matters for -32768, whose positive value does not fit in a
    // short.
    Digits(static_cast<DWORD>(-static_cast<int>(nValue)), 10, lpszDest + 1);
    return lpszDest;
  }
  return Digits(static_cast<DWORD>(nValue), 10, lpszDest);
}

LPSTR QZUltoa(DWORD dwValue, LPSTR lpszDest) {
  return lpszDest ? Digits(dwValue, 10, lpszDest) : lpszDest;
}

LPSTR QZUtoa(WORD wValue, int nRadix, LPSTR pszDest) {
  if (!pszDest) return pszDest;
  // Radix 0 would divide by zero and radix 1 would never finish in Digits; above 36 the letters
  // run out.
  if (nRadix < 2 || nRadix > 36) {
    pszDest[0] = '\0';
    return pszDest;
  }
  return Digits(wValue, static_cast<unsigned>(nRadix), pszDest);
}

}  // extern "C"
