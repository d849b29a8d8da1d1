// Axis validation: the range in use, its fix-ups for the scale, the
// segments, the labels' exponent flag, tick extremes and automatic
// decimals, then the label and side layout and the axis's whole extent.
// Validation writes the record's own fields directly: the axis's Set
// would mark it and its graph again.
#include <gp_render.h>
#include <qz_number.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <utility>

#include "axis_reals.h"
#include "axis_walk.h"
#include "testing_seams.h"

namespace {

using namespace axisreals;
using axiswalk::Set;

constexpr long double kE = 2.718281828459045235360287471352662498L;

// Axes being validated, innermost last: the automatic range reads the
// plots, whose validation may ask this axis again.
constexpr int kMaxNested = 16;
WORD g_validating[kMaxNested];
int g_depth = 0;

bool BeingValidated(WORD handle) {
  for (int i = 0; i < g_depth; ++i)
    if (g_validating[i] == handle) return true;
  return false;
}

class Validating {
 public:
  explicit Validating(WORD handle) : pushed_(g_depth < kMaxNested) {
    if (pushed_) g_validating[g_depth++] = handle;
  }
  ~Validating() {
    if (pushed_) --g_depth;
  }
  Validating(const Validating&) = delete;
  Validating& operator=(const Validating&) = delete;

 private:
  bool pushed_;
};

bool IsLog(WORD type) { return type == 2 || type == 3; }

// The bounds the segments are built from: a range a scale cannot show is
// replaced (the stored attributes keep theirs).
void FixUpForScale(WORD type, long double& minimum, long double& maximum) {
  switch (type) {
    case 2:
      if (!(maximum > 0)) maximum = 100;
      if (!(minimum > 0)) minimum = maximum / 10000;
      break;
    case 3:
      if (!(maximum > 0)) maximum = std::exp(3.0L);
      if (!(minimum > 0)) minimum = maximum / std::exp(5.0L);
      break;
    case 4:
      maximum = std::clamp<long double>(maximum, 0, 100);
      minimum = std::clamp<long double>(minimum, 0, 100);
      break;
    case 6:
      maximum = std::clamp<long double>(maximum, 7, 97);
      minimum = std::clamp<long double>(minimum, 7, 97);
      break;
    default:
      break;
  }
}

// The decimal exponent of a value, 0 for 0; false for a value that is no
// finite number (it counts as within the limits).
bool ExponentOf(long double v, long double& e) {
  if (!Finite(v)) return false;
  if (v == 0) {
    e = 0;
    return true;
  }
  e = std::trunc(std::floor(Snapped(std::log10(std::fabs(v)))));
  return Finite(e);
}

// Digits after the decimal character of a label printed with 15 decimals,
// its exponent part and trailing zeros left out.
int DecimalsShown(LPSTR text, char decimal) {
  bool allStars = text[0] != 0;
  for (char* c = text; *c; ++c) {
    if (*c != '*') allStars = false;
    *c = char(std::tolower(static_cast<unsigned char>(*c)));
  }
  if (allStars) return 0;
  if (char* e = std::strchr(text, 'e')) *e = 0;
  if (char* x = std::strchr(text, 'x')) *x = 0;
  size_t n = std::strlen(text);
  while (n && text[n - 1] == '0') text[--n] = 0;
  const char* point = std::strchr(text, decimal);
  return point ? int(std::strlen(point + 1)) : 0;
}

// How far the side's rectangle, as side layout left it, reaches outside
// the side's position: its ticks and labels. Kept because a 3D axis has
// no rectangle of its own to place its title against.
short OutsideReach(const GPAxisRecord FAR* axis, short s) {
  const GPAxisSide& side = axis->sides[s];
  const RECT16& axisRect = axis->header.rcExtent;
  const RECT16& r = side.header.rcExtent;
  const bool vertical = axis->orientation == 1;
  const long edge = vertical ? (s == 0 ? axisRect.left : axisRect.right)
                             : (s == 0 ? axisRect.bottom : axisRect.top);
  const long position = edge + side.offset;
  const long reach =
      s == 0 ? position - (vertical ? r.left : r.bottom) : (vertical ? r.right : r.top) - position;
  return short(std::clamp<long>(reach, 0, 32767));
}

void ValidateLine(WORD line) {
  if (line) GPSETOBJECTATTRIBUTEDIRECT(GPHandle(line), SOA_VALIDATE, 0);
}

}  // namespace

void GPLabelExponentCheck(GPAxisRecord FAR* axis, short major) {
  GPTickSet& set = Set(axis, major);
  const long double bounds[2] = {axis->work.segments[0].dataMinimum,
                                 axis->work.segments[1].dataMaximum};
  bool outside = false;
  for (long double v : bounds) {
    long double e;
    if (ExponentOf(v, e) && (e < set.labelValue425 || e > set.labelValue426)) outside = true;
  }
  set.work.exponentNotation = outside ? 1 : 0;
}

void GPLabelTickExtremes(GPAxisRecord FAR* axis, short major) {
  GPTickSet& set = Set(axis, major);
  const long double start = IsLog(axis->scaleType) ? 1 : 0;
  long double first = start, last = start;
  bool any = false;
  {
    axiswalk::ProbitAsType0 probit(axis);
    axiswalk::ForEachTick(axis, major, [&](const QZREAL& value, short) {
      last = Value(value);
      if (!any) first = last;
      any = true;
    });
  }
  auto tiny = [](long double v) { return NearlyEqual(1 + v, 1) ? 0 : v; };
  set.work.firstTick = tiny(first);
  set.work.lastTick = tiny(last);
}

void GPLabelAutoDecimals(GPAxisRecord FAR* axis, short major) {
  GPTickSet& set = Set(axis, major);
  if (set.labelDecimals >= 0) return;
  long double interval = 1;
  const WORD type = axis->scaleType;
  if (type == 1 || type == 5 || type == 0) {
    interval = Value((axis->flags & GPAF_AUTOINTERVAL) ? axis->autoInterval : axis->majorInterval);
    const bool minorLabels = ((axis->sides[0].sideFlags | axis->sides[1].sideFlags) & 0x80) != 0;
    if (minorLabels && axis->minorPerMajor) interval /= axis->minorPerMajor;
  }
  // The formatter writes the decimal character of the user's settings.
  char decimal = char(QZGetDecimalChar(nullptr, 0));
  if (!decimal) decimal = '.';
  GPTickSet probe = set;
  probe.labelDecimals = 15;
  probe.work.autoDecimalsSet = 0;
  int decimals = 0;
  // Through the label text, so that the divisor the labels show is applied.
  for (long double v : {interval, set.work.firstTick, set.work.lastTick}) {
    char text[GP_TICK_LABEL_MAX] = "";
    const QZREAL value = Real(v);
    if (Finite(v)) GPTickLabelText(IsLog(type), &probe, &value, text);
    decimals = std::max(decimals, DecimalsShown(text, decimal));
  }
  set.work.autoDecimals = short(decimals);
  set.work.autoDecimalsSet = 1;
}

WORD GPValidateAxis(LPGPOBJECT rec) {
  lorva::testing::LogRenderCall("GPValidateAxis", rec ? rec->hEgo : 0);
  if (!rec || !(rec->wFlags & GPF_NEEDSVALIDATION)) return 1;
  if (rec->type != GPOT_AXIS || BeingValidated(rec->hEgo)) return 1;
  Validating guard(rec->hEgo);
  auto* axis = reinterpret_cast<GPAxisRecord FAR*>(rec);

  if (axis->flags & GPAF_AUTOINTERVAL) {
    GPAxisAutoRange(axis, &axis->minimum, &axis->maximum);
    axis->majorInterval = axis->autoInterval;
  }
  long double minimum = Value(axis->minimum), maximum = Value(axis->maximum);
  const bool reversed = minimum > maximum;
  if (reversed) std::swap(minimum, maximum);
  if (Value(axis->breakFrom) > Value(axis->breakTo)) std::swap(axis->breakFrom, axis->breakTo);
  FixUpForScale(axis->scaleType, minimum, maximum);
  if (reversed) std::swap(minimum, maximum);
  const QZREAL lo = Real(minimum), hi = Real(maximum);
  GPAxisSetupSegments(axis, &lo, &hi);

  for (short major : {short(0), short(1)}) {
    GPLabelExponentCheck(axis, major);
    GPSetLabelFormatter(axis, major);
    GPLabelTickExtremes(axis, major);
    GPLabelAutoDecimals(axis, major);
  }
  GPLabelMetrics measured[2] = {};
  for (short side : {short(0), short(1)}) {
    const short angle = GPLabelAngle(axis->orientation, side);
    GPLabelLayout(axis, 0, side, angle, &measured[0]);
    GPLabelLayout(axis, 1, side, angle, &measured[1]);
    GPAxisSideLayout(axis, side);
    axis->work.titleDistance[side] = OutsideReach(axis, side);
  }
  GPAxisFullExtent(axis);
  for (WORD line : {axis->axisLine, axis->breakLine, axis->majorTicks.tickLine,
                    axis->majorTicks.gridLine, axis->majorTicks.gridLine2, axis->minorTicks.tickLine,
                    axis->minorTicks.gridLine, axis->minorTicks.gridLine2})
    ValidateLine(line);
  GPCheckObject(rec);
  return 0;
}
