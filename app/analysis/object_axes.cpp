// The slopes the axis search of object measurement compares: a chord's
// slope, and the window of slopes a minor axis may take.
#include "objects.h"

#include <algorithm>
#include <cmath>

namespace {

double Perpendicular(double dx, double dy) {
  double s;
  ChordSlope(dx, dy, &s);
  return -1.0 / s;
}

}  // namespace

extern "C" {

void ChordSlope(double dx, double dy, double FAR* lpSlope) {
  if (std::fabs(dx) < 1e-15)
    *lpSlope = 1e15;
  else if (std::fabs(dy) < 1e-15)
    *lpSlope = 1e-15;
  else
    *lpSlope = dy / dx;
}

void MinorAxisSlopeWindow(double x1, double y1, double x2, double y2, double FAR* lpHigh,
                          double FAR* lpLow) {
  const double dx = x1 - x2, dy = y1 - y2;
  const double extent = std::fabs(dx) + std::fabs(dy);
  // The endpoints are pixels: the longer the axis, the more the true
  // direction may differ from the pixels' one.
  const double r = extent > 200 ? 3 : extent > 50 ? 2 : 1;
  const double corners[4][2] = {{dx + r, dy + r}, {dx + r, dy - r}, {dx - r, dy + r},
                                {dx - r, dy - r}};
  double hi = Perpendicular(dx, dy), lo = hi;
  for (const auto& c : corners) {
    const double p = Perpendicular(c[0], c[1]);
    hi = std::max(hi, p);
    lo = std::min(lo, p);
  }
  if (hi > 1 && lo < -1) {
    for (const auto& c : corners) {
      const double p = Perpendicular(c[0], c[1]);
      if (p > 0 && p < hi) hi = p;
      if (p < 0 && p > lo) lo = p;
    }
  }
  *lpHigh = hi;
  *lpLow = lo;
}

}  // extern "C"

// The axis search: the boundary pixels of an object, then the longest chord
// between them (the major axis) and the longest chord across it (the minor
// axis).
#include <cstdint>
#include <limits>
#include <vector>

#include "errors.h"
#include "measurement_ids.h"

namespace {

// One boundary pixel: two 16-bit coordinates.
struct BoundaryPoint {
  short x, y;
};

struct Boundary {
  HGLOBAL handle = HGLOBAL();
  BoundaryPoint* points = nullptr;  // x, y pairs of 16-bit pixel coordinates
  DWORD count = 0, capacity = 0;
  DWORD growth = 1;

  ~Boundary() { Release(); }
  void Release() {
    // The block is held exactly while it is locked.
    if (points) {
      GlobalUnlock(handle);
      GlobalFree(handle);
    }
    points = nullptr;
  }
  bool Allocate(DWORD initial) {
    capacity = initial ? initial : 1;
    handle = GlobalAlloc(GMEM_MOVEABLE, capacity * sizeof(BoundaryPoint));
    points = handle ? static_cast<BoundaryPoint*>(GlobalLock(handle)) : nullptr;
    if (handle && !points) GlobalFree(handle);
    return points != nullptr;
  }
  // Grows by a row's width of points whenever fewer than half a row remain
  // free (and always before the buffer is full).
  bool Add(long x, long y) {
    points[count++] = BoundaryPoint{short(x), short(y)};
    const DWORD free = capacity - count;
    if (free >= growth / 2 && free > 0) return true;
    GlobalUnlock(handle);
    HGLOBAL h = GlobalReAlloc(handle, (capacity + growth) * sizeof(BoundaryPoint), GMEM_MOVEABLE);
    if (h) {
      handle = h;
      capacity += growth;
    }
    points = static_cast<BoundaryPoint*>(GlobalLock(handle));
    if (!points) GlobalFree(handle);
    return h && points;
  }
};

bool Update(const ObjectProgress* p, int stage, long done, long total) {
  return p && p->update && p->update(p->context, stage, done, total);
}

// The search steps (outer over i, inner over j) for n points.
void SearchSteps(DWORD n, short sampleFreq, long* outer, long* inner) {
  static const struct {
    DWORD above;
    long outer, inner;
  } kSteps[] = {{3500, 7, 4}, {2500, 6, 3}, {1500, 5, 3}, {500, 4, 2},
                {250, 3, 2},  {150, 3, 1},  {30, 2, 1}};
  *outer = *inner = 1;
  for (const auto& s : kSteps)
    if (n > s.above) {
      *outer = s.outer;
      *inner = s.inner;
      break;
    }
  // A session file may hold 0 or less, which would never end the loop.
  const long limit = sampleFreq < 1 ? 1 : sampleFreq;
  *outer = std::min(*outer, limit);
  *inner = std::min(*inner, limit);
}

// The aspect weight of a step length over the other, at least 1; a scale
// that gives no number counts as 1.
long AspectWeight(double a, double b) {
  const double r = a / b;
  if (!(r >= 1.0)) return 1;
  return r >= 32767.0 ? 32767 : long(r);
}

// The pair searches over the weighted coordinates, in the loop order of the
// plain double loop, so that the pair found is the same.
template <class T>
struct PairSearch {
  // Kept between objects, so that measuring many small objects does not
  // allocate for each.
  static inline thread_local std::vector<T> xs, ys, rowMax;
  long n = 0, outer = 1, inner = 1;

  void Load(const Boundary& b, long wx, long wy) {
    n = long(b.count);
    xs.resize(size_t(n));
    ys.resize(size_t(n));
    rowMax.assign(size_t(n), T(0));
    for (long k = 0; k < n; ++k) {
      xs[size_t(k)] = T(b.points[k].x) * T(wx);
      ys[size_t(k)] = T(b.points[k].y) * T(wy);
    }
  }

  // The largest d of this i over its j (vectorised), and its first j when
  // that d beats the best so far (only then is the pair wanted).
  T RowBest(long i, long* at, T bestSoFar) const {
    const T xi = xs[size_t(i)], yi = ys[size_t(i)];
    const T* X = xs.data();
    const T* Y = ys.data();
    T best = 0;
    if (inner == 1) {
      for (long j = i + 1; j < n; ++j) {
        const T dx = xi - X[j], dy = yi - Y[j];
        const T d = dx * dx + dy * dy;
        best = d > best ? d : best;
      }
    } else {
      for (long j = i + 1; j < n; j += inner) {
        const T dx = xi - X[j], dy = yi - Y[j];
        const T d = dx * dx + dy * dy;
        best = d > best ? d : best;
      }
    }
    if (best <= bestSoFar) return best;
    for (long j = i + 1; j < n; j += inner) {
      const T dx = xi - X[j], dy = yi - Y[j];
      if (dx * dx + dy * dy == best) {
        *at = j;
        break;
      }
    }
    return best;
  }

  // The major axis: for each i its largest d, kept only when strictly
  // larger than the best so far; false on a cancel (the best so far kept).
  bool Major(long* bi, long* bj, const ObjectProgress* p, bool slow) const {
    T best = 0;
    for (long i = 0; i < n - 1; i += outer) {
      if (slow && i % 5 == 0 && Update(p, OBJECT_STAGE_MAJOR, i, n - 1)) return false;
      long j = -1;
      const T d = RowBest(i, &j, best);
      rowMax[size_t(i)] = d;
      if (d > best) {
        best = d;
        *bi = i;
        *bj = j;
      }
    }
    return true;
  }

  // The minor axis: the plain loop, with the cheap test of d first (the two
  // tests have no effects, so their order does not matter) and the rows
  // whose largest d cannot beat the best so far skipped.
  template <class Accept>
  bool Minor(long* bi, long* bj, const ObjectProgress* p, bool slow, Accept accept) const {
    T best = 0;
    const T* X = xs.data();
    const T* Y = ys.data();
    for (long i = 0; i < n - 1; i += outer) {
      if (slow && i % 5 == 0 && Update(p, OBJECT_STAGE_MINOR, i, n - 1)) return false;
      if (rowMax[size_t(i)] <= best) continue;
      const T xi = X[i], yi = Y[i];
      for (long j = i + 1; j < n; j += inner) {
        const T dx = xi - X[j], dy = yi - Y[j];
        const T d = dx * dx + dy * dy;
        if (d > best && accept(dx, dy)) {
          best = d;
          *bi = i;
          *bj = j;
        }
      }
    }
    return true;
  }
};

struct Slopes {
  double hi, lo;
  bool wraps;
  // A chord is accepted when its slope lies in the window across the major
  // axis (outside it when the window wraps through the vertical).
  template <class T>
  bool operator()(T dx, T dy) const {
    double s;
    if (dx == 0)
      s = 1e15;
    else if (dy == 0)
      s = 1e-15;
    else
      s = double(dy) / double(dx);
    return wraps ? (s > hi || s < lo) : (lo < s && s < hi);
  }
};

template <class T>
WORD SearchAxes(ObjectRecord* r, const Boundary& b, long wx, long wy, long outer, long inner,
                const AxisSearch* search, const ObjectProgress* p, bool slow) {
  PairSearch<T> s;
  s.outer = outer;
  s.inner = inner;
  s.Load(b, wx, wy);
  long i = -1, j = -1;
  const bool done = s.Major(&i, &j, p, slow);
  const BoundaryPoint first = b.points[0];
  const BoundaryPoint a = i >= 0 ? b.points[i] : first, c = i >= 0 ? b.points[j] : first;
  r->majorX1 = a.x;
  r->majorY1 = a.y;
  r->majorX2 = c.x;
  r->majorY2 = c.y;
  if (!done) return IDS_CANCELED;
  if (!search->wantMinor) return 0;
  Slopes window{};
  MinorAxisSlopeWindow(a.x, a.y, c.x, c.y, &window.hi, &window.lo);
  window.wraps = window.hi > 1 && window.lo < -1;
  i = j = -1;
  const bool minorDone = s.Minor(&i, &j, p, slow, window);
  const BoundaryPoint m1 = i >= 0 ? b.points[i] : first, m2 = i >= 0 ? b.points[j] : first;
  r->minorX1 = m1.x;
  r->minorY1 = m1.y;
  r->minorX2 = m2.x;
  r->minorY2 = m2.y;
  return minorDone ? 0 : IDS_CANCELED;
}

}  // namespace

extern "C" WORD MeasureObjectAxesCore(ObjectRecord FAR* r, WORD wLabel,
                                      const ObjectLabels FAR* lpLabels,
                                      const AxisSearch FAR* search,
                                      const ObjectProgress FAR* p) {
  r->majorX1 = r->majorX2 = r->minorX1 = r->minorX2 = r->right;
  r->majorY1 = r->majorY2 = r->minorY1 = r->minorY2 = r->top;
  const long W = lpLabels->width, H = lpLabels->height;
  // A box reaching past the last column or row would read beyond the
  // workspace.
  if (r->right >= W || r->top >= H || r->left < 0 || r->bottom < 0) {
    r->pixelCount = 0;
    return IDS_OFFIMAGE;
  }
  Boundary b;
  b.growth = DWORD(W);
  if (!b.Allocate(DWORD(5 * W))) return IDS_NOMEMORY;
  const bool slow = r->pixelCount >= 400;
  const WORD* labels = lpLabels->labels;
  auto at = [&](long x, long y) { return labels[size_t(y) * size_t(W) + size_t(x)]; };
  bool grown = true;
  auto take = [&](long x, long y) {
    if (grown && at(x, y) == wLabel) grown = b.Add(x, y);
  };
  for (long x = r->left; x <= r->right; ++x) take(x, r->bottom);
  for (long x = r->left; x <= r->right; ++x) take(x, r->top);
  for (long y = r->bottom; y <= r->top; ++y) take(r->left, y);
  for (long y = r->bottom; y <= r->top; ++y) take(r->right, y);
  const long total = std::max<long>(1, r->top - r->bottom);
  for (long y = r->bottom + 1; grown && y < r->top; ++y) {
    if (slow && (y - r->bottom - 1) % 10 == 0 &&
        Update(p, OBJECT_STAGE_BOUNDARY, y - r->bottom, total))
      return IDS_CANCELED;
    const WORD* row = labels + size_t(y) * size_t(W);
    const WORD* below = row - W;
    const WORD* above = row + W;
    for (long x = r->left + 1; grown && x < r->right; ++x) {
      if (row[x] != wLabel) continue;
      if (row[x - 1] == 0 || row[x + 1] == 0 || below[x] == 0 || above[x] == 0)
        grown = b.Add(x, y);
    }
  }
  if (!grown) return IDS_STACKERROR;
  if (b.count == 0) return 0;
  long outer, inner;
  SearchSteps(b.count, search->sampleFreq, &outer, &inner);
  long wx = 1, wy = 1;
  if (search->xu > search->yu)
    wx = AspectWeight(search->xu, search->yu);
  else
    wy = AspectWeight(search->yu, search->xu);
  if (search->noviceWarnings && long(b.count) / outer > 5000 && p && p->confirmSlow &&
      !p->confirmSlow(p->context))
    return IDS_CANCELED;
  // 32-bit lanes while the box's weighted extent keeps every d below 2^31.
  const double ex = double(wx) * (r->right - r->left), ey = double(wy) * (r->top - r->bottom);
  if (ex * ex + ey * ey < 2147483647.0)
    return SearchAxes<int32_t>(r, b, wx, wy, outer, inner, search, p, slow);
  return SearchAxes<int64_t>(r, b, wx, wy, outer, inner, search, p, slow);
}
