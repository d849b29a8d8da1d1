// 3D scatter plots: each Tuple's points walked with their three mapped
// coordinates, a symbol and optional drop lines to the walls at every point
// inside the box, missing and outside points reported to the page.
#include <gp_render.h>

#include <cmath>

#include "render3d.h"
#include "testing_seams.h"

using lorva::render3d::HasThreeAxes;
using lorva::render3d::Line3D;

namespace {

// Bits of plotFlags that turn on the x, y and z drop lines; each goes with the Line handle in
// extraLines[0], [1] and [2].
constexpr DWORD kDropX = 0x2000, kDropY = 0x4000, kDropZ = 0x8000;
constexpr DWORD kStatusMissing = 0x4, kStatusOutside = 0x8;

// Tests the first* fields, the point waiting to be drawn, not the second* fields the decoder has
// just filled.
bool InsideAll(const GPPlotRecord FAR* plot) {
  for (int d = 0; d < 3; ++d)
    if (!GPSymbolCodeInside(plot->clips[d].firstRange)) return false;
  return true;
}

// Draws the point held in the first* fields, one step behind the walk. Without symbols the drop
// lines are left out too, and symbol may then be null.
void DrawPrevious(GPDrawContext FAR* context, const GPPlotRecord FAR* plot, BOOL symbols,
                  const GPSymbolRecord FAR* symbol) {
  if (!symbols || !InsideAll(plot)) return;
  const short x = plot->clips[0].firstCoordinate, y = plot->clips[1].firstCoordinate,
              z = plot->clips[2].firstCoordinate;
  if (plot->plotFlags & (kDropX | kDropY | kDropZ)) GPDrawDropLines3D(context, plot, x, y, z);
  GPDrawSymbol3D(context, symbol, x, y, z);
}


}  // namespace

// Each line runs from a box face at 5000 or -5000 to the point, changing one coordinate only. The
// side follows the view: in quadrant 2 the x line starts at 5000 and the y line at -5000, and the
// z line starts at -5000 unless the elevation is negative.
void GPDrawDropLines3D(GPDrawContext FAR* context, const GPPlotRecord FAR* plot, short x, short y,
                       short z) {
  if (!context || !plot) return;
  if (!GPSaveDrawState(context)) return;
  const short q = GPQuadrant(context->azimuth);
  if (plot->plotFlags & kDropX) {
    short w = q == 2 || q == 3 ? 5000 : -5000;
    Line3D(context, plot->extraLines[0], {w, y, z}, {x, y, z});
  }
  if (plot->plotFlags & kDropY) {
    short w = q == 3 || q == 4 ? 5000 : -5000;
    Line3D(context, plot->extraLines[1], {x, w, z}, {x, y, z});
  }
  if (plot->plotFlags & kDropZ) {
    short w = context->elevation >= 0 ? -5000 : 5000;
    Line3D(context, plot->extraLines[2], {x, y, w}, {x, y, z});
  }
  GPRestoreDrawState(context);
}

// Walks the points with a delay of one: with three points the loop draws nothing, then points 0
// and 1, and the call after it draws point 2. A read error returns at once, leaving the held point
// undrawn.
short GPRenderScatter3DTuple(GPDrawContext FAR* context, GPScatterWalk FAR* walk,
                             GPPlotRecord FAR* plot, HGLOBAL hTuple, BOOL symbols,
                             const GPSymbolRecord FAR* symbol) {
  if (!context || !plot) return short(GPERR_CORRUPT);
  GPObjectLock lock(hTuple);
  if (!lock || lock->type != GPOT_TUPLE) return short(GPERR_CORRUPT);
  auto* tuple = lock.as<GPTupleRecord>();
  LPGPPAGE page = walk ? walk->page : nullptr;
  // Code 0, the one a missing cell has, stops the first DrawPrevious from drawing what an earlier
  // Tuple left in these fields.
  for (GPClipRecord& clip : plot->clips) clip.firstRange = 0;
  const DWORD n = GPTuplePointCount(tuple);
  for (DWORD k = 0; k < n; ++k) {
    DWCell value[3], mapped[3];
    if (WORD e = GPRegionSetRead(&tuple->sets[0], &value[0], &value[1], &value[2], k))
      return short(e);
    if (WORD e = GPRegionSetRead(&tuple->sets[3], &mapped[0], &mapped[1], &mapped[2], k))
      return short(e);
    bool missing = false;
    for (int d = 0; d < 3; ++d) {
      // A cell that was left unmapped reads as range code 0: missing.
      GPDecodeMappedCell(&value[d], &mapped[d], &plot->clips[d]);
      missing = missing || plot->clips[d].secondRange == 0;
    }
    // Must come before the copy below, which overwrites the held point with the new one.
    DrawPrevious(context, plot, symbols, symbol);
    bool inside = true;
    for (GPClipRecord& clip : plot->clips) {
      clip.firstValue = clip.secondValue;
      clip.firstCoordinate = clip.secondCoordinate;
      clip.firstRange = clip.secondRange;
      inside = inside && GPSymbolCodeInside(clip.firstRange);
    }
    // The bits are only added, so later points inside the box do not clear them.
    if (page && !inside) page->dwStatus |= kStatusOutside;
    if (page && missing) page->dwStatus |= kStatusMissing;
  }
  DrawPrevious(context, plot, symbols, symbol);
  return 0;
}

short GPRender3DScatter(GPDrawContext FAR* context, const GPRenderRequest FAR* request,
                        GPPlotRecord FAR* plot) {
  if (!context || !plot) return short(GPERR_CORRUPT);
  if (!HasThreeAxes(plot)) return short(GPERR_BADVALUE);
  GPScatterWalk walk{request ? static_cast<LPGPPAGE>(request->lpPage) : nullptr};
  HGLOBAL hSymbol = GPHandle(plot->symbol);
  GPObjectLock symbolLock(hSymbol);
  const GPSymbolRecord FAR* symbol =
      symbolLock && symbolLock->type == GPOT_SYMBOL ? symbolLock.as<GPSymbolRecord>() : nullptr;
  // A shape source of 1 means no symbols.
  const BOOL symbols = symbol && symbol->shapeMode != 1;
  if (symbol) GPSETOBJECTATTRIBUTEDIRECT(hSymbol, SOA_SETCURVE, 0);
  // Errors in the loop break out instead of returning, so that the plot gets this Tuple back.
  const WORD saved = plot->currentTuple;
  short result = 0;
  for (LONG i = 0; !result; ++i) {
    WORD hTuple = GPChildAt(plot->tuples, i);
    if (!hTuple) break;
    // The Tuple being drawn is the plot's current one, so that its own
    // mapped set is the one prepared.
    plot->currentTuple = hTuple;
    GPObjectLock lock(hTuple);
    if (!lock || lock->type != GPOT_TUPLE) {
      result = short(GPERR_CORRUPT);
      break;
    }
    GPValidateTuple(lock.get());
    result = GPPrepareMappedTuple(plot, lock.as<GPTupleRecord>(), walk.page);
    if (result) break;
    if (symbol) GPSETOBJECTATTRIBUTEDIRECT(hSymbol, SOA_MAKEDRAWOBJECTS, 0);
    result = GPRenderScatter3DTuple(context, &walk, plot, GPHandle(hTuple), symbols, symbol);
    // Runs even when the walk failed, so that the draw objects are freed before result ends the
    // loop.
    if (symbol) {
      GPSETOBJECTATTRIBUTEDIRECT(hSymbol, SOA_FREEDRAWOBJECTS, 0);
      GPSETOBJECTATTRIBUTEDIRECT(hSymbol, SOA_NEXTCURVE, 1);
    }
  }
  plot->currentTuple = saved;
  return result;
}
