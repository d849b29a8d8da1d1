// PatBlt, BitBlt and StretchBlt. The source is read in its own values,
// shrunk by the stretch mode, then converted to destination values and
// combined with the pattern and the destination by the ROP3.
#include "gdi/raster.h"

#include "gdi/rop.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace w16::gdi {

namespace {

constexpr int kChunk = 256;

bool isMono(const Surface& s) { return s.bpp() == 1 && !s.hasTable(); }

uint32_t packRgb(COLORREF c) {
  return (c & 0xFFu) << 16 | (c & 0xFF00u) | (c >> 16 & 0xFFu);
}

// Source values to destination values, decided once per blit.
class Converter {
 public:
  Converter(const Surface& src, const Surface& dst, const BlitColors& c) : c_(c), dstMask_(dst.valueMask()) {
    if (src.sameFormat(dst)) {
      kind_ = Kind::Same;
    } else if (isMono(src)) {
      kind_ = Kind::Lut;
      lut_ = {c.zeroValue & dstMask_, c.oneValue & dstMask_};
    } else if (isMono(dst)) {
      kind_ = Kind::ToMono;
    } else if (src.bpp() <= 8) {
      kind_ = Kind::Lut;
      lut_.resize(size_t(1) << src.bpp());
      for (uint32_t v = 0; v < lut_.size(); ++v) lut_[v] = toDevice(colorOf(src, v));
    } else {
      kind_ = Kind::Rgb;
    }
  }

  uint32_t operator()(uint32_t v) {
    switch (kind_) {
      case Kind::Same: return v;
      case Kind::Lut: return lut_[v];
      case Kind::ToMono: return v == c_.sourceBackground ? 1u : 0u;
      case Kind::Rgb: {
        auto it = cache_.find(v);
        if (it != cache_.end()) return it->second;
        if (cache_.size() > 65536) cache_.clear();
        COLORREF c = COLORREF(v >> 16 & 0xFF) | (v & 0xFF00) | COLORREF(v & 0xFF) << 16;
        return cache_[v] = toDevice(c);
      }
    }
    return v;
  }
  bool identity() const { return kind_ == Kind::Same; }

 private:
  enum class Kind { Same, Lut, ToMono, Rgb };
  COLORREF colorOf(const Surface& src, uint32_t v) const {
    if (!src.hasTable() && c_.sourceColor) return c_.sourceColor(v);
    return toColorref(src.colorOf(v));
  }
  uint32_t toDevice(COLORREF c) const { return (c_.toDevice ? c_.toDevice(c) : packRgb(c)) & dstMask_; }

  const BlitColors& c_;
  uint32_t dstMask_;
  Kind kind_ = Kind::Same;
  std::vector<uint32_t> lut_;
  std::unordered_map<uint32_t, uint32_t> cache_;
};

// Which source pixels feed each destination pixel along one axis: first is
// the source coordinate (or -1 when the destination pixel has no source),
// count how many are combined.
struct AxisMap {
  std::vector<int> first;
  std::vector<int> count;
};

// Destination pixels from..to-1 (counted from the destination's start) of
// an axis of n destination pixels fed by ns source pixels starting at s0.
AxisMap mapAxis(int from, int to, int64_t n, int64_t ns, int s0, bool mirror, bool combine, int srcLimit) {
  AxisMap m;
  m.first.resize(size_t(to - from));
  m.count.resize(size_t(to - from));
  for (int i = from; i < to; ++i) {
    int64_t j0 = int64_t(i) * ns / n, j1 = (int64_t(i) + 1) * ns / n;
    if (j1 <= j0 || !combine) j1 = j0 + 1;
    int64_t a = mirror ? ns - j1 : j0, b = mirror ? ns - j0 : j1;  // source offsets a..b-1
    a += s0;
    b += s0;
    a = std::max<int64_t>(a, 0);
    b = std::min<int64_t>(b, srcLimit);
    size_t k = size_t(i - from);
    if (a >= b) {
      m.first[k] = -1;
      m.count[k] = 0;
    } else {
      // Without combining a mirrored pixel takes the source pixel nearest its
      // own start, as the unmirrored one does.
      m.first[k] = int(a);
      m.count[k] = int(b - a);
      if (!combine && mirror) m.first[k] = int(b - 1), m.count[k] = 1;
    }
  }
  return m;
}

// A copy of part of a surface, for blits whose source and destination share
// pixels.
std::optional<Surface> copyArea(const Surface& src, const Rect& area) {
  std::optional<Surface> c = Surface::create(area.width(), area.height(), src.bpp());
  if (!c) return std::nullopt;
  std::vector<uint32_t> row(size_t(area.width()));
  for (int y = 0; y < area.height(); ++y) {
    src.readRow(area.left, area.top + y, area.width(), row.data());
    c->writeRow(0, y, area.width(), row.data());
  }
  if (src.hasTable()) {
    std::vector<Rgb> t(size_t(src.tableSize()));
    for (int i = 0; i < src.tableSize(); ++i) t[size_t(i)] = src.tableEntry(i);
    c->setTable(std::move(t));
  }
  return c;
}

}  // namespace

void Rasterizer::patBlt(int x, int y, int w, int h, uint32_t rop) {
  uint8_t idx = rop3Index(rop);
  bool useP = rop3UsesPattern(idx), useD = rop3UsesDest(idx);
  if (useP && st_.brush.isHollow()) return;
  Rect d = Rect{x, y, int(int64_t(x) + w), int(int64_t(y) + h)}.normalized().intersected(clipBox_);
  const uint32_t mask = surface_.valueMask();
  for (int yy = d.top; yy < d.bottom; ++yy)
    forSpans(yy, d.left, d.right, [&](int a, int b) {
      uint32_t pat[kChunk], dst[kChunk] = {};
      for (int xx = a; xx < b; xx += kChunk) {
        int n = std::min(kChunk, b - xx);
        if (useP) st_.brush.row(xx, yy, n, st_.brushOrg, pat);
        if (useD) surface_.readRow(xx, yy, n, dst);
        applyRop3(idx, useP ? pat : nullptr, nullptr, dst, size_t(n), mask);
        surface_.writeRow(xx, yy, n, dst);
      }
    });
}

void Rasterizer::bitBlt(int x, int y, int w, int h, const Surface& src, int xs, int ys, uint32_t rop,
                        const BlitColors& colors) {
  stretchBlt(x, y, w, h, src, xs, ys, w, h, rop, colors);
}

void Rasterizer::stretchBlt(int x, int y, int w, int h, const Surface& src, int xs, int ys, int ws, int hs,
                            uint32_t rop, const BlitColors& colors) {
  uint8_t idx = rop3Index(rop);
  if (!rop3UsesSource(idx)) return patBlt(x, y, w, h, rop);
  bool useP = rop3UsesPattern(idx), useD = rop3UsesDest(idx);
  if (w == 0 || h == 0 || ws == 0 || hs == 0) return;
  if (useP && st_.brush.isHollow()) return;

  Rect dst = Rect{x, y, int(int64_t(x) + w), int(int64_t(y) + h)}.normalized();
  Rect srcRect = Rect{xs, ys, int(int64_t(xs) + ws), int(int64_t(ys) + hs)}.normalized();
  Rect vis = dst.intersected(clipBox_);
  if (vis.empty()) return;

  if (src.sharesMemoryWith(surface_)) {
    Rect area = srcRect.intersected(src.bounds());
    if (area.empty()) return;
    std::optional<Surface> copy = copyArea(src, area);
    if (!copy) return;
    int nxs = xs - area.left, nys = ys - area.top;
    return stretchBlt(x, y, w, h, *copy, nxs, nys, ws, hs, rop, colors);
  }

  const int W = dst.width(), H = dst.height(), WS = srcRect.width(), HS = srcRect.height();
  const bool mirrorX = (w < 0) != (ws < 0), mirrorY = (h < 0) != (hs < 0);
  const uint32_t mask = surface_.valueMask();
  Converter convert(src, surface_, colors);

  // The plain copy: row by row with memmove.
  if (idx == 0xCC && convert.identity() && W == WS && H == HS && !mirrorX && !mirrorY && src.bpp() >= 8) {
    const size_t bytes = size_t(src.bpp() / 8);
    for (int yy = vis.top; yy < vis.bottom; ++yy) {
      int sy = srcRect.top + (yy - dst.top);
      if (sy < 0 || sy >= src.height()) continue;
      forSpans(yy, vis.left, vis.right, [&](int a, int b) {
        int sa = srcRect.left + (a - dst.left), sb = sa + (b - a);
        int ca = std::max(sa, 0), cb = std::min(sb, src.width());
        if (ca >= cb) return;
        std::memmove(surface_.row(yy) + size_t(a + (ca - sa)) * bytes, src.row(sy) + size_t(ca) * bytes,
                     size_t(cb - ca) * bytes);
      });
    }
    return;
  }

  const int mode = st_.stretchMode;
  const bool combine = mode == BLACKONWHITE || mode == WHITEONBLACK;
  const bool useAnd = mode == BLACKONWHITE;
  AxisMap cols = mapAxis(vis.left - dst.left, vis.right - dst.left, W, WS, srcRect.left, mirrorX, combine, src.width());
  AxisMap rows = mapAxis(vis.top - dst.top, vis.bottom - dst.top, H, HS, srcRect.top, mirrorY, combine, src.height());

  int cmin = INT32_MAX, cmax = INT32_MIN;
  for (size_t i = 0; i < cols.first.size(); ++i)
    if (cols.first[i] >= 0) {
      cmin = std::min(cmin, cols.first[i]);
      cmax = std::max(cmax, cols.first[i] + cols.count[i]);
    }
  if (cmin >= cmax) return;
  std::vector<uint32_t> acc(size_t(cmax - cmin)), line(size_t(cmax - cmin));

  int lastRow = -1, lastCount = 0;
  for (int yy = vis.top; yy < vis.bottom; ++yy) {
    size_t ri = size_t(yy - vis.top);
    int sr = rows.first[ri];
    if (sr < 0) continue;
    if (sr != lastRow || rows.count[ri] != lastCount) {
      src.readRow(cmin, sr, cmax - cmin, acc.data());
      for (int k = 1; k < rows.count[ri]; ++k) {
        src.readRow(cmin, sr + k, cmax - cmin, line.data());
        for (size_t i = 0; i < acc.size(); ++i) acc[i] = useAnd ? acc[i] & line[i] : acc[i] | line[i];
      }
      lastRow = sr;
      lastCount = rows.count[ri];
    }
    forSpans(yy, vis.left, vis.right, [&](int a, int b) {
      uint32_t s[kChunk], pat[kChunk], d[kChunk] = {};
      uint8_t have[kChunk];
      for (int xx = a; xx < b; xx += kChunk) {
        int n = std::min(kChunk, b - xx);
        bool all = true;
        for (int i = 0; i < n; ++i) {
          size_t ci = size_t(xx + i - vis.left);
          int c = cols.first[ci];
          have[i] = c >= 0;
          if (c < 0) {
            all = false;
            s[i] = 0;
            continue;
          }
          uint32_t v = acc[size_t(c - cmin)];
          for (int k = 1; k < cols.count[ci]; ++k)
            v = useAnd ? v & acc[size_t(c - cmin + k)] : v | acc[size_t(c - cmin + k)];
          s[i] = convert(v);
        }
        if (useP) st_.brush.row(xx, yy, n, st_.brushOrg, pat);
        if (useD || !all) surface_.readRow(xx, yy, n, d);
        uint32_t out[kChunk];
        std::memcpy(out, d, sizeof(uint32_t) * size_t(n));
        applyRop3(idx, useP ? pat : nullptr, s, out, size_t(n), mask);
        if (!all)
          for (int i = 0; i < n; ++i)
            if (!have[i]) out[i] = d[i];
        surface_.writeRow(xx, yy, n, out);
      }
    });
  }
}

}  // namespace w16::gdi
