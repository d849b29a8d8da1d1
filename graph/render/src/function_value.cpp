// The value of a function at x: the input chain, the polynomial, the output
// chain, the sign, and the linked function, in 80-bit reals.
#include <gp_render.h>

#include <cfloat>
#include <cmath>
#include <cstring>

namespace {

// The ten bytes are the 80-bit extended format itself where long double is
// that format; elsewhere the support library converts.
#if LDBL_MANT_DIG == 64 && defined(__x86_64__) && defined(__GNUC__)
// Loaded in place: a copy through the stack stalls every load.
typedef long double UnalignedExtended __attribute__((aligned(1), may_alias));
#endif

long double Real(const QZREAL& r) {
#if LDBL_MANT_DIG == 64 && defined(__x86_64__) && defined(__GNUC__)
  return *reinterpret_cast<const UnalignedExtended*>(r.bytes);
#else
  return QZRealToLongDouble(r);
#endif
}

long double Evaluate(long double x, const GPFunctionRecord FAR* f, int links) {
  bool linked = false;
  long double other = 0;
  if (f->linkedFunction) {
    if (links >= GPFUNCTION_MAXLINKS) return GPInvalidReal();
    HGLOBAL h = GPHandle(f->linkedFunction);
    // A handle that is no live function is no link.
    if (GPGETOBJECTTYPE(h) == GPOT_FUNCTION && GlobalSize(h) >= sizeof(GPFunctionRecord)) {
      GPObjectLock rec(h);
      if (rec) {
        other = Evaluate(x, rec.as<GPFunctionRecord>(), links + 1);
        linked = true;
      }
    }
  }
  if (f->inputChain) x = GPApplyTransformChain(x, f->inputChain, Real(f->inputParameter));
  long double value = 0;
  long double power = 1;
  const WORD order = f->order <= 20 ? f->order : 20;
  for (WORD i = 0; i <= order; ++i) {
    value += Real(f->coefficients[i]) * power;
    power *= x;
  }
  if (f->outputChain) value = GPApplyTransformChain(value, f->outputChain, Real(f->outputParameter));
  if (f->functionFlags & GPFF_NEGATE) value = -value;
  if (linked) value = (f->functionFlags & GPFF_SUBTRACTLINKED) ? value - other : value + other;
  return std::isnan(value) ? GPInvalidReal() : value;
}

}  // namespace

long double GPInvalidReal(void) {
  QZREAL r;
  std::memset(r.bytes, 0xFF, sizeof r.bytes);
  return QZRealToLongDouble(r);
}

long double GPApplyTransformChain(long double x, WORD chain, long double parameter) {
  for (WORD c = chain; c; c = WORD(c >> 4)) {
    switch (c & 0xF) {
      case 1:
        x = x < 0 ? GPInvalidReal() : std::sqrt(x);
        break;
      case 2:
        x = std::fabs(x);
        break;
      case 3:
        x = x > 0 ? std::log(x) : GPInvalidReal();
        break;
      case 4:
        x = x > 0 ? std::log10(x) : GPInvalidReal();
        break;
      case 5:
        x = std::exp(x);
        break;
      case 6:
        x = x * x;
        break;
      case 7:
        x = x * x * x;
        break;
      case 8:
        x = x * parameter;
        break;
      default:
        break;
    }
  }
  return x;
}

long double GPEvaluateFunction(long double x, const GPFunctionRecord FAR* function) {
  if (!function) return GPInvalidReal();
  return Evaluate(x, function, 0);
}
