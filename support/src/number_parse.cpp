// Numbers typed by users or read from files: the number test and the
// conversion, both with the international decimal character.
#include <qz_number.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdlib>

#include "number_internal.h"

namespace {

using qz::number::DecimalByte;

// Classes of the number grammar.
enum : int { kOther = 0, kSign = 1, kDigit = 2, kPoint = 3, kExponent = 4 };

int ClassOf(BYTE c, BYTE decimal) {
  if (c == decimal) return kPoint;
  if (c == '+' || c == '-') return kSign;
  if (c >= '0' && c <= '9') return kDigit;
  BYTE lower = (c >= 'A' && c <= 'Z') ? BYTE(c + ('a' - 'A')) : c;
  if (lower == 'd' || lower == 'e' || lower == 'f') return kExponent;
  return kOther;
}

// The grammar's states: 0 start, 1 after the sign, 2 integer digits, 3
// digits and the decimal character, 4 the decimal character without digits
// before it, 5 fraction digits, 6 after the exponent letter, 7 the exponent
// sign, 8 exponent digits. -1: no way on.
constexpr signed char kNext[9][5] = {
    //  other sign digit point exponent
    {-1, 1, 2, 4, -1},    // 0
    {-1, -1, 2, 4, -1},   // 1
    {-1, -1, 2, 3, 6},    // 2
    {-1, -1, 5, -1, 6},   // 3
    {-1, -1, 5, -1, -1},  // 4
    {-1, -1, 5, -1, 6},   // 5
    {-1, 7, 8, -1, -1},   // 6
    {-1, -1, 8, -1, -1},  // 7
    {-1, -1, 8, -1, -1},  // 8
};
constexpr bool kAccepting[9] = {false, false, true, true, false, true, false, false, true};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Conversion never depends on the process locale.
locale_t CLocale() {
  static locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
  return c;
}

long double ConvertC(const char* text) {
  locale_t c = CLocale();
  return c ? strtold_l(text, nullptr, c) : strtold(text, nullptr);
}

constexpr int kMaxText = 79;

// The powers of ten that an 80-bit real holds exactly: 5^27 still fits the
// 64-bit significand.
constexpr int kMaxExactPower = 27;
constexpr long double kExactPowers[kMaxExactPower + 1] = {
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
    1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
    1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};

// A text that is only blanks, a sign, digits with at most one decimal
// character and an exponent with digits, within the first 79 characters,
// converted exactly without the general routine: at most 19 significant
// digits (an exact 64-bit integer) scaled by a power of ten held exactly, so
// the one multiplication or division rounds once, as the general routine's
// correctly rounded result does. Its value and length; false for anything
// else, which the general routine reads.
bool ReadSimple(const char* text, BYTE decimal, long double* out, int* used) {
  int i = 0;
  while (IsBlank(text[i])) ++i;
  const bool negative = text[i] == '-';
  if (text[i] == '+' || text[i] == '-') ++i;
  unsigned long long mantissa = 0;
  int significant = 0, scale = 0;
  // Digits before the decimal character (which is tested first, as it may
  // be any byte), then after it; zeros count once a digit other than 0 came.
  const int first = i;
  for (; IsDigit(text[i]) && static_cast<BYTE>(text[i]) != decimal; ++i)
    if (significant || text[i] != '0') {
      if (++significant > 19) return false;
      mantissa = mantissa * 10 + unsigned(text[i] - '0');
    }
  int digits = i - first;
  if (static_cast<BYTE>(text[i]) == decimal && text[i]) {
    const int fraction = ++i;
    for (; IsDigit(text[i]); ++i)
      if (significant || text[i] != '0') {
        if (++significant > 19) return false;
        mantissa = mantissa * 10 + unsigned(text[i] - '0');
      }
    scale = fraction - i;
    digits += i - fraction;
  }
  if (!digits) return false;
  const char letter = text[i];
  if (letter == 'e' || letter == 'E' || letter == 'd' || letter == 'D') {
    int j = i + 1;
    const bool minus = text[j] == '-';
    if (text[j] == '+' || text[j] == '-') ++j;
    if (!IsDigit(text[j])) return false;
    int exponent = 0;
    for (; IsDigit(text[j]); ++j) {
      exponent = exponent * 10 + (text[j] - '0');
      if (exponent > 1000) return false;
    }
    scale += minus ? -exponent : exponent;
    i = j;
  }
  // Only the whole text, inside what the general routine looks at.
  if (text[i] || i > kMaxText) return false;
  long double value = static_cast<long double>(mantissa);
  if (mantissa != 0) {
    if (scale > kMaxExactPower || scale < -kMaxExactPower) return false;
    value = scale >= 0 ? value * kExactPowers[scale] : value / kExactPowers[-scale];
  }
  *out = negative ? -value : value;
  *used = i;
  return true;
}

}  // namespace

namespace qz {

bool ReadWholeNumber(LPCSTR text, QZREAL* out) {
  if (!text || IsBlank(text[0])) return false;
  // With these decimal characters every text the exact reading takes whole
  // is one the number test accepts; any other leaves both to decide.
  const BYTE decimal = DecimalByte();
  if (decimal != '.' && decimal != ',') return false;
  long double value;
  int used = 0;
  if (!ReadSimple(text, decimal, &value, &used)) return false;
  *out = QZRealFromLongDouble(value);
  return true;
}

}  // namespace qz

extern "C" {

BOOL QZIsNumberString(LPCSTR text) {
  if (!text) return FALSE;
  BYTE decimal = DecimalByte();
  int state = 0;
  for (const char* p = text; *p; ++p) {
    int cls = ClassOf(static_cast<BYTE>(*p), decimal);
    state = kNext[state][cls];
    if (state < 0) return FALSE;
  }
  return kAccepting[state];
}

BOOL QZIsIntegerString(LPCSTR text) {
  if (!text || !*text) return FALSE;
  const char* p = text;
  if (*p == '+' || *p == '-') ++p;
  for (; *p; ++p)
    if (!IsDigit(*p)) return FALSE;
  return TRUE;
}

// number := blanks [sign] (digits [point digits] | point digits)
//           [(e|E|d|D) [sign] digits]
// Read from at most the first 79 characters; the accepted part is rewritten
// in the C form (point '.', exponent 'e') for the conversion.
QZREAL QZStrToReal(LPCSTR text, LPSTR FAR* end) {
  if (!text) {
    if (end) *end = nullptr;
    return QZRealFromLongDouble(0.0L);
  }
  {
    // The common case read in place: the text ends with the number, which
    // converts exactly.
    long double value;
    int used = 0;
    if (ReadSimple(text, DecimalByte(), &value, &used)) {
      if (end) *end = const_cast<LPSTR>(text + used);
      return QZRealFromLongDouble(value);
    }
  }
  char copy[kMaxText + 1];
  int n = 0;
  while (n < kMaxText && text[n]) {
    copy[n] = text[n];
    ++n;
  }
  copy[n] = '\0';

  BYTE decimal = DecimalByte();
  char c[kMaxText + 1];  // one character for each accepted one
  int o = 0;
  int i = 0;
  while (IsBlank(copy[i])) ++i;
  if (copy[i] == '+' || copy[i] == '-') c[o++] = copy[i++];
  int digits = 0;
  while (IsDigit(copy[i])) {
    c[o++] = copy[i++];
    ++digits;
  }
  if (static_cast<BYTE>(copy[i]) == decimal && copy[i] != '\0') {
    int j = i + 1;
    int fraction = 0;
    while (IsDigit(copy[j + fraction])) ++fraction;
    if (digits + fraction > 0) {
      c[o++] = '.';
      for (int k = 0; k < fraction; ++k) c[o++] = copy[j + k];
      digits += fraction;
      i = j + fraction;
    }
  }
  if (digits == 0) {
    if (end) *end = const_cast<LPSTR>(text);
    return QZRealFromLongDouble(0.0L);
  }
  char letter = copy[i];
  if (letter == 'e' || letter == 'E' || letter == 'd' || letter == 'D') {
    int j = i + 1;
    bool sign = copy[j] == '+' || copy[j] == '-';
    if (IsDigit(copy[j + sign])) {
      c[o++] = 'e';
      if (sign) c[o++] = copy[j];
      j += sign;
      while (IsDigit(copy[j])) c[o++] = copy[j++];
      i = j;
    }
  }
  c[o] = '\0';

  long double value;
  int used = 0;
  if (!ReadSimple(c, '.', &value, &used)) value = ConvertC(c);
  if (std::isinf(value)) value = value < 0 ? -LDBL_MAX : LDBL_MAX;
  if (end) *end = const_cast<LPSTR>(text + i);
  return QZRealFromLongDouble(value);
}

}  // extern "C"
