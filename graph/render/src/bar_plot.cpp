// The data stage of Bar and Stacked Bar plots: one rectangle per point of
// every tuple, its position and width from the position axis and the bar
// work regions plot validation leaves, its length from the other axis, cut
// to the graph and at axis breaks with the cut sides open.
#include <gp_axis.h>
#include <gp_graph.h>
#include <gp_line.h>
#include <gp_render.h>
#include <gp_solid.h>
#include <gp_tuple.h>
#include <qz_real.h>
#include <tabrin.h>

#include <algorithm>
#include <cmath>

#include "plot_data_parts.h"

using namespace lorva::render;

namespace {

constexpr WORD kOpenBase = GPRECT_OPENBOTTOM;
constexpr WORD kOpenTop = GPRECT_OPENTOP;

long double L(const QZREAL& r) { return QZRealToLongDouble(r); }
QZREAL Q(long double v) { return QZRealFromLongDouble(v); }
long double NaN() { return GPInvalidReal(); }

long double CellNumber(WORD status, const DWCell& cell) {
  QZREAL real;
  if (status != 0 || !DWISNUMERIC(&cell) || !DWGETNUMERIC(&cell, &real)) return NaN();
  return L(real);
}

// Entries of the bar regions; one outside a region's count reads as NaN.
long double Spacing(const GPRegionSet FAR* set, long point) {
  DWCell cell;
  return CellNumber(GPRegionSetReadX(set, point, &cell), cell);
}
long double OrderEntry(const GPRegionSet FAR* set, long k) {
  DWCell cell;
  return CellNumber(GPRegionSetReadY(set, k, &cell), cell);
}
long double StackSum(const GPRegionSet FAR* set, WORD column, WORD point) {
  DWCell cell;
  return CellNumber(GPRegionSetReadZAt(set, column, point, &cell), cell);
}
void WriteStackSum(GPRegionSet FAR* set, WORD column, WORD point, long double v) {
  DWCell cell;
  QZREAL real = Q(v);
  DWBUILDNUMERIC(&cell, &real);
  GPRegionSetWriteZAt(set, column, point, &cell);
}

bool HasBarRegions(const GPPlotRecord FAR* plot) {
  const GPRegionSet& set = plot->regions;
  return set.regions[0].kind == 8 && set.regions[1].kind == 8 &&
         (plot->plotType != 3 || set.regions[2].kind == 8);
}

DWORD OrderCount(const GPPlotRecord FAR* plot) {
  const DWORD entries = plot->regions.regions[1].valueCount;
  return entries ? entries - 1 : 0;
}

const GPAxisRecord FAR* AxisOf(const GPPlotRecord FAR* plot, int d) {
  return static_cast<const GPAxisRecord FAR*>(plot->clips[d].lockedAxis);
}

bool DrawsLine(const GPAxisRecord FAR* axis, int side) {
  return (axis->sides[side].sideFlags & 0xC) == 0xC;
}

short AxisLineWidth(const GPAxisRecord FAR* axis) {
  if (!axis) return 0;
  HGLOBAL h = PlotPart(axis->axisLine, GPOT_LINE);
  GPObjectLock line(h);
  return h && line ? short(line.as<GPLineRecord>()->lineWidth) : 0;
}

// The graph's extent in order, moved in by one unit and by half an axis's
// line width where that axis draws its line: a horizontal axis's first side
// is the bottom and its second the top, a vertical axis's the left and the
// right.
RECT16 BarClip(const GPGraphRecord FAR* graph, const GPPlotRecord FAR* plot) {
  const RECT16& e = graph->header.rcExtent;
  long xlo = std::min(e.left, e.right) + 1, xhi = std::max(e.left, e.right) - 1;
  long ylo = std::min(e.top, e.bottom) + 1, yhi = std::max(e.top, e.bottom) - 1;
  for (int d = 0; d < 2; ++d) {
    const GPAxisRecord FAR* axis = AxisOf(plot, d);
    if (!axis) continue;
    const long half = AxisLineWidth(axis) / 2;
    const bool horizontal = axis->orientation == 0;
    if (DrawsLine(axis, 0)) (horizontal ? ylo : xlo) += half;
    if (DrawsLine(axis, 1)) (horizontal ? yhi : xhi) -= half;
  }
  auto c = [](long v) { return short(std::clamp<long>(v, -32767, 32767)); };
  return RECT16{c(xlo), c(yhi), c(xhi), c(ylo)};
}

// Base and top of the bar on the length axis; for a Stacked Bar the value
// goes onto the running sum of its sign, and a bar resting on another is
// open at its base.
short BarStack(long double value, long double& top, long double& base, const GPAxisRecord FAR* axis,
               GPRegionSet FAR* set, WORD plotType, DWORD point, WORD& flags) {
  const long double origin = GPBarOrigin(axis);
  if (plotType != 3) {
    top = value;
    base = origin;
    return 1;
  }
  if (point > 0xFFFF) return 0;
  const long double positive = StackSum(set, 0, WORD(point)), negative = StackSum(set, 1, WORD(point));
  if (std::isnan(positive) || std::isnan(negative)) return 0;
  if (positive != 0 || negative != 0) flags |= kOpenBase;
  const WORD column = value < 0 ? 1 : 0;
  base = column ? negative : positive;
  top = base + value;
  WriteStackSum(set, column, WORD(point), top);
  if (base == 0) base = origin;
  if (top == 0) top = origin;
  return 1;
}

// The full width of a bar from the worksheet's width column (tenths of the
// spacing's thousandths) or the plot's own width.
long double WidthThousandths(const GPPlotRecord FAR* plot, DWORD point) {
  if (plot->barWidthsFromSheet && plot->worksheet && short(plot->barWidthColumn) >= 0 && point <= 0xFFFF) {
    DWCell cell;
    const long double v =
        CellNumber(DWGETN(HDW(plot->worksheet), &cell, plot->barWidthColumn, WORD(point), 1), cell);
    return std::isnan(v) ? 1000 : v * 10;
  }
  return plot->plotType == 2 ? plot->groupWidth : plot->barWidth;
}

void BarExtent(long double spacing, const GPPlotRecord FAR* plot, long double position, long double& left,
               long double& right, DWORD point, const PlotWalk& walk) {
  const WORD alignment = plot->barAlignment >= 1 && plot->barAlignment <= 3 ? plot->barAlignment : 1;
  long double w = spacing * WidthThousandths(plot, point) / 1000;
  left = position;
  if (alignment == 2) left -= w / 2;
  if (alignment == 3) left -= w;
  if (plot->plotType == 2) {
    w /= walk.tuples ? walk.tuples : 1;
    left += walk.member * w;
    const long double gap = (1000.0L - plot->barWidth) / 1000 * w;
    if (alignment == 2) left += gap / 2;
    if (alignment == 3) left += gap;
    w -= gap;
  }
  right = left + w;
}

HPEN FramePen(GPDrawContext FAR* context, LPCVOID solid) {
  const auto* s = static_cast<const GPSolidRecord FAR*>(solid);
  return GPSetSolidLinePen(context, s->frameWidth, COLORREF(s->effectiveFrame), nullptr);
}

WORD CALLBACK CountTuple(HGLOBAL, LONG_PTR count, LONG_PTR) {
  ++*reinterpret_cast<WORD*>(count);
  return 0;
}

}  // namespace

long double GPBarSpacing(GPAxisRecord FAR* axis) {
  if (!axis) return 1;
  switch (axis->scaleType) {
    case 0: case 1: case 5: {
      const long double step = L(axis->flags & GPAF_AUTOINTERVAL ? axis->autoInterval : axis->majorInterval);
      return std::isfinite(step) ? step : 1;
    }
    case 4: case 6: {
      long double values[2] = {axis->work.segments[0].dataMinimum, axis->work.segments[0].dataMaximum};
      if (GPTickStart(axis, 1)) {
        QZREAL tick;
        for (int i = 0; i < 2 && GPTickNext(axis, &tick); ++i) values[i] = L(tick);
      }
      QZREAL a = Q(values[0]), b = Q(values[1]), sa, sb;
      if (!GPScaleForward(axis, &a, &sa) || !GPScaleForward(axis, &b, &sb)) return 1;
      const long double d = L(sb) - L(sa);
      return std::isfinite(d) ? d : 1;
    }
    default:
      return 1;
  }
}

long double GPBarOrigin(const GPAxisRecord FAR* axis) {
  if (!axis || axis->scaleType <= 1) return 0;
  return L(axis->minimum);
}

WORD CALLBACK GPRenderBarTuple(HGLOBAL hTuple, LONG_PTR user, LONG_PTR) {
  PlotWalk& w = *reinterpret_cast<PlotWalk*>(user);
  GPDrawContext FAR* context = w.context;
  GPPlotRecord FAR* plot = w.plot;
  if (const GPVALUE stop = GPRenderCheck(w.page, context)) return WORD(stop);
  const bool vertical = (GPDataFormatTraits(plot->dataFormat) & 0x20) != 0;
  const int posDim = vertical ? 0 : 1, lenDim = 1 - posDim;
  GPAxisRecord FAR* posAxis = static_cast<GPAxisRecord FAR*>(plot->clips[posDim].lockedAxis);
  const GPAxisRecord FAR* lenAxis = AxisOf(plot, lenDim);

  GPObjectLock tupleLock(hTuple);
  if (!tupleLock || tupleLock->type != GPOT_TUPLE) return GPERR_NOMEMORY;
  plot->currentTuple = GPWord(hTuple);
  HGLOBAL hSolid = PlotPart(plot->solid, GPOT_SOLID);
  GPObjectLock solidLock(hSolid);
  if (!hSolid || !solidLock) {
    GPReportError(reinterpret_cast<LONG_PTR>(plot), 0, GPERR_NOMEMORY, GPOP_RENDER | GPOT_SOLID);
    return GPERR_NOMEMORY;
  }
  GPValidateTuple(tupleLock.get());
  const GPTupleRecord FAR* tuple = tupleLock.as<GPTupleRecord>();
  const GPSolidRecord FAR* solid = solidLock.as<GPSolidRecord>();

  RECT16 gaps[2];
  GPPlotBreakExclusions(plot, w.graph, &gaps[0], &gaps[1]);
  const RECT16 clip = BarClip(w.graph, plot);
  const DWORD n = GPTuplePointCount(tuple);
  const DWORD count = OrderCount(plot);
  const long double firstSpacing = Spacing(&plot->regions, 0);
  const bool perPoint = (plot->plotFlags & 0x80000) != 0;
  const long double lengthMinimum = L(lenAxis->minimum);
  const bool lengthReversed = L(lenAxis->minimum) > L(lenAxis->maximum);
  WORD result = 0;

  // The order region lists the longest tuple's points; a shorter tuple
  // takes the entries that name points it has.
  for (DWORD k = 0; k < count; ++k) {
    const long double entry = OrderEntry(&plot->regions, long(k));
    if (!(entry >= 0) || entry >= n) continue;
    const DWORD p = DWORD(entry);
    DWCell cells[2];
    if (const WORD code = GPRegionSetRead(&tuple->sets[0], &cells[0], &cells[1], nullptr, p)) {
      result = code;
      break;
    }
    long double values[2] = {CellNumber(0, cells[0]), CellNumber(0, cells[1])};
    const long double position = values[posDim], length = values[lenDim];
    long double spacing = plot->keepFirstSpacing ? firstSpacing : Spacing(&plot->regions, long(p));
    if (std::isnan(position) || std::isnan(length) || std::isnan(spacing)) continue;
    WORD flags = 0;
    long double top, base;
    if (!BarStack(length, top, base, lenAxis, &plot->regions, plot->plotType, p, flags)) continue;
    const long double valueEnd = top;
    QZREAL scaled;
    const QZREAL positionReal = Q(position);
    if (!GPScaleForward(posAxis, &positionReal, &scaled)) continue;
    const WORD minSide = lengthReversed ? 1 : 0;
    if (base == lengthMinimum && DrawsLine(posAxis, minSide)) flags |= kOpenBase;
    if (top < 0) {
      std::swap(top, base);
      if (flags & kOpenBase) flags = WORD((flags & ~kOpenBase) | kOpenTop);
    }
    if (std::isinf(spacing) && spacing > 0) spacing = GPBarSpacing(posAxis);
    long double left, right;
    BarExtent(spacing, plot, L(scaled), left, right, p, w);
    QZREAL lr = Q(left), rr = Q(right), tr = Q(top), br = Q(base);
    short lc = 0, rc = 0, tc = 0, bc = 0;
    const short lCode = GPMapTransformedValueToAxis(posAxis, &lr, &lc, 1);
    const short rCode = GPMapTransformedValueToAxis(posAxis, &rr, &rc, lCode);
    const short tCode = GPMapValueToAxis(lenAxis, &tr, &tc, 1);
    const short bCode = GPMapValueToAxis(lenAxis, &br, &bc, tCode);
    plot->clips[0].firstRange = lCode;
    plot->clips[0].secondRange = rCode;
    plot->clips[1].firstRange = tCode;
    plot->clips[1].secondRange = bCode;
    if (!lCode || !rCode || !tCode || !bCode) continue;

    SetPart(hSolid, SOA_MAKEDRAWOBJECTS, 0);
    {
      // The frame line's pen, as the bar's frame is drawn.
      PenSwap pen(context, FramePen, solid);
      // Corners (left, top) and (right, base), so that the open base flag
      // names the side at the base; a horizontal bar is turned by the flag.
      const RECT16 bar{lc, tc, rc, bc};
      GPDrawClippedRect(WORD(flags | (vertical ? 0 : GPRECT_TRANSPOSED)), &clip, &gaps[0], &gaps[1], &bar,
                        solid, context);
      // Error bars stand at the bar's value end, also for a bar below its
      // origin, in the middle of its width.
      const QZREAL endReal = Q(valueEnd);
      short endCoordinate = 0;
      const short endCode = GPMapValueToAxis(lenAxis, &endReal, &endCoordinate, tCode);
      if (endCode) {
        const short middle = short((long(lc) + rc) / 2);
        GPClipRecord point[2] = {plot->clips[0], plot->clips[1]};
        point[posDim].secondValue = positionReal;
        point[posDim].secondCoordinate = middle;
        point[posDim].secondRange = lCode;
        point[lenDim].secondValue = endReal;
        point[lenDim].secondCoordinate = endCoordinate;
        point[lenDim].secondRange = endCode;
        const short x = vertical ? middle : endCoordinate, y = vertical ? endCoordinate : middle;
        ErrorBarsAt(context, plot, x, y, p, point);
      }
    }
    SetPart(hSolid, SOA_FREEDRAWOBJECTS, 0);
    if (perPoint) SetPart(hSolid, SOA_NEXTCURVE, 0);
  }
  if (!perPoint) SetPart(hSolid, SOA_NEXTCURVE, 0);
  ++w.member;
  return result;
}

short GPRenderBarPlot(GPDrawContext FAR* context, HWND hwndCaller, LPGPPAGE page,
                      GPGraphRecord FAR* graph, GPPlotRecord FAR* plot) {
  if (!context || !plot || !graph) return short(GPERR_NOMEMORY);
  if (!LockPlotAxesOrReport(plot)) return short(GPERR_NOMEMORY);
  GPValidatePlotAxes(plot);
  SetPart(PlotPart(plot->solid, GPOT_SOLID), SOA_SETCURVE, 0);
  // Without the bar regions (validation gave them up) there is nothing to
  // place the bars by.
  if (!HasBarRegions(plot)) {
    GPUnlockPlotAxes(plot);
    return 0;
  }
  if (plot->plotType == 3) {
    const DWORD rows = plot->regions.regions[2].rowCount;
    for (DWORD r = 0; r < rows && r <= 0xFFFF; ++r) {
      WriteStackSum(&plot->regions, 0, WORD(r), 0);
      WriteStackSum(&plot->regions, 1, WORD(r), 0);
    }
  }
  PlotWalk walk{context, hwndCaller, page, graph, plot, 0, 0};
  GPWalkList(plot->tuples, CountTuple, reinterpret_cast<LONG_PTR>(&walk.tuples), 0);
  const WORD current = plot->currentTuple;
  const WORD result = GPWalkList(plot->tuples, GPRenderBarTuple, reinterpret_cast<LONG_PTR>(&walk), 0);
  plot->currentTuple = current;
  GPUnlockPlotAxes(plot);
  return short(result);
}
