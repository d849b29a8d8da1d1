#include "gdi/raster.h"

#include "gdi/line_walk.h"
#include "gdi/rop.h"
#include "gdi/shapes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace w16::gdi {

namespace {
constexpr int kChunk = 256;  // values processed at a time on the stack
}

std::span<const int> dashRuns(int style) {
  static constexpr int kDash[] = {18, 6};
  static constexpr int kDot[] = {3, 3};
  static constexpr int kDashDot[] = {9, 6, 3, 6};
  static constexpr int kDashDotDot[] = {9, 3, 3, 3, 3, 3};
  switch (style) {
    case PS_DASH: return kDash;
    case PS_DOT: return kDot;
    case PS_DASHDOT: return kDashDot;
    case PS_DASHDOTDOT: return kDashDotDot;
    default: return {};
  }
}

Rasterizer::Rasterizer(Surface& surface, const Region* clip, const RasterState& state)
    : surface_(surface), clip_(clip), st_(state) {
  clipBox_ = clip ? clip->bounds().intersected(surface.bounds()) : surface.bounds();
  boxOnly_ = !clip || clip->rectCount() <= 1;
}

std::optional<uint32_t> Rasterizer::getPixel(int x, int y) const {
  if (!visible(x, y)) return std::nullopt;
  return surface_.pixel(x, y);
}

void Rasterizer::plot(int x, int y, uint32_t value) {
  if (!visible(x, y)) return;
  surface_.setPixel(x, y, rop2(st_.rop2, value, surface_.pixel(x, y)) & surface_.valueMask());
}

void Rasterizer::fillSpanBrush(int y, int x0, int x1, const Brush& brush, int code) {
  if (brush.isHollow()) return;
  if (brush.isSolid()) return fillSpanValue(y, x0, x1, brush.solidValue(), code);
  const uint32_t mask = surface_.valueMask();
  const bool opaque = brush.isOpaque();
  const bool readDest = rop2UsesDest(code) || !opaque;
  forSpans(y, x0, x1, [&](int a, int b) {
    uint32_t pat[kChunk], dst[kChunk];
    uint8_t drawn[kChunk];
    for (int x = a; x < b; x += kChunk) {
      int n = std::min(kChunk, b - x);
      brush.row(x, y, n, st_.brushOrg, pat, opaque ? nullptr : drawn);
      if (readDest) surface_.readRow(x, y, n, dst);
      uint32_t out[kChunk];
      if (readDest)
        std::memcpy(out, dst, sizeof(uint32_t) * size_t(n));
      else
        std::fill_n(out, n, 0u);
      applyRop2(code, pat, out, size_t(n), mask);
      if (!opaque)
        for (int i = 0; i < n; ++i)
          if (!drawn[i]) out[i] = dst[i];
      surface_.writeRow(x, y, n, out);
    }
  });
}

void Rasterizer::fillSpanValue(int y, int x0, int x1, uint32_t value, int code) {
  const uint32_t mask = surface_.valueMask();
  if (code == R2_NOP) return;
  // Operations that ignore the destination give one value for the whole span.
  bool constant = !rop2UsesDest(code);
  uint32_t v = rop2(code, value, 0) & mask;
  forSpans(y, x0, x1, [&](int a, int b) {
    if (constant && surface_.bpp() == 8) {
      std::memset(surface_.row(y) + a, int(v), size_t(b - a));
      return;
    }
    uint32_t buf[kChunk], pen[kChunk];
    for (int x = a; x < b; x += kChunk) {
      int n = std::min(kChunk, b - x);
      if (constant) {
        std::fill_n(buf, n, v);
      } else {
        surface_.readRow(x, y, n, buf);
        std::fill_n(pen, n, value);
        applyRop2(code, pen, buf, size_t(n), mask);
      }
      surface_.writeRow(x, y, n, buf);
    }
  });
}

void Rasterizer::fillRegion(const Region& rgn) {
  if (st_.brush.isHollow()) return;
  rgn.forEachRect([&](const Rect& r) {
    int y0 = std::max(r.top, clipBox_.top), y1 = std::min(r.bottom, clipBox_.bottom);
    for (int y = y0; y < y1; ++y) fillSpanBrush(y, r.left, r.right, st_.brush, st_.rop2);
  });
}

void Rasterizer::paintRegion(const Region& rgn, uint32_t value) {
  rgn.forEachRect([&](const Rect& r) {
    int y0 = std::max(r.top, clipBox_.top), y1 = std::min(r.bottom, clipBox_.bottom);
    for (int y = y0; y < y1; ++y) fillSpanValue(y, r.left, r.right, value, st_.rop2);
  });
}

Rect Rasterizer::rowLimit() const { return clipBox_; }

void Rasterizer::line(Point a, Point b) {
  Point pts[] = {a, b};
  polyline(pts);
}

void Rasterizer::polyline(std::span<const Point> pts) {
  const Pen& pen = st_.pen;
  if (pen.isNull() || pts.size() < 2) return;
  if (pen.pixels() > 1) {
    paintRegion(widePolyline(pts, pen.pixels(), rowLimit()), pen.value);
    return;
  }
  std::span<const int> runs = pen.isDashed() ? dashRuns(pen.style) : std::span<const int>();
  int cycle = 0;
  for (int r : runs) cycle += r;
  // Whether the pixel at a dash position is on: even runs are dashes.
  auto dashOn = [&](int64_t pos) {
    int p = int(pos % cycle);
    for (size_t k = 0; k < runs.size(); ++k) {
      if (p < runs[k]) return k % 2 == 0;
      p -= runs[k];
    }
    return true;
  };
  const bool opaqueGaps = st_.bkMode == OPAQUE;
  int64_t pos = 0;  // the dash position runs on across segments
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    Point a = pts[i], b = pts[i + 1];
    // Only the steps that can reach the clip box are walked, so a line far
    // longer than the surface costs no more than one across it.
    int64_t from, to;
    lineStepsWithin(a, b, clipBox_, from, to);
    if (runs.empty() && a.y == b.y && a.x != b.x) {
      // A solid horizontal segment is one span: a up to b, b left out.
      const int x0 = a.x < b.x ? a.x : b.x + 1, x1 = a.x < b.x ? b.x : a.x + 1;
      fillSpanValue(a.y, x0, x1, pen.value, st_.rop2);
    } else if (runs.empty()) {
      walkLineSteps(a, b, from, to, [&](int x, int y) { plot(x, y, pen.value); });
    } else {
      int64_t start = pos + from;
      walkLineSteps(a, b, from, to, [&](int x, int y) {
        if (dashOn(start++))
          plot(x, y, pen.value);
        else if (opaqueGaps)
          plot(x, y, st_.bkValue);
      });
    }
    pos += lineSteps(a, b);
  }
}

void Rasterizer::drawMask(int x, int y, int width, int height, const uint8_t* bits, int pitch,
                          uint32_t value) {
  const Rect box = Rect::fromSize(x, y, width, height).intersected(clipBox_);
  if (box.empty()) return;
  const uint32_t v = value & surface_.valueMask();
  for (int row = box.top; row < box.bottom; ++row) {
    const uint8_t* src = bits + size_t(row - y) * size_t(pitch);
    forSpans(row, box.left, box.right, [&](int a, int b) {
      uint8_t* bytes = surface_.bpp() == 8 ? surface_.row(row) : nullptr;
      for (int px = a; px < b;) {
        const uint8_t bits8 = src[(px - x) >> 3];
        if (!bits8) {
          // Eight clear mask bits (fewer at the span's start): on to the next byte.
          px += 8 - ((px - x) & 7);
          continue;
        }
        if (bits8 & (0x80 >> ((px - x) & 7))) {
          if (bytes)
            bytes[px] = uint8_t(v);
          else
            surface_.setPixel(px, row, v);
        }
        ++px;
      }
    });
  }
}

void Rasterizer::outlineRegion(const Region& rgn) { paintRegion(rgn, st_.pen.value); }

// Dashes along pixels in drawing order, the first at dash position startPos.
void Rasterizer::dashRun(std::span<const Point> pixels, int64_t pos) {
  std::span<const int> runs = dashRuns(st_.pen.style);
  int cycle = 0;
  for (int r : runs) cycle += r;
  if (cycle == 0) return;
  for (Point p : pixels) {
    int phase = int(pos++ % cycle);
    size_t k = 0;
    while (phase >= runs[k]) phase -= runs[k++];
    if (k % 2 == 0)
      plot(p.x, p.y, st_.pen.value);
    else if (st_.bkMode == OPAQUE)
      plot(p.x, p.y, st_.bkValue);
  }
}

// A dashed ellipse outline (or part of one): its pixels in counter-clockwise
// order around the centre of box, starting at the radial through from.
void Rasterizer::dashedCurve(const Region& outline, const Rect& box, Point from) {
  double cx = (double(box.left) + box.right) / 2, cy = (double(box.top) + box.bottom) / 2;
  double a0 = std::atan2(cy - from.y, from.x - cx);
  if (from.x == cx && from.y == cy) a0 = 0;
  struct Item {
    double angle;
    Point p;
  };
  std::vector<Item> items;
  Region o = fitsWhole(box) ? outline : outline.intersected(clipBox_);
  o.forEachRect([&](const Rect& r) {
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        double a = std::atan2(cy - (y + 0.5), (x + 0.5) - cx) - a0;
        while (a < 0) a += 2 * std::numbers::pi;
        while (a >= 2 * std::numbers::pi) a -= 2 * std::numbers::pi;
        items.push_back(Item{a, Point{x, y}});
      }
  });
  std::sort(items.begin(), items.end(), [](const Item& l, const Item& r) { return l.angle < r.angle; });
  std::vector<Point> pts;
  pts.reserve(items.size());
  for (const Item& i : items) pts.push_back(i.p);
  dashRun(pts, 0);
}

void Rasterizer::rectangle(const Rect& given) {
  Rect r = given.normalized();
  if (r.empty()) return;
  const Pen& pen = st_.pen;
  if (pen.isNull()) {
    // Without a pen the fill stops one pixel short on the right and bottom.
    fillRegion(Region(Rect{r.left, r.top, r.right - 1, r.bottom - 1}));
    return;
  }
  FrameBoxes fb = frameBoxes(r, pen.pixels(), pen.style == PS_INSIDEFRAME);
  if (!fb.inner.empty()) fillRegion(Region(fb.inner));
  if (pen.isDashed() && r.width() >= 2 && r.height() >= 2) {
    Point pts[] = {{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1},
                   {r.left, r.bottom - 1}, {r.left, r.top}};
    polyline(pts);
    return;
  }
  outlineRegion(Region(fb.outer).subtracted(Region(fb.inner)));
}

namespace {

struct EllipseParts {
  Region outline;
  Region inside;
};

EllipseParts ellipseParts(const Rect& r, const Pen& pen, const Rect& limit) {
  EllipseParts p;
  if (pen.isNull()) {
    p.inside = ellipseRegion(r, limit);
  } else if (pen.pixels() == 1) {
    p.outline = ellipseOutline(r, limit);
    p.inside = ellipseRegion(r, limit).subtracted(p.outline);
  } else {
    FrameBoxes fb = frameBoxes(r, pen.pixels(), pen.style == PS_INSIDEFRAME);
    p.inside = ellipseRegion(fb.inner, limit);
    p.outline = ellipseRegion(fb.outer, limit).subtracted(p.inside);
  }
  return p;
}

}  // namespace

// A dashed curve needs its whole outline, so that the dashes do not move
// with the clip; only figures far larger than any surface are cut to it.
bool Rasterizer::fitsWhole(const Rect& r) {
  return int64_t(r.width()) <= 65536 && int64_t(r.height()) <= 65536;
}
Rect Rasterizer::curveLimit(const Rect& r) const { return fitsWhole(r) ? r : rowLimit(); }

void Rasterizer::ellipse(const Rect& given) {
  Rect r = given.normalized();
  if (r.empty()) return;
  const Pen& pen = st_.pen;
  if (pen.isDashed()) return ellipseFromRegions(r);
  // Symbols and markers draw thousands of small ellipses: each row's inside
  // and outline are worked out once and painted at once, without building
  // regions. Inside and outline never share a pixel, so painting them row
  // by row gives what painting each whole figure in turn gives.
  const int y0 = std::max(r.top, clipBox_.top);
  auto inside = [&](int y, int a, int b) { fillSpanBrush(y, a, b, st_.brush, st_.rop2); };
  auto outline = [&](int y, int a, int b) { fillSpanValue(y, a, b, pen.value, st_.rop2); };
  if (pen.isNull()) {
    for (int y = y0, y1 = std::min(r.bottom, clipBox_.bottom); y < y1; ++y) {
      RowRange row = ellipseRow(r, y);
      inside(y, row.left, row.right + 1);
    }
  } else if (pen.pixels() == 1) {
    // The outline is the pixels with a 4-neighbour outside: a row's own
    // ends, widened to reach past the rows above and below it. Each row is
    // worked out once and carried down as the next one's `up`.
    const int y1 = std::min(r.bottom, clipBox_.bottom);
    if (y0 >= y1) return;
    RowRange up = y0 > r.top ? ellipseRow(r, y0 - 1) : RowRange{};
    RowRange row = ellipseRow(r, y0);
    for (int y = y0; y < y1; ++y) {
      RowRange dn = y + 1 < r.bottom ? ellipseRow(r, y + 1) : row;
      int il = std::max({up.left, dn.left, row.left + 1});
      int ir = std::min({up.right, dn.right, row.right - 1});
      if (y == r.top || y == r.bottom - 1 || il > ir) {
        outline(y, row.left, row.right + 1);
      } else {
        inside(y, il, ir + 1);
        outline(y, row.left, il);
        outline(y, ir + 1, row.right + 1);
      }
      up = row;
      row = dn;
    }
  } else {
    // A wide pen: the outer ellipse less the inner one, which the brush fills.
    FrameBoxes fb = frameBoxes(r, pen.pixels(), pen.style == PS_INSIDEFRAME);
    const Rect& o = fb.outer;
    const Rect& in = fb.inner;
    for (int y = std::max(o.top, clipBox_.top), y1 = std::min(o.bottom, clipBox_.bottom); y < y1; ++y) {
      RowRange outer = ellipseRow(o, y);
      int a = outer.left, b = outer.right + 1;  // outer span
      if (in.empty() || y < in.top || y >= in.bottom) {
        outline(y, a, b);
        continue;
      }
      RowRange inner = ellipseRow(in, y);
      int ia = inner.left, ib = inner.right + 1;
      inside(y, ia, ib);
      outline(y, a, std::min(b, ia));
      outline(y, std::max(a, ib), b);
    }
  }
}

void Rasterizer::ellipseFromRegions(const Rect& given) {
  Rect r = given.normalized();
  if (r.empty()) return;
  const Pen& pen = st_.pen;
  EllipseParts p = ellipseParts(r, pen, pen.isDashed() ? curveLimit(r) : rowLimit());
  fillRegion(p.inside);
  if (pen.isDashed())
    dashedCurve(p.outline, r, Point{r.right, (r.top + r.bottom) / 2});
  else
    outlineRegion(p.outline);
}

void Rasterizer::arc(const Rect& given, Point start, Point end) {
  Rect r = given.normalized();
  if (r.empty() || st_.pen.isNull()) return;
  EllipseParts p = ellipseParts(r, st_.pen, st_.pen.isDashed() ? curveLimit(r) : rowLimit());
  Region part = sectorOf(p.outline, r, start, end);
  if (st_.pen.isDashed())
    dashedCurve(part, r, start);
  else
    outlineRegion(part);
}

void Rasterizer::pie(const Rect& given, Point start, Point end) {
  Rect r = given.normalized();
  if (r.empty()) return;
  const Pen& pen = st_.pen;
  EllipseParts p = ellipseParts(r, pen, rowLimit());
  // The radials end on the outline's centre line, which an inside frame
  // moves in by half the pen.
  Rect fr = r;
  if (pen.style == PS_INSIDEFRAME && pen.pixels() > 1) {
    int lo = pen.pixels() / 2, hi = pen.pixels() - 1 - lo;
    fr = Rect{r.left + lo, r.top + lo, r.right - hi, r.bottom - hi};
  }
  Region outline;
  if (!pen.isNull()) {
    auto floorHalf = [](int64_t v) { return int(v >= 0 ? v / 2 : -((-v + 1) / 2)); };
    Point c{floorHalf(int64_t(r.left) + r.right), floorHalf(int64_t(r.top) + r.bottom)};
    Point e1 = radialEnd(fr, start), e2 = radialEnd(fr, end);
    Region radials;
    if (pen.pixels() > 1) {
      Point pts[] = {e1, c, e2};
      radials = widePolyline(pts, pen.pixels(), rowLimit());
    } else {
      std::vector<RowSpan> spans;
      linePixels(c, e1, true, spans);
      linePixels(c, e2, true, spans);
      radials = Region::fromSpans(std::move(spans));
    }
    outline = sectorOf(p.outline, r, start, end).united(radials);
  }
  fillRegion(sectorOf(p.inside, r, start, end).subtracted(outline));
  outlineRegion(outline);
}

void Rasterizer::polygon(std::span<const Point> pts) {
  if (pts.size() < 2) return;
  if (!st_.brush.isHollow())
    fillRegion(Region::fromPolygon(pts, st_.polyFillMode, clipBox_.top, clipBox_.bottom));
  std::vector<Point> closed(pts.begin(), pts.end());
  closed.push_back(pts.front());
  polyline(closed);
}

void Rasterizer::fillRect(const Rect& given, const Brush& brush) {
  Rect r = given;
  for (int y = std::max(r.top, clipBox_.top); y < std::min(r.bottom, clipBox_.bottom); ++y)
    fillSpanBrush(y, r.left, r.right, brush, R2_COPYPEN);
}

void Rasterizer::frameRect(const Rect& r, const Brush& brush) {
  if (r.empty()) return;
  Region frame = Region(r).subtracted(Region(r.inflated(-1, -1)));
  frame.forEachRect([&](const Rect& part) { fillRect(part, brush); });
}

void Rasterizer::invertRect(const Rect& r) {
  for (int y = std::max(r.top, clipBox_.top); y < std::min(r.bottom, clipBox_.bottom); ++y)
    fillSpanValue(y, r.left, r.right, 0, R2_NOT);
}

void Rasterizer::drawFocusRect(const Rect& r) {
  if (r.empty()) return;
  uint32_t mask = surface_.valueMask();
  Region frame = Region(r).subtracted(Region(r.inflated(-1, -1)));
  frame.forEachRect([&](const Rect& part) {
    for (int y = std::max(part.top, clipBox_.top); y < std::min(part.bottom, clipBox_.bottom); ++y)
      forSpans(y, part.left, part.right, [&](int a, int b) {
        for (int x = a + ((a + y) & 1); x < b; x += 2) surface_.setPixel(x, y, ~surface_.pixel(x, y) & mask);
      });
  });
}

}  // namespace w16::gdi
