/*
 * Checks ten-byte reals at the level of their bits: which classification tests accept a pattern,
 * and whether conversion to and from long double keeps it. The patterns are built byte by byte,
 * because many of them cannot be produced by ordinary arithmetic. The remaining tests cover a real
 * stored at an odd address inside a cell and the separate test for special doubles.
 */
#include <qzsupport.h>

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Bytes are given lowest first, so the last two hold the exponent and sign. Those left out stay
// zero, which makes an empty list plain zero; the list must not exceed ten values.
QZREAL Bytes(std::initializer_list<int> b) {
  QZREAL r{};
  int i = 0;
  for (int v : b) r.bytes[i++] = static_cast<BYTE>(v);
  return r;
}

struct PatternCase {
  const char* name;
  QZREAL real;
  // missing, plus inf, minus inf, indefinite, NaN, denormal, pseudo-denormal,
  // unnormal, pseudo-zero, pseudo-inf
  bool is[10];
};

TEST(RealClassify, EachTestSeesExactlyItsPatterns) {
  // The classes overlap: missing A also counts as indefinite and NaN, missing B as NaN, and the
  // pseudo-NaN as pseudo-infinity. Zeros and ordinary numbers match no test.
  const PatternCase cases[] = {
      {"plus infinity",
       Bytes({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F}),
       {0, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"minus infinity",
       Bytes({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0xFF}),
       {0, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
      {"missing A",
       Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}),
       {1, 0, 0, 1, 1, 0, 0, 0, 0, 0}},
      {"missing B",
       Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}),
       {1, 0, 0, 0, 1, 0, 0, 0, 0, 0}},
      {"quiet NaN", Bytes({0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x7F}), {0, 0, 0, 0, 1, 0, 0, 0, 0, 0}},
      {"signalling NaN",
       Bytes({1, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F}),
       {0, 0, 0, 0, 1, 0, 0, 0, 0, 0}},
      // The integer bit does not matter to the NaN test.
      {"pseudo-NaN",
       Bytes({1, 0, 0, 0, 0, 0, 0, 0x00, 0xFF, 0x7F}),
       {0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
      {"pseudo-infinity",
       Bytes({0, 0, 0, 0, 0, 0, 0, 0x00, 0xFF, 0xFF}),
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
      {"denormal", Bytes({1, 0, 0, 0, 0, 0, 0, 0, 0, 0x80}), {0, 0, 0, 0, 0, 1, 0, 0, 0, 0}},
      {"pseudo-denormal", Bytes({0, 0, 0, 0, 0, 0, 0, 0x80, 0, 0}), {0, 0, 0, 0, 0, 0, 1, 0, 0, 0}},
      {"unnormal", Bytes({0, 0, 0, 0, 0, 0, 0, 0x40, 0xFF, 0x3F}), {0, 0, 0, 0, 0, 0, 0, 1, 0, 0}},
      {"pseudo-zero", Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x80}), {0, 0, 0, 0, 0, 0, 0, 0, 1, 0}},
      {"zero", Bytes({}), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"minus zero", Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80}), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"one", QZRealFromLongDouble(1.0L), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"largest", QZRealFromLongDouble(LDBL_MAX), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  BOOL (*const tests[10])
  (QZREAL) = {QZIsRealMissing,    QZIsRealPlusInf,  QZIsRealMinusInf,       QZIsRealIndefinite,
              QZIsRealNaN,        QZIsRealDenormal, QZIsRealPseudoDenormal, QZIsRealUnnormal,
              QZIsRealPseudoZero, QZIsRealPseudoInf};
  const char* names[10] = {"Missing",  "PlusInf",        "MinusInf", "Indefinite", "NaN",
                           "Denormal", "PseudoDenormal", "Unnormal", "PseudoZero", "PseudoInf"};
  for (const PatternCase& c : cases)
    for (int t = 0; t < 10; ++t)
      EXPECT_EQ(tests[t](c.real) != 0, c.is[t]) << c.name << " / QZIsReal" << names[t];
}

TEST(RealClassify, ConversionsCarryTheTenBytesUnchanged) {
  const QZREAL patterns[] = {
      Bytes({1, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F}),  // signalling NaN
      Bytes({0, 0, 0, 0, 0, 0, 0, 0x40, 0xFF, 0x3F}),  // unnormal
      Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}),
      Bytes({0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0x11, 0x40}),
  };
  for (const QZREAL& p : patterns) {
    // Going through a double would drop low significand bits and could turn the signalling NaN
    // into a quiet one.
    QZREAL back = QZRealFromLongDouble(QZRealToLongDouble(p));
    // The bytes are compared because a NaN is unequal even to itself.
    EXPECT_EQ(std::memcmp(back.bytes, p.bytes, 10), 0);
  }
  EXPECT_EQ(QZRealToLongDouble(QZRealFromLongDouble(-1.5L)), -1.5L);
  // The top bit of byte 7 is the explicit integer bit and 0x3FFF is the exponent bias, so the
  // value is 1.0 times 2 to the power 0.
  EXPECT_EQ(QZRealToLongDouble(Bytes({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F})), 1.0L);
}

TEST(RealClassify, RealsInsideACellAreReadAndWrittenInPlace) {
  // A worksheet cell: the real in bytes 0-9 at any alignment, bytes 10-15
  // belong to the cell.
  BYTE cell[17];
  std::memset(cell, 0xA5, sizeof cell);
  auto* inCell = reinterpret_cast<LPQZREAL>(cell + 1);
  *inCell = QZRealFromLongDouble(2.5L);
  for (int i = 11; i < 17; ++i) EXPECT_EQ(cell[i], 0xA5) << i;
  EXPECT_EQ(cell[0], 0xA5);
  EXPECT_EQ(QZRealToLongDouble(*inCell), 2.5L);
}

TEST(RealClassify, DoubleSpecialLooksOnlyAtTheLow48FractionBits) {
  // A double is special when its exponent is all ones and some fraction bit from 0 to 47 is set.
  // The default quiet NaN has just bit 51 set and so does not count, and 0x7FE is one short of the
  // full exponent.
  struct {
    uint64_t bits;
    bool special;
  } const cases[] = {
      {0x7FF0000000000001ull, true},   // NaN by a low bit
      {0xFFF0800000000000ull, true},   // bit 47
      {0x7FF8000000000000ull, false},  // the default quiet NaN: only a high fraction bit
      {0x7FF0000000000000ull, false},  // infinity
      {0x7FE0000000000001ull, false},  // an ordinary number
      {0x0000000000000001ull, false},
  };
  for (const auto& c : cases) {
    double d;
    // Copying the bits gives the exact pattern, which a numeric conversion from the integer would
    // not.
    std::memcpy(&d, &c.bits, 8);
    EXPECT_EQ(QZIsDoubleSpecial(d) != 0, c.special) << std::hex << c.bits;
  }
}

}  // namespace
