// The ten bytes of an 80-bit real, their conversions and their tests.
#include <qz_real.h>

#include <cstring>

namespace {

constexpr BYTE kPlusInf[10] = {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F};
constexpr BYTE kMinusInf[10] = {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0xFF};
constexpr BYTE kMissingA[10] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
constexpr BYTE kMissingB[10] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};

bool Same(const QZREAL& r, const BYTE (&pattern)[10]) {
  return std::memcmp(r.bytes, pattern, 10) == 0;
}

// The mask drops the sign bit, so bytes 0xFF 0xFF and 0xFF 0x7F both give 0x7FFF and the tests
// below treat both signs alike.
unsigned Exponent(const QZREAL& r) { return (r.bytes[8] | (r.bytes[9] << 8)) & 0x7FFFu; }

uint64_t Significand(const QZREAL& r) {
  uint64_t s = 0;
  // Byte 7 goes in first and ends up highest, because the bytes are stored lowest first.
  for (int i = 7; i >= 0; --i) s = (s << 8) | r.bytes[i];
  return s;
}

// The 80-bit format stores its leading integer bit, where a double only implies it. The tests
// below tell the unusual encodings apart by this bit.
constexpr uint64_t kIntegerBit = uint64_t(1) << 63;

}  // namespace

extern "C" {

long double QZRealToLongDouble(QZREAL real) {
  long double v = 0;  // the six padding bytes stay zero
  std::memcpy(&v, real.bytes, 10);
  return v;
}

QZREAL QZRealFromLongDouble(long double value) {
  QZREAL r;
  // Only the ten value bytes are taken, not the padding. This relies on long double being the
  // 80-bit type with its value bytes in front.
  std::memcpy(r.bytes, &value, 10);
  return r;
}

// These are exact matches on all ten bytes. Both patterns also pass QZIsRealNaN, so a caller that
// handles missing values separately must test for them first.
BOOL QZIsRealMissing(QZREAL real) { return Same(real, kMissingA) || Same(real, kMissingB); }
BOOL QZIsRealPlusInf(QZREAL real) { return Same(real, kPlusInf); }
BOOL QZIsRealMinusInf(QZREAL real) { return Same(real, kMinusInf); }
BOOL QZIsRealIndefinite(QZREAL real) { return Same(real, kMissingA); }

BOOL QZIsRealNaN(QZREAL real) {
  // The integer bit is masked out because an infinity has that bit alone set and must not count as
  // NaN.
  return Exponent(real) == 0x7FFF && (Significand(real) & ~kIntegerBit) != 0;
}

BOOL QZIsRealDenormal(QZREAL real) {
  uint64_t s = Significand(real);
  return Exponent(real) == 0 && !(s & kIntegerBit) && s != 0;
}

BOOL QZIsRealPseudoDenormal(QZREAL real) {
  return Exponent(real) == 0 && (Significand(real) & kIntegerBit) != 0;
}

BOOL QZIsRealUnnormal(QZREAL real) {
  unsigned e = Exponent(real);
  uint64_t s = Significand(real);
  // The test for a nonzero significand keeps this apart from a pseudo zero, which has the same
  // exponent range.
  return e != 0 && e != 0x7FFF && !(s & kIntegerBit) && s != 0;
}

BOOL QZIsRealPseudoZero(QZREAL real) {
  unsigned e = Exponent(real);
  return e != 0 && e != 0x7FFF && Significand(real) == 0;
}

BOOL QZIsRealPseudoInf(QZREAL real) {
  return Exponent(real) == 0x7FFF && !(Significand(real) & kIntegerBit);
}

BOOL QZIsDoubleSpecial(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, 8);
  bool exponentAllSet = ((bits >> 48) & 0x7FF0) == 0x7FF0;
  return exponentAllSet && (bits & 0xFFFFFFFFFFFFull) != 0;
}

}  // extern "C"
