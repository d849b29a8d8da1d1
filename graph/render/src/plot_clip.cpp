// Clipping of plot data to the axes: segments between two data points cut
// at the axis ends and the break, bar and box rectangles cut to the plot
// area and around the break gaps with the cut sides drawn open, and the
// locking of a plot's axes for a drawing pass.
#include <gp_render.h>
#include <gp_axis.h>
#include <gp_graph.h>
#include <gp_solid.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// One end of a segment on both axes: [0] X, [1] Y.
struct End {
  long double value[2];
  short coordinate[2];
  short range[2];
};

struct Clipper {
  GPDrawContext FAR* context;
  const GPAxisRecord FAR* axis[2];
  // Per axis, in the order they are tried: break start, break end,
  // minimum, maximum.
  long double bound[2][4];
  bool scaled;

  short Map(int a, long double value, short hint, short& coordinate) const {
    QZREAL r = QZRealFromLongDouble(value);
    return scaled ? GPMapTransformedValueToAxis(axis[a], &r, &coordinate, hint)
                  : GPMapValueToAxis(axis[a], &r, &coordinate, hint);
  }

  void Draw(const End& p, const End& q) const {
    GPMoveTo(context, p.coordinate[0], p.coordinate[1]);
    auto inside = [&](int a) {
      return p.range[a] == q.range[a] && (p.range[a] == 1 || p.range[a] == 2);
    };
    if (inside(0) && inside(1)) GPLineTo(context, q.coordinate[0], q.coordinate[1]);
  }

  // The point where the segment meets the bound b of axis a; its value on
  // a is b itself, so neither half holds b strictly inside again.
  End Crossing(int a, const End& p, const End& q, long double b) const {
    int o = 1 - a;
    long double d = q.value[a] - p.value[a];
    long double other;
    if (std::isfinite(d))
      other = p.value[o] + (q.value[o] - p.value[o]) * ((b - p.value[a]) / d);
    else
      other = std::isfinite(q.value[a]) ? q.value[o] : p.value[o];
    End c = p;
    c.value[a] = b;
    c.value[o] = other;
    for (int k = 0; k < 2; ++k) {
      short coordinate = p.coordinate[k];
      c.range[k] = Map(k, c.value[k], p.range[k], coordinate);
      c.coordinate[k] = coordinate;
    }
    return c;
  }

  // Each bound splits a piece at most once, so the recursion is at most four
  // deep per axis.
  void Along(int a, End p, End q) const {
    for (long double b : bound[a]) {
      if (p.value[a] < b && b < q.value[a]) {
        End c = Crossing(a, p, q, b);
        Along(a, p, c);
        Along(a, c, q);
        return;
      }
    }
    if (a == 1) {
      Draw(p, q);
      return;
    }
    if (p.value[1] > q.value[1]) std::swap(p, q);
    Along(1, p, q);
  }
};

void AxisBounds(const GPAxisRecord FAR* axis, bool scaled, long double out[4]) {
  const GPAxisSegment& lower = axis->work.segments[0];
  const GPAxisSegment& upper = axis->work.segments[1];
  if (scaled) {
    out[0] = lower.transformedMaximum, out[1] = upper.transformedMinimum;
    out[2] = lower.transformedMinimum, out[3] = upper.transformedMaximum;
  } else {
    out[0] = lower.dataMaximum, out[1] = upper.dataMinimum;
    out[2] = lower.dataMinimum, out[3] = upper.dataMaximum;
  }
}

// The records are read, not changed: the caller moves the second endpoints
// into the first ones between segments, which must still find them there.
void ClipSegment(GPDrawContext FAR* context, const GPClipRecord FAR* x, const GPClipRecord FAR* y,
                 bool scaled) {
  if (!context || !x || !y || !x->lockedAxis || !y->lockedAxis) return;
  Clipper c{context,
            {static_cast<const GPAxisRecord FAR*>(x->lockedAxis),
             static_cast<const GPAxisRecord FAR*>(y->lockedAxis)},
            {},
            scaled};
  AxisBounds(c.axis[0], scaled, c.bound[0]);
  AxisBounds(c.axis[1], scaled, c.bound[1]);
  End p{{QZRealToLongDouble(x->firstValue), QZRealToLongDouble(y->firstValue)},
        {x->firstCoordinate, y->firstCoordinate},
        {x->firstRange, y->firstRange}};
  End q{{QZRealToLongDouble(x->secondValue), QZRealToLongDouble(y->secondValue)},
        {x->secondCoordinate, y->secondCoordinate},
        {x->secondRange, y->secondRange}};
  if (p.value[0] > q.value[0]) std::swap(p, q);
  // Wholly before the minimum or past the maximum: the pen stays.
  if (q.value[0] < c.bound[0][2] || p.value[0] > c.bound[0][3]) return;
  c.Along(0, p, q);
  GPMoveTo(context, x->secondCoordinate, y->secondCoordinate);
}

constexpr WORD kOpenLeft = GPRECT_OPENLEFT, kOpenTop = GPRECT_OPENTOP, kOpenRight = GPRECT_OPENRIGHT,
               kOpenBottom = GPRECT_OPENBOTTOM;
constexpr WORD kOpenSides = kOpenLeft | kOpenTop | kOpenRight | kOpenBottom;
constexpr COLORREF kClear = 0xFF000000;

void Order(RECT16& r, WORD* open) {
  if (r.bottom < r.top) {
    std::swap(r.top, r.bottom);
    if (open) {
      WORD t = *open & kOpenTop, b = *open & kOpenBottom;
      *open = WORD((*open & ~(kOpenTop | kOpenBottom)) | (t ? kOpenBottom : 0) | (b ? kOpenTop : 0));
    }
  }
  if (r.right < r.left) {
    std::swap(r.left, r.right);
    if (open) {
      WORD l = *open & kOpenLeft, rt = *open & kOpenRight;
      *open = WORD((*open & ~(kOpenLeft | kOpenRight)) | (l ? kOpenRight : 0) | (rt ? kOpenLeft : 0));
    }
  }
}

// Rectangles meet only with a positive overlap in both directions, so that
// a split always leaves two smaller pieces.
bool Intersect(const RECT16& a, const RECT16& b, RECT16& out) {
  out.left = a.left > b.left ? a.left : b.left;
  out.top = a.top > b.top ? a.top : b.top;
  out.right = a.right < b.right ? a.right : b.right;
  out.bottom = a.bottom < b.bottom ? a.bottom : b.bottom;
  return out.left < out.right && out.top < out.bottom;
}

struct RectCutter {
  GPDrawContext FAR* context;
  const GPSolidRecord FAR* fill;
  const RECT16* exclusions[2];  // in the order they cut
  int count;

  void Cut(const RECT16& r, WORD open, int index) const {
    if (index >= count) {
      GPDrawOpenRect(context, &r, fill, open);
      return;
    }
    const RECT16& e = *exclusions[index];
    RECT16 i;
    if (!Intersect(r, e, i)) {
      Cut(r, open, index + 1);
      return;
    }
    if (i.left == r.left && i.top == r.top && i.right == r.right && i.bottom == r.bottom) return;
    RECT16 a = r, b = r;
    WORD openA = open, openB = open;
    if (i.left != r.left || (i.top == r.top && i.right != r.right)) {
      short x = i.left != r.left ? i.left : i.right;
      a.right = x, b.left = x;
      openA |= kOpenRight, openB |= kOpenLeft;
    } else {
      short y = i.top != r.top ? i.top : i.bottom;
      a.bottom = y, b.top = y;
      openA |= kOpenBottom, openB |= kOpenTop;
    }
    Cut(a, openA, index);
    Cut(b, openB, index);
  }
};

}  // namespace

void GPClipSegment(GPDrawContext FAR* context, const GPClipRecord FAR* x, const GPClipRecord FAR* y) {
  ClipSegment(context, x, y, false);
}

void GPClipSegmentScaled(GPDrawContext FAR* context, const GPClipRecord FAR* x,
                         const GPClipRecord FAR* y) {
  ClipSegment(context, x, y, true);
}

void GPDrawClippedRect(WORD flags, LPCRECT16 clip, LPCRECT16 exclusion1, LPCRECT16 exclusion2,
                       LPCRECT16 rect, const GPSolidRecord FAR* fill, GPDrawContext FAR* context) {
  if (!rect || !context) return;
  RECT16 r = *rect;
  WORD open = flags & kOpenSides;
  if (flags & GPRECT_TRANSPOSED) {
    // Bars along the other axis: the sides turn, and their open flags with them.
    r = RECT16{rect->bottom, rect->right, rect->top, rect->left};
    WORD turned = 0;
    if (open & kOpenTop) turned |= kOpenRight;
    if (open & kOpenBottom) turned |= kOpenLeft;
    if (open & kOpenLeft) turned |= kOpenBottom;
    if (open & kOpenRight) turned |= kOpenTop;
    open = turned;
  }
  Order(r, &open);
  if (clip) {
    RECT16 c = *clip, i;
    Order(c, nullptr);
    if (!Intersect(r, c, i)) return;
    if (i.left != r.left) open |= kOpenLeft;
    if (i.top != r.top) open |= kOpenTop;
    if (i.right != r.right) open |= kOpenRight;
    if (i.bottom != r.bottom) open |= kOpenBottom;
    r = i;
  }
  RECT16 e1{}, e2{};
  RectCutter cutter{context, fill, {}, 0};
  if (exclusion2) {
    e2 = *exclusion2;
    Order(e2, nullptr);
    cutter.exclusions[cutter.count++] = &e2;
  }
  if (exclusion1) {
    e1 = *exclusion1;
    Order(e1, nullptr);
    cutter.exclusions[cutter.count++] = &e1;
  }
  cutter.Cut(r, open, 0);
}

void GPDrawOpenRect(GPDrawContext FAR* context, LPCRECT16 rect, const GPSolidRecord FAR* fill,
                    WORD flags) {
  if (!context || !rect) return;
  const RECT16& r = *rect;
  // An open side stops short of the cut, so that neighbouring pieces across
  // a gap do not seem joined; under a projection the shift would skew.
  RECT16 in = r;
  if (!context->on3D) in.left += 15, in.top += 15, in.right -= 15, in.bottom -= 15;
  // A piece narrower than the two insets keeps its inner copy inside it, or
  // the lines that stop short would reach past the piece's far side.
  in.left = std::min(in.left, r.right), in.right = std::max(in.right, r.left);
  in.top = std::min(in.top, r.bottom), in.bottom = std::max(in.bottom, r.top);
  HBRUSH brush = fill && fill->fillBrush ? fill->fillBrush : HBRUSH(GetStockObject(NULL_BRUSH));
  COLORREF back = fill ? COLORREF(fill->effectiveFill) : kClear;
  HBRUSH oldBrush = GPSelectBrush(context, brush);
  short oldMode = GPGetBackMode(context);
  COLORREF oldBack = context->backColour;
  bool clear = back == kClear;
  if (clear) GPSetBackMode(context, TRANSPARENT);
  else GPSetBackColour(context, back);

  // Fill and frame stop short of every open side alike, so that the two
  // pieces of a bar cut by a gap look the same on either side of it.
  auto side = [&](WORD bit, short outer, short inner) { return (flags & bit) ? inner : outer; };
  const short left = side(kOpenLeft, r.left, in.left), right = side(kOpenRight, r.right, in.right);
  const short top = side(kOpenTop, r.top, in.top), bottom = side(kOpenBottom, r.bottom, in.bottom);
  HPEN oldPen = GPSelectPen(context, HPEN(GetStockObject(NULL_PEN)));
  GPRectangle(context, left, top, right, bottom);
  GPSelectPen(context, oldPen);

  GPSelectBrush(context, brush);
  COLORREF frame = fill ? COLORREF(fill->effectiveFrame) : kClear;
  GPPenSpec previous{};
  HPEN beforeFrame = frame == kClear ? GPSetLinePen(context, 1, 0, 0, &previous)
                                  : GPSetSolidLinePen(context, fill->frameWidth, frame, &previous);
  // The closed sides, each ending short where it meets an open one.
  struct Line {
    WORD bit;
    POINT16 from, to;
  };
  const Line lines[4] = {{kOpenTop, {left, r.top}, {right, r.top}},
                         {kOpenRight, {r.right, top}, {r.right, bottom}},
                         {kOpenBottom, {right, r.bottom}, {left, r.bottom}},
                         {kOpenLeft, {r.left, bottom}, {r.left, top}}};
  bool placed = false;
  POINT16 at{};
  for (const Line& l : lines) {
    if (flags & l.bit) {
      placed = false;
      continue;
    }
    if (!placed || at.x != l.from.x || at.y != l.from.y) GPMoveTo(context, l.from.x, l.from.y);
    GPLineTo(context, l.to.x, l.to.y);
    at = l.to;
    placed = true;
  }
  HPEN made = GPSelectPen(context, beforeFrame);
  if (made && made != HPEN(GetStockObject(NULL_PEN))) DeleteObject(made);
  context->penWidth = previous.width;
  context->penColour = previous.colour;

  GPSelectBrush(context, oldBrush);
  if (clear) GPSetBackMode(context, oldMode);
  else GPSetBackColour(context, oldBack);
}

short GPPlotAxisCount(const GPPlotRecord FAR* plot) {
  if (!plot || !plot->axes[0]) return -1;
  if (plot->axes[1] && plot->axes[2]) return 2;
  return plot->axes[1] ? 1 : 0;
}

short GPLockPlotAxes(GPPlotRecord FAR* plot) {
  short count = GPPlotAxisCount(plot);
  if (count < 0) return -1;
  for (int d = count; d >= 0; --d) {
    GPClipRecord& clip = plot->clips[d];
    if (clip.lockedAxis) continue;
    HGLOBAL h = GPHandle(plot->axes[d]);
    LPGPOBJECT axis = GPLockObject(h, __FILE__, __LINE__);
    if (!axis) return -1;
    if (axis->type != GPOT_AXIS || GlobalSize(h) < sizeof(GPAxisRecord)) {
      GPUnlockObject(h, __FILE__, __LINE__);
      return -1;
    }
    clip.lockedAxis = axis;
    GPValidateAxis(axis);
  }
  return 0;
}

void GPValidatePlotAxes(GPPlotRecord FAR* plot) {
  if (!plot) return;
  for (GPClipRecord& clip : plot->clips)
    if (clip.lockedAxis) GPValidateAxis(static_cast<LPGPOBJECT>(clip.lockedAxis));
}

void GPUnlockPlotAxes(GPPlotRecord FAR* plot) {
  if (!plot) return;
  for (int d = 2; d >= 0; --d) {
    GPClipRecord& clip = plot->clips[d];
    if (!clip.lockedAxis) continue;
    // By the locked record's own handle: the plot's slot may have been
    // given another axis since.
    GPUnlockObject(GPHandle(static_cast<LPGPOBJECT>(clip.lockedAxis)->hEgo), __FILE__, __LINE__);
    clip.lockedAxis = nullptr;
  }
}

void GPPlotBreakExclusions(const GPPlotRecord FAR* plot, const GPGraphRecord FAR* graph,
                           LPRECT16 xGap, LPRECT16 yGap) {
  // An empty rectangle meets nothing, so the cut leaves a bar whole.
  if (xGap) *xGap = RECT16{};
  if (yGap) *yGap = RECT16{};
  if (!plot || !graph) return;
  const RECT16& g = graph->header.rcExtent;
  auto broken = [&](int d) -> const GPAxisRecord FAR* {
    auto* a = static_cast<const GPAxisRecord FAR*>(plot->clips[d].lockedAxis);
    return a && a->work.breakActive ? a : nullptr;
  };
  if (const GPAxisRecord FAR* x = broken(0); x && xGap)
    *xGap = RECT16{x->work.segments[0].deviceEnd, g.top, x->work.segments[1].deviceStart, g.bottom};
  if (const GPAxisRecord FAR* y = broken(1); y && yGap)
    *yGap = RECT16{g.left, y->work.segments[1].deviceStart, g.right, y->work.segments[0].deviceEnd};
}
