// Near-equality of computed reals, and snapping them to integers, so that
// 2.9999999 from a chain of operations is treated as the 3 it stands for.
#include <qz_number.h>

#include <cmath>
#include <cstdlib>

namespace {

// The binary exponent of x as the test counts it: 0 for a zero, else the
// biased exponent less 16382.
int BinaryExponent(const QZREAL& x) {
  int biased = (x.bytes[8] | (x.bytes[9] << 8)) & 0x7FFF;
  bool zero = biased == 0;
  for (int i = 0; zero && i < 8; ++i) zero = x.bytes[i] == 0;
  return zero ? 0 : biased - 16382;
}

bool NearlyEqual(const QZREAL& a, const QZREAL& b) {
  int ea = BinaryExponent(a);
  if (std::abs(ea - BinaryExponent(b)) > 1) return false;
  long double d = QZRealToLongDouble(a) - QZRealToLongDouble(b);
  if (d == 0) return true;
  return std::abs(ea - BinaryExponent(QZRealFromLongDouble(d))) > 20;
}

}  // namespace

extern "C" {

BOOL QZRealsNearlyEqual(LPCQZREAL a, LPCQZREAL b) {
  if (!a || !b) return FALSE;
  return NearlyEqual(*a, *b);
}

BOOL QZSnapRealToInteger(LPQZREAL real) {
  if (!real) return FALSE;
  QZREAL x = *real;
  long double f = floorl(QZRealToLongDouble(x));
  for (long double candidate : {f, f + 1}) {
    QZREAL c = QZRealFromLongDouble(candidate);
    if (NearlyEqual(x, c)) {
      *real = c;
      return TRUE;
    }
  }
  return FALSE;
}

}  // extern "C"
