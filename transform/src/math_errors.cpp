// The long-double math functions of the built-ins, each reporting its errors
// as the math library's error hook would: the hook's type becomes the
// floating-point error code. Domain errors and singularities are found from
// the arguments before the call, so that they raise no status flag the
// node's status check would turn into another code. Nothing here touches
// the floating-point state: these run once per value.
#include "formiq_internal.h"

#include <cmath>

namespace formiq {

long double MissingValue() {
  QZREAL all;
  for (BYTE& b : all.bytes) b = 0xFF;
  return QZRealToLongDouble(all);
}

namespace math {

namespace {

constexpr WORD kDomain = EVFPE_DOMAIN;
constexpr WORD kSingularity = EVFPE_SINGULARITY;
constexpr WORD kOverflow = EVFPE_OVERFLOW;
constexpr WORD kUnderflow = EVFPE_UNDERFLOW;

bool IsNaN(long double x) { return x != x; }

// The hook's answer to a domain error: a NaN argument is passed on and the
// code cleared; otherwise the missing value, with code 1.
long double Domain(long double x, long double y = 0.0L) {
  if (IsNaN(x)) {
    SetFpError(0);
    return x;
  }
  if (IsNaN(y)) {
    SetFpError(0);
    return y;
  }
  SetFpError(kDomain);
  return MissingValue();
}

long double Singularity(long double result) {
  SetFpError(kSingularity);
  return result;
}

// Overflow and underflow of a computed result; exact functions (floor,
// fmod) never underflow.
long double Range(long double result, long double x, bool exact = false) {
  if (!std::isfinite(x)) return result;
  if (std::isinf(result)) {
    SetFpError(kOverflow);
  } else if (!exact && x != 0.0L &&
             (result == 0.0L || std::fpclassify(result) == FP_SUBNORMAL)) {
    SetFpError(kUnderflow);
  }
  return result;
}

long double Range2(long double result, long double x, long double y, bool exact = false) {
  if (!std::isfinite(x) || !std::isfinite(y)) return result;
  if (std::isinf(result)) {
    SetFpError(kOverflow);
  } else if (!exact && x != 0.0L && y != 0.0L &&
             (result == 0.0L || std::fpclassify(result) == FP_SUBNORMAL)) {
    SetFpError(kUnderflow);
  }
  return result;
}

// A function defined everywhere, whose result may overflow or underflow.
inline long double Checked(long double (*f)(long double), long double x) {
  if (IsNaN(x)) return Domain(x);
  return Range(f(x), x);
}

bool IsOddInteger(long double y) {
  return std::isfinite(y) && y == truncl(y) && fmodl(y, 2.0L) != 0.0L;
}

}  // namespace

long double Pow(long double x, long double y) {
  if (IsNaN(x) || IsNaN(y)) return Domain(x, y);
  if (x < 0.0L && std::isfinite(x) && std::isfinite(y) && y != truncl(y)) return Domain(x, y);
  if (x == 0.0L && y < 0.0L) {
    const long double inf = HUGE_VALL;
    return Singularity(IsOddInteger(y) ? copysignl(inf, x) : inf);
  }
  return Range2(powl(x, y), x, y);
}

long double Exp(long double x) { return Checked(&expl, x); }

long double Log(long double x) {
  if (IsNaN(x) || x < 0.0L) return Domain(x);
  if (x == 0.0L) return Singularity(-HUGE_VALL);
  return logl(x);
}

long double Log10(long double x) {
  if (IsNaN(x) || x < 0.0L) return Domain(x);
  if (x == 0.0L) return Singularity(-HUGE_VALL);
  return log10l(x);
}

long double Sqrt(long double x) {
  if (IsNaN(x) || x < 0.0L) return Domain(x);
  return sqrtl(x);
}

long double Sin(long double x) { return Checked(&sinl, x); }
long double Cos(long double x) { return IsNaN(x) ? Domain(x) : cosl(x); }
long double Tan(long double x) { return Checked(&tanl, x); }

long double Asin(long double x) {
  if (IsNaN(x) || x < -1.0L || x > 1.0L) return Domain(x);
  return Range(asinl(x), x);
}

long double Acos(long double x) {
  if (IsNaN(x) || x < -1.0L || x > 1.0L) return Domain(x);
  return acosl(x);
}

long double Atan(long double x) { return Checked(&atanl, x); }
long double Sinh(long double x) { return Checked(&sinhl, x); }
long double Cosh(long double x) { return Checked(&coshl, x); }
long double Tanh(long double x) { return Checked(&tanhl, x); }
long double Floor(long double x) { return IsNaN(x) ? Domain(x) : floorl(x); }

long double Fmod(long double x, long double y) {
  if (IsNaN(x) || IsNaN(y)) return Domain(x, y);
  return Range2(fmodl(x, y), x, y, true);
}

}  // namespace math

}  // namespace formiq
