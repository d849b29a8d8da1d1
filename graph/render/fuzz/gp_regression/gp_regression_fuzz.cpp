// Two accumulators of input-chosen orders (0 to 12, also written straight
// into their bytes), options and modes, finite points from the input, merges
// both ways, solves with each output given or left out, R squared and value
// ids 0 to 300. Every result is 0 or one of the engine's five codes; every
// output is finite, missing or untouched; the guard reals around each output
// stay intact and every local block of a solve is freed.
#include <gp_regression.h>
#include <qz_real.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "test_types.h"

namespace {

#define CHECK(ok) FuzzCheck(ok)

bool KnownResult(WORD r) { return r == 0 || (r >= REGR_E_MEMORY && r <= REGR_E_ARGUMENT); }

QZREAL Guard() {
  QZREAL r;
  for (int i = 0; i < 10; ++i) r.bytes[i] = static_cast<BYTE>(0x5A ^ i);
  return r;
}
bool IsGuard(const QZREAL& r) {
  QZREAL g = Guard();
  return std::memcmp(r.bytes, g.bytes, 10) == 0;
}

// A finite point coordinate: small integers, fractions and wide magnitudes.
long double SomeFinite(FuzzInput& in) {
  uint8_t mode = in.byte();
  long double v = static_cast<int16_t>(in.word());
  switch (mode % 4) {
    case 0: return v;
    case 1: return v / 1000;
    case 2: return std::ldexp(v, static_cast<int>(in.byte() % 64) - 32);
    default: {
      QZREAL r;
      for (BYTE& b : r.bytes) b = in.byte();
      long double raw = QZRealToLongDouble(r);
      return std::isfinite(raw) && std::fabs(raw) < 1e100L ? raw : v;
    }
  }
}

// An output of n reals with a guard real on each side.
struct Out {
  QZREAL r[24];
  explicit Out() {
    for (QZREAL& x : r) x = Guard();
  }
  LPQZREAL at() { return &r[1]; }
  // infinite: the empty extremes start at plus and minus infinity.
  void Check(int n, bool infinite = false) {
    CHECK(IsGuard(r[0]));
    for (int i = n + 1; i < 24; ++i) CHECK(IsGuard(r[i]));
    for (int i = 1; i <= n; ++i) {
      long double v = QZRealToLongDouble(r[i]);
      CHECK(IsGuard(r[i]) || QZIsRealMissing(r[i]) || std::isfinite(v) ||
            (infinite && std::isinf(v)));
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStart(data, size);
  FuzzInput in(data, size);
  RegrAccumulator acc[2];
  for (RegrAccumulator& a : acc) {
    WORD order = in.byte() % 13;
    WORD r = RegrInit(&a, order);
    CHECK(r == (order > REGR_MAX_ORDER ? REGR_E_ARGUMENT : 0));
    if (r) {
      RegrInit(&a, 0);
      if (in.byte() % 2) a.order = order;  // as a block copied from a file may hold it
    }
  }
  const int baseline = LiveLocalBlocks();
  for (int step = 0; step < 64 && in.more(); ++step) {
    RegrAccumulator& a = acc[in.byte() % 2];
    RegrAccumulator& b = acc[in.byte() % 2 ? 0 : 1];
    WORD r = 0;
    switch (in.byte() % 7) {
      case 0:
      case 1:
        for (int n = in.byte() % 16; n > 0; --n) r = RegrAddPoint(&a, SomeFinite(in), SomeFinite(in));
        break;
      case 2: r = RegrSetOptions(&a, in.word(), static_cast<int8_t>(in.byte() % 4) - 1); break;
      case 3: r = &a == &b ? 0 : RegrMerge(&a, &b); break;
      case 4: {
        BYTE which = in.byte();
        Out coef, cond, var, band;
        r = RegrSolve(&a, which & 1 ? coef.at() : nullptr, which & 2 ? cond.at() : nullptr,
                      which & 4 ? var.at() : nullptr, which & 8 ? band.at() : nullptr);
        coef.Check(REGR_MAX_ORDER + 1);
        cond.Check(1);
        var.Check(2 * REGR_MAX_ORDER + 2);
        band.Check(1);
        CHECK(LiveLocalBlocks() == baseline);
        // A singular system leaves the coefficients unwritten.
        if (r == 0 && (which & 1) && !IsGuard(coef.r[1])) {
          Out r2;
          WORD rr = RegrRSquared(&a, coef.at(), r2.at());
          CHECK(KnownResult(rr));
          r2.Check(1);
        }
        break;
      }
      case 5: {
        Out v;
        r = RegrGetValue(&a, in.word() % 301, v.at());
        v.Check(1, true);
        break;
      }
      default: r = RegrInit(&a, in.byte() % 13); break;
    }
    CHECK(KnownResult(r));
    CHECK(a.state <= REGR_STATE_SOLVED);
  }
  return 0;
}
