/*
 * Checks the tolerant comparison of two ten-byte reals and the snapping of a real to a nearby
 * integer. Test values are written as long double and converted by R, and results are converted
 * back or compared as raw bytes. Snapping works in place, so the tests also check what must stay
 * unchanged: values too far from an integer, special bit patterns and the memory around the real.
 */
#include <qzsupport.h>

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>

namespace {

QZREAL R(long double v) { return QZRealFromLongDouble(v); }

// The limit is relative: next to 1 a difference of 2^-22 passes and one of 2^-18 does not. Zero is
// nearly equal to zero alone, so even 1e-30 fails against it in both orders.
TEST(NumberCompare, NearlyEqualWithinTwentyBinaryOrders) {
  const struct {
    long double a, b;
    bool nearly;
  } cases[] = {
      {1, 1 + ldexpl(1, -22), true},
      {1, 1 + ldexpl(1, -18), false},
      {0, 0, true},
      {0, 1e-30L, false},
      {1e-30L, 0, false},
      {1000, 1000, true},
      {-5, -5 - ldexpl(5, -24), true},
      {1, -1, false},
      {1, 2, false},
      // Exponents one apart may still be nearly equal.
      {1, 1 - ldexpl(1, -30), true},
  };
  for (const auto& c : cases) {
    QZREAL a = R(c.a), b = R(c.b);
    EXPECT_EQ(QZRealsNearlyEqual(&a, &b) != 0, c.nearly) << double(c.a) << " " << double(c.b);
  }
}

// 2.9999999 is 1e-7 away from 3 and becomes exactly 3, while 2.99 is left alone. A value that is
// already an integer, 0 included, also reports success.
TEST(NumberCompare, SnapReplacesNearIntegersOnly) {
  const struct {
    long double x;
    bool snapped;
    long double after;
  } cases[] = {
      {2.9999999L, true, 3}, {2.99L, false, 2.99L}, {3.0000001L, true, 3}, {-2.9999999L, true, -3},
      {5, true, 5},          {0, true, 0},          {0.5L, false, 0.5L},
  };
  for (const auto& c : cases) {
    QZREAL x = R(c.x);
    EXPECT_EQ(QZSnapRealToInteger(&x) != 0, c.snapped) << double(c.x);
    EXPECT_EQ(QZRealToLongDouble(x), c.after) << double(c.x);
  }
}

TEST(NumberCompare, SnapLeavesSpecialPatternsAsTheyAre) {
  const BYTE patterns[][10] = {
      {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // missing
      {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F},
      {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F},  // infinity
      {1, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F},  // signalling NaN
      {0, 0, 0, 0, 0, 0, 0, 0x40, 0xFF, 0x3F},  // unnormal
  };
  for (const auto& p : patterns) {
    QZREAL x;
    std::memcpy(x.bytes, p, 10);
    EXPECT_FALSE(QZSnapRealToInteger(&x));
    // Bytes are compared because a NaN is unequal even to itself.
    EXPECT_EQ(std::memcmp(x.bytes, p, 10), 0);
  }
}

TEST(NumberCompare, SnapWritesTenBytesInsideACell) {
  // The real takes offsets 1 to 10. A 16-byte long double stored at offset 1 would still end
  // inside the array, and would show as changed bytes from 11 on.
  BYTE cell[17];
  std::memset(cell, 0x5A, sizeof cell);
  QZREAL x = R(6.99999999L);
  std::memcpy(cell + 1, x.bytes, 10);
  EXPECT_TRUE(QZSnapRealToInteger(reinterpret_cast<LPQZREAL>(cell + 1)));
  EXPECT_EQ(QZRealToLongDouble(*reinterpret_cast<LPQZREAL>(cell + 1)), 7);
  EXPECT_EQ(cell[0], 0x5A);
  for (int i = 11; i < 17; ++i) EXPECT_EQ(cell[i], 0x5A) << i;
}

}  // namespace
