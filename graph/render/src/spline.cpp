// The spline window of the smooth line type: the last six points of a tuple
// per axis, their scale-space differences and a local estimate of the
// second derivatives, enough to draw each curve segment two points behind
// the newest one in a single pass over the points.
#include <gp_axis.h>
#include <gp_graph.h>
#include <gp_render.h>
#include <qz_real.h>

#include <cmath>
#include <cstring>

namespace {

// Slot 0 is the oldest point and slot 5 the newest. The curve is drawn from slot 2 to slot 3,
// since the estimate at slot 3 needs the two points after it.
constexpr int kWindow = 6;
constexpr int kOutput = 3;

// Returns a zeroed block or null. Reset relies on the zeroes: it writes only the fields whose
// empty state is not zero.
LPVOID NewBlock(UINT bytes) {
  HLOCAL h = LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, bytes);
  if (!h) return nullptr;
  LPVOID p = LocalLock(h);
  if (!p) LocalFree(h);
  return p;
}

// Clears the caller's pointer, so a second call does nothing and Ready sees that the block is
// gone.
void FreeBlock(LPVOID FAR& p) {
  if (!p) return;
  if (HLOCAL h = LocalHandle(p)) {
    LocalUnlock(h);
    LocalFree(h);
  }
  p = nullptr;
}

GPSplinePoints FAR* Points(const GPPlotRecord FAR* plot, int axis) {
  return static_cast<GPSplinePoints FAR*>(plot->clips[axis].splinePoints);
}
GPSplineArrays FAR* Arrays(const GPPlotRecord FAR* plot, int axis) {
  return static_cast<GPSplineArrays FAR*>(plot->clips[axis].splineArrays);
}
DWORD FAR* Indexes(const GPPlotRecord FAR* plot) { return static_cast<DWORD FAR*>(plot->splineIndex); }

bool Ready(const GPPlotRecord FAR* plot) {
  return plot && plot->splineIndex && Points(plot, 0) && Points(plot, 1) && Arrays(plot, 0) &&
         Arrays(plot, 1);
}

long double L(const QZREAL& r) { return QZRealToLongDouble(r); }
QZREAL Q(long double v) { return QZRealFromLongDouble(v); }

const GPAxisRecord FAR* AxisOf(const GPPlotRecord FAR* plot, int axis) {
  return static_cast<const GPAxisRecord FAR*>(plot->clips[axis].lockedAxis);
}

// The value in scale space, or NaN when it has no place in the scale.
long double Forward(const GPAxisRecord FAR* axis, const QZREAL& value) {
  QZREAL out;
  if (!axis || !GPScaleForward(axis, &value, &out)) return GPInvalidReal();
  return L(out);
}

// Copies upward from slot 0, so each entry is read before it is overwritten. The last slot keeps
// its old value until the caller replaces it.
template <class T>
void ShiftDown(T (&a)[kWindow]) {
  for (int i = 0; i + 1 < kWindow; ++i) a[i] = a[i + 1];
}

// Moves the arrays of both axes and the indexes together, since a slot number must mean the same
// point in each of them. Slot 5 is left as no point: NaN value, range 0, GP_SPLINE_NOPOINT.
void Shift(GPPlotRecord FAR* plot) {
  for (int axis = 0; axis < 2; ++axis) {
    GPSplinePoints FAR* p = Points(plot, axis);
    GPSplineArrays FAR* c = Arrays(plot, axis);
    ShiftDown(p->value);
    ShiftDown(p->coordinate);
    ShiftDown(p->range);
    ShiftDown(c->a3);
    ShiftDown(c->a2);
    ShiftDown(c->a1);
    ShiftDown(c->d);
    ShiftDown(c->m);
    const QZREAL zero = Q(0);
    c->a3[5] = c->a2[5] = c->a1[5] = c->m[5] = zero;
    c->d[5] = Q(GPInvalidReal());
    p->value[5] = Q(GPInvalidReal());
    p->coordinate[5] = 0;
    p->range[5] = 0;
  }
  DWORD FAR* index = Indexes(plot);
  for (int i = 0; i + 1 < kWindow; ++i) index[i] = index[i + 1];
  index[5] = GP_SPLINE_NOPOINT;
}

void Reset(GPPlotRecord FAR* plot) {
  for (int axis = 0; axis < 2; ++axis) {
    GPSplinePoints FAR* p = Points(plot, axis);
    GPSplineArrays FAR* c = Arrays(plot, axis);
    for (int i = 0; i < kWindow; ++i) {
      p->value[i] = Q(GPInvalidReal());
      c->d[i] = Q(GPInvalidReal());
    }
  }
  for (int i = 0; i < kWindow; ++i) Indexes(plot)[i] = GP_SPLINE_NOPOINT;
}

// One piece between two sub-points given in scale space, cut to the axes.
struct SubPoint {
  QZREAL value[2];
  short coordinate[2];
  short range[2];
};

SubPoint Map(const GPPlotRecord FAR* plot, const long double (&v)[2], const short (&hint)[2]) {
  SubPoint s{};
  for (int axis = 0; axis < 2; ++axis) {
    s.value[axis] = Q(v[axis]);
    s.range[axis] =
        GPMapTransformedValueToAxis(AxisOf(plot, axis), &s.value[axis], &s.coordinate[axis], hint[axis]);
  }
  return s;
}

// Works on copies of the clip records, so the plot's own points stay as they were. The values put
// in are already in scale space, unlike those GPSplinePush stores, which still go through Forward.
void DrawPiece(GPDrawContext FAR* context, const GPPlotRecord FAR* plot, const SubPoint& from,
               const SubPoint& to) {
  GPClipRecord clip[2];
  for (int axis = 0; axis < 2; ++axis) {
    clip[axis] = plot->clips[axis];
    clip[axis].firstValue = from.value[axis];
    clip[axis].firstCoordinate = from.coordinate[axis];
    clip[axis].firstRange = from.range[axis];
    clip[axis].secondValue = to.value[axis];
    clip[axis].secondCoordinate = to.coordinate[axis];
    clip[axis].secondRange = to.range[axis];
  }
  GPClipSegmentScaled(context, &clip[0], &clip[1]);
}

}  // namespace

WORD GPSplineCreate(GPPlotRecord FAR* plot) {
  if (!plot) return GPERR_NOMEMORY;
  GPSplineFree(plot);
  // The order the blocks are made in: both point blocks, both coefficient
  // blocks, the indexes.
  LPVOID FAR* slots[5] = {&plot->clips[0].splinePoints, &plot->clips[1].splinePoints,
                          &plot->clips[0].splineArrays, &plot->clips[1].splineArrays,
                          &plot->splineIndex};
  const UINT sizes[5] = {sizeof(GPSplinePoints), sizeof(GPSplinePoints), sizeof(GPSplineArrays),
                         sizeof(GPSplineArrays), UINT(sizeof(DWORD) * kWindow)};
  for (int i = 0; i < 5; ++i) {
    *slots[i] = NewBlock(sizes[i]);
    // GPSplineFree clears the slots already filled and skips those still null, so a failure leaves
    // no partial window.
    if (!*slots[i]) {
      GPSplineFree(plot);
      return GPERR_NOMEMORY;
    }
  }
  Reset(plot);
  return 0;
}

void GPSplineFree(GPPlotRecord FAR* plot) {
  if (!plot) return;
  for (int axis = 0; axis < 2; ++axis) {
    FreeBlock(plot->clips[axis].splinePoints);
    FreeBlock(plot->clips[axis].splineArrays);
  }
  FreeBlock(plot->splineIndex);
}

// Returns 1 when the window moved, 0 when the point was skipped or there is no window.
// GP_SPLINE_NOPOINT moves it without adding a point, which brings the last points on to the output
// slot.
WORD GPSplinePush(GPPlotRecord FAR* plot, DWORD index) {
  if (!Ready(plot)) return 0;
  if (index != GP_SPLINE_NOPOINT) {
    const short xr = plot->clips[0].secondRange, yr = plot->clips[1].secondRange;
    // Skipping before the shift makes the points on both sides neighbours, so the curve runs
    // across the gap.
    if ((plot->plotFlags & 0x8) && (xr == 0 || yr == 0)) return 0;
    if ((plot->plotFlags & 0x4) && (xr == -3 || xr == -2 || yr == -3 || yr == -2)) return 0;
  }
  Shift(plot);
  if (index == GP_SPLINE_NOPOINT) return 1;
  Indexes(plot)[5] = index;
  for (int axis = 0; axis < 2; ++axis) {
    GPSplinePoints FAR* p = Points(plot, axis);
    GPSplineArrays FAR* c = Arrays(plot, axis);
    const GPClipRecord& clip = plot->clips[axis];
    p->value[5] = clip.secondValue;
    p->coordinate[5] = clip.secondCoordinate;
    p->range[5] = clip.secondRange;
    long double d = GPInvalidReal();
    // d[i] is the step from slot i to slot i + 1. An empty slot 4 has range 0, so the first point
    // pushed gets a NaN step.
    if (p->range[4] != 0 && p->range[5] != 0) {
      const GPAxisRecord FAR* a = AxisOf(plot, axis);
      d = Forward(a, p->value[5]) - Forward(a, p->value[4]);
    }
    c->d[4] = Q(d);
  }
  return 1;
}

// Puts the slot 3 point into the second* fields, over the point last pushed. A point gets there
// two pushes after its own; while the slot is empty the clips are left alone.
DWORD GPSplineOutput(GPPlotRecord FAR* plot) {
  if (!Ready(plot)) return GP_SPLINE_NOPOINT;
  const DWORD index = Indexes(plot)[kOutput];
  if (index == GP_SPLINE_NOPOINT) return index;
  for (int axis = 0; axis < 2; ++axis) {
    const GPSplinePoints FAR* p = Points(plot, axis);
    GPClipRecord& clip = plot->clips[axis];
    clip.secondValue = p->value[kOutput];
    clip.secondCoordinate = p->coordinate[kOutput];
    clip.secondRange = p->range[kOutput];
  }
  return index;
}

// Drained once nothing is left at or behind the output position: a window
// holding only one or two points has not reached position 3 yet and must
// still be pushed on.
BOOL GPSplineDrained(const GPPlotRecord FAR* plot, short lineType) {
  if (lineType != 6 || !Ready(plot)) return TRUE;
  // A single point needs two empty pushes to reach slot 3 and a third to leave it; only then is
  // the window drained.
  const DWORD FAR* index = Indexes(plot);
  for (int i = kOutput; i < kWindow; ++i)
    if (index[i] != GP_SPLINE_NOPOINT) return FALSE;
  return TRUE;
}

// Fits a cubic per axis, with t from 0 at slot 2 to 1 at slot 3. Call it once per push and in
// order: the estimate stored in m[3] becomes m[2] at the next shift, which gives neighbouring
// segments the same second derivative where they meet.
void GPSplineDrawSegment(GPDrawContext FAR* context, GPPlotRecord FAR* plot) {
  if (!context || !Ready(plot)) return;
  long double a0[2], a1[2], a2[2], a3[2], end[2];
  short startRange[2];
  for (int axis = 0; axis < 2; ++axis) {
    GPSplineArrays FAR* c = Arrays(plot, axis);
    const GPSplinePoints FAR* p = Points(plot, axis);
    // Second difference at slot j; a NaN step on either side counts as no bend, so ends and gaps
    // do not spoil the estimate.
    auto e = [&](int i, int j) {
      const long double di = L(c->d[i]), dj = L(c->d[j]);
      return std::isnan(di) || std::isnan(dj) ? 0.0L : dj - di;
    };
    // Approximates the spline equations from three second differences instead of solving them for
    // the whole curve. With steps d[1] to d[4] of 0, 0, 16, 0 the differences are 0, 16, -16 and
    // m3 is 6 * (4 - 0 + 1) = 30.
    const long double m3 = 6 * (e(2, 3) / 4 - e(1, 2) / 16 - e(3, 4) / 16);
    c->m[3] = Q(m3);
    const long double m2 = L(c->m[2]);
    a3[axis] = (m3 - m2) / 6;
    a2[axis] = m2 / 2;
    // Makes the cubic reach slot 3 at t = 1: with m2 = 0, m3 = 30 and d[2] = 0, a3 is 5, a2 is 0
    // and a1 is -5, which add up to 0, the step.
    a1[axis] = L(c->d[2]) - (m3 / 6 + m2 / 3);
    c->a3[2] = Q(a3[axis]);
    c->a2[2] = Q(a2[axis]);
    c->a1[2] = Q(a1[axis]);
    const GPAxisRecord FAR* a = AxisOf(plot, axis);
    a0[axis] = Forward(a, p->value[2]);
    end[axis] = Forward(a, p->value[kOutput]);
    startRange[axis] = p->range[2] ? p->range[2] : 1;
  }
  SubPoint from = Map(plot, a0, startRange);
  // Pieces of 0.04 in t; the last one always ends at the exact point, so a
  // sum that creeps past 1 costs no piece and leaves no gap.
  for (long double t = 0.04L; t <= 1; t += 0.04L) {
    long double v[2];
    for (int axis = 0; axis < 2; ++axis)
      v[axis] = a0[axis] + t * (a1[axis] + t * (a2[axis] + t * a3[axis]));
    SubPoint to = Map(plot, v, from.range);
    DrawPiece(context, plot, from, to);
    from = to;
  }
  SubPoint to = Map(plot, end, from.range);
  DrawPiece(context, plot, from, to);
}
