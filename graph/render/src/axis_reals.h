// The axis arithmetic's small helpers on reals: long double in, the
// support library's tests on ten bytes underneath.
#ifndef GP_AXIS_REALS_H
#define GP_AXIS_REALS_H

#include <qz_number.h>
#include <qz_real.h>

#include <cmath>

namespace axisreals {

inline long double Value(const QZREAL& r) { return QZRealToLongDouble(r); }
inline QZREAL Real(long double v) { return QZRealFromLongDouble(v); }
inline bool Finite(long double v) { return std::isfinite(v); }

inline bool NearlyEqual(long double a, long double b) {
  QZREAL x = Real(a), y = Real(b);
  return QZRealsNearlyEqual(&x, &y);
}

// v replaced by a nearly equal integer.
inline long double Snapped(long double v) {
  QZREAL r = Real(v);
  QZSnapRealToInteger(&r);
  return Value(r);
}

}  // namespace axisreals

#endif  // GP_AXIS_REALS_H
