// The polynomial regression engine: power sums in, normal equations solved
// by the symmetric indefinite routines, fit, condition, variance polynomial
// and band factor out.
#include <gp_regression.h>
#include <gpstat.h>

#include <cmath>
#include <cstring>

#include "symmetric_solve.h"

namespace {

// The ten bytes in and out inline: the sums are touched once per point.
inline long double Load(const QZREAL& r) {
  // Cleared first because only the ten value bytes are copied in; any padding of the long double
  // would otherwise stay undefined.
  long double v = 0;
  std::memcpy(&v, r.bytes, sizeof r.bytes);
  return v;
}
inline void Store(QZREAL& r, long double v) { std::memcpy(r.bytes, &v, sizeof r.bytes); }

// All bits set reads back as a NaN, so ordered comparisons with it are false.
inline QZREAL Missing() {
  QZREAL r;
  std::memset(r.bytes, 0xFF, sizeof r.bytes);
  return r;
}

// The order as stored; an accumulator read from a block may hold anything.
inline bool OrderValid(const RegrAccumulator* acc) { return acc->order <= REGR_MAX_ORDER; }

// An order of 2 has three parameters, or two when the constant is left out.
inline WORD Parameters(const RegrAccumulator* acc) {
  return (acc->options & REGR_OPT_NO_CONSTANT) ? acc->order : acc->order + 1;
}

// The square of the mean, not the mean of the squares: y values 1 and 3 give 4, not 5. With no
// points the stored value stays as it was.
void RecomputeMeanYSquare(RegrAccumulator* acc) {
  if (acc->count == 0) return;
  long double m = Load(acc->sumY) / static_cast<long double>(acc->count);
  Store(acc->meanYSquare, m * m);
}

void RecomputeMeanXSquare(RegrAccumulator* acc) {
  if (acc->count == 0) return;
  long double m = Load(acc->sumX) / static_cast<long double>(acc->count);
  Store(acc->meanXSquare, m * m);
}

// The solve's work arrays in the library's local heap, released together.
struct WorkArrays {
  // Null until allocated, so that the destructor can release whatever a failed Allocate had
  // already obtained.
  HLOCAL handles[4] = {};
  void* locked[4] = {};
  long double* matrix = nullptr;
  long double* rhs = nullptr;
  long double* work = nullptr;
  short* pivots = nullptr;

  bool Allocate(int p) {
    // One entry more than the system needs, so that p = 0 still asks for blocks of nonzero size.
    const UINT entries = static_cast<UINT>(p + 1);
    const UINT real = sizeof(long double);
    const UINT sizes[4] = {entries * entries * real, entries * real, entries * real,
                           static_cast<UINT>(entries * sizeof(short))};
    for (int i = 0; i < 4; ++i) {
      handles[i] = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, sizes[i]);
      if (!handles[i]) return false;
      locked[i] = LocalLock(handles[i]);
      if (!locked[i]) return false;
    }
    matrix = static_cast<long double*>(locked[0]);
    rhs = static_cast<long double*>(locked[1]);
    work = static_cast<long double*>(locked[2]);
    pivots = static_cast<short*>(locked[3]);
    return true;
  }

  ~WorkArrays() {
    for (int i = 0; i < 4; ++i) {
      if (!handles[i]) continue;
      if (locked[i]) LocalUnlock(handles[i]);
      LocalFree(handles[i]);
    }
  }
};

// The band half-width factor; 0 when no degree of freedom is left, the
// missing value when the t quantile would have none (one point more than
// parameters: its series divides by zero degrees of freedom).
QZREAL BandFactor(RegrAccumulator* acc, const long double* b, WORD p) {
  const WORD k = acc->order;
  long double ssr = 0;
  // Works with and without a constant, because the caller sets b[0] to 0 when there is none. Slot
  // m + 1 holds the sum of y * x^m.
  for (WORD m = 0; m <= k; ++m) ssr += b[m] * Load(acc->crossSums[m + 1]);
  const long rest = static_cast<long>(acc->count) - static_cast<long>(p);
  QZREAL out;
  // Tested apart from rest, so that a count no larger than the parameters ends here whatever the
  // subtraction gives.
  if (acc->count <= p || rest <= 0) {
    Store(out, 0);
    return out;
  }
  if (rest == 1) return Missing();
  const long double meanY2 = Load(acc->meanYSquare);
  // The squared mean cancels out, leaving the sum of y squared less the part the fit explains: the
  // residual sum of squares.
  long double numerator = (Load(acc->sumY2) - meanY2) - (ssr - meanY2);
  // An exact fit can round the residual sum just below zero; its band lies
  // on the fit rather than vanishing as the root of a negative number.
  if (!(numerator > 0)) numerator = 0;
  const long double s = std::sqrt(numerator / static_cast<long double>(rest));
  // The normal quantiles for two-sided 99% and 95%; StatTQuantile widens them for the few degrees
  // of freedom left.
  const long double z = (acc->options & REGR_OPT_BANDS_99) ? static_cast<long double>(2.576)
                                                            : static_cast<long double>(1.96);
  Store(out, StatTQuantile(z, static_cast<long double>(rest)) * s);
  return out;
}

}  // namespace

extern "C" {

// Must come before the other calls, and before RegrSetOptions in particular, since it clears the
// options.
WORD RegrInit(LPREGRACCUMULATOR acc, WORD order) {
  if (!acc) return REGR_E_NULL;
  if (order > REGR_MAX_ORDER) return REGR_E_ARGUMENT;
  const long double inf = HUGE_VALL;
  acc->state = REGR_STATE_EMPTY;
  acc->options = 0;
  acc->order = order;
  acc->count = 0;
  // Infinite extremes let the first point replace both ends, and let a merge into an empty
  // accumulator take the source's range.
  Store(acc->minX, inf);
  Store(acc->maxX, -inf);
  Store(acc->minY, inf);
  Store(acc->maxY, -inf);
  Store(acc->sumX, 0);
  Store(acc->sumY, 0);
  Store(acc->sumX2, 0);
  Store(acc->sumY2, 0);
  Store(acc->meanXSquare, 0);
  Store(acc->meanYSquare, 0);
  for (QZREAL& r : acc->powerSums) Store(r, 0);
  for (QZREAL& r : acc->crossSums) Store(r, 0);
  // Slot 0 holds no sum. Slot j holds the sum of x^(j-1), or of y * x^(j-1), so the sums start at
  // 1.
  acc->powerSums[0] = Missing();
  acc->crossSums[0] = Missing();
  return 0;
}

// Mode -1 replaces all options, 0 clears the given bits and 1 adds them. The power sums do not
// depend on the options, so they may change between adding points and solving.
WORD RegrSetOptions(LPREGRACCUMULATOR acc, WORD bits, int mode) {
  if (!acc) return REGR_E_NULL;
  switch (mode) {
    case -1: acc->options = bits; return 0;
    case 0: acc->options = static_cast<WORD>(acc->options & ~bits); return 0;
    case 1: acc->options = static_cast<WORD>(acc->options | bits); return 0;
    default: return REGR_E_ARGUMENT;
  }
}

// Returns the matching bits themselves, not 1; a null accumulator has none.
WORD RegrTestOptions(LPCREGRACCUMULATOR acc, WORD bits) {
  return acc ? static_cast<WORD>(acc->options & bits) : 0;
}

// Points are accepted only until the first RegrSolve, which moves the state on; after that this
// returns REGR_E_STATE and changes nothing.
WORD RegrAddPoint(LPREGRACCUMULATOR acc, long double x, long double y) {
  if (!acc) return REGR_E_NULL;
  if (!OrderValid(acc)) return REGR_E_ARGUMENT;
  if (acc->state != REGR_STATE_EMPTY && acc->state != REGR_STATE_ACCUMULATING)
    return REGR_E_STATE;
  acc->state = REGR_STATE_ACCUMULATING;
  acc->count += 1;
  // Plain comparisons: the points are finite, and this runs for every point
  // of every tuple.
  if (x < Load(acc->minX)) Store(acc->minX, x);
  if (x > Load(acc->maxX)) Store(acc->maxX, x);
  if (y < Load(acc->minY)) Store(acc->minY, y);
  if (y > Load(acc->maxY)) Store(acc->maxY, y);
  Store(acc->sumX, Load(acc->sumX) + x);
  Store(acc->sumY, Load(acc->sumY) + y);
  Store(acc->sumX2, Load(acc->sumX2) + x * x);
  Store(acc->sumY2, Load(acc->sumY2) + y * y);
  const int k = acc->order;
  long double b = 1;
  // For order 2 this loop fills slots 1 to 3 of both arrays with powers 0 to 2, and the next adds
  // powers 3 and 4 to slots 4 and 5 of the power sums alone. b carries over between them, so the
  // order of the loops matters.
  for (int j = 1; j < k + 2; ++j) {
    Store(acc->powerSums[j], Load(acc->powerSums[j]) + b);
    Store(acc->crossSums[j], Load(acc->crossSums[j]) + y * b);
    b = b * x;
  }
  for (int j = k + 2; j < 2 * (k + 1); ++j) {
    Store(acc->powerSums[j], Load(acc->powerSums[j]) + b);
    b = b * x;
  }
  return 0;
}

// Gives the same sums, up to rounding, as adding the source's points one by one. The orders must
// agree because they fix how many slots are in use; the options are not compared and the target
// keeps its own. The squared means are not merged, as they are recomputed from the sums when
// needed.
WORD RegrMerge(LPREGRACCUMULATOR target, LPCREGRACCUMULATOR source) {
  if (!target || !source) return REGR_E_NULL;
  if (target->order != source->order || !OrderValid(target)) return REGR_E_ARGUMENT;
  if (target->state != REGR_STATE_EMPTY && target->state != REGR_STATE_ACCUMULATING)
    return REGR_E_STATE;
  // Set even for an empty source, so a later RegrSolve reports missing data rather than a wrong
  // state.
  target->state = REGR_STATE_ACCUMULATING;
  if (source->count == 0) return 0;
  target->count += source->count;
  Store(target->minX, std::fmin(Load(target->minX), Load(source->minX)));
  Store(target->maxX, std::fmax(Load(target->maxX), Load(source->maxX)));
  Store(target->minY, std::fmin(Load(target->minY), Load(source->minY)));
  Store(target->maxY, std::fmax(Load(target->maxY), Load(source->maxY)));
  Store(target->sumX, Load(target->sumX) + Load(source->sumX));
  Store(target->sumY, Load(target->sumY) + Load(source->sumY));
  Store(target->sumX2, Load(target->sumX2) + Load(source->sumX2));
  Store(target->sumY2, Load(target->sumY2) + Load(source->sumY2));
  const int k = target->order;
  // Slot 0 is left out and keeps its missing value.
  for (int j = 1; j <= 2 * k + 1; ++j)
    Store(target->powerSums[j], Load(target->powerSums[j]) + Load(source->powerSums[j]));
  for (int j = 1; j <= k + 1; ++j)
    Store(target->crossSums[j], Load(target->crossSums[j]) + Load(source->crossSums[j]));
  return 0;
}

// The accumulator is not const because asking for a squared mean recomputes and stores it.
WORD RegrGetValue(LPREGRACCUMULATOR acc, WORD id, LPQZREAL out) {
  if (!acc || !out) return REGR_E_NULL;
  switch (id) {
    case REGR_VALUE_COUNT: Store(*out, static_cast<long double>(acc->count)); return 0;
    case REGR_VALUE_ORDER: Store(*out, static_cast<long double>(acc->order)); return 0;
    case REGR_VALUE_MIN_X: *out = acc->minX; return 0;
    case REGR_VALUE_MIN_Y: *out = acc->minY; return 0;
    case REGR_VALUE_MAX_X: *out = acc->maxX; return 0;
    case REGR_VALUE_MAX_Y: *out = acc->maxY; return 0;
    case REGR_VALUE_SUM_Y: *out = acc->sumY; return 0;
    case REGR_VALUE_SUM_Y2: *out = acc->sumY2; return 0;
    case REGR_VALUE_MEAN_Y_SQUARE:
      // Without points there is no mean: the call succeeds but leaves *out untouched, so the
      // caller should set it beforehand.
      if (acc->count == 0) return 0;
      RecomputeMeanYSquare(acc);
      *out = acc->meanYSquare;
      return 0;
    case REGR_VALUE_SUM_X: *out = acc->sumX; return 0;
    case REGR_VALUE_SUM_X2: *out = acc->sumX2; return 0;
    case REGR_VALUE_MEAN_X_SQUARE:
      if (acc->count == 0) return 0;
      RecomputeMeanXSquare(acc);
      *out = acc->meanXSquare;
      return 0;
    default: break;
  }
  // The slot is not checked against the order: slot 0 gives the missing value, and slots above
  // those the order uses give the zero from RegrInit.
  if (id >= REGR_VALUE_POWER_SUM && id <= REGR_VALUE_POWER_SUM + 21) {
    *out = acc->powerSums[id - REGR_VALUE_POWER_SUM];
    return 0;
  }
  if (id >= REGR_VALUE_CROSS_SUM && id <= REGR_VALUE_CROSS_SUM + 11) {
    *out = acc->crossSums[id - REGR_VALUE_CROSS_SUM];
    return 0;
  }
  return REGR_E_ARGUMENT;
}

// The output pointers may be null. A return of 0 does not prove a fit: a singular system or one
// without parameters also returns 0 and writes no output, so callers must preset their outputs to
// recognise it.
WORD RegrSolve(LPREGRACCUMULATOR acc, LPQZREAL coefficients, LPQZREAL condition,
               LPQZREAL variance, LPQZREAL band) {
  if (!acc) return REGR_E_NULL;
  if (!OrderValid(acc)) return REGR_E_ARGUMENT;
  if (acc->state != REGR_STATE_ACCUMULATING && acc->state != REGR_STATE_SOLVED)
    return REGR_E_STATE;
  // Set before the data are checked, so even a call that fails below closes the accumulator to
  // further points. Solving again is allowed, for instance with other options.
  acc->state = REGR_STATE_SOLVED;
  if (acc->count < 2) return REGR_E_NODATA;
  RecomputeMeanYSquare(acc);

  const WORD k = acc->order;
  const bool noConstant = (acc->options & REGR_OPT_NO_CONSTANT) != 0;
  const int p = Parameters(acc);
  WorkArrays w;
  if (!w.Allocate(p)) return REGR_E_MEMORY;
  if (p == 0) return 0;  // nothing to fit

  const int lda = p;
  // With a constant, M(1, 1) is Sx[1], the number of points; without one the basis starts at x, so
  // M(1, 1) is Sx[3], the sum of x squared. The right side shifts likewise, from the sum of y to
  // the sum of x * y.
  const int shift = noConstant ? 1 : -1;  // M(i, j) = Sx[i + j + shift]
  for (int j = 1; j <= p; ++j) {
    for (int i = 1; i <= p; ++i) w.matrix[(i - 1) + (j - 1) * lda] = Load(acc->powerSums[i + j + shift]);
    w.rhs[j - 1] = Load(acc->crossSums[noConstant ? j + 1 : j]);
  }

  int info = 0;
  // Factors the matrix in place and estimates its reciprocal condition. The factors and pivots
  // must stay intact for the solve and the inverse that follow.
  const long double rcond = gp::linalg::Sico(w.matrix, lda, p, w.pivots, w.work, &info);
  // With every x equal the matrix is singular in exact arithmetic, though
  // rounding may leave it a tiny pivot and a fit of huge coefficients.
  const bool oneX = Load(acc->minX) == Load(acc->maxX) && p >= 2;
  // Leaves before any output is written, so unusable coefficients are never handed out. A single
  // parameter can still be fitted when every x is equal, which is why oneX asks for two.
  if (info != 0 || rcond == 0 || oneX || std::isnan(rcond)) return 0;

  gp::linalg::Sisl(w.matrix, lda, p, w.pivots, w.rhs);
  // Indexed by power of x in both cases: without a constant the solution moves up one place and
  // b[0] is 0.
  long double b[REGR_MAX_ORDER + 1] = {};
  for (int m = 0; m <= k; ++m) {
    if (noConstant)
      b[m] = m == 0 ? 0 : w.rhs[m - 1];
    else
      b[m] = w.rhs[m];
  }
  if (coefficients)
    for (int m = 0; m <= k; ++m) Store(coefficients[m], b[m]);
  if (condition) Store(*condition, rcond);
  if (variance) {
    // Comes after the solve because the inverse replaces the factors Sisl needs.
    gp::linalg::SidiInverse(w.matrix, lda, p, w.pivots, w.work);
    long double c[2 * REGR_MAX_ORDER + 2] = {};
    const int offset = noConstant ? 2 : 0;
    for (int i = 0; i < p; ++i) {
      for (int j = 0; j < p; ++j) {
        const int lo = i < j ? i : j;
        const int hi = i < j ? j : i;
        // Collects the inverse's entries by power of x, giving the polynomial x' * inverse * x.
        // Only the upper triangle is read, so each off-diagonal entry counts twice: for two
        // parameters with a constant, c[1] is 2 * inverse(1, 2). Without a constant every product
        // starts at x squared, hence the offset of 2.
        c[i + j + offset] += w.matrix[lo + hi * lda];
      }
    }
    // Both cases come to 2 * order + 2 values, which the caller's array must hold; powers that do
    // not occur are written as 0.
    const int terms = noConstant ? 2 * p + 2 : 2 * p;
    for (int m = 0; m < terms; ++m) Store(variance[m], c[m]);
    // The band needs both other outputs: when coefficients or variance is null it is left
    // unwritten.
    if (coefficients && band) *band = BandFactor(acc, b, static_cast<WORD>(p));
  }
  return 0;
}

// Expects the coefficients as RegrSolve stores them, indexed by power of x, and the options used
// for that fit.
WORD RegrRSquared(LPREGRACCUMULATOR acc, LPCQZREAL coefficients, LPQZREAL out) {
  if (!acc || !coefficients || !out) return REGR_E_NULL;
  if (!OrderValid(acc)) return REGR_E_ARGUMENT;
  RecomputeMeanYSquare(acc);
  const long double n = static_cast<long double>(acc->count);
  const long double meanY2 = Load(acc->meanYSquare);
  // The variation of y about its mean. For the points (1, 1), (2, 2), (3, 3) it is 14 - 3 * 4 = 2;
  // the coefficients 0 and 1 give ssr = 14, so the result is (14 - 12) / 2 = 1.
  const long double sst = Load(acc->sumY2) - n * meanY2;
  // Constant y can round SST just below zero or just above; either way
  // there is no variation to explain.
  if (!(sst > 0) || Load(acc->minY) == Load(acc->maxY)) {
    *out = Missing();
    return REGR_E_NODATA;
  }
  const int first = (acc->options & REGR_OPT_NO_CONSTANT) ? 1 : 0;
  long double ssr = 0;
  for (int m = first; m <= acc->order; ++m) ssr += Load(coefficients[m]) * Load(acc->crossSums[m + 1]);
  // Measured against the mean even without a constant, so a line forced through the origin can
  // score below zero.
  Store(*out, (ssr - n * meanY2) / sst);
  return 0;
}

}  // extern "C"
