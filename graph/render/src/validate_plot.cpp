// Plot validation: the value ranges over the plot's tuples, the merged fit
// with its bands in the plot's Functions, and the reference lines.
#include <gp_regression.h>
#include <gp_render.h>
#include <gp_graph.h>
#include <gpstat.h>
#include <qz_list.h>
#include <qz_window.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "testing_seams.h"
#include "validate_bars.h"
#include "validate_fit.h"

namespace {

constexpr DWORD kAnyFit = 0x10 | 0x20 | 0x40;
constexpr DWORD kFitXIsCoordinate0 = 0x4000;
constexpr DWORD kReferenceOnFirst = 0x8;
constexpr DWORD kAnyReference = 0x1F00;
const long double kInf = HUGE_VALL;
constexpr WORD kSolveFailed = 0xFFFF;

using gpvalidate::Ld;
using gpvalidate::MissingReal;
using gpvalidate::Real;
using gpvalidate::SetReal;

// A level that cannot be computed (a confidence width over one point) is
// the missing value, so its line draws nothing.
QZREAL Level(long double v) { return std::isfinite(v) ? Real(v) : MissingReal(); }

WORD CALLBACK CollectKey(LPLISTNODE node, LONG_PTR user) {
  reinterpret_cast<std::vector<WORD>*>(user)->push_back(node->key);
  return 0;
}

// The tuples taken before the walk: setting their rows may touch lists.
std::vector<WORD> Tuples(const GPPlotRecord FAR* p) {
  std::vector<WORD> keys;
  if (p->tuples) ListEnum(p->tuples, CollectKey, reinterpret_cast<LONG_PTR>(&keys));
  return keys;
}

GPVALUE Set(WORD h, WORD id, GPVALUE v) { return h ? GPSETOBJECTATTRIBUTEDIRECT(GPHandle(h), id, v) : 0; }
GPVALUE Get(WORD h, WORD id, LPVOID p = nullptr) { return h ? GPGETOBJECTATTRIBUTEDIRECT(GPHandle(h), id, p) : 0; }

class WaitCursor {
 public:
  WaitCursor() { QZBeginWaitCursor(0, 0, 0); }
  ~WaitCursor() { QZEndWaitCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

struct Context : gpvalidate::PlotRanges {
  RegrAccumulator acc;
};

void Fold(long double& lo, long double& hi, const QZREAL& a, const QZREAL& b) {
  if (!QZIsRealMissing(a) && Ld(a) < lo) lo = Ld(a);
  if (!QZIsRealMissing(b) && Ld(b) > hi) hi = Ld(b);
}

// Every tuple reads the plot's rows when its switch is on, else all rows.
void ApplyRowRange(const GPPlotRecord FAR* p, const std::vector<WORD>& tuples) {
  const bool on = p->rowRangeOn != 0;
  for (WORD t : tuples) {
    const GPVALUE selected = Get(t, 0x903);
    for (WORD r = 0; r < 3; ++r) {
      Set(t, 0x903, r + 1);
      Set(t, 0x913, on ? p->firstRow : 0);
      Set(t, 0x914, on ? p->lastRow : 0xFFFF);
      Set(t, 0x911, on ? WORD(p->rowStep) : 1);
    }
    Set(t, 0x903, selected);
  }
}

// Each tuple validated, then its ranges and accumulator read from its
// record: selecting a coordinate through the attribute would mark the tuple
// again and lose what the stacking pass put in it.
void Gather(const std::vector<WORD>& tuples, int last, Context& c) {
  for (WORD t : tuples) {
    Set(t, SOA_VALIDATE, 0);
    gpvalidate::Locked lock(t);
    if (!lock.get() || lock.get()->type != GPOT_TUPLE) continue;
    const auto* tuple = reinterpret_cast<const GPTupleRecord FAR*>(lock.get());
    for (int d = 0; d <= last; ++d) {
      const QZREAL* v = tuple->sets[0].regions[d].statistics;
      Fold(c.dataMin[d], c.dataMax[d], v[0], v[1]);
      Fold(c.extMin[d], c.extMax[d], v[2], v[3]);
    }
    // A tuple whose order is not the plot's stays out of the fit.
    RegrAccumulator source;
    std::memcpy(&source, tuple->regressionBlock, sizeof source);
    RegrMerge(&c.acc, &source);
  }
}

QZREAL ReferenceLevel(const RegrAccumulator& acc, WORD code, const QZREAL& k, bool first) {
  const long double n = acc.count;
  if (n == 0) return k;
  const long double sum = Ld(first ? acc.sumX : acc.sumY);
  const long double squares = Ld(first ? acc.sumX2 : acc.sumY2);
  const long double m = sum / n;
  const long double kk = QZIsRealMissing(k) ? 0 : Ld(k);
  const long double sd = StatStdDev(squares, m, n);
  switch (code) {
    case 95:
    case 99: return Level(m + kk * StatConfidence(code, sd, n));
    case 101: return Level(m);
    case 102: return Level(m + kk * sd);
    case 103: return Level(m + kk * StatStdErr(sd, n));
    default: return k;
  }
}

// The fit and its four bands; false when the solve failed.
bool Regression(GPPlotRecord FAR* p, RegrAccumulator& acc, const QZREAL& start, const QZREAL& end) {
  WORD* shown = p->rangeShown;
  if (acc.count < 2 || !(p->plotFlags & kAnyFit)) {
    shown[0] = shown[1] = shown[2] = 0;
    return true;
  }
  return gpvalidate::WriteFit(acc, p->curves, p->fitFlags, shown, start, end) != gpvalidate::FitResult::Failed;
}

// The accumulator and ranges start empty, then take in every tuple.
void Collect(const GPPlotRecord FAR* p, const std::vector<WORD>& tuples, Context& c) {
  const short order = p->regressionOrder;
  RegrInit(&c.acc, WORD(order >= 0 && order <= REGR_MAX_ORDER ? order : 0));
  WORD options = 0;
  if (p->fitFlags & 0x80) options |= 1;
  if (p->fitFlags & 0x100) options |= 2;
  if (options) RegrSetOptions(&c.acc, options, 1);
  for (int d = 0; d < 3; ++d) c.dataMin[d] = c.extMin[d] = kInf, c.dataMax[d] = c.extMax[d] = -kInf;
  // Dimensions up to the last with an axis; a plot without axes (a pie's)
  // still has its two coordinates.
  int last = 1;
  for (int d = 2; d >= 0; --d)
    if (p->axes[d]) {
      last = d > 1 ? d : 1;
      break;
    }
  Gather(tuples, last, c);
}

bool HasBars(const GPPlotRecord FAR* p) { return p->plotType >= 2 && p->plotType <= 4; }

// The tuple with the most points the renderers walk (the first of equals),
// every tuple validated again on the way.
WORD ReferenceTuple(const std::vector<WORD>& tuples, DWORD& count) {
  WORD best = 0;
  count = 0;
  for (WORD t : tuples) {
    Set(t, SOA_VALIDATE, 0);
    const DWORD n = DWORD(Get(t, 0x910));
    if (!best || n > count) best = t, count = n;
  }
  return best;
}

// 0, or the error that ended the recomputation: a library code, or -1
// (0xFFFF) for a failed solve.
WORD Recompute(LPGPOBJECT rec) {
  auto* p = reinterpret_cast<LPGPPLOT>(rec);
  WaitCursor cursor;
  gpvalidate::ReleaseBarRegions(p);
  const std::vector<WORD> tuples = Tuples(p);
  ApplyRowRange(p, tuples);

  Context c;
  Collect(p, tuples, c);

  WORD reference = 0;
  DWORD count = 0;
  if (HasBars(p)) {
    reference = ReferenceTuple(tuples, count);
    if (WORD e = gpvalidate::AllocateBarRegions(p, count)) return e;
    if (p->plotType == 3) {
      if (WORD e = gpvalidate::StackTuples(p, tuples)) return e;
      Collect(p, tuples, c);
    }
  }

  const int dependent = p->bandFlags & kReferenceOnFirst ? 0 : 1;
  for (int i = 0; i < 5; ++i) {
    if (!(p->bandFlags & (0x100u << i)) || !p->bands[i]) continue;
    QZREAL lo = MissingReal(), hi = MissingReal();
    Get(p->bands[i], 0xA10, &lo);
    Get(p->bands[i], 0xA11, &hi);
    Fold(c.extMin[dependent], c.extMax[dependent], lo, hi);
  }
  if (HasBars(p))
    if (WORD e = gpvalidate::ComputeBarGeometry(rec, reference, count, c)) return e;

  for (int d = 0; d < 3; ++d) {
    p->boundsA[d] = Real(c.dataMin[d]);
    p->boundsA[d + 3] = Real(c.dataMax[d]);
    p->boundsB[d] = Real(c.extMin[d]);
    p->boundsB[d + 3] = Real(c.extMax[d]);
  }
  const int xd = p->fitFlags & kFitXIsCoordinate0 ? 0 : 1;
  const QZREAL start = p->boundsA[xd], end = p->boundsA[xd + 3];

  // A failed solve keeps the data-changed mark so that the next validation
  // tries again.
  if (!Regression(p, c.acc, start, end)) return kSolveFailed;

  if (p->bandFlags & kAnyReference) {
    for (int i = 0; i < 5; ++i) {
      const WORD fn = p->bands[i];
      if (!fn) continue;
      QZREAL k = MissingReal();
      Get(fn, 0xA06, &k);
      const QZREAL level = ReferenceLevel(c.acc, p->bandCodes[i], k, dependent == 0);
      Set(fn, 0xA07, 0);
      Set(fn, 0xA08, reinterpret_cast<GPVALUE>(&level));
      SetReal(fn, 0xA09, start);
      SetReal(fn, 0xA0A, end);
    }
    p->referenceLinesPresent = 1;
  } else {
    p->referenceLinesPresent = 0;
  }
  rec->wFlags &= WORD(~GPPLOT_DATASTALE);
  return 0;
}

}  // namespace

WORD GPValidatePlot(LPGPOBJECT rec) {
  lorva::testing::LogRenderCall("GPValidatePlot", rec ? rec->hEgo : 0);
  if (!rec || !(rec->wFlags & GPF_NEEDSVALIDATION)) return 1;
  GPCheckObject(rec);
  auto* p = reinterpret_cast<LPGPPLOT>(rec);
  p->resultFlags = 0;
  if (rec->wFlags & GPPLOT_DATASTALE) {
    // The bar data could not be made: the renderers find none, and the
    // user learns why once.
    const WORD e = Recompute(rec);
    if (e && e != kSolveFailed)
      GPReportError(reinterpret_cast<LONG_PTR>(rec), SOA_VALIDATE, e, GPOP_VALIDATE | GPOT_PLOT);
  }
  for (WORD fn : p->curves) Set(fn, SOA_VALIDATE, 0);
  for (int i = 0; i < 3; ++i)
    if (p->plotFlags & (0x2000u << i)) Set(p->extraLines[i], SOA_VALIDATE, 0);
  return 0;
}
