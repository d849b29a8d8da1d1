// Pie graphs: the graph's current plot drawn as one wedge per positive
// value of its current tuple, each with the next fill of the plot's Solid,
// wedges pulled out by the explode mode, and the graph's title.
#include <gp_graph.h>
#include <gp_render.h>
#include <gp_solid.h>
#include <gp_tuple.h>
#include <qz_real.h>
#include <tabrin.h>

#include <algorithm>
#include <cmath>

#include "plot_data_parts.h"
#include "testing_seams.h"

using namespace lorva::render;

namespace {

// Turns the numbers of a tuple's first set into angles and paints them with GDI's Pie.
// GPRenderPieGraph locks and validates the plot and its tuple, then runs the wedge and title
// passes in an order set by the render mode. The wedge pass sums the drawable values first, then
// walks the cells again, giving each its share of the full turn and handing the shape to
// GPDrawWedge. The plot's Solid carries state through that walk: its current curve moves on once
// per wedge drawn.
constexpr long double kPi = 3.14159265358979323846264338327950288L;

// A value that gets a wedge: a finite number above 0. Text, blank and
// missing cells, NaN and infinities get none.
bool WedgeValue(const GPNumberRegion FAR* region, DWORD i, long double& v) {
  DWCell cell;
  QZREAL real;
  if (GPRegionRead(region, &cell, i, FALSE) != 0 || !DWISNUMERIC(&cell) || !DWGETNUMERIC(&cell, &real))
    return false;
  v = QZRealToLongDouble(real);
  return std::isfinite(v) && v > 0;
}

// Unlike WedgeValue this accepts zero and negative numbers, so a cell holding 0 can mark wedge 0
// as exploded.
bool NumberAt(const GPNumberRegion FAR* region, DWORD i, long double& v) {
  DWCell cell;
  QZREAL real;
  if (GPRegionRead(region, &cell, i, FALSE) != 0 || !DWISNUMERIC(&cell) || !DWGETNUMERIC(&cell, &real))
    return false;
  v = QZRealToLongDouble(real);
  return true;
}

short Clamp(long double v) {
  // NaN would pass through std::clamp unchanged, and its conversion to short is undefined;
  // infinities end at plus or minus 32767.
  if (std::isnan(v)) return 0;
  return short(std::clamp<long double>(std::trunc(v), -32767, 32767));
}

// The index counts cells, not wedges drawn, so skipped cells still count. Mode 2 pulls out one
// index; mode 3 pulls out wedge i when cell i of the second set holds i itself, such as 4 in cell
// 4.
bool Exploded(const GPPlotRecord FAR* plot, const GPTupleRecord FAR* tuple, DWORD i) {
  switch (plot->explodeMode) {
    case 2: return i == plot->explodedWedge;
    case 3: {
      long double v;
      return NumberAt(&tuple->sets[1].regions[0], i, v) && v == static_cast<long double>(i);
    }
    default: return false;
  }
}

}  // namespace

// Uses the same test as the wedge loop, so the shares add up to one full turn: 5, -2, text and 3
// give 8. A null region gives 0.
void GPSumNumbers(DWORD count, const GPNumberRegion FAR* region, long double FAR* sum) {
  long double total = 0;
  for (DWORD i = 0; region && i < count; ++i) {
    long double v;
    if (WedgeValue(region, i, v)) total += v;
  }
  if (sum) *sum = total;
}

void GPDrawWedge(GPDrawContext FAR* context, const GPSolidRecord FAR* solid, LPCRECT16 bounds,
                 POINT16 first, POINT16 second) {
  if (!context || !solid || !bounds || !GPIsOutputEnabled(context)) return;
  const RECT16& r = *bounds;
  // Two passes over the same shape: the back brush without an outline, then the fill brush and
  // frame pen on top.
  HPEN oldPen = GPSelectPen(context, HPEN(GetStockObject(NULL_PEN)));
  HBRUSH oldBrush = GPSelectBrush(context, solid->backBrush ? solid->backBrush : HBRUSH(GetStockObject(NULL_BRUSH)));
  Pie(context->hdc, r.left, r.top, r.right, r.bottom, first.x, first.y, second.x, second.y);
  GPSelectBrush(context, solid->fillBrush ? solid->fillBrush : HBRUSH(GetStockObject(NULL_BRUSH)));
  GPSelectPen(context, solid->framePen ? solid->framePen : HPEN(GetStockObject(NULL_PEN)));
  Pie(context->hdc, r.left, r.top, r.right, r.bottom, first.x, first.y, second.x, second.y);
  // Puts the old objects back, so the solid's own are no longer selected when the caller sends
  // SOA_FREEDRAWOBJECTS.
  GPSelectPen(context, oldPen);
  GPSelectBrush(context, oldBrush);
}

short GPRenderPieWedges(LPCRECT16 extent, GPPlotRecord FAR* plot, GPDrawContext FAR* context) {
  lorva::testing::LogRenderCall("GPRenderPieWedges", plot ? plot->header.hEgo : 0, 0,
                                reinterpret_cast<GPVALUE>(context));
  if (!extent || !plot || !context) return 0;
  HGLOBAL hSolid = PlotPart(plot->solid, GPOT_SOLID);
  SetPart(hSolid, SOA_SETCURVE, 0);
  GPObjectLock tupleLock(PlotPart(plot->currentTuple, GPOT_TUPLE));
  if (!plot->currentTuple || !tupleLock) return short(GPERR_CORRUPT);
  const GPTupleRecord FAR* tuple = tupleLock.as<GPTupleRecord>();
  const GPNumberRegion FAR* values = &tuple->sets[0].regions[0];
  const DWORD n = values->valueCount;
  const RECT16 box = *extent;
  const long cx = (long(box.left) + box.right) / 2, cy = (long(box.top) + box.bottom) / 2;
  // Tenths of a degree to radians: 900 becomes 90 degrees, about 1.571.
  const long double start = plot->pieStartAngle * 0.1L / 57.29578L;
  long double total = 0, cumulative = 0;
  GPSumNumbers(n, values, &total);
  for (DWORD i = 0; i < n && total > 0; ++i) {
    long double v;
    // A skipped cell uses up neither angle nor fill.
    if (!WedgeValue(values, i, v)) continue;
    if (!hSolid) return 0;
    GPObjectLock solidLock(hSolid);
    if (!solidLock) {
      GPReportError(0, 0, GPERR_NOMEMORY, GPOP_RENDER | GPOT_SOLID);
      return short(GPERR_NOMEMORY);
    }
    SetPart(hSolid, SOA_MAKEDRAWOBJECTS, 0);
    // Values 1 and 3 give the second wedge a = 0.25 and f = 0.75, so it runs from a quarter turn
    // to a full turn past the start.
    const long double a = cumulative / total, f = v / total;
    const long double t1 = 2 * kPi * a + start, t2 = 2 * kPi * (a + f) + start;
    long dx = 0, dy = 0;
    if (Exploded(plot, tuple, i)) {
      // The shift follows the wedge's middle angle by a twelfth of the box: at angle 0, a width of
      // 1200 gives dx = 100.
      const long double m = 2 * kPi * (a + f / 2) + start;
      dx = long(std::trunc(std::cos(m) * (long(box.right) - box.left) / 12));
      dy = long(std::trunc(std::sin(m) * (long(box.bottom) - box.top) / 12));
    }
    // Box and radial points move together, which keeps the wedge's angles. Where top exceeds
    // bottom, dy has the opposite sign to the sine, so subtracting it moves the wedge outward.
    RECT16 r{Clamp(box.left + dx), Clamp(box.top - dy), Clamp(box.right + dx), Clamp(box.bottom - dy)};
    const POINT16 p1{Clamp(cx + std::trunc(1000 * std::cos(t1)) + dx),
                     Clamp(cy + std::trunc(1000 * std::sin(t1)) - dy)};
    const POINT16 p2{Clamp(cx + std::trunc(1000 * std::cos(t2)) + dx),
                     Clamp(cy + std::trunc(1000 * std::sin(t2)) - dy)};
    GPDrawWedge(context, solidLock.as<GPSolidRecord>(), &r, p1, p2);
    cumulative += v;
    SetPart(hSolid, SOA_FREEDRAWOBJECTS, 0);
    SetPart(hSolid, SOA_NEXTCURVE, 0);
  }
  return 0;
}

short GPRenderPieGraph(GPDrawContext FAR* context, GPGraphRecord FAR* graph, HWND, LPGPPAGE) {
  if (!context || !graph) return short(GPERR_CORRUPT);
  HGLOBAL hPlot = PlotPart(graph->currentPlot, GPOT_PLOT);
  GPObjectLock plotLock(hPlot);
  if (!hPlot || !plotLock) return short(GPERR_CORRUPT);
  GPPlotRecord FAR* plot = plotLock.as<GPPlotRecord>();
  HGLOBAL hTuple = PlotPart(plot->currentTuple, GPOT_TUPLE);
  GPObjectLock tupleLock(hTuple);
  if (!hTuple || !tupleLock) return short(GPERR_CORRUPT);
  GPValidatePlot(plotLock.get());
  GPValidateTuple(tupleLock.get());
  // Mode 1 draws the wedges before the title, mode 2 the title first; other modes draw nothing and
  // return 0. Pass 1 has no work here.
  static const int kNormal[3] = {0, 1, 2}, kHardcopy[3] = {2, 1, 0};
  const int* passes = context->renderMode == 1 ? kNormal : context->renderMode == 2 ? kHardcopy : nullptr;
  for (int i = 0; passes && i < 3; ++i) {
    short result = 0;
    if (passes[i] == 0)
      result = GPRenderPieWedges(&graph->header.rcExtent, plot, context);
    else if (passes[i] == 2 && graph->title)
      result = GPRenderTextObject(context, GPHandle(graph->title), nullptr, nullptr, 0, nullptr);
    // The first failure ends the drawing, so in mode 2 a failed title leaves the wedges undrawn.
    if (result) return result;
  }
  return 0;
}
