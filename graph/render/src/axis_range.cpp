// Axis ranges: the data extent of the plots on an axis, the automatic,
// nice and decade ranges, rounding to the step, the break and its position,
// and the two segments every mapping uses.
#include <gp_render.h>

#include "axis_reals.h"
#include <qz_number.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using namespace axisreals;

// The dimension attribute selects which of a plot's axes the axis attribute reports.
constexpr WORD kPlotDimension = 0x308;
constexpr WORD kPlotAxis = 0x309;

// The plots' bounds for one dimension, gathered in the caller's frame.
struct Extent {
  WORD axis;
  WORD dimension;
  WORD minimumId, maximumId;
  long double minimum, maximum;
};

// Runs once for a plot during the walk that GPAxisDataExtent starts, and widens the shared Extent
// if the plot lies on the wanted axis.
GPVALUE CALLBACK ExtentOfPlot(HGLOBAL plot, WORD, WORD, LONG_PTR user) {
  Extent& e = *reinterpret_cast<Extent*>(user);
  // The plot's own dimension is put back straight after the axis is read, before the early return,
  // so the walk leaves the plot as it was.
  GPVALUE saved = GPGETOBJECTATTRIBUTEDIRECT(plot, kPlotDimension, nullptr);
  GPSETOBJECTATTRIBUTEDIRECT(plot, kPlotDimension, e.dimension);
  WORD axis = WORD(GPGETOBJECTATTRIBUTEDIRECT(plot, kPlotAxis, nullptr));
  GPSETOBJECTATTRIBUTEDIRECT(plot, kPlotDimension, saved);
  if (axis != e.axis) return 0;
  // Both bounds start as NaN, so a bound the plot does not supply fails the comparisons below and
  // leaves the extent alone.
  QZREAL lo = Real(std::numeric_limits<long double>::quiet_NaN()), hi = lo;
  GPGETOBJECTATTRIBUTEDIRECT(plot, e.minimumId, &lo);
  GPGETOBJECTATTRIBUTEDIRECT(plot, e.maximumId, &hi);
  // Plots that share the axis all show: the union of their extents (a
  // NaN bound adds nothing).
  long double l = Value(lo), h = Value(hi);
  if (l < e.minimum) e.minimum = l;
  if (h > e.maximum) e.maximum = h;
  return 0;
}

// The remainder with the sign of the value.
long double Remainder(long double v, long double step) { return std::fmod(v, step); }

// Moves the bounds outward. With step 5, the range -7 to 7 becomes -10 to 10. A negative lower
// bound or a non-negative upper bound that is already a multiple moves a full step further: -10
// goes to -15 and 10 to 15, while a lower 10 and an upper -10 stay.
void RoundToStep(long double& lo, long double& hi, long double step) {
  long double r = Remainder(lo, step);
  lo = lo >= 0 ? lo - r : lo - (step + r);
  r = Remainder(hi, step);
  hi = hi >= 0 ? hi + (step - r) : hi - r;
}

// The first choice in GPNiceLinearRange uses indexes 1 to 4, so its one retry can move to a
// neighbour on either side without leaving the table.
constexpr long double kFactors[6] = {0.05L, 0.1L, 0.2L, 0.5L, 1.0L, 2.0L};

// The length keeps its sign and is negative on a reversed axis. The transformed bounds are not
// touched; GPAxisSegmentTransforms fills them afterwards.
void Segment(GPAxisSegment& s, long double lo, long double hi, short start, short end) {
  s.dataMinimum = lo;
  s.dataMaximum = hi;
  s.deviceStart = start;
  s.deviceEnd = end;
  s.deviceLength = end - start;
}

}  // namespace

// The bounds are read as well as written: the plots widen what the caller passes in. To get the
// plots' extent alone, start from plus and minus infinity as GPAxisAutoRange does. A handle that
// is no graph leaves both bounds unchanged.
void GPAxisDataExtent(HGLOBAL hGraph, HGLOBAL hAxis, LPQZREAL minimum, LPQZREAL maximum) {
  WORD dimension = 1;
  {
    GPObjectLock axis(hAxis);
    if (axis && axis->type == GPOT_AXIS) dimension = WORD(axis.as<GPAxisRecord>()->orientation + 1);
  }
  if (dimension < 1 || dimension > 3) dimension = 1;
  static constexpr WORD kIds[3][2] = {{0x3A1, 0x3A5}, {0x3A2, 0x3A6}, {0x3AA, 0x3AC}};
  Extent e = {GPWord(hAxis), dimension, kIds[dimension - 1][0], kIds[dimension - 1][1],
              Value(*minimum), Value(*maximum)};
  // The walk hands each plot to the callback with the graph's user value:
  // it carries this frame's state for the walk and is put back after it.
  LONG_PTR saved = 0;
  {
    GPObjectLock graph(hGraph);
    if (!graph || graph->type != GPOT_GRAPH) return;
    saved = graph->dwUser;
    graph->dwUser = reinterpret_cast<LONG_PTR>(&e);
  }
  // Setting this attribute runs the callback over the plots. The Extent sits in this frame, so the
  // walk has to be finished when the call returns. No lock from this function is held during it,
  // which is why the graph is locked and tested again below.
  GPSETOBJECTATTRIBUTEDIRECT(hGraph, 0x20C, reinterpret_cast<GPVALUE>(&ExtentOfPlot));
  {
    GPObjectLock graph(hGraph);
    if (graph) graph->dwUser = saved;
  }
  *minimum = Real(e.minimum);
  *maximum = Real(e.maximum);
}

// The step must not be 0, since fmod by 0 gives NaN and both bounds would become NaN.
void GPRoundRangeToStep(LPQZREAL minimum, LPQZREAL maximum, LPCQZREAL step) {
  long double lo = Value(*minimum), hi = Value(*maximum);
  RoundToStep(lo, hi, Value(*step));
  *minimum = Real(lo);
  *maximum = Real(hi);
}

// Pads the range, picks a step, rounds outward and stores the step in autoInterval. Data from 0 to
// 80 are padded to -4 and 84; step 10 gives -10 to 90, ten intervals, so step 20 is tried and
// gives -20 to 100. The data were not negative, so the result is 0 to 100 by 20.
void GPNiceLinearRange(LPQZREAL minimum, LPQZREAL maximum, GPAxisRecord FAR* axis, short flags) {
  long double lo = Value(*minimum), hi = Value(*maximum);
  // A bound that is no number is left for the validator's fix-ups.
  if (!Finite(lo) || !Finite(hi)) return;
  const bool wasNonNegative = lo >= 0;
  if (lo == hi) {
    // Equal data widen by the tick interval, or by 1 when there is none.
    long double widen = Value(axis->majorInterval);
    if (widen == 0 || !Finite(widen)) widen = 1;
    hi += widen;
    lo -= widen;
  } else if (!(flags & 0x4)) {
    long double d = (hi - lo) * 0.05L;
    hi += d;
    lo -= d;
  }
  // The widened bounds are kept because a second step must round from them, not from bounds
  // already moved by the first step.
  const long double startLo = lo, startHi = hi;
  long double span = std::fabs(hi - lo);
  if (!Finite(span) || span == 0) return;
  long double mag = std::pow(10.0L, std::floor(std::log10(span)));
  long double n = std::trunc(span / mag);
  // The leading digit of the span picks the factor: 1 gives 0.1, 2 gives 0.2, 3 to 5 give 0.5, and
  // 6 to 9 give 1.
  int i = 10 * n > 50 ? 4 : 10 * n > 20 ? 3 : 10 * n > 10 ? 2 : 1;
  long double step = Snapped(kFactors[i] * mag);
  RoundToStep(lo, hi, step);
  // The tiny factor keeps a quotient just under a whole number from being cut to the number below.
  // Fewer than 3 intervals call for the next smaller step, more than 9 for the next larger.
  long double k = std::trunc((hi - lo) * 1.000000000001L / step);
  if (k < 3 || k > 9) {
    step = Snapped(kFactors[k < 3 ? i - 1 : i + 1] * mag);
    lo = startLo;
    hi = startHi;
    RoundToStep(lo, hi, step);
  }
  if (lo < 0 && wasNonNegative) lo = 0;
  *minimum = Real(lo);
  *maximum = Real(hi);
  axis->autoInterval = Real(step);
}

// Rounds exponents, so type 3 ends on powers of e and type 2 on powers of ten. Without flag 0x4 a
// bound already on a power moves one further: 3 to 30 becomes 1 to 100, but 10 to 100 becomes 1 to
// 1000.
void GPDecadeRange(LPQZREAL minimum, LPQZREAL maximum, GPAxisRecord FAR* axis, short flags) {
  const bool natural = axis->scaleType == 3;
  auto log = [&](long double v) { return natural ? std::log(v) : std::log10(v); };
  auto power = [&](long double f) { return natural ? std::exp(f) : std::pow(10.0L, f); };
  // A bound that is no positive number is left for the validator's
  // fix-ups.
  long double lo = Value(*minimum);
  if (lo > 0 && Finite(lo)) {
    long double l = log(lo), f = std::floor(l);
    if (!(flags & 0x4) && NearlyEqual(l, f)) f -= 1;
    *minimum = Real(power(f));
  }
  long double hi = Value(*maximum);
  if (hi > 0 && Finite(hi)) {
    long double l = log(hi), f = std::floor(l);
    // This raises the exponent to the next whole number. The test after it then also catches a
    // logarithm just below a whole number, which has only now been raised to it.
    if (!NearlyEqual(l, f)) f += 1;
    if (!(flags & 0x4) && NearlyEqual(l, f)) f += 1;
    *maximum = Real(power(f));
  }
}

// The infinite start values let the first real bound win and show afterwards which bound no plot
// supplied. With no data, types 0 and 5 get 0 to 10 by 1, type 1 gets 0 to 100 by 10, and other
// types get 0 to 100 with autoInterval left alone.
void GPAxisAutoRange(GPAxisRecord FAR* axis, LPQZREAL minimum, LPQZREAL maximum) {
  const long double inf = HUGE_VALL;
  *minimum = Real(inf);
  *maximum = Real(-inf);
  if (axis->header.hOwner)
    GPAxisDataExtent(GPHandle(axis->header.hOwner), GPHandle(axis->header.hEgo), minimum, maximum);
  long double lo = Value(*minimum), hi = Value(*maximum);
  if (lo == inf || hi == -inf) {
    if (lo == inf) *minimum = Real(0);
    if (hi == -inf) *maximum = Real(100);
    if (axis->scaleType == 5 || axis->scaleType == 0) {
      *maximum = Real(10);
      axis->autoInterval = Real(1);
    } else if (axis->scaleType == 1) {
      axis->autoInterval = Real(10);
    }
    return;
  }
  switch (axis->scaleType) {
    case 1:
      GPNiceLinearRange(minimum, maximum, axis, 0);
      break;
    case 2:
    case 3:
      GPDecadeRange(minimum, maximum, axis, 0);
      break;
    case 0:
    case 5: {
      // The bounds are copied so that GPScaleForward reads and writes separate values. The nice
      // range is then taken in the transformed units, and so is autoInterval.
      QZREAL lo5 = *minimum, hi5 = *maximum;
      GPScaleForward(axis, &lo5, minimum);
      GPScaleForward(axis, &hi5, maximum);
      GPNiceLinearRange(minimum, maximum, axis, 0);
      break;
    }
    // The remaining scale types keep the plain data extent.
    default:
      break;
  }
}

void GPAxisSegmentTransforms(GPAxisRecord FAR* axis) {
  auto forward = [&](long double v) {
    switch (axis->scaleType) {
      case 2: return std::log10(v);
      case 3: return std::log(v);
      case 4: return GPNormalQuantilePercent(v);
      case 0:
      case 5: return GPNormalQuantilePercent(v) + 5;
      // Takes percent: 50 maps to ln 1, which is 0, and 90 to ln 9, about 2.197.
      case 6: return std::log(v / (100 - v));
      default: return v;
    }
  };
  for (int i = 0; i < (axis->work.breakActive ? 2 : 1); ++i) {
    GPAxisSegment& s = axis->work.segments[i];
    s.transformedMinimum = forward(s.dataMinimum);
    s.transformedMaximum = forward(s.dataMaximum);
    s.transformedSpan = s.transformedMaximum - s.transformedMinimum;
  }
}

// The position is in thousandths of the axis length, and 0 asks for one in proportion to the data
// on either side. Segments of 0 to 30 and 60 to 130 are 30 and 70 long, so the break sits at 300.
// The segments' data bounds must be set before the call.
short GPAxisBreakPosition(const GPAxisRecord FAR* axis) {
  if (axis->breakPosition) return short(axis->breakPosition);
  const GPAxisSegment* s = axis->work.segments;
  long double lower = s[0].dataMaximum - s[0].dataMinimum;
  long double upper = s[1].dataMaximum - s[1].dataMinimum;
  long double sum = lower + upper;
  if (sum == 0 || !Finite(sum)) return 500;
  long double a = std::trunc(1000 * lower / sum);
  // The range is tested before the cast, because converting a real that does not fit a short is
  // undefined.
  return Finite(a) && a >= -32767 && a <= 32767 ? short(a) : 500;
}

short GPAxisSetupSegments(GPAxisRecord FAR* axis, LPCQZREAL minimum, LPCQZREAL maximum) {
  short start, end;
  const RECT16& r = axis->header.rcExtent;
  if (axis->flags & GPAF_3D) start = -5000, end = 5000;
  else if (axis->orientation == 1) start = r.bottom, end = r.top;
  else start = r.left, end = r.right;  // depth outside a 3D graph as horizontal
  long double lo = Value(*minimum), hi = Value(*maximum);
  // Both pairs are swapped, so later code can rely on lo not above hi while each bound keeps its
  // own end of the axis.
  if (hi < lo) {
    std::swap(lo, hi);
    std::swap(start, end);
  }
  bool active = axis->breakOn != 0;
  long double from = Value(axis->breakFrom), to = Value(axis->breakTo);
  if (active) {
    // On a range of 0 to 100, a gap of 40 to 60 splits the axis. A gap of -10 to 20 just leaves 20
    // to 100, and one of 90 to 120 leaves 0 to 90, each as a single segment. A gap that covers the
    // whole range or lies outside it is ignored.
    if ((from <= lo && to >= hi) || to <= lo || from >= hi) active = false;
    else if (from <= lo) lo = to, active = false;
    else if (to >= hi) hi = from, active = false;
    else if (!(from < to)) active = false;  // a reversed or NaN gap cuts nothing
  }
  // A Probit axis keeps its range and break in probit units, its segments'
  // data bounds in percent.
  auto data = [&](long double v) {
    if (axis->scaleType != 5) return v;
    QZREAL in = Real(v), out;
    GPScaleInverse(axis, &in, &out);
    return Value(out);
  };
  GPAxisSegment* s = axis->work.segments;
  axis->work.breakActive = active ? 1 : 0;
  if (active) {
    // Both segments first get the full device run, because GPAxisBreakPosition needs their data
    // bounds; the inner ends are cut afterwards.
    Segment(s[0], data(lo), data(from), start, end);
    Segment(s[1], data(to), data(hi), start, end);
    long double a = GPAxisBreakPosition(axis);
    // From 0 to 1000 with the break at 300 and a gap of 40, the first segment ends at 280 and the
    // second starts at 320.
    LONG centre = LONG(start) + LONG((LONG(end) - LONG(start)) * a / 1000);
    LONG half = axis->breakGap / 2;
    // On a reversed axis the half gap changes sign, so the first segment still stops short of the
    // centre in the direction of travel.
    if (end < start) half = -half;
    s[0].deviceEnd = short(std::clamp<LONG>(centre - half, -32767, 32767));
    s[1].deviceStart = short(std::clamp<LONG>(centre + half, -32767, 32767));
    s[1].deviceLength = s[1].deviceEnd - s[1].deviceStart;
  } else {
    Segment(s[0], data(lo), data(hi), start, end);
  }
  // The length is taken again because a break has moved the first segment's end.
  s[0].deviceLength = s[0].deviceEnd - s[0].deviceStart;
  GPAxisSegmentTransforms(axis);
  // The copy comes after the transforms, so without a break the second segment holds the whole
  // axis, transformed bounds included.
  if (!active) s[1] = s[0];
  return axis->work.breakActive;
}
