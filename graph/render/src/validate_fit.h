// What tuple and plot validation share: reals with the missing value, and
// a solved fit written into a fit Function and its four band Functions.
#ifndef GP_VALIDATE_FIT_H
#define GP_VALIDATE_FIT_H

#include <gp_regression.h>
#include <gp_render.h>

#include <cstring>

namespace gpvalidate {

inline QZREAL Real(long double v) { return QZRealFromLongDouble(v); }
inline long double Ld(const QZREAL& r) { return QZRealToLongDouble(r); }

inline QZREAL MissingReal() {
  QZREAL r;
  std::memset(r.bytes, 0xFF, sizeof r.bytes);
  return r;
}

inline void SetReal(WORD fn, WORD id, const QZREAL& v) {
  if (fn) GPSETOBJECTATTRIBUTEDIRECT(GPHandle(fn), id, reinterpret_cast<GPVALUE>(&v));
}

inline void SetCurve(WORD fn, WORD order, const QZREAL* coefficients, const QZREAL& start, const QZREAL& end) {
  if (!fn) return;
  HGLOBAL h = GPHandle(fn);
  GPSETOBJECTATTRIBUTEDIRECT(h, 0xA02, order);
  GPSETOBJECTATTRIBUTEDIRECT(h, 0xA07, GPVALUE(order) << 8);
  GPSETOBJECTATTRIBUTEDIRECT(h, 0xA08, reinterpret_cast<GPVALUE>(coefficients));
  SetReal(fn, 0xA09, start);
  SetReal(fn, 0xA0A, end);
}

// A locked record released on every path.
class Locked {
 public:
  explicit Locked(WORD h) : h_(GPHandle(h)), rec_(h ? GPLockObject(h_, __FILE__, __LINE__) : nullptr) {}
  ~Locked() {
    if (rec_) GPUnlockObject(h_, __FILE__, __LINE__);
  }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
  LPGPOBJECT get() const { return rec_; }
  HGLOBAL handle() const { return h_; }

 private:
  HGLOBAL h_;
  LPGPOBJECT rec_;
};

enum class FitResult { Failed, Singular, Solved };

// Solves acc into functions[0] (the fit, R² as its input parameter) and
// functions[1..4] (confidence, then prediction bands, ± band factor), and
// sets shown[0..2] from settings 0x10, 0x20, 0x40. The outputs start
// missing: a singular system leaves them so, its curves draw nothing and
// nothing is shown. A failed solve writes nothing and clears shown.
inline FitResult WriteFit(RegrAccumulator& acc, const WORD functions[5], DWORD settings, WORD shown[3],
                          const QZREAL& start, const QZREAL& end) {
  const WORD k = acc.order <= REGR_MAX_ORDER ? acc.order : 0;
  QZREAL coefficients[REGR_MAX_ORDER + 1], condition, variance[22], band, r2;
  for (QZREAL& c : coefficients) c = MissingReal();
  for (QZREAL& v : variance) v = MissingReal();
  condition = band = r2 = MissingReal();
  if (RegrSolve(&acc, coefficients, &condition, variance, &band) != 0) {
    shown[0] = shown[1] = shown[2] = 0;
    return FitResult::Failed;
  }
  RegrRSquared(&acc, coefficients, &r2);
  const bool solved = !QZIsRealMissing(coefficients[0]);
  shown[0] = solved && (settings & 0x10);
  shown[1] = solved && (settings & 0x20);
  shown[2] = solved && (settings & 0x40);
  SetCurve(functions[0], k, coefficients, start, end);
  SetReal(functions[0], 0xA05, r2);
  QZREAL prediction[22];
  std::memcpy(prediction, variance, sizeof prediction);
  if (!QZIsRealMissing(prediction[0])) prediction[0] = Real(Ld(prediction[0]) + 1);
  const QZREAL minus = QZIsRealMissing(band) ? band : Real(-Ld(band));
  for (int f = 1; f <= 4; ++f) {
    SetCurve(functions[f], WORD(2 * k), f <= 2 ? variance : prediction, start, end);
    SetReal(functions[f], 0xA06, f % 2 ? band : minus);
  }
  return solved ? FitResult::Solved : FitResult::Singular;
}

}  // namespace gpvalidate

#endif  // GP_VALIDATE_FIT_H
