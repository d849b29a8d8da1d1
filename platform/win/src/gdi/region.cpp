/*
 * Stores a pixel region as bands from top to bottom, each naming a slice of one shared list of
 * left-to-right spans; bottoms and rights are exclusive. Scanlines, polygons and boolean
 * operations feed slices through Builder, which appends to both lists and sets the bounds at the
 * end, while a single rectangle is written directly. The boolean operations share two nested
 * sweeps: combine cuts the plane into slices in which neither operand changes, and combineSpans
 * merges the spans of one slice. Lookups and equality rely on the order and canonical form this
 * produces.
 */
#include "gdi/region.h"

#include "gdi/polygon_scan.h"

#include <w16/gdi.h>

#include <algorithm>

namespace w16::gdi {

// Appends bands from top to bottom, merging a band into the one above when
// they touch and have equal spans, so that every region stays canonical.
class Region::Builder {
 public:
  explicit Builder(Region& r) : r_(r) {}

  // Calls must come in increasing y without overlap, with the spans sorted and disjoint. An empty
  // span list is dropped and leaves a gap, so no stored band is ever without spans. s must not
  // point into r_.spans_, because the insert may reallocate it. Rows 0..1 and 1..2, both with span
  // 2..5, end up as one band 0..2.
  void band(int top, int bottom, const XSpan* s, size_t n) {
    if (n == 0 || bottom <= top) return;
    if (!r_.bands_.empty()) {
      Band& last = r_.bands_.back();
      if (last.bottom == top && last.end - last.begin == n &&
          std::equal(s, s + n, r_.spans_.begin() + last.begin)) {
        last.bottom = bottom;
        return;
      }
    }
    uint32_t begin = static_cast<uint32_t>(r_.spans_.size());
    r_.spans_.insert(r_.spans_.end(), s, s + n);
    r_.bands_.push_back(Band{top, bottom, begin, static_cast<uint32_t>(r_.spans_.size())});
  }

  // Must follow the last band, as bounds_ is set nowhere else during a build. Spans are sorted, so
  // the first and last span of each band are enough to find the extremes.
  void finish() {
    Rect b;
    if (!r_.bands_.empty()) {
      b.top = r_.bands_.front().top;
      b.bottom = r_.bands_.back().bottom;
      b.left = r_.spans_[r_.bands_.front().begin].left;
      b.right = r_.spans_[r_.bands_.front().end - 1].right;
      for (const Band& band : r_.bands_) {
        b.left = std::min(b.left, r_.spans_[band.begin].left);
        b.right = std::max(b.right, r_.spans_[band.end - 1].right);
      }
    }
    r_.bounds_ = b;
  }

 private:
  Region& r_;
};

Region::Region(const Rect& r) {
  if (r.empty()) return;
  spans_.push_back(XSpan{r.left, r.right});
  bands_.push_back(Band{r.top, r.bottom, 0, 1});
  bounds_ = r;
}

// Takes spans in any order, overlapping or empty. After sorting, spans of a row that overlap or
// just touch are joined: 1..4 and 4..6 become 1..6, so equal pixel sets get equal lists.
Region Region::fromSpans(std::vector<RowSpan> spans) {
  std::erase_if(spans, [](const RowSpan& s) { return s.right <= s.left; });
  std::sort(spans.begin(), spans.end(), [](const RowSpan& a, const RowSpan& b) {
    return a.y != b.y ? a.y < b.y : a.left < b.left;
  });
  Region r;
  Builder out(r);
  std::vector<XSpan> row;
  for (size_t i = 0; i < spans.size();) {
    int y = spans[i].y;
    row.clear();
    for (; i < spans.size() && spans[i].y == y; ++i) {
      if (!row.empty() && spans[i].left <= row.back().right)
        row.back().right = std::max(row.back().right, spans[i].right);
      else
        row.push_back(XSpan{spans[i].left, spans[i].right});
    }
    out.band(y, y + 1, row.data(), row.size());
  }
  out.finish();
  return r;
}

// Halving keeps the recursion shallow and merges regions of similar size; adding rectangles one by
// one would copy the growing result each time.
Region Region::unionOf(std::span<const Rect> rects) {
  if (rects.empty()) return Region();
  if (rects.size() == 1) return Region(rects[0]);
  size_t half = rects.size() / 2;
  return unionOf(rects.first(half)).united(unionOf(rects.subspan(half)));
}

// One span in total also means one band, since every band has at least one.
int Region::kind() const {
  if (bands_.empty()) return NULLREGION;
  return spans_.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Finds the first band ending below y, which may still start below it. With bands 0..5 and 8..10,
// y = 6 finds the second, and the test against its top gives null.
const Region::Band* Region::findBand(int y) const {
  auto it = std::upper_bound(bands_.begin(), bands_.end(), y,
                             [](int v, const Band& b) { return v < b.bottom; });
  if (it == bands_.end() || y < it->top) return nullptr;
  return &*it;
}

// The result points into spans_, so it is valid only while the region lives unchanged.
std::span<const XSpan> Region::row(int y) const {
  const Band* b = findBand(y);
  if (!b) return {};
  return std::span<const XSpan>(spans_.data() + b->begin, b->end - b->begin);
}

bool Region::contains(int x, int y) const {
  if (!bounds_.contains(Point{x, y})) return false;
  std::span<const XSpan> s = row(y);
  auto it = std::upper_bound(s.begin(), s.end(), x, [](int v, const XSpan& sp) { return v < sp.right; });
  return it != s.end() && it->left <= x;
}

// Overlapping bounds are not enough, because r may lie wholly in a hole or gap.
bool Region::intersects(const Rect& r) const {
  if (!bounds_.intersects(r)) return false;
  for (const Band& b : bands_) {
    if (b.bottom <= r.top) continue;
    if (b.top >= r.bottom) break;
    for (uint32_t i = b.begin; i < b.end; ++i)
      if (spans_[i].left < r.right && spans_[i].right > r.left) return true;
  }
  return false;
}

// Shifting all coordinates alike keeps order and merging intact, and the bands' span indices stay
// valid.
void Region::offset(int dx, int dy) {
  if (empty()) return;
  for (Band& b : bands_) {
    b.top += dy;
    b.bottom += dy;
  }
  for (XSpan& s : spans_) {
    s.left += dx;
    s.right += dx;
  }
  bounds_ = bounds_.offset(dx, dy);
}

std::vector<Rect> Region::rects() const {
  std::vector<Rect> out;
  out.reserve(spans_.size());
  forEachRect([&](const Rect& r) { out.push_back(r); });
  return out;
}

// Comparing begin catches equal span lists split differently among the bands, such as 1 + 2
// against 2 + 1. The ends need no test, as slices follow one another and the totals match.
bool operator==(const Region& a, const Region& b) {
  if (a.bands_.size() != b.bands_.size() || a.spans_ != b.spans_) return false;
  for (size_t i = 0; i < a.bands_.size(); ++i)
    if (a.bands_[i].top != b.bands_[i].top || a.bands_[i].bottom != b.bands_[i].bottom ||
        a.bands_[i].begin != b.bands_[i].begin)
      return false;
  return true;
}

namespace {

// Merges two sorted span lists of one band under a boolean operation.
template <class Op>
void combineSpans(std::span<const XSpan> a, std::span<const XSpan> b, Op op, std::vector<XSpan>& out) {
  out.clear();
  size_t i = 0, j = 0;
  bool inA = false, inB = false, inOut = false;
  int start = 0;
  // Stands for the next edge of a used-up list, so real edges must lie below it.
  constexpr int kEnd = INT32_MAX;
  while (i < a.size() || j < b.size()) {
    int xa = i < a.size() ? (inA ? a[i].right : a[i].left) : kEnd;
    int xb = j < b.size() ? (inB ? b[j].right : b[j].left) : kEnd;
    int x = std::min(xa, xb);
    // Both lists' edges at x are consumed before op is asked, so a span ending where the other
    // list's begins leaves no break in a union. For 0..10 less 4..6, the output opens at 0, closes
    // at 4, reopens at 6 and closes at 10.
    if (xa == x) {
      if (inA) ++i;
      inA = !inA;
    }
    if (xb == x) {
      if (inB) ++j;
      inB = !inB;
    }
    bool now = op(inA, inB);
    if (now != inOut) {
      if (now)
        start = x;
      else if (!out.empty() && out.back().right == start)
        out.back().right = x;
      else
        out.push_back(XSpan{start, x});
      inOut = now;
    }
  }
}

}  // namespace

// op must give false for (false, false), or spans would be left open at the end. Bands 0..10 and
// 4..6 are cut into slices 0..4, 4..6 and 6..10.
template <class Op>
Region Region::combine(const Region& a, const Region& b, Op op) {
  Region r;
  Builder out(r);
  std::vector<XSpan> row;
  size_t i = 0, j = 0;
  auto spansOf = [](const Region& g, size_t k) {
    const Band& band = g.bands_[k];
    return std::span<const XSpan>(g.spans_.data() + band.begin, band.end - band.begin);
  };
  int y = INT32_MIN;
  while (i < a.bands_.size() || j < b.bands_.size()) {
    // Skip bands that end above the sweep line.
    if (i < a.bands_.size() && a.bands_[i].bottom <= y) { ++i; continue; }
    if (j < b.bands_.size() && b.bands_[j].bottom <= y) { ++j; continue; }
    // The slice starts at y if a band covers it, otherwise at the nearest band start below, which
    // jumps over gaps.
    int top = INT32_MAX;
    if (i < a.bands_.size()) top = std::min(top, std::max(y, a.bands_[i].top));
    if (j < b.bands_.size()) top = std::min(top, std::max(y, b.bands_[j].top));
    bool haveA = i < a.bands_.size() && a.bands_[i].top <= top;
    bool haveB = j < b.bands_.size() && b.bands_[j].top <= top;
    // The slice ends where a band in play ends or a band not yet in play starts.
    int bottom = INT32_MAX;
    if (i < a.bands_.size()) bottom = std::min(bottom, haveA ? a.bands_[i].bottom : a.bands_[i].top);
    if (j < b.bands_.size()) bottom = std::min(bottom, haveB ? b.bands_[j].bottom : b.bands_[j].top);
    std::span<const XSpan> sa = haveA ? spansOf(a, i) : std::span<const XSpan>();
    std::span<const XSpan> sb = haveB ? spansOf(b, j) : std::span<const XSpan>();
    combineSpans(sa, sb, op, row);
    out.band(top, bottom, row.data(), row.size());
    y = bottom;
  }
  out.finish();
  return r;
}

Region Region::united(const Region& o) const {
  if (o.empty()) return *this;
  if (empty()) return o;
  return combine(*this, o, [](bool a, bool b) { return a || b; });
}

Region Region::intersected(const Region& o) const {
  if (empty() || o.empty() || !bounds_.intersects(o.bounds_)) return Region();
  return combine(*this, o, [](bool a, bool b) { return a && b; });
}

// A single rectangle is cut directly, and a region wholly inside r is copied, so the sweep runs
// only for complex regions that r really cuts.
Region Region::intersected(const Rect& r) const {
  if (kind() == SIMPLEREGION) return Region(bounds_.intersected(r));
  if (bounds_.empty() || r.contains(bounds_)) return *this;
  return intersected(Region(r));
}

Region Region::subtracted(const Region& o) const {
  if (empty() || o.empty() || !bounds_.intersects(o.bounds_)) return *this;
  return combine(*this, o, [](bool a, bool b) { return a && !b; });
}

// Unlike intersection and subtraction, disjoint bounds allow no shortcut here, because both
// operands' pixels remain.
Region Region::xored(const Region& o) const {
  if (o.empty()) return *this;
  if (empty()) return o;
  return combine(*this, o, [](bool a, bool b) { return a != b; });
}

}  // namespace w16::gdi

namespace w16::gdi {

Region Region::fromPolygon(std::span<const Point> points, int fillMode, int yFrom, int yTo) {
  Region r;
  Builder out(r);
  // Builder copies the spans during the callback, and relies on scanPolygon delivering its bands
  // from top to bottom.
  scanPolygon(points, fillMode, [&](int top, int bottom, std::span<const XSpan> spans) {
    out.band(top, bottom, spans.data(), spans.size());
  }, yFrom, yTo);
  out.finish();
  return r;
}

}  // namespace w16::gdi
