// Axis drawing: grid lines across the graph, then each shown side with its
// title, axis line, ticks, break marks and labels.
#include <gp_render.h>

#include <algorithm>
#include <cstdlib>

#include "axis_walk.h"

namespace {

using axiswalk::Clamp;
using axiswalk::Set;

constexpr short kNoPosition = short(0x8000);

bool Vertical(const GPAxisRecord FAR* axis) { return axis->orientation == 1; }

// The side's position across the axis: its edge of the extent plus its
// offset.
short SidePosition(const GPAxisRecord FAR* axis, short s) {
  const RECT16& r = axis->header.rcExtent;
  // The edge and offset are the ones GPAxisSideLayout uses, so the line drawn falls within the
  // rectangle laid out for the side.
  const long edge = Vertical(axis) ? (s == 0 ? r.left : r.right) : (s == 0 ? r.bottom : r.top);
  return Clamp(edge + axis->sides[s].offset);
}

// The pen of one of the axis's Lines for the life of the object; the pen it
// made is deleted when it goes.
class LinePen {
 public:
  LinePen(GPDrawContext FAR* context, WORD line)
      : context_(context), before_(context->pen), patterned_(context->patterned) {
    GPPenSpec previous{};
    old_ = GPSetLinePenFromLine(context, GPHandle(line), &previous);
    // A pen is taken as made when the context's pen differs from the one noted before the call. If
    // it is the same, the destructor has nothing to undo.
    made_ = context->pen != before_;
    previous_ = previous;
  }
  ~LinePen() {
    if (!made_) return;
    // The old pen is selected first, because a pen must not be deleted while it is selected into a
    // DC. The stock null pen is left alone below.
    HPEN mine = GPSelectPen(context_, old_);
    context_->penWidth = previous_.width;
    context_->penColour = previous_.colour;
    context_->patterned = patterned_;
    if (mine && mine != HPEN(GetStockObject(NULL_PEN))) DeleteObject(mine);
  }
  // A copy would select the old pen and delete the made one a second time.
  LinePen(const LinePen&) = delete;
  LinePen& operator=(const LinePen&) = delete;

 private:
  GPDrawContext FAR* context_;
  HPEN before_;
  short patterned_;
  HPEN old_{};
  bool made_ = false;
  GPPenSpec previous_{};
};

// Points given along and across the axis.
struct Axes {
  // Lets the drawing code ignore the orientation: along 10 and across 3 is the point (10, 3) on a
  // horizontal axis and (3, 10) on a vertical one.
  bool vertical;
  POINT16 At(long along, long across) const {
    return vertical ? POINT16{Clamp(across), Clamp(along)} : POINT16{Clamp(along), Clamp(across)};
  }
};

void Segment(GPDrawContext FAR* context, const Axes& axes, long along1, long across1, long along2,
             long across2) {
  const POINT16 a = axes.At(along1, across1), b = axes.At(along2, across2);
  GPMoveTo(context, a.x, a.y);
  GPLineTo(context, b.x, b.y);
}

// What the drawing needs of the crossing axis.
struct Crossing {
  // A hidden side keeps kNoPosition, which AtSide rejects, so grid lines and ticks are not
  // suppressed where no axis line is drawn.
  short position[2] = {kNoPosition, kNoPosition};  // of its shown sides
  short low = 0, high = 0;                         // its ends, ordered
  bool gap = false;                                // a break in effect
  short gapLow = 0, gapHigh = 0;

  bool AtSide(short along) const {
    return along != kNoPosition && (along == position[0] || along == position[1]);
  }
  bool Within(long across) const { return across >= low && across <= high; }
};

// Returns false for a zero handle or an object that is no axis. The axis is validated before its
// offsets and segments are read, so the copy in out reflects the validated state and stays usable
// after the lock is gone.
bool ReadCrossing(WORD handle, Crossing& out) {
  GPObjectLock lock(handle);
  if (!handle || !lock || lock->type != GPOT_AXIS) return false;
  auto* axis = lock.as<GPAxisRecord>();
  GPValidateAxis(lock.get());
  for (short s : {short(0), short(1)})
    if (axis->sides[s].sideFlags & GPSF_SHOWN) out.position[s] = SidePosition(axis, s);
  const RECT16& r = axis->header.rcExtent;
  const short a = Vertical(axis) ? r.bottom : r.left, b = Vertical(axis) ? r.top : r.right;
  out.low = std::min(a, b);
  out.high = std::max(a, b);
  if (axis->work.breakActive) {
    // The gap runs from the end of the first segment to the start of the second. On a reversed
    // axis the first of these is the larger, hence the ordering.
    const short e = axis->work.segments[0].deviceEnd, s = axis->work.segments[1].deviceStart;
    out.gap = true;
    out.gapLow = std::min(e, s);
    out.gapHigh = std::max(e, s);
  }
  return true;
}

// A line across the graph at a tick, left open where the crossing axis is
// broken.
void GridLine(GPDrawContext FAR* context, const Axes& axes, short along, const Crossing& c) {
  if (!c.gap) {
    Segment(context, axes, along, c.low, along, c.high);
    return;
  }
  // With the crossing axis from 0 to 1000 and a gap of 280 to 320, the line is drawn from 0 to 280
  // and from 320 to 1000. A gap that reaches an end of the axis drops the piece on that side.
  if (c.gapLow > c.low) Segment(context, axes, along, c.low, along, std::min(c.gapLow, c.high));
  if (c.gapHigh < c.high) Segment(context, axes, along, std::max(c.gapHigh, c.low), along, c.high);
}

void DrawGrid(GPDrawContext FAR* context, GPAxisRecord FAR* axis, const Crossing& c) {
  const Axes axes{Vertical(axis)};
  axiswalk::ProbitAsType0 probit(axis);
  for (short major : {short(1), short(0)}) {
    if (!(axis->flags & (major ? 0x10 : 0x20))) continue;
    // The pen lasts for one pass of the loop, so the major grid's pen is gone before the minor
    // grid's is chosen.
    LinePen pen(context, Set(axis, major).gridLine);
    axiswalk::ForEachTick(axis, major, [&](const QZREAL&, short along) {
      // A grid line that would run along a shown side of the crossing axis is left out, as that
      // axis has its own line there.
      if (!c.AtSide(along)) GridLine(context, axes, along, c);
    });
  }
}

// Draws one side at position a across the axis. Each part holds its own pen in its own block, so
// the context's pen is back before the next part starts.
void DrawLineAndTicks(GPDrawContext FAR* context, GPAxisRecord FAR* axis, short s, short a,
                      const Crossing& c) {
  const Axes axes{Vertical(axis)};
  const DWORD flags = axis->sides[s].sideFlags;
  const GPAxisSegment* seg = axis->work.segments;
  if (flags & 0x08) {
    LinePen pen(context, axis->axisLine);
    // Without an active break the first segment is the whole axis; with one, each segment is drawn
    // and a mark is put at both edges of the gap.
    Segment(context, axes, seg[0].deviceStart, a, seg[0].deviceEnd, a);
    if (axis->work.breakActive) {
      Segment(context, axes, seg[1].deviceStart, a, seg[1].deviceEnd, a);
      const short size = Clamp(axis->breakMarkSize);
      GPAxisBreakMark(context, axis->breakStyle, GPHandle(axis->breakLine), seg[0].deviceEnd, a, size,
                      axes.vertical);
      GPAxisBreakMark(context, axis->breakStyle, GPHandle(axis->breakLine), seg[1].deviceStart, a,
                      size, axes.vertical);
    }
  }
  // Outward ticks point away from the graph: down or left on side 0.
  const long sign = s == 0 ? -1 : 1;
  if (flags & 0x10) {
    const long f = sign * axis->majorTicks.tickLength;
    // On side 0 at 100 with a length of 60, an outward tick starts at 40 and an inward one ends at
    // 160. A major tick without an outward part starts one unit inside the line, at 101, where a
    // minor one starts on the line.
    const long from = (flags & 0x400) ? a + f : a - sign, to = (flags & 0x100) ? a - f : a;
    LinePen pen(context, axis->majorTicks.tickLine);
    axiswalk::ForEachTick(axis, 1, [&](const QZREAL&, short along) {
      // A tick that would lie wholly on a shown side of the crossing axis is skipped. One that
      // sticks out beyond that axis's ends is still drawn.
      if (c.AtSide(along) && c.Within(from) && c.Within(to)) return;
      // The major ticks are tested against the break marks; the minor ticks below are not.
      if (axis->breakOn && GPAxisBreakHidesTick(axis, along)) return;
      Segment(context, axes, along, from, along, to);
    });
  }
  if (flags & 0x20) {
    const long g = sign * axis->minorTicks.tickLength;
    const long from = (flags & 0x800) ? a + g : a, to = (flags & 0x200) ? a - g : a;
    LinePen pen(context, axis->minorTicks.tickLine);
    axiswalk::ForEachTick(axis, 0, [&](const QZREAL&, short along) {
      if (c.AtSide(along) && c.Within(from) && c.Within(to)) return;
      Segment(context, axes, along, from, along, to);
    });
  }
}

// Uses the offset and alignment that GPLabelLayout stored for this side, so that layout must be up
// to date. A set without a template draws nothing.
void DrawLabels(GPDrawContext FAR* context, GPAxisRecord FAR* axis, short s, short a, short major) {
  GPTickSet& set = Set(axis, major);
  if (!set.labelText) return;
  GPAxisSide& side = axis->sides[s];
  // Drawing labels leaves the side's extents as validation made them.
  const RECT16 extent = side.sideExtent, shape = side.header.rcExtent;
  const Axes axes{Vertical(axis)};
  // The stored offset is signed, negative on side 0, so adding it moves the labels away from the
  // graph on both sides.
  const long across = long(a) + set.work.labelOffset[s];
  char composed[GP_LABEL_TEXT_MAX];
  axiswalk::ForEachLabel(axis, major, [&](const QZREAL&, LPCSTR text, short along) {
    GPComposeLabelText(&set, text, composed);
    POINT16 anchor = axes.At(along, across);
    GPRenderTextObject(context, GPHandle(set.labelText), &anchor, composed, set.work.labelAlign[s], 0);
  });
  side.sideExtent = extent;
  side.header.rcExtent = shape;
}

}  // namespace

// Says whether a tick lies nearer than the mark size to either edge of the gap. With a size of 50
// and an edge at 280, a tick at 231 is hidden and one at 230 stays. A null axis or break style 1
// hides none.
short GPAxisBreakHidesTick(const GPAxisRecord FAR* axis, short position) {
  // A break that cuts nothing out of the range leaves every tick.
  if (!axis || axis->breakStyle == 1 || !axis->work.breakActive) return 0;
  const long size = axis->breakMarkSize;
  const long e = axis->work.segments[0].deviceEnd, s = axis->work.segments[1].deviceStart;
  return std::labs(position - e) < size || std::labs(position - s) < size;
}

// Styles 2, 3 and 4 are a slanted stroke, a straight stroke across the axis and an S-curve; for
// other styles or a null context nothing is drawn.
void GPAxisBreakMark(GPDrawContext FAR* context, WORD style, HGLOBAL hLine, short along,
                     short across, short size, BOOL vertical) {
  if (!context || style < 2 || style > 4) return;
  const Axes axes{vertical != FALSE};
  const long p = along, a = across, s = size;
  LinePen pen(context, GPWord(hLine));
  if (style == 2) {
    Segment(context, axes, p - s, a - s, p + s, a + s);
    return;
  }
  if (style == 3) {
    Segment(context, axes, p, a - s, p, a + s);
    return;
  }
  // The S-curve's arcs go straight to the DC, so they follow the output
  // switch themselves.
  if (!GPIsOutputEnabled(context) || !context->hdc) return;
  auto arc = [&](long acrossLow, long acrossHigh, long fromAcross, long toAcross) {
    const POINT16 c1 = axes.At(p - s / 4, acrossLow), c2 = axes.At(p + s / 4 + 1, acrossHigh);
    const POINT16 from = axes.At(p, fromAcross), to = axes.At(p, toAcross);
    // The corners are passed with the larger y as the top, since y runs upward here.
    Arc(context->hdc, c1.x, c2.y, c2.x, c1.y, from.x, from.y, to.x, to.y);
  };
  // The two arcs lie on opposite sides of the axis line and both end on it, at (p, a), where they
  // join into the S.
  arc(a - 1, a + s, a + s, a);
  arc(a - s - 1, a, a - s, a);
  const POINT16 end = axes.At(p, a);
  // Arc does not move the current position, so the context's record of it is set by hand to the
  // point where the arcs end.
  context->current = end;
}

// Validates this axis and the crossing one before anything is drawn, then draws the grid first so
// that the lines, ticks and labels come out on top of it. A null context stops after the
// validation and returns 0.
WORD GPRenderAxis(GPDrawContext FAR* context, HGLOBAL hAxis, HWND hwndCaller, LPVOID lpPage,
                  GPPlotRecord FAR* plot) {
  (void)hwndCaller;
  (void)lpPage;
  GPObjectLock lock(hAxis);
  if (!hAxis || !lock || lock->type != GPOT_AXIS) return GPERR_BADVALUE;
  auto* axis = lock.as<GPAxisRecord>();
  GPValidateAxis(lock.get());
  Crossing crossing;
  // A vertical axis is crossed by the plot's axis 0, any other by its axis 1. Without a plot the
  // handle is 0, ReadCrossing fails, and the call returns GPERR_CORRUPT.
  const WORD hCrossing = plot ? plot->axes[Vertical(axis) ? 0 : 1] : 0;
  if (!ReadCrossing(hCrossing, crossing)) return GPERR_CORRUPT;
  if (!context) return 0;
  // From here on there is no return before GPRestoreDrawState, which keeps save and restore
  // paired; an early exit added below would have to restore first.
  if (!GPSaveDrawState(context)) return GPERR_NOMEMORY;
  DrawGrid(context, axis, crossing);
  for (short s : {short(0), short(1)}) {
    const GPAxisSide& side = axis->sides[s];
    if (!(side.sideFlags & GPSF_SHOWN)) continue;
    if ((side.sideFlags & GPSF_TITLESHOWN) && side.title)
      GPRenderTextObject(context, GPHandle(side.title), nullptr, nullptr, 0, nullptr);
    const short a = SidePosition(axis, s);
    DrawLineAndTicks(context, axis, s, a, crossing);
    // Minor labels come before major ones, so a major label is drawn over a minor one where they
    // meet.
    if (side.sideFlags & 0x80) DrawLabels(context, axis, s, a, 0);
    if (side.sideFlags & 0x40) DrawLabels(context, axis, s, a, 1);
  }
  GPRestoreDrawState(context);
  return 0;
}
