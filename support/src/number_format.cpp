// The four number formats of cells, labels and exported values.
//
// Every formatter writes at most size bytes, terminator included. A number
// that does not fit becomes a field of '*': a text that is cut would show a
// wrong value.
#include <qz_number.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "number_internal.h"

namespace {

using qz::number::DecimalByte;

// Writes while there is room and counts what the whole text needs, so that
// a text that would not fit is known before the terminator goes in.
struct BoundedSink {
  char* p;
  char* end;
  size_t needed = 0;
  void Put(char c) {
    if (p < end) *p++ = c;
    ++needed;
  }
};

// QZFormatRealDigits has no size: its callers give room for the digits.
struct UnboundedSink {
  char* p;
  void Put(char c) { *p++ = c; }
};

const char* SpecialText(const QZREAL& r) {
  if (QZIsRealPlusInf(r)) return "+Inf";
  if (QZIsRealMinusInf(r)) return "-Inf";
  if (QZIsRealIndefinite(r)) return "Indefinite";
  if (QZIsRealNaN(r)) return "N.a.N.";
  if (QZIsRealUnnormal(r)) return "?UNNORMAL?";
  if (QZIsRealPseudoZero(r)) return "?ZERO?";
  if (QZIsRealPseudoInf(r)) return "?INF?";
  return nullptr;
}

void CopyCut(const char* text, char* buffer, int size) {
  int n = 0;
  while (text[n] && n < size - 1) {
    buffer[n] = text[n];
    ++n;
  }
  buffer[n] = '\0';
}

// size - 1 characters: '*', or '-' and size - 2 '*'.
void StarField(char* buffer, int size, bool negative) {
  int i = 0;
  if (negative && size >= 2) buffer[i++] = '-';
  while (i < size - 1) buffer[i++] = '*';
  buffer[size - 1] = '\0';
}

// 10^n. Negative powers are taken as 1 / 10^-n, which is the nearest long
// double (powl(10, -3) lies one unit above it), so that 0.001 is not below
// 10^-3.
long double ComputePow10(long long n) {
  if (n < 0 && n >= -4931) return 1.0L / powl(10.0L, static_cast<long double>(-n));
  // Beyond these the power is 0 or infinite anyway.
  if (n < -6000) n = -6000;
  if (n > 6000) n = 6000;
  return powl(10.0L, static_cast<long double>(n));
}

// Every cell that is painted needs a few powers of ten; powl costs more than
// all the rest of a format, so the powers a format usually needs are kept.
constexpr int kKeptPowers = 128;

long double Pow10(long long n) {
  static const auto kept = [] {
    std::array<long double, 2 * kKeptPowers + 1> table{};
    for (int i = -kKeptPowers; i <= kKeptPowers; ++i) table[i + kKeptPowers] = ComputePow10(i);
    return table;
  }();
  if (n >= -kKeptPowers && n <= kKeptPowers) return kept[n + kKeptPowers];
  return ComputePow10(n);
}

// The digits of the integer part of x, left-padded with '0' to n. Below 10^9
// the value is one unsigned 32-bit number; above, the low nine digits are
// split off with their leading zeros. The high part is the exact remainder
// divided by 10^9, so that it never rounds up into the next integer (as the
// product with 10^-9 does for 19-digit values).
template <class Sink>
void Digits(long double x, int n, Sink& out) {
  if (!(x >= 0) || x > LDBL_MAX) x = 0;
  if (x < 1e9L) {
    auto u = static_cast<uint32_t>(x);
    char digits[10];
    int k = 0;
    do {
      digits[k++] = static_cast<char>('0' + u % 10);
      u /= 10;
    } while (u);
    for (int i = k; i < n; ++i) out.Put('0');
    while (k) out.Put(digits[--k]);
    return;
  }
  long double low = fmodl(x, 1e9L);
  long double high = nearbyintl((x - low) / 1e9L);
  Digits(high, n - 9, out);
  Digits(low, 9, out);
}

constexpr long double kTwo63 = 9223372036854775808.0L;

// x (0 or more) rounded half up to d decimals, split into its integer part
// and its decimals as an integer. Adding half a unit before cutting off, as
// x + 0.5 x 10^-d, loses exact halves (1.25 with one decimal came out as
// 1.2, since 1.25 + 0.05 rounds below 1.3), and x + 0.5 rounds odd integers
// above 2^63 to even. So the value is scaled by the exact power 10^d and
// rounded there whenever that fits an integer; what is left (more than 27
// decimals) takes the half-unit way.
void RoundHalfUp(long double x, int d, long double& whole, long double& decimals) {
  if (x >= kTwo63 && d >= 0) {  // every such value is an integer
    whole = x;
    decimals = 0;
    return;
  }
  if (d >= 0 && d <= 27) {
    long double scaled = x * Pow10(d);
    if (scaled < kTwo63) {
      long double n = floorl(scaled);
      if (scaled - n >= 0.5L) n += 1;
      auto units = static_cast<uint64_t>(n);
      if (d > 18) {  // 10^d is above every such value: no integer part
        whole = 0;
        decimals = static_cast<long double>(units);
        return;
      }
      uint64_t one = 1;
      for (int i = 0; i < d; ++i) one *= 10;
      whole = static_cast<long double>(units / one);
      decimals = static_cast<long double>(units % one);
      return;
    }
  }
  long double v = x + 0.5L * Pow10(-d);
  whole = floorl(v);
  decimals = (v - whole) * Pow10(d);
}

// Fixed notation of a finite x with d decimals; false when the star field
// was written instead.
bool Fixed(long double x, char* buffer, int size, int d) {
  BoundedSink out{buffer, buffer + size - 1};
  bool negative = x < 0;
  if (negative) {
    out.Put('-');
    x = -x;
  }
  // "0", the decimal character and d digits already need more room.
  if (d > 0 && static_cast<long long>(d) + 2 + negative > size - 1) {
    StarField(buffer, size, negative);
    return false;
  }
  long double whole, decimals;  // the integer part and the d decimals as a number
  RoundHalfUp(x, d, whole, decimals);
  long long w = static_cast<long long>(size) - d - 3;
  if (whole > Pow10(w)) {
    StarField(buffer, size, negative);
    return false;
  }
  Digits(whole, 0, out);
  if (d != 0) {
    out.Put(static_cast<char>(DecimalByte()));
    Digits(decimals, d, out);
  }
  // The fit test lets a negative value of exactly 10^w through, and large
  // place counts are not tested at all: nothing is cut.
  if (out.needed > static_cast<size_t>(size - 1)) {
    StarField(buffer, size, negative);
    return false;
  }
  *out.p = '\0';
  return true;
}

// x (above 0) rounded to d decimals of its mantissa, as m x 10^e.
long double Mantissa(long double x, int e, int d) {
  constexpr int kSafe = 4900;  // 10^n stays a normal number
  if (e >= -kSafe && e <= kSafe && d - e >= -kSafe && d - e <= kSafe) {
    long double scale = Pow10(d - e);
    return floorl(x * scale + 0.5L) / scale * Pow10(-e);
  }
  // The smallest and largest numbers (and huge place counts): bring x into
  // [1, 10) in two steps, so that no power of ten leaves the range.
  int half = -e / 2;
  long double t = x * Pow10(half) * Pow10(-e - half);
  long double scale = Pow10(d);
  return floorl(t * scale + 0.5L) / scale;
}

void Exp(long double x, char* buffer, int size, int d) {
  bool negative = x < 0;
  long double ax = fabsl(x);
  int e = 0;
  long double m = 0;
  if (ax != 0) {
    e = static_cast<int>(floorl(log10l(ax)));
    m = Mantissa(ax, e, d);
    if (!std::isfinite(m)) {
      StarField(buffer, size, negative);
      return;
    }
    if (m >= 10) {
      ++e;
      m *= 0.1L;
    } else if (m < 1) {
      --e;
      m *= 10;
    }
    // The rounding of m comes back a hair below 10 at times; the fixed
    // text would carry it to "10" and show two digits before the point.
    if (m + 0.5L * Pow10(-d) >= 10) {
      ++e;
      m *= 0.1L;
    }
  }
  if (!Fixed(negative ? -m : m, buffer, size, d) || m == 0) return;
  char suffix[8];
  int n = 0;
  suffix[n++] = 'e';
  suffix[n++] = e < 0 ? '-' : '+';
  unsigned magnitude = static_cast<unsigned>(e < 0 ? -e : e);
  char digits[6];
  int k = 0;
  do {
    digits[k++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude);
  while (k) suffix[n++] = digits[--k];
  size_t length = std::strlen(buffer);
  if (length + n > static_cast<size_t>(size - 1)) {
    StarField(buffer, size, negative);
    return;
  }
  std::memcpy(buffer + length, suffix, n);
  buffer[length + n] = '\0';
}

void General(long double x, char* buffer, int size, int n) {
  long double ax = fabsl(x);
  if (ax != 0 && (ax > Pow10(n) || ax < Pow10(-n))) {
    Exp(x, buffer, size, n);
    return;
  }
  if (!Fixed(x, buffer, size, n)) return;
  const char* point = std::strchr(buffer, static_cast<char>(DecimalByte()));
  if (!point) return;
  size_t keep = std::strlen(buffer);
  size_t pointAt = static_cast<size_t>(point - buffer);
  while (keep > pointAt + 1 && buffer[keep - 1] == '0') --keep;
  if (keep == pointAt + 1) keep = pointAt;
  buffer[keep] = '\0';
}

bool Usable(LPSTR buffer, int size) { return buffer && size > 0; }

// Place counts mean nothing beyond the range of the exponent; keeping them
// there keeps the arithmetic on them in range.
int Places(int places) { return std::clamp(places, -5000, 5000); }

}  // namespace

extern "C" {

void QZFormatRealFixed(QZREAL real, LPSTR buffer, int size, int places) {
  if (!Usable(buffer, size)) return;
  if (const char* text = SpecialText(real)) return CopyCut(text, buffer, size);
  Fixed(QZRealToLongDouble(real), buffer, size, Places(places));
}

void QZFormatRealExp(QZREAL real, LPSTR buffer, int size, int places) {
  if (!Usable(buffer, size)) return;
  if (const char* text = SpecialText(real)) return CopyCut(text, buffer, size);
  Exp(QZRealToLongDouble(real), buffer, size, Places(places));
}

void QZFormatRealGeneral(QZREAL real, LPSTR buffer, int size, int places) {
  if (!Usable(buffer, size)) return;
  if (const char* text = SpecialText(real)) return CopyCut(text, buffer, size);
  General(QZRealToLongDouble(real), buffer, size, Places(places));
}

void QZFormatRealFixedOrExp(QZREAL real, LPSTR buffer, int size, int places) {
  if (!Usable(buffer, size)) return;
  if (const char* text = SpecialText(real)) return CopyCut(text, buffer, size);
  long double x = QZRealToLongDouble(real);
  places = Places(places);
  Fixed(x, buffer, size, places);
  if (size >= 2 && buffer[1] == '*') Exp(x, buffer, size, places == 0 ? 0 : places - 1);
}

void QZFormatRealDigits(QZREAL real, LPSTR buffer, int minDigits) {
  if (!buffer) return;
  long double x = SpecialText(real) ? 0 : QZRealToLongDouble(real);
  UnboundedSink out{buffer};
  Digits(x, minDigits, out);
  *out.p = '\0';
}

}  // extern "C"
