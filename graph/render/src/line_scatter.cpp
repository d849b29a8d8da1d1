// The data stage of Line/Scatter plots: every tuple's points read from its
// regions, mapped onto the plot's axes and joined by the plot's line type,
// with drop lines, error bars and symbols. Symbols are drawn one point late,
// after the connections on both sides of them, so that they cover the lines.
#include <gp_axis.h>
#include <gp_graph.h>
#include <gp_line.h>
#include <gp_render.h>
#include <gp_symbol.h>
#include <gp_tuple.h>
#include <qz_real.h>
#include <tabrin.h>

#include "plot_data_parts.h"

namespace lorva::render {

// Draws the tuples of one plot. GPRenderLineScatterPlot locks the axes, readies the lines and
// symbol, and hands each tuple to GPRenderLineScatterTuple through GPWalkList, with a PlotWalk as
// the shared state. Within a tuple the plot's two clip records carry the data: MapCell fills their
// second ends with the current point, the first ends hold the previous one, and GPConnectPoints
// draws between them. The ends are shifted only after both points have been used, so any helper
// that borrows the first ends must put them back.
HGLOBAL PlotPart(WORD handle, WORD type) {
  if (!handle) return HGLOBAL();
  HGLOBAL h = GPHandle(handle);
  return GPGETOBJECTTYPE(h) == type ? h : HGLOBAL();
}

// A null handle is ignored, so the result of PlotPart can be passed straight in without testing
// for an absent part.
void SetPart(HGLOBAL h, WORD attribute, GPVALUE value) {
  if (h) GPSETOBJECTATTRIBUTEDIRECT(h, attribute, value);
}

// The context is copied before make runs, because make changes the pen fields that the destructor
// has to bring back. What make returns is the pen selected before it, and the new pen is then
// picked up from the context.
PenSwap::PenSwap(GPDrawContext FAR* context, HPEN (*make)(GPDrawContext FAR*, LPCVOID), LPCVOID arg)
    : context_(context), kept_(*context) {
  previous_ = make(context, arg);
  mine_ = context->pen;
}

PenSwap::~PenSwap() {
  // The old pen is selected first because GDI does not delete a pen that is still selected. Stock
  // pens, and a pen that was already selected before the swap, are not this object's to delete.
  GPSelectPen(context_, previous_);
  if (mine_ && mine_ != previous_ && mine_ != HPEN(GetStockObject(NULL_PEN)) &&
      mine_ != HPEN(GetStockObject(BLACK_PEN)) && mine_ != HPEN(GetStockObject(WHITE_PEN)))
    DeleteObject(mine_);
  // The line pen's dash and its place in the pattern go on where they were.
  context_->penWidth = kept_.penWidth;
  context_->penColour = kept_.penColour;
  context_->patterned = kept_.patterned;
  context_->patternStyle = kept_.patternStyle;
  context_->patternWidth = kept_.patternWidth;
  context_->patternBits = kept_.patternBits;
  context_->patternMask = kept_.patternMask;
  context_->patternLength = kept_.patternLength;
  context_->patternIndex = kept_.patternIndex;
  context_->pixelsPerBit = kept_.pixelsPerBit;
  context_->pixelCounter = kept_.pixelCounter;
  context_->penDown = kept_.penDown;
}

// Maps one cell into the second end of the clip record and returns its range code, where 0 means
// missing. A blank or text cell becomes the invalid real and takes the same path as a number. The
// hint is the code of an earlier point on the same axis.
short MapCell(GPClipRecord& clip, LPCDWCELL cell, short hint) {
  QZREAL value;
  if (!DWISNUMERIC(cell) || !DWGETNUMERIC(cell, &value)) value = QZRealFromLongDouble(GPInvalidReal());
  clip.secondValue = value;
  const auto* axis = static_cast<const GPAxisRecord FAR*>(clip.lockedAxis);
  clip.secondCoordinate = 0;
  clip.secondRange = axis ? GPMapValueToAxis(axis, &clip.secondValue, &clip.secondCoordinate, hint) : 0;
  // A missing value gets a fixed coordinate of 0, so nothing the mapping may have written before
  // giving up is left behind.
  if (clip.secondRange == 0) clip.secondCoordinate = 0;
  return clip.secondRange;
}

// Set 1 holds the error values, one region for each direction. Kind 7 carries its value in the
// region itself and needs no column; otherwise the region must be linked to a worksheet column,
// and the row-number mark of -1 does not count.
bool TupleHasErrors(const GPTupleRecord FAR* tuple) {
  for (int d = 0; d < 2; ++d) {
    const GPNumberRegion& r = tuple->sets[1].regions[d];
    if (r.kind == 7 || (r.dataMode == 1 && r.firstColumn >= 0)) return true;
  }
  return false;
}

void ErrorBarsAt(GPDrawContext FAR* context, GPPlotRecord FAR* plot, short x, short y, DWORD index,
                 const GPClipRecord (&point)[2]) {
  // The error bars read the point from the records' first ends.
  const GPClipRecord kept[2] = {plot->clips[0], plot->clips[1]};
  // Here the first ends still describe the previous point, whose symbol and connection may yet be
  // drawn from them. They are lent to the current point for one call, and the whole records are
  // put back afterwards.
  for (int a = 0; a < 2; ++a) {
    plot->clips[a].firstValue = point[a].secondValue;
    plot->clips[a].firstCoordinate = point[a].secondCoordinate;
    plot->clips[a].firstRange = point[a].secondRange;
  }
  GPDrawErrorBars(context, plot, x, y, index);
  plot->clips[0] = kept[0];
  plot->clips[1] = kept[1];
}

}  // namespace lorva::render

using namespace lorva::render;

namespace {

// Range codes 1 and 2 count as on the axis, and -3 and -2 as past one of its ends. A code of 0 is
// neither, so a missing point has to be tested for separately.
bool Inside(short code) { return code == 1 || code == 2; }
bool Beyond(short code) { return code == -3 || code == -2; }

// DropPen and EdgePen share the signature PenSwap expects of its maker, which is why the record
// arrives as an untyped pointer.
HPEN DropPen(GPDrawContext FAR* context, LPCVOID line) {
  return GPSetLinePenFromRecord(context, static_cast<const GPLineRecord FAR*>(line), nullptr);
}
HPEN EdgePen(GPDrawContext FAR* context, LPCVOID symbol) {
  const auto* s = static_cast<const GPSymbolRecord FAR*>(symbol);
  return GPSetSolidLinePen(context, s->edgeWidth, COLORREF(s->effectiveEdge), nullptr);
}

// One piece between two points given as (value, coordinate, range code) on
// both axes, cut to the axes' segments.
void Piece(GPDrawContext FAR* context, const GPClipRecord& x, const GPClipRecord& y) {
  GPClipSegment(context, &x, &y);
}

// A point between the ends on one axis: the first end, the second, or the
// middle of their values mapped onto the axis.
void Corner(const GPClipRecord& clip, int which, QZREAL& value, short& coordinate, short& range) {
  if (which == 0) {
    value = clip.firstValue;
    coordinate = clip.firstCoordinate;
    range = clip.firstRange;
  } else if (which == 1) {
    value = clip.secondValue;
    coordinate = clip.secondCoordinate;
    range = clip.secondRange;
  } else {
    // The middle is taken between the values and then mapped, not between the two coordinates. On
    // a logarithmic axis the middle of 1 and 100 is thus 50.5, well past half way along the page.
    // The sum is formed in long double before it is halved.
    value = QZRealFromLongDouble(
        (QZRealToLongDouble(clip.firstValue) + QZRealToLongDouble(clip.secondValue)) / 2);
    coordinate = 0;
    const auto* axis = static_cast<const GPAxisRecord FAR*>(clip.lockedAxis);
    range = axis ? GPMapValueToAxis(axis, &value, &coordinate, clip.firstRange) : 0;
  }
}

// The path through corners given per axis as 0 (first end), 1 (second end)
// or 2 (middle).
void Steps(GPDrawContext FAR* context, const GPPlotRecord FAR* plot, const int (*path)[2], int corners) {
  // The pieces are built in copies, which also carry the locked axes to the clipping. The plot's
  // own records must stay untouched, since every corner is worked out from their original ends.
  GPClipRecord x = plot->clips[0], y = plot->clips[1];
  Corner(plot->clips[0], path[0][0], x.firstValue, x.firstCoordinate, x.firstRange);
  Corner(plot->clips[1], path[0][1], y.firstValue, y.firstCoordinate, y.firstRange);
  for (int i = 1; i < corners; ++i) {
    Corner(plot->clips[0], path[i][0], x.secondValue, x.secondCoordinate, x.secondRange);
    Corner(plot->clips[1], path[i][1], y.secondValue, y.secondCoordinate, y.secondRange);
    Piece(context, x, y);
    // The end of this piece becomes the start of the next, so four corners give three joined
    // pieces, each clipped on its own.
    x.firstValue = x.secondValue;
    x.firstCoordinate = x.secondCoordinate;
    x.firstRange = x.secondRange;
    y.firstValue = y.secondValue;
    y.firstCoordinate = y.secondCoordinate;
    y.firstRange = y.secondRange;
  }
}

// The current drawing objects are released before the symbol moves to the next step of its
// sequence, so the next SOA_MAKEDRAWOBJECTS starts afresh.
void SymbolSequence(HGLOBAL hSymbol, bool advance) {
  SetPart(hSymbol, SOA_FREEDRAWOBJECTS, 0);
  if (advance) SetPart(hSymbol, SOA_NEXTCURVE, 0);
}

}  // namespace

// Joins the first ends of the clip records to their second ends; both must be mapped before the
// call. A line type outside 1 to 6 draws nothing.
void GPConnectPoints(GPDrawContext FAR* context, GPPlotRecord FAR* plot, short lineType) {
  if (!context || !plot) return;
  const GPClipRecord& x = plot->clips[0];
  const GPClipRecord& y = plot->clips[1];
  // Each corner is given as X, then Y. From (1, 5) to (3, 9), type 2 turns at (3, 5) and type 3 at
  // (1, 9). Type 4 goes through (2, 5) and (2, 9), and type 5 through (1, 7) and (3, 7).
  static const int kType2[][2] = {{0, 0}, {1, 0}, {1, 1}};
  static const int kType3[][2] = {{0, 0}, {0, 1}, {1, 1}};
  static const int kType4[][2] = {{0, 0}, {2, 0}, {2, 1}, {1, 1}};
  static const int kType5[][2] = {{0, 0}, {0, 2}, {1, 2}, {1, 1}};
  switch (lineType) {
    case 1:
      // Only when all four codes are 1 is the line drawn directly; any other mix goes through the
      // clipping. The move is left out when the pen already stands at the start, so successive
      // segments run on as one line.
      if (x.firstRange == 1 && x.secondRange == 1 && y.firstRange == 1 && y.secondRange == 1) {
        if (context->current.x != x.firstCoordinate || context->current.y != y.firstCoordinate)
          GPMoveTo(context, x.firstCoordinate, y.firstCoordinate);
        GPLineTo(context, x.secondCoordinate, y.secondCoordinate);
      } else {
        GPClipSegment(context, &x, &y);
      }
      return;
    case 2: Steps(context, plot, kType2, 3); return;
    case 3: Steps(context, plot, kType3, 3); return;
    case 4: Steps(context, plot, kType4, 4); return;
    case 5: Steps(context, plot, kType5, 4); return;
    case 6: GPSplineDrawSegment(context, plot); return;
    default: return;
  }
}

void GPDrawDropLines(GPDrawContext FAR* context, GPPlotRecord FAR* plot, short x, short y) {
  if (!context || !plot) return;
  const auto* xAxis = static_cast<const GPAxisRecord FAR*>(plot->clips[0].lockedAxis);
  const auto* yAxis = static_cast<const GPAxisRecord FAR*>(plot->clips[1].lockedAxis);
  for (int i = 0; i < 2; ++i) {
    const GPAxisRecord FAR* axis = i == 0 ? xAxis : yAxis;
    if (!(plot->plotFlags & (0x2000UL << i)) || !axis) continue;
    HGLOBAL hLine = PlotPart(plot->extraLines[i], GPOT_LINE);
    GPObjectLock line(hLine);
    if (!hLine || !line) continue;
    PenSwap pen(context, DropPen, line.get());
    // The drop line runs to the device start of the axis's first segment. Both branches leave the
    // pen position on the data point, the second by an extra move, so that drawing can go on from
    // there.
    const short start = axis->work.segments[0].deviceStart;
    if (i == 0) {
      GPMoveTo(context, start, y);
      GPLineTo(context, x, y);
    } else {
      GPMoveTo(context, x, y);
      GPLineTo(context, x, start);
      GPMoveTo(context, x, y);
    }
  }
}

// Called by GPWalkList for each tuple. Once GPSaveDrawState has succeeded, every way out has to
// pass GPRestoreDrawState, which is why errors inside the loop set the result and break instead of
// returning.
WORD CALLBACK GPRenderLineScatterTuple(HGLOBAL hTuple, LONG_PTR user, LONG_PTR) {
  PlotWalk& w = *reinterpret_cast<PlotWalk*>(user);
  GPDrawContext FAR* context = w.context;
  GPPlotRecord FAR* plot = w.plot;
  ++w.member;
  GPObjectLock tupleLock(hTuple);
  if (!tupleLock || tupleLock->type != GPOT_TUPLE) return GPERR_NOMEMORY;
  plot->currentTuple = GPWord(hTuple);
  GPValidateTuple(tupleLock.get());
  const GPTupleRecord FAR* tuple = tupleLock.as<GPTupleRecord>();
  const DWORD n = GPTuplePointCount(tuple);

  if (!GPSaveDrawState(context)) return GPERR_NOMEMORY;
  const DWORD flags = plot->plotFlags;
  HGLOBAL hLine = PlotPart(plot->mainLine, GPOT_LINE);
  // Type 0 stands for no connections and remains unless the plot has a Line, flag 0x10 is set and
  // the type is 1 to 6. The line's pen then stays selected for the whole tuple; drop lines and
  // error bars swap theirs in and out.
  short lineType = 0;
  if (hLine && (flags & 0x10)) {
    GPObjectLock line(hLine);
    if (line && plot->lineType >= 1 && plot->lineType <= 6) {
      lineType = plot->lineType;
      GPSetLinePenFromRecord(context, line.as<GPLineRecord>(), nullptr);
    }
  }
  const bool spline = lineType == 6;
  if (spline) {
    if (WORD code = GPSplineCreate(plot)) {
      GPRestoreDrawState(context);
      return code;
    }
  }
  HGLOBAL hSymbol = PlotPart(plot->symbol, GPOT_SYMBOL);
  GPObjectLock symbolLock(hSymbol);
  const GPSymbolRecord FAR* symbol = hSymbol ? symbolLock.as<GPSymbolRecord>() : nullptr;
  // Shape mode 1 draws no symbols, yet the symbol record is still used for the edge pen of the
  // error bars. With flag 0x80000 the drawing objects are made for each point, otherwise once for
  // the tuple.
  const bool symbols = symbol && symbol->shapeMode != 1;
  const bool perPoint = symbols && (flags & 0x80000);
  if (symbols && !perPoint) SetPart(hSymbol, SOA_MAKEDRAWOBJECTS, 0);
  const bool errors = TupleHasErrors(tuple);

  // Starting as if the point before were missing makes the first point a plain move, with no
  // connection and no earlier symbol to draw.
  bool prevMissing = true, prevInside = false, first = true;
  short hint[2] = {1, 1};
  DWORD missing = 0, outside = 0;
  WORD result = 0;
  auto decorations = [&](short x, short y, DWORD index, bool inside) {
    // Drop lines are not cut to the axes: a point outside them has none,
    // rather than a line across the page.
    if ((flags & 0xE000) && inside) GPDrawDropLines(context, plot, x, y);
    if (!errors) return;
    // The lambda runs before the ends are shifted, so the current point is in the second ends. It
    // is copied because ErrorBarsAt overwrites the records while it works.
    const GPClipRecord point[2] = {plot->clips[0], plot->clips[1]};
    if (symbol) {
      PenSwap pen(context, EdgePen, symbol);
      ErrorBarsAt(context, plot, x, y, index, point);
    } else {
      ErrorBarsAt(context, plot, x, y, index, point);
    }
  };
  // A spline gives its points back later than it takes them, so the loop goes on after the last
  // tuple point, pushing GP_SPLINE_NOPOINT until the window is drained.
  for (DWORD k = 0; k < n || (spline && !GPSplineDrained(plot, lineType)); ++k) {
    // The check for a stop is made at k = 63, 127, 191 and so on, to keep its cost off the other
    // points.
    if ((k & 63) == 63) {
      if (const GPVALUE stop = GPRenderCheck(w.page, context)) {
        result = WORD(stop);
        break;
      }
    }
    DWORD index = k;
    if (k < n) {
      DWCell cells[2];
      if (const WORD code = GPRegionSetRead(&tuple->sets[0], &cells[0], &cells[1], nullptr, k)) {
        result = code;
        break;
      }
      for (int a = 0; a < 2; ++a) {
        const short code = MapCell(plot->clips[a], &cells[a], hint[a]);
        // A missing point leaves the hint alone, so the next number is still mapped with the last
        // real code.
        if (code) hint[a] = code;
      }
      if (spline && !GPSplinePush(plot, k)) {
        // A point the window does not take ends its iteration as a skipped
        // point would: counted, and the per-point sequence kept on its row.
        const bool gap = plot->clips[0].secondRange == 0 || plot->clips[1].secondRange == 0;
        ++(gap ? missing : outside);
        if (perPoint) {
          SetPart(hSymbol, SOA_MAKEDRAWOBJECTS, 0);
          SymbolSequence(hSymbol, true);
        }
        continue;
      }
    } else if (spline) {
      GPSplinePush(plot, GP_SPLINE_NOPOINT);
    }
    // The index is replaced by that of the point the spline now gives out, since error bars must
    // be read for the point being drawn and not for the one just pushed.
    if (spline && (index = GPSplineOutput(plot)) == GP_SPLINE_NOPOINT) continue;

    const short xr = plot->clips[0].secondRange, yr = plot->clips[1].secondRange;
    const bool isMissing = xr == 0 || yr == 0;
    if (perPoint) SetPart(hSymbol, SOA_MAKEDRAWOBJECTS, 0);
    if (isMissing) {
      ++missing;
      // With flag 0x8 a missing point is passed over before the ends are shifted, so points 1 and
      // 3 are joined across a missing point 2. Without it the missing point becomes the previous
      // one and the line breaks there.
      if (flags & 0x8) {
        if (perPoint) SymbolSequence(hSymbol, true);
        continue;
      }
    } else if (Beyond(xr) || Beyond(yr)) {
      ++outside;
      // Flag 0x4 does the same for points past an axis end. Without it such a point stays in the
      // path and its connection is cut at the axes.
      if (flags & 0x4) {
        if (perPoint) SymbolSequence(hSymbol, true);
        continue;
      }
    }
    const short x = plot->clips[0].secondCoordinate, y = plot->clips[1].secondCoordinate;
    auto connect = [&] {
      if (prevMissing || isMissing)
        GPMoveTo(context, x, y);
      else
        GPConnectPoints(context, plot, lineType);
    };
    // Normally the connection is drawn before the previous point's symbol, which then covers its
    // end. Flag 0x100 moves it after the symbol, so the line runs on top.
    if (lineType && !(flags & 0x100)) connect();
    const bool inside = Inside(xr) && Inside(yr);
    // Render mode 1 draws drop lines and error bars before the previous symbol, and mode 2 after
    // it.
    if (context->renderMode == 1 && !isMissing) decorations(x, y, index, inside);
    if (symbols && prevInside)
      GPDrawSymbol(context, symbol, plot->clips[0].firstCoordinate, plot->clips[1].firstCoordinate);
    if (perPoint && !first) SymbolSequence(hSymbol, true);
    first = false;
    if (context->renderMode == 2 && !isMissing) decorations(x, y, index, inside);
    if (lineType && (flags & 0x100)) connect();
    for (int a = 0; a < 2; ++a) {
      GPClipRecord& c = plot->clips[a];
      c.firstValue = c.secondValue;
      c.firstCoordinate = c.secondCoordinate;
      c.firstRange = c.secondRange;
    }
    prevInside = inside;
    prevMissing = isMissing;
  }
  // The last point has no following iteration to draw its symbol, so that is done here, but not
  // after a stop or a read error.
  if (result == 0 && symbols && prevInside) {
    if (perPoint) SetPart(hSymbol, SOA_MAKEDRAWOBJECTS, 0);
    GPDrawSymbol(context, symbol, plot->clips[0].firstCoordinate, plot->clips[1].firstCoordinate);
    if (perPoint) SymbolSequence(hSymbol, true);
  }
  // Status bits go into the record itself: a page Set would mark the page
  // and schedule another drawing.
  if (w.page) {
    // The status bits are the other way round from the plot flags tested above: 0x8 reports points
    // outside and 0x4 missing ones.
    if (outside) w.page->dwStatus |= 0x8;
    if (missing) w.page->dwStatus |= 0x4;
  }
  SetPart(hLine, SOA_NEXTCURVE, 0);
  // A per-point sequence has already been advanced in the loop, so only its objects are freed;
  // otherwise the symbol moves on one step for the next tuple.
  if (hSymbol) SymbolSequence(hSymbol, !perPoint);
  GPRestoreDrawState(context);
  GPSplineFree(plot);
  return result;
}

short GPRenderLineScatterPlot(GPDrawContext FAR* context, HWND hwndCaller, LPGPPAGE page,
                              GPGraphRecord FAR* graph, GPPlotRecord FAR* plot) {
  if (!context || !plot) return short(GPERR_NOMEMORY);
  if (!LockPlotAxesOrReport(plot)) return short(GPERR_NOMEMORY);
  GPValidatePlotAxes(plot);
  for (int i = 0; i < 3; ++i)
    if (plot->plotFlags & (0x2000UL << i))
      SetPart(PlotPart(plot->extraLines[i], GPOT_LINE), SOA_VALIDATE, 0);
  // Symbol and line go back to the start of their sequences, so each drawing of the plot gives its
  // tuples the same styles.
  SetPart(PlotPart(plot->symbol, GPOT_SYMBOL), SOA_SETCURVE, 0);
  SetPart(PlotPart(plot->mainLine, GPOT_LINE), SOA_SETCURVE, 0);
  // The walk overwrites the plot's current tuple with each one it visits, so the caller's choice
  // is kept and put back.
  const WORD current = plot->currentTuple;
  PlotWalk walk{context, hwndCaller, page, graph, plot, 0, 0};
  const WORD result = GPWalkList(plot->tuples, GPRenderLineScatterTuple, reinterpret_cast<LONG_PTR>(&walk), 0);
  plot->currentTuple = current;
  GPUnlockPlotAxes(plot);
  return short(result);
}

namespace lorva::render {

// Succeeds only with both the X and Y axes locked. On failure it releases whatever was locked and
// reports the error, so a caller unlocks only after true.
bool LockPlotAxesOrReport(GPPlotRecord FAR* plot) {
  if (GPPlotAxisCount(plot) >= 1 && GPLockPlotAxes(plot) == 0 && plot->clips[0].lockedAxis &&
      plot->clips[1].lockedAxis)
    return true;
  GPUnlockPlotAxes(plot);
  GPReportError(reinterpret_cast<LONG_PTR>(plot), 0, GPERR_NOMEMORY, GPOP_RENDER | GPOT_PLOT);
  return false;
}

}  // namespace lorva::render
