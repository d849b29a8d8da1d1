// Error bars shared by the plot stages: the directions a point's bars take,
// one capped bar along an axis cut to the axis segments, and a point's bars.
#include <gp_axis.h>
#include <gp_graph.h>
#include <gp_render.h>
#include <gp_tuple.h>
#include <qz_real.h>
#include <tabrin.h>

#include <algorithm>
#include <cmath>

#include "region_real.h"

WORD GPErrorDirection(DWORD word, long double value) {
  WORD bits = WORD((word >> 3) & 3);
  // Relative to zero: a point below zero turns its one direction round.
  if (bits != 3 && (word & 0x4) && value < 0) bits = WORD(((bits & 1) << 1) | ((bits & 2) >> 1));
  return bits;
}

void GPDrawAxisBar(GPDrawContext FAR* context, short x, short y, WORD capWidth, short length,
                   const GPAxisRecord FAR* axis, BOOL alongX) {
  if (!context || !axis) return;
  const long v = alongX ? x : y, w = v + length;
  const short across = alongX ? y : x;
  auto line = [&](long a, long b, short at) {
    if (alongX) {
      GPMoveTo(context, short(a), at);
      GPLineTo(context, short(b), at);
    } else {
      GPMoveTo(context, at, short(a));
      GPLineTo(context, at, short(b));
    }
  };
  bool cap = false;
  const int segments = axis->work.breakActive ? 2 : 1;
  for (int i = 0; i < segments; ++i) {
    const GPAxisSegment& s = axis->work.segments[i];
    const long lo = std::min(s.deviceStart, s.deviceEnd), hi = std::max(s.deviceStart, s.deviceEnd);
    const long a = std::clamp(v, lo, hi), b = std::clamp(w, lo, hi);
    if (a != b) line(a, b, across);
    if (lo < w && w < hi) cap = true;
  }
  if (cap) {
    // The half widths differ by one so that the cap covers the bar's pixel.
    const long half = capWidth / 2;
    auto clamp = [](long c) { return short(std::clamp<long>(c, -32767, 32767)); };
    if (alongX) {
      GPMoveTo(context, short(w), clamp(across - half));
      GPLineTo(context, short(w), clamp(across + half + 1));
    } else {
      GPMoveTo(context, clamp(across - half), short(w));
      GPLineTo(context, clamp(across + half + 1), short(w));
    }
  }
}

bool GPReadRegionReal(const GPNumberRegion FAR* region, DWORD index, long double& out) {
  DWCell cell;
  if (GPRegionRead(region, &cell, index, FALSE) != 0) return false;
  QZREAL real;
  if (!DWISNUMERIC(&cell) || !DWGETNUMERIC(&cell, &real)) return false;
  out = QZRealToLongDouble(real);
  return !std::isnan(out);
}

namespace {

// Only a statistic region or one bound to a worksheet column carries errors;
// an unbound region would read as zeros and draw nothing useful anyway.
bool HasErrors(const GPNumberRegion& r) { return r.kind == 7 || (r.dataMode == 1 && r.firstColumn >= 0); }

void DrawDimensionBars(GPDrawContext FAR* context, const GPPlotRecord FAR* plot, int d, short x,
                       short y, long double error, DWORD word) {
  const GPClipRecord& clip = plot->clips[d];
  const GPAxisRecord FAR* axis = static_cast<const GPAxisRecord FAR*>(clip.lockedAxis);
  if (!axis || error == 0 || std::isnan(error) || clip.firstRange == 0) return;
  const long double value = QZRealToLongDouble(clip.firstValue);
  const WORD directions = GPErrorDirection(word, value);
  const bool scaled = (plot->dimensionFlags[d] & 0x20) && (axis->scaleType == 2 || axis->scaleType == 3);
  QZREAL start = clip.firstValue;
  if (scaled && !GPScaleForward(axis, &clip.firstValue, &start)) return;
  const long double s = QZRealToLongDouble(start);
  const short point = d == 0 ? x : y;
  for (WORD bit : {WORD(1), WORD(2)}) {
    if (!(directions & bit)) continue;
    const QZREAL end = QZRealFromLongDouble(bit == 1 ? s + error : s - error);
    short coordinate = 0;
    const short code = scaled ? GPMapTransformedValueToAxis(axis, &end, &coordinate, clip.firstRange)
                              : GPMapValueToAxis(axis, &end, &coordinate, clip.firstRange);
    if (code == 0) continue;  // no place on the axis: no bar rather than a guess
    const long length = std::clamp<long>(long(coordinate) - point, -32767, 32767);
    GPDrawAxisBar(context, x, y, WORD(plot->dimensionExtents[d]), short(length), axis, d == 0);
  }
}

}  // namespace

void GPDrawErrorBars(GPDrawContext FAR* context, GPPlotRecord FAR* plot, short x, short y,
                     DWORD index) {
  if (!context || !plot || !plot->currentTuple) return;
  const POINT16 kept = context->current;
  GPObjectLock lock(GPHandle(plot->currentTuple), __FILE__, __LINE__);
  const GPTupleRecord FAR* tuple = reinterpret_cast<const GPTupleRecord FAR*>(lock.get());
  if (!tuple || tuple->header.type != GPOT_TUPLE) return;
  const GPRegionSet& errors = tuple->sets[1];
  long double error[2] = {0, 0};
  bool has[2];
  for (int d = 0; d < 2; ++d) {
    has[d] = HasErrors(errors.regions[d]) && GPReadRegionReal(&errors.regions[d], index, error[d]);
    error[d] = std::fabs(error[d]);
  }
  DWORD word[2] = {plot->dimensionFlags[0], plot->dimensionFlags[1]};
  if ((word[0] | word[1]) & 0x40) {
    for (int d = 0; d < 2; ++d) {
      if (!(plot->dimensionFlags[d] & 0x40)) continue;
      DWCell cell;
      // A cell that cannot be read counts as an empty one: both directions.
      const LPCDWCELL from = GPRegionRead(&tuple->sets[2].regions[d], &cell, index, FALSE) == 0 ? &cell : nullptr;
      DWORD w = 0x18;
      if (from) GPDIRECTIONINCELL(from, &w);
      word[d] = w | (plot->dimensionFlags[d] & 0x20);
    }
  }
  for (int d = 0; d < 2; ++d)
    if (has[d]) DrawDimensionBars(context, plot, d, x, y, error[d], word[d]);
  GPMoveTo(context, kept.x, kept.y);
}
