// Region: a set of pixels kept as disjoint rectangles in y-x bands. Each band
// is a run of rows sharing the same sorted, disjoint, non-touching x spans;
// bands are sorted top to bottom, never overlap, and two bands that touch
// always differ in their spans, so equal sets have equal representations.
#ifndef W16_GDI_REGION_H
#define W16_GDI_REGION_H

#include "gdi/geometry.h"

#include <cstdint>
#include <span>
#include <vector>

namespace w16::gdi {

// A run of pixels left..right-1 on one row or band.
struct XSpan {
  int left = 0;
  int right = 0;
  friend constexpr bool operator==(const XSpan&, const XSpan&) = default;
};

// A run of pixels on row y, as drawing code produces them.
struct RowSpan {
  int y = 0;
  int left = 0;
  int right = 0;
};

class Region {
 public:
  Region() = default;
  explicit Region(const Rect& r);

  // The union of any rectangles, merged pairwise so that many of them cost
  // n log n rather than n squared.
  static Region unionOf(std::span<const Rect> rects);
  // The union of any spans, in any order; empty and overlapping spans are fine.
  static Region fromSpans(std::vector<RowSpan> spans);
  // The pixels whose centres lie inside the polygon under ALTERNATE or
  // WINDING (any other value counts as ALTERNATE), on rows yFrom..yTo-1.
  static Region fromPolygon(std::span<const Point> points, int fillMode, int yFrom = INT32_MIN,
                            int yTo = INT32_MAX);

  bool empty() const { return bands_.empty(); }
  // The bounding box; an empty Rect for an empty region.
  Rect bounds() const { return bounds_; }
  // NULLREGION, SIMPLEREGION or COMPLEXREGION.
  int kind() const;
  size_t rectCount() const { return spans_.size(); }

  bool contains(int x, int y) const;
  bool contains(Point p) const { return contains(p.x, p.y); }
  bool intersects(const Rect& r) const;

  void offset(int dx, int dy);

  Region united(const Region& o) const;
  Region intersected(const Region& o) const;
  Region subtracted(const Region& o) const;
  Region xored(const Region& o) const;
  Region intersected(const Rect& r) const;

  // The spans of row y, left to right; empty when the row holds nothing.
  std::span<const XSpan> row(int y) const;

  // The rectangles, band by band, top to bottom and left to right.
  std::vector<Rect> rects() const;
  template <class F>
  void forEachRect(F&& f) const {
    for (const Band& b : bands_)
      for (uint32_t i = b.begin; i < b.end; ++i) f(Rect{spans_[i].left, b.top, spans_[i].right, b.bottom});
  }

  friend bool operator==(const Region& a, const Region& b);

 private:
  struct Band {
    int top;
    int bottom;
    uint32_t begin;  // index of the first span in spans_
    uint32_t end;
  };
  class Builder;
  friend class Builder;

  const Band* findBand(int y) const;
  template <class Op>
  static Region combine(const Region& a, const Region& b, Op op);

  std::vector<Band> bands_;
  std::vector<XSpan> spans_;
  Rect bounds_;
};

}  // namespace w16::gdi

#endif  // W16_GDI_REGION_H
