// PatBlt, BitBlt and StretchBlt. The source is read in its own values,
// shrunk by the stretch mode, then converted to destination values and
// combined with the pattern and the destination by the ROP3.
#include "gdi/raster.h"

#include "gdi/byte_lookup.h"
#include "gdi/rop.h"

#include <algorithm>
#include <array>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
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
    if (src.sameFormat(dst) && !c.translateSameFormat) {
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
  // The two destination values of a one-bit source, when that is what the
  // conversion is.
  bool twoValues(uint32_t& zero, uint32_t& one) const {
    if (kind_ != Kind::Lut || lut_.size() != 2) return false;
    zero = lut_[0];
    one = lut_[1];
    return true;
  }
  // The table that turns each source byte into the destination's, when the
  // conversion is one.
  const uint32_t* byteTable() const { return kind_ == Kind::Lut && lut_.size() == 256 ? lut_.data() : nullptr; }

  void convertRow(uint32_t* v, size_t n) {
    switch (kind_) {
      case Kind::Same: return;
      case Kind::Lut: {
        const uint32_t* lut = lut_.data();
        const uint32_t last = uint32_t(lut_.size() - 1);
        if (last == 1) {
          // One-bit values: a select, which vectorises, instead of a load.
          const uint32_t zero = lut[0], one = lut[1];
          for (size_t i = 0; i < n; ++i) v[i] = (v[i] & 1u) ? one : zero;
          return;
        }
        for (size_t i = 0; i < n; ++i) v[i] = lut[v[i] & last];
        return;
      }
      case Kind::ToMono:
        for (size_t i = 0; i < n; ++i) v[i] = v[i] == c_.sourceBackground ? 1u : 0u;
        return;
      case Kind::Rgb:
        for (size_t i = 0; i < n; ++i) v[i] = (*this)(v[i]);
        return;
    }
  }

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

// Combining the 8-bit source pixels that feed each destination column when
// shrinking: AND (BLACKONWHITE) or OR (WHITEONBLACK) over a block of source
// rows. A column whose value has reached 0 under AND (0xFF under OR) can
// change no more, so it reads no further rows; while many columns are still
// open, whole rows are combined a word at a time and each column is
// reduced once at the end. Both orders give the same bits, since AND and OR
// care neither about order nor about a byte taken twice.
class ByteCombiner {
 public:
  ByteCombiner(const AxisMap& cols, bool useAnd, int cmin, int cmax)
      : cols_(cols), and_(useAnd), cmin_(cmin), cmax_(cmax) {
    for (size_t i = 0; i < cols.first.size(); ++i)
      (cols.first[i] >= 0 ? columns_ : gaps_).push_back(uint32_t(i));
  }

  // out[i] for every visible column i over source rows sr..sr+rc-1; 0 for
  // a column without a source.
  void run(const Surface& src, int sr, int rc, uint32_t* out) {
    for (uint32_t i : gaps_) out[i] = 0;
    if (and_)
      run<And>(src, sr, rc, out);
    else
      run<Or>(src, sr, rc, out);
  }

 public:
  struct And {
    static constexpr uint8_t kDone = 0;
    template <class T>
    static T op(T a, T b) {
      return a & b;
    }
  };
  struct Or {
    static constexpr uint8_t kDone = 0xFF;
    template <class T>
    static T op(T a, T b) {
      return a | b;
    }
  };

 private:
  // Fewer open columns than one in this many: follow them one by one.
  static constexpr size_t kDense = 8;

  template <class Op>
  void run(const Surface& src, int sr, int rc, uint32_t* out) {
    const int* first = cols_.first.data();
    const int* count = cols_.count.data();
    const uint8_t* r = src.row(sr);
    // Every column is written to the open list, which only grows past it
    // while the column stays open.
    live_.resize(columns_.size());
    uint32_t* open = live_.data();
    size_t m = 0;
    for (uint32_t i : columns_) {
      const uint8_t v = reduce<Op>(r + first[i], count[i]);
      out[i] = v;
      open[m] = i;
      m += v != Op::kDone;
    }
    live_.resize(m);
    int k = 1;
    for (; k < rc && !live_.empty() && live_.size() * kDense < columns_.size(); ++k) {
      r = src.row(sr + k);
      size_t m = 0;
      for (uint32_t i : live_) {
        uint8_t v = Op::op(uint8_t(out[i]), reduce<Op>(r + first[i], count[i]));
        out[i] = v;
        if (v != Op::kDone) live_[m++] = i;
      }
      live_.resize(m);
    }
    if (k >= rc || live_.empty()) return;
    const size_t n = size_t(cmax_ - cmin_);
    acc_.resize(n);
    std::memcpy(acc_.data(), src.row(sr + k) + cmin_, n);
    for (++k; k < rc; ++k) combineRow<Op>(acc_.data(), src.row(sr + k) + cmin_, n);
    for (uint32_t i : live_)
      out[i] = Op::op(uint8_t(out[i]), reduce<Op>(acc_.data() + (first[i] - cmin_), count[i]));
  }

  static uint64_t load8(const uint8_t* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
  }
  static uint32_t load4(const uint8_t* p) {
    uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
  }
  // The four bytes of w combined into one.
  template <class Op>
  static uint8_t fold(uint32_t w) {
    w = Op::op(w, w >> 16);
    return uint8_t(Op::op(w, w >> 8));
  }
  template <class Op>
  static uint32_t fold64(uint64_t w) {
    return uint32_t(Op::op(w, w >> 32));
  }
  // The n >= 1 bytes at p combined into one. The last word may overlap the
  // one before it.
  template <class Op>
  static uint8_t reduce(const uint8_t* p, int n) {
    if (n >= 8) {
      // Most columns settle within their first eight bytes; the rest of
      // them is then not read.
      uint8_t v = fold<Op>(fold64<Op>(load8(p)));
      for (int j = 8; j < n && v != Op::kDone; j += 8)
        v = Op::op(v, fold<Op>(fold64<Op>(load8(p + std::min(j, n - 8)))));
      return v;
    }
    if (n >= 4) return fold<Op>(Op::op(load4(p), load4(p + n - 4)));
    uint8_t v = p[0];
    for (int j = 1; j < n; ++j) v = Op::op(v, p[j]);
    return v;
  }

 public:
  // Row into acc, a word at a time; the one-bit path combines its packed
  // rows with it too.
  template <class Op>
  static void combineRow(uint8_t* acc, const uint8_t* row, size_t n) {
    size_t j = 0;
#if defined(__SSE2__)
    for (; j + 16 <= n; j += 16) {
      __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(acc + j));
      __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + j));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(acc + j),
                       Op::kDone ? _mm_or_si128(a, b) : _mm_and_si128(a, b));
    }
#endif
    for (; j + 8 <= n; j += 8) {
      uint64_t a = Op::op(load8(acc + j), load8(row + j));
      std::memcpy(acc + j, &a, 8);
    }
    for (; j < n; ++j) acc[j] = Op::op(acc[j], row[j]);
  }

 private:
  const AxisMap& cols_;
  const bool and_;
  const int cmin_, cmax_;
  std::vector<uint32_t> columns_;  // the visible columns that have a source
  std::vector<uint32_t> gaps_;     // and those that have none
  std::vector<uint32_t> live_;     // those whose value can still change
  std::vector<uint8_t> acc_;
};

// Rows of bytes (or of packed bits: AND and OR act on each bit alone)
// combined into acc under the stretch mode's operation.
void combineBytes(uint8_t* acc, const uint8_t* row, size_t n, bool useAnd) {
  if (useAnd)
    ByteCombiner::combineRow<ByteCombiner::And>(acc, row, n);
  else
    ByteCombiner::combineRow<ByteCombiner::Or>(acc, row, n);
}

// Where a destination column's run of one-bit source pixels lies in the
// packed row that starts at byte b0: the eight bytes at offset, read as a
// big-endian word, shifted right by shift and masked, are the run's bits.
// A mask of 0: the run is too long for one word (or there is none).
struct BitRun {
  uint32_t offset = 0;
  uint32_t shift = 0;
  uint64_t mask = 0;
};

std::vector<BitRun> mapBitRuns(const AxisMap& cols, int b0) {
  std::vector<BitRun> runs(cols.first.size());
  for (size_t i = 0; i < runs.size(); ++i) {
    const int c = cols.first[i], n = cols.count[i];
    // A run starting at bit 7 of its byte still fits when it is 57 long.
    if (c < 0 || n < 1 || n > 57) continue;
    runs[i].offset = uint32_t((c >> 3) - b0);
    runs[i].shift = uint32_t(64 - (c & 7) - n);
    runs[i].mask = n == 64 ? ~uint64_t(0) : (uint64_t(1) << n) - 1;
  }
  return runs;
}

// The eight bits that start sh bits into the byte at p (p[1] is read too).
unsigned eightBitsAt(const uint8_t* p, int sh) {
  return ((unsigned(p[0]) << 8 | p[1]) >> (8 - sh)) & 0xFFu;
}

uint64_t loadBigEndian64(const uint8_t* p) {
  uint64_t w;
  std::memcpy(&w, p, 8);
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  w = __builtin_bswap64(w);
#endif
  return w;
}

// The common source-and-destination operations straight on 8-bit pixels;
// false for the others.
bool combine8(uint8_t idx, uint8_t* d, const uint32_t* s, size_t n) {
  switch (idx) {
    case 0x88: for (size_t i = 0; i < n; ++i) d[i] = uint8_t(d[i] & s[i]); return true;   // SRCAND
    case 0xEE: for (size_t i = 0; i < n; ++i) d[i] = uint8_t(d[i] | s[i]); return true;   // SRCPAINT
    case 0x66: for (size_t i = 0; i < n; ++i) d[i] = uint8_t(d[i] ^ s[i]); return true;   // SRCINVERT
    default: return false;
  }
}

// The common source-and-destination operations on rows of 8-bit pixels,
// eight at a time; idx is one of those that bytesOp accepts.
template <class Op>
void combineByteRow(uint8_t* d, const uint8_t* s, size_t n, Op op) {
  size_t j = 0;
  for (; j + 8 <= n; j += 8) {
    uint64_t a, b;
    std::memcpy(&a, d + j, 8);
    std::memcpy(&b, s + j, 8);
    a = op(a, b);
    std::memcpy(d + j, &a, 8);
  }
  for (; j < n; ++j) d[j] = uint8_t(op(d[j], s[j]));
}

bool bytesOp(uint8_t idx) { return idx == 0xCC || idx == 0x88 || idx == 0xEE || idx == 0x66; }

void applyBytes(uint8_t idx, uint8_t* d, const uint8_t* s, size_t n) {
  switch (idx) {
    case 0xCC: std::memmove(d, s, n); return;
    case 0x88: combineByteRow(d, s, n, [](auto a, auto b) { return a & b; }); return;
    case 0xEE: combineByteRow(d, s, n, [](auto a, auto b) { return a | b; }); return;
    case 0x66: combineByteRow(d, s, n, [](auto a, auto b) { return a ^ b; }); return;
    default: return;
  }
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

  // Palette indices one to one onto 8-bit pixels: each byte through the
  // table, straight from row to row.
  const uint32_t* table = convert.byteTable();
  if (idx == 0xCC && table && src.bpp() == 8 && surface_.bpp() == 8 && W == WS && H == HS &&
      !mirrorX && !mirrorY) {
    uint8_t byteTable[256];
    for (int v = 0; v < 256; ++v) byteTable[v] = uint8_t(table[v] & mask);
    const ByteLookup lookUp(byteTable);
    for (int yy = vis.top; yy < vis.bottom; ++yy) {
      int sy = srcRect.top + (yy - dst.top);
      if (sy < 0 || sy >= src.height()) continue;
      const uint8_t* from = src.row(sy);
      uint8_t* to = surface_.row(yy);
      forSpans(yy, vis.left, vis.right, [&](int a, int b) {
        int sa = srcRect.left + (a - dst.left), sb = sa + (b - a);
        int ca = std::max(sa, 0), cb = std::min(sb, src.width());
        if (ca < cb) lookUp(from + ca, to + (a + (ca - sa)), size_t(cb - ca));
      });
    }
    return;
  }

  const int mode = st_.stretchMode;
  const bool combine = mode == BLACKONWHITE || mode == WHITEONBLACK;
  const bool useAnd = mode == BLACKONWHITE;
  const int vw = vis.width();
  AxisMap cols = mapAxis(vis.left - dst.left, vis.right - dst.left, W, WS, srcRect.left, mirrorX, combine, src.width());
  AxisMap rows = mapAxis(vis.top - dst.top, vis.bottom - dst.top, H, HS, srcRect.top, mirrorY, combine, src.height());

  int cmin = INT32_MAX, cmax = INT32_MIN;
  bool singleCols = true;
  for (size_t i = 0; i < cols.first.size(); ++i)
    if (cols.first[i] >= 0) {
      cmin = std::min(cmin, cols.first[i]);
      cmax = std::max(cmax, cols.first[i] + cols.count[i]);
      singleCols = singleCols && cols.count[i] == 1;
    }
  if (cmin >= cmax) return;
  // Columns one to one (no horizontal stretch): a row reads straight in.
  const bool straight = W == WS && !mirrorX;
  // Source values over cmin..cmax-1 of the rows in play, when rows or
  // columns are combined or read in a run.
  std::vector<uint32_t> acc, line;
  std::optional<ByteCombiner> bytes;
  // The converted source of the current destination row, one per visible
  // column, and whether that column has a source pixel.
  std::vector<uint32_t> srow(static_cast<size_t>(vw));
  std::vector<uint8_t> have(static_cast<size_t>(vw));
  bool haveAll = true;
  size_t firstHave = size_t(vw), lastHave = 0;
  for (int i = 0; i < vw; ++i) {
    have[size_t(i)] = cols.first[size_t(i)] >= 0;
    haveAll = haveAll && have[size_t(i)];
    if (have[size_t(i)]) {
      firstHave = std::min(firstHave, size_t(i));
      lastHave = size_t(i) + 1;
    }
  }

  std::vector<uint8_t> packed;
  std::vector<BitRun> bitRuns;
  // A one-bit source onto 8-bit pixels under a copy, AND, OR or XOR (the
  // overlay planes): each destination row is made as device bytes straight
  // from the source bits and laid on the destination a word at a time,
  // without the general path's per-pixel values.
  uint32_t zeroValue = 0, oneValue = 0;
  const bool bitsToBytes = src.bpp() == 1 && surface_.bpp() == 8 && haveAll && bytesOp(idx) &&
                           convert.twoValues(zeroValue, oneValue);
  const uint8_t zeroByte = uint8_t(zeroValue), flipByte = uint8_t(zeroValue ^ oneValue);
  // A source bit (0 or 1) as its device byte, without a branch.
  auto deviceByte = [zeroByte, flipByte](unsigned bit) { return uint8_t(zeroByte ^ (flipByte & -bit)); };
  // The destination row as device bytes, with room for a whole last group
  // of eight.
  std::vector<uint8_t> brow;
  // Each source byte as the eight device bytes of its pixels, for rows read
  // one to one.
  std::vector<std::array<uint8_t, 8>> spread;
  // Each column's byte and bit in a source row, for enlarged rows.
  std::vector<uint32_t> colByte;
  std::vector<uint8_t> colShift;
  // Room past the row for a whole last store of every kind below.
  if (bitsToBytes) brow.assign(size_t(vw) + 40, 0);
  // An enlargement by a whole factor of at most 8 across (zoom 2, 4, 8):
  // each source pixel is one 8-byte store of its device byte, the next one
  // `widen` bytes on; the first source pixel shows in the first `lead` columns.
  int widen = 0, lead = 0, widenFrom = 0;
  if (bitsToBytes && singleCols && !mirrorX && W > WS && W % WS == 0 && W / WS <= 8) {
    const int f = W / WS, from = vis.left - dst.left;
    widenFrom = cols.first[0];
    lead = f - from % f;
    bool even = true;
    for (int i = 0; even && i < vw; ++i) even = cols.first[size_t(i)] == widenFrom + (i + from % f) / f;
    if (even) widen = f;
  }
  // By 2 or 4, eight source pixels at a time: each source byte as its
  // 8 * widen device bytes.
  std::vector<uint8_t> widenTable;
  if (widen == 2 || widen == 4) {
    widenTable.resize(size_t(256) * 8 * size_t(widen));
    for (int b = 0; b < 256; ++b)
      for (int k = 0; k < 8 * widen; ++k)
        widenTable[size_t(b) * 8 * size_t(widen) + size_t(k)] =
            deviceByte((b >> (7 - k / widen)) & 1u);
  }
  // A shrink by 2, 4 or 8 across, each column of its own run of source bits
  // side by side (the overlay planes at zoom 1/2, 1/4 and 1/8): each eight
  // bits of the combined row give 8 / runBits device bytes from one table.
  int runBits = 0;
  std::vector<std::array<uint8_t, 4>> runTable;
  if (bitsToBytes && combine && !mirrorX) {
    const int n = cols.count[0];
    bool even = n == 2 || n == 4 || n == 8;
    for (int i = 0; even && i < vw; ++i)
      even = cols.count[size_t(i)] == n && cols.first[size_t(i)] == cmin + n * i;
    if (even) {
      runBits = n;
      runTable.resize(256);
      const unsigned full = (1u << n) - 1;
      for (unsigned b = 0; b < 256; ++b)
        for (int j = 0; j < 8 / n; ++j) {
          const unsigned run = (b >> (8 - n * (j + 1))) & full;
          const bool on = useAnd ? run == full : run != 0;
          runTable[b][size_t(j)] = deviceByte(on ? 1u : 0u);
        }
    }
  }
  // The columns of the combined source row into the converted row.
  auto combineColumns = [&] {
    for (int i = 0; i < vw; ++i) {
      int c = cols.first[size_t(i)];
      if (c < 0) {
        srow[size_t(i)] = 0;
        continue;
      }
      uint32_t v = acc[size_t(c - cmin)];
      for (int k = 1; k < cols.count[size_t(i)]; ++k)
        v = useAnd ? v & acc[size_t(c - cmin + k)] : v | acc[size_t(c - cmin + k)];
      srow[size_t(i)] = v;
    }
  };
  int lastRow = -1, lastCount = 0;
  for (int yy = vis.top; yy < vis.bottom; ++yy) {
    size_t ri = size_t(yy - vis.top);
    int sr = rows.first[ri];
    if (sr < 0) continue;
    // Rows repeat when enlarging: convert each source row once.
    if (sr != lastRow || rows.count[ri] != lastCount) {
      lastRow = sr;
      lastCount = rows.count[ri];
      bool bytesMade = bitsToBytes;
      if (bitsToBytes && rows.count[ri] == 1 && straight) {
        // Columns one to one: the row's bits from cmin on, eight at a time,
        // each group of eight through the spread table.
        if (spread.empty()) {
          spread.resize(256);
          for (int b = 0; b < 256; ++b)
            for (int k = 0; k < 8; ++k)
              spread[size_t(b)][size_t(k)] = deviceByte((b >> (7 - k)) & 1u);
        }
        const int b0 = cmin >> 3, nb = ((cmax + 7) >> 3) - b0, sh = cmin & 7;
        packed.assign(size_t(nb) + 2, 0);
        std::memcpy(packed.data(), src.row(sr) + b0, size_t(nb));
        const uint8_t* p = packed.data();
        uint8_t* out = brow.data();
        for (int g = 0; g < vw; g += 8, ++p, out += 8) {
          const unsigned byte = eightBitsAt(p, sh);
          std::memcpy(out, spread[byte].data(), 8);
        }
      } else if (bitsToBytes && rows.count[ri] == 1 && widen) {
        const uint8_t* r = src.row(sr);
        uint8_t* out = brow.data();
        uint8_t* const end = out + vw;
        int step = lead, c = widenFrom;
        for (; out < end && (c == widenFrom || widenTable.empty()); ++c, out += step, step = widen) {
          const uint8_t v = deviceByte((r[c >> 3] >> (7 - (c & 7))) & 1u);
          const uint64_t word = uint64_t(v) * 0x0101010101010101u;
          std::memcpy(out, &word, 8);
        }
        if (out < end) {
          // The rest from source pixel c on, a byte of them at a time, read
          // from a copy padded past the pixels in play.
          const int left = int((end - out + widen - 1) / widen);
          const int b0 = c >> 3, nb = ((c + left - 1) >> 3) - b0 + 1, sh = c & 7;
          packed.assign(size_t(nb) + 2, 0);
          std::memcpy(packed.data(), r + b0, size_t(nb));
          const size_t span = size_t(8 * widen);
          for (const uint8_t* p = packed.data(); out < end; ++p, out += span) {
            const unsigned byte = eightBitsAt(p, sh);
            std::memcpy(out, widenTable.data() + byte * span, span);
          }
        }
      } else if (bitsToBytes && rows.count[ri] == 1 && singleCols) {
        // Enlarged: each column's bit from where it lies in the row.
        if (colByte.empty()) {
          colByte.resize(size_t(vw));
          colShift.resize(size_t(vw));
          for (int i = 0; i < vw; ++i) {
            colByte[size_t(i)] = uint32_t(cols.first[size_t(i)] >> 3);
            colShift[size_t(i)] = uint8_t(7 - (cols.first[size_t(i)] & 7));
          }
        }
        const uint8_t* r = src.row(sr);
        for (int i = 0; i < vw; ++i)
          brow[size_t(i)] = deviceByte((r[colByte[size_t(i)]] >> colShift[size_t(i)]) & 1u);
      } else if (rows.count[ri] == 1 && straight) {
        // One source pixel per destination pixel: the run reads in as it is.
        src.readRow(cmin, sr, cmax - cmin, srow.data() + firstHave);
      } else if (rows.count[ri] == 1 && singleCols) {
        // Gather the columns from the row as it stands.
        for (int i = 0; i < vw; ++i) srow[size_t(i)] = have[size_t(i)] ? src.pixel(cols.first[size_t(i)], sr) : 0;
      } else if (src.bpp() == 8) {
        if (!bytes) bytes.emplace(cols, useAnd, cmin, cmax);
        bytes->run(src, sr, rows.count[ri], srow.data());
      } else if (src.bpp() == 1) {
        // One-bit rows combine eight pixels a byte before they are unpacked;
        // AND and OR of the bits are those of the values.
        const int b0 = cmin >> 3, b1 = (cmax + 7) >> 3;
        const size_t nb = size_t(b1 - b0);
        // Eight bytes past the row, so that any column's run is one load.
        packed.assign(nb + 8, 0);
        std::memcpy(packed.data(), src.row(sr) + b0, nb);
        for (int k = 1; k < rows.count[ri]; ++k) combineBytes(packed.data(), src.row(sr + k) + b0, nb, useAnd);
        if (runBits) {
          // Groups of eight bits from cmin on, as in a row read one to one.
          const int sh = cmin & 7, per = 8 / runBits;
          const uint8_t* p = packed.data();
          uint8_t* out = brow.data();
          for (int i = 0; i < vw; i += per, ++p, out += per) {
            const unsigned byte = eightBitsAt(p, sh);
            std::memcpy(out, runTable[byte].data(), 4);
          }
        } else {
          bytesMade = false;
          if (bitRuns.empty()) bitRuns = mapBitRuns(cols, b0);
          const uint64_t flipBits = useAnd ? ~uint64_t(0) : 0;
          const uint32_t flipAnswer = useAnd ? 1u : 0u;
          // Each destination column from its run of source bits.
          for (int i = 0; i < vw; ++i) {
            const int c = cols.first[size_t(i)];
            if (c < 0) {
              srow[size_t(i)] = 0;
              continue;
            }
            const BitRun& run = bitRuns[size_t(i)];
            if (run.mask) {
              // Under AND the run is 1 when none of its bits is clear: the
              // bits are flipped and the answer with them.
              const uint64_t v = ((loadBigEndian64(packed.data() + run.offset) ^ flipBits) >> run.shift) & run.mask;
              srow[size_t(i)] = uint32_t(v != 0) ^ flipAnswer;
              continue;
            }
            uint32_t v = useAnd ? 1u : 0u;
            for (int k = 0; k < cols.count[size_t(i)]; ++k) {
              const int cc = c + k;
              const uint32_t bit = (packed[size_t((cc >> 3) - b0)] >> (7 - (cc & 7))) & 1u;
              v = useAnd ? v & bit : v | bit;
            }
            srow[size_t(i)] = v;
          }
        }
      } else {
        bytesMade = false;
        acc.resize(size_t(cmax - cmin));
        src.readRow(cmin, sr, cmax - cmin, acc.data());
        if (rows.count[ri] > 1) {
          line.resize(acc.size());
          for (int k = 1; k < rows.count[ri]; ++k) {
            src.readRow(cmin, sr + k, cmax - cmin, line.data());
            if (useAnd)
              for (size_t i = 0; i < acc.size(); ++i) acc[i] &= line[i];
            else
              for (size_t i = 0; i < acc.size(); ++i) acc[i] |= line[i];
          }
        }
        combineColumns();
      }
      if (bitsToBytes && !bytesMade) {
        for (int i = 0; i < vw; ++i) brow[size_t(i)] = deviceByte(srow[size_t(i)] & 1u);
      } else if (!bitsToBytes) {
        convert.convertRow(srow.data() + firstHave, lastHave - firstHave);
      }
    }
    if (bitsToBytes) {
      forSpans(yy, vis.left, vis.right, [&](int a, int b) {
        applyBytes(idx, surface_.row(yy) + a, brow.data() + (a - vis.left), size_t(b - a));
      });
      continue;
    }
    forSpans(yy, vis.left, vis.right, [&](int a, int b) {
      uint32_t pat[kChunk], out[kChunk];
      for (int xx = a; xx < b; xx += kChunk) {
        int n = std::min(kChunk, b - xx);
        size_t off = size_t(xx - vis.left);
        const uint32_t* sv = srow.data() + off;
        if (idx == 0xCC && haveAll) {
          surface_.writeRow(xx, yy, n, sv);
          continue;
        }
        if (haveAll && surface_.bpp() == 8 && combine8(idx, surface_.row(yy) + xx, sv, size_t(n))) continue;
        if (useP) st_.brush.row(xx, yy, n, st_.brushOrg, pat);
        if (useD || !haveAll)
          surface_.readRow(xx, yy, n, out);
        else
          std::fill_n(out, n, 0u);
        applyRop3(idx, useP ? pat : nullptr, sv, out, size_t(n), mask);
        if (!haveAll)
          for (int i = 0; i < n; ++i)
            if (!have[off + size_t(i)]) out[i] = surface_.pixel(xx + i, yy);
        surface_.writeRow(xx, yy, n, out);
      }
    });
  }
}

}  // namespace w16::gdi
