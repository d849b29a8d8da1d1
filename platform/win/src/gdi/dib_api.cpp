// The exported DIB calls. Every DIB is checked before use: its header by the
// one DIB parser, and, when the header, table or bits lie in a global block,
// against what that block holds, so a header that claims more is refused.
#include "gdi/color_table.h"
#include "gdi/dc.h"
#include "gdi/dib_header.h"
#include "gdi/gdi_api_guard.h"
#include "gdi/gdi_api_util.h"
#include "gdi/screen.h"
#include "kernel/memory_table.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <unordered_map>
#include <vector>

namespace w16::gdi {
namespace {

// The bytes from p to the end of the global block it lies in; nullopt when
// it lies in none (the caller's own memory, which has to be trusted).
std::optional<size_t> BlockRoom(const void* p) {
  if (!p) return std::nullopt;
  WORD h = LOWORD(GlobalHandle(p));
  MemoryBlock* b = KernelMemory::Instance().Block(h, MemoryKind::Global);
  if (!b || !b->data()) return std::nullopt;
  auto* base = reinterpret_cast<const uint8_t*>(b->data());
  auto* at = static_cast<const uint8_t*>(p);
  if (at < base || at >= base + b->size()) return std::nullopt;
  return size_t(base + b->size() - at);
}

constexpr uint32_t kLongestHeader = 1024;

struct DibIn {
  DibHeader h;
  std::span<const uint8_t> table;
  const uint8_t* bits = nullptr;
};

// The header and table at `info`, and `rows` rows of bits at `bits`.
std::optional<DibIn> ReadDib(const void* info, const void* bits, UINT usage, uint64_t rows) {
  if (!info) return std::nullopt;
  auto* p = static_cast<const uint8_t*>(info);
  std::optional<size_t> room = BlockRoom(info);
  size_t known;
  if (room) {
    known = *room;
  } else {
    uint32_t size =
        uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    // Memory of the caller's own has no size to check against; no header
    // is longer than this, so a wild size is refused rather than followed.
    if (size > kLongestHeader) return std::nullopt;
    known = size == 12 ? 12 : std::max<uint32_t>(size, 40);
  }
  std::optional<DibHeader> h = ParseDibHeader(std::span<const uint8_t>(p, known), usage);
  if (!h) return std::nullopt;
  if (room && h->HeaderAndTableBytes() > *room) return std::nullopt;
  DibIn d;
  d.h = *h;
  d.table = std::span<const uint8_t>(p + h->headerSize, size_t(h->tableBytes));
  d.bits = static_cast<const uint8_t*>(bits);
  if (rows > 0) {
    if (!bits) return std::nullopt;
    std::optional<size_t> bitsRoom = BlockRoom(bits);
    if (bitsRoom && rows * h->stride > *bitsRoom) return std::nullopt;
  }
  return d;
}

uint32_t DibValue(const DibHeader& h, const uint8_t* row, int x) {
  switch (h.bitCount) {
    case 1:
      return (row[x >> 3] >> (7 - (x & 7))) & 1u;
    case 4:
      return (x & 1) ? row[x >> 1] & 0x0Fu : row[x >> 1] >> 4;
    case 8:
      return row[x];
    default: {
      const uint8_t* q = row + size_t(x) * 3;
      return uint32_t(q[0]) | uint32_t(q[1]) << 8 | uint32_t(q[2]) << 16;
    }
  }
}

void PutDibValue(int bits, uint8_t* row, int x, uint32_t v) {
  switch (bits) {
    case 1: {
      uint8_t bit = uint8_t(0x80u >> (x & 7));
      row[x >> 3] = (v & 1) ? (row[x >> 3] | bit) : (row[x >> 3] & ~bit);
      break;
    }
    case 4: {
      uint8_t& b = row[x >> 1];
      b = (x & 1) ? uint8_t((b & 0xF0) | (v & 0x0F)) : uint8_t((b & 0x0F) | (v & 0x0F) << 4);
      break;
    }
    case 8:
      row[x] = uint8_t(v);
      break;
    default: {
      uint8_t* q = row + size_t(x) * 3;
      q[0] = uint8_t(v);
      q[1] = uint8_t(v >> 8);
      q[2] = uint8_t(v >> 16);
    }
  }
}

// DIB values to the device values of a surface through its matcher.
class DibToDevice {
 public:
  DibToDevice(const DibIn& d, const ColorMatcher& m) : m_(m) {
    if (d.h.bitCount <= 8) lut_ = DibPixelLut(d.h, d.table, m);
  }
  uint32_t operator()(uint32_t v) {
    if (!lut_.empty()) return lut_[v & (lut_.size() - 1)];
    if (m_.kind() == ColorMatcher::Kind::Direct) return v;
    auto it = cache_.find(v);
    if (it != cache_.end()) return it->second;
    if (cache_.size() > 65536) cache_.clear();
    return cache_[v] = m_.DibColourToDevice(Rgb{uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
  }
  bool identity() const { return !lut_.empty() && IsIdentityLut(lut_); }

 private:
  const ColorMatcher& m_;
  std::vector<uint32_t> lut_;
  std::unordered_map<uint32_t, uint32_t> cache_;
};

// DIB rows (counted from the bottom) `rowFrom`.. of the band at `bits`,
// which starts at DIB row `bandStart`, columns `x0`..`x1`, as a surface of
// `like`'s format: row 0 is the top one.
std::optional<Surface> ConvertDib(const DibIn& d, int bandStart, int rowFrom, int rowTo, int x0,
                                  int x1, const Surface& like, DibToDevice& conv) {
  std::optional<Surface> out = NewBitmapSurface(x1 - x0, rowTo - rowFrom, like.bpp(), &like);
  if (!out) return out;
  std::vector<uint32_t> vals(size_t(x1 - x0));
  for (int r = rowFrom; r < rowTo; ++r) {
    const uint8_t* row = d.bits + size_t(r - bandStart) * d.h.stride;
    for (int x = x0; x < x1; ++x) vals[size_t(x - x0)] = conv(DibValue(d.h, row, x));
    out->writeRow(0, rowTo - 1 - r, x1 - x0, vals.data());
  }
  return out;
}

template <class T, class F>
T WithDC(HDC hdc, T failure, F&& f) {
  return Guarded(failure, [&]() -> T {
    DeviceContext* dc = LookupDC(hdc);
    return dc ? f(*dc) : failure;
  });
}

BitmapObject* LookupBitmap(HBITMAP h) { return GdiObjects::Instance().Get<BitmapObject>(WORD(h)); }

// Writes the band of a DIB into a bitmap's surface, rows from the bottom.
int WriteDibToSurface(Surface& s, const LogicalPalette* pal, UINT start, UINT lines,
                      const DibIn& d) {
  const int64_t H = s.height();
  if (int64_t(start) >= d.h.height) return 0;
  const int64_t n = std::min<int64_t>(lines, d.h.height - int64_t(start));
  std::vector<Rgb> table;
  ColorMatcher m = MatcherFor(&s, pal, table);
  DibToDevice conv(d, m);
  const int w = std::min<int>(s.width(), d.h.width);
  // A one-bit DIB onto a one-bit surface (a plane made a bitmap): one byte
  // table maps eight pixels at once; bits past the width stay as they were.
  if (d.h.bitCount == 1 && s.bpp() == 1) {
    std::array<uint8_t, 256> byteMap{};
    for (int b = 0; b < 256; ++b)
      for (int k = 0; k < 8; ++k)
        byteMap[size_t(b)] =
            uint8_t(byteMap[size_t(b)] | ((conv(uint32_t(b >> (7 - k)) & 1u) & 1u) << (7 - k)));
    const int full = w >> 3;
    const uint8_t tailMask = uint8_t(0xFF00u >> (w & 7));
    for (int64_t i = 0; i < n; ++i) {
      int64_t r = int64_t(start) + i, y = H - 1 - r;
      if (y < 0 || y >= H) continue;
      const uint8_t* row = d.bits + size_t(i) * d.h.stride;
      uint8_t* dst = s.row(int(y));
      for (int j = 0; j < full; ++j) dst[j] = byteMap[row[j]];
      if (w & 7) dst[full] = uint8_t((byteMap[row[full]] & tailMask) | (dst[full] & ~tailMask));
    }
    return int(n);
  }
  // A one-bit DIB onto an 8-bit surface (a plane made a screen bitmap):
  // each source byte gives eight device bytes from one table.
  if (d.h.bitCount == 1 && s.bpp() == 8) {
    std::array<std::array<uint8_t, 8>, 256> spread{};
    for (int b = 0; b < 256; ++b)
      for (int k = 0; k < 8; ++k) spread[size_t(b)][size_t(k)] = uint8_t(conv(uint32_t(b >> (7 - k)) & 1u));
    for (int64_t i = 0; i < n; ++i) {
      int64_t r = int64_t(start) + i, y = H - 1 - r;
      if (y < 0 || y >= H) continue;
      const uint8_t* row = d.bits + size_t(i) * d.h.stride;
      uint8_t* dst = s.row(int(y));
      int x = 0;
      for (; x + 8 <= w; x += 8) std::memcpy(dst + x, spread[row[x >> 3]].data(), 8);
      for (; x < w; ++x) dst[x] = spread[row[x >> 3]][size_t(x & 7)];
    }
    return int(n);
  }
  std::vector<uint32_t> vals(static_cast<size_t>(w));
  for (int64_t i = 0; i < n; ++i) {
    int64_t r = int64_t(start) + i, y = H - 1 - r;
    if (y < 0 || y >= H) continue;
    const uint8_t* row = d.bits + size_t(i) * d.h.stride;
    for (int x = 0; x < w; ++x) vals[size_t(x)] = conv(DibValue(d.h, row, x));
    s.writeRow(0, int(y), w, vals.data());
  }
  return int(n);
}

}  // namespace
}  // namespace w16::gdi

using namespace w16::gdi;

extern "C" {

int StretchDIBits(HDC hdc, int xDest, int yDest, int wDest, int hDest, int xSrc, int ySrc, int wSrc,
                  int hSrc, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
  return WithDC(hdc, 0, [&](DeviceContext& dc) -> int {
    std::optional<DibIn> d = ReadDib(info, bits, usage, 0);
    if (!d) return 0;
    if (!std::optional<DibIn>(ReadDib(info, bits, usage, uint64_t(d->h.height)))) return 0;
    if (dc.meta)
      return dc.meta->StretchDIBits(xDest, yDest, wDest, hDest, xSrc, ySrc, wSrc, hSrc, bits, info,
                                    usage, rop);
    if (!DrawableSurface(&dc)) return 0;
    if (wSrc == 0 || hSrc == 0 || wDest == 0 || hDest == 0) return 0;
    DrawScope s(dc);
    POINT a = dc.toSurface(xDest, yDest);
    POINT b = dc.toSurface(int(int64_t(xDest) + wDest), int(int64_t(yDest) + hDest));
    const int W = d->h.width, H = d->h.height;
    // Source rows count from the bottom of the DIB; on the surface view row
    // 0 is the top one.
    const int64_t xs = xSrc, ys = int64_t(H) - ySrc - hSrc;
    Rect want =
        Rect{int(std::clamp<int64_t>(xs, -1, W + 1)), int(std::clamp<int64_t>(ys, -1, H + 1)),
             int(std::clamp<int64_t>(xs + wSrc, -1, W + 1)),
             int(std::clamp<int64_t>(ys + hSrc, -1, H + 1))}
            .normalized()
            .intersected(Rect{0, 0, W, H});
    if (want.empty()) return 0;
    DibToDevice conv(*d, s.matcher);
    std::vector<uint32_t> lut;
    if (d->h.bitCount <= 8) {
      lut.resize(size_t(1) << d->h.bitCount);
      for (uint32_t v = 0; v < lut.size(); ++v) lut[v] = conv(v);
    }
    BlitColors colors;
    std::optional<Surface> view;
    // Palette indices are read in place wherever the bits lie, and so is a
    // packed DIB whose bits follow its table, their values turned into the
    // surface's by the blit itself; anything else is converted first.
    auto* packed = const_cast<uint8_t*>(reinterpret_cast<const uint8_t*>(info));
    const bool inPlace = static_cast<const uint8_t*>(bits) == packed + d->h.HeaderAndTableBytes();
    const Surface& dst = s.surface;
    const bool dstMono = dst.bpp() == 1 && !dst.hasTable();
    if (usage == DIB_PAL_COLORS && d->h.bitCount <= 8) {
      // Palette indices: the view has no table and the blit looks each value
      // up in the DIB's own translation.
      const bool sameBits = dst.bpp() == d->h.bitCount && !dst.hasTable();
      colors.zeroValue = lut[0];
      colors.oneValue = lut.size() > 1 ? lut[1] : lut[0];
      colors.sourceColor = [](uint32_t v) { return COLORREF(v); };
      colors.toDevice = [&lut](COLORREF v) { return lut[v & (lut.size() - 1)]; };
      colors.translateSameFormat = sameBits && !IsIdentityLut(lut);
      if (!dstMono || d->h.bitCount == 1)
        view = Surface::viewBits(static_cast<uint8_t*>(const_cast<void*>(bits)), d->h.width,
                                 d->h.height, d->h.bitCount, size_t(d->h.stride));
    } else if (inPlace && !dstMono) {
      colors.toDevice = [&](COLORREF c) { return s.matcher.DibColourToDevice(Rgb::Of(c)); };
      view = Surface::viewDib(packed, size_t(d->h.PackedBytes()), DibTable::Rgb);
    }
    if (view) {
      s.raster.stretchBlt(a.x, a.y, b.x - a.x, b.y - a.y, *view, int(xs), int(ys), wSrc, hSrc, rop,
                          colors);
    } else {
      std::optional<Surface> src =
          ConvertDib(*d, 0, H - want.bottom, H - want.top, want.left, want.right, dst, conv);
      if (!src) return 0;
      s.raster.stretchBlt(a.x, a.y, b.x - a.x, b.y - a.y, *src, int(xs - want.left),
                          int(ys - want.top), wSrc, hSrc, rop, BlitColors{});
    }
    s.touch(Rect{a.x, a.y, b.x, b.y}.normalized());
    return std::abs(hSrc);
  });
}

int SetDIBitsToDevice(HDC hdc, int xDest, int yDest, int cx, int cy, int xSrc, int ySrc,
                      UINT startScan, UINT scanLines, const void* bits, const BITMAPINFO* info,
                      UINT usage) {
  return WithDC(hdc, 0, [&](DeviceContext& dc) -> int {
    std::optional<DibIn> d = ReadDib(info, bits, usage, 0);
    if (!d) return 0;
    const int64_t H = d->h.height, W = d->h.width;
    if (int64_t(startScan) >= H || scanLines == 0) return 0;
    const int64_t lines = std::min<int64_t>(scanLines, H - int64_t(startScan));
    if (!ReadDib(info, bits, usage, uint64_t(lines))) return 0;
    if (dc.meta)
      return dc.meta->SetDIBitsToDevice(xDest, yDest, cx, cy, xSrc, ySrc, startScan, scanLines,
                                        bits, info, usage);
    if (!DrawableSurface(&dc) || cx <= 0 || cy <= 0) return 0;
    // The band holds DIB rows startScan.. from the bottom; of those, the ones
    // inside the source rectangle are drawn, its top row at yDest.
    const int64_t r0 = std::max<int64_t>({int64_t(startScan), int64_t(ySrc), 0});
    const int64_t r1 = std::min<int64_t>({int64_t(startScan) + lines, int64_t(ySrc) + cy, H});
    const int64_t c0 = std::max<int64_t>(xSrc, 0), c1 = std::min<int64_t>(int64_t(xSrc) + cx, W);
    if (r0 >= r1 || c0 >= c1) return int(lines);
    DrawScope s(dc);
    DibToDevice conv(*d, s.matcher);
    std::optional<Surface> src =
        ConvertDib(*d, int(startScan), int(r0), int(r1), int(c0), int(c1), s.surface, conv);
    if (!src) return 0;
    POINT o = dc.toSurface(xDest, yDest);
    const int x = int(o.x + (c0 - xSrc));
    const int y = int(o.y + (int64_t(ySrc) + cy - r1));
    BlitColors colors;
    s.raster.bitBlt(x, y, src->width(), src->height(), *src, 0, 0, SRCCOPY, colors);
    s.touch(Rect::fromSize(x, y, src->width(), src->height()));
    return int(lines);
  });
}

int GetDIBits(HDC hdc, HBITMAP bitmap, UINT startScan, UINT scanLines, void* bits, BITMAPINFO* info,
              UINT usage) {
  return WithDC(hdc, 0, [&](DeviceContext& dc) -> int {
    BitmapObject* bm = LookupBitmap(bitmap);
    if (!bm || !info || (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS)) return 0;
    const Surface& s = bm->surface;
    auto* p = reinterpret_cast<uint8_t*>(info);
    std::optional<size_t> room = BlockRoom(info);
    if (room && *room < 12) return 0;
    uint32_t headerSize = info->bmiHeader.biSize;
    const bool core = headerSize == 12;
    if (!core && headerSize < 40) return 0;
    if (room && *room < headerSize) return 0;
    int bitCount =
        core ? reinterpret_cast<BITMAPCOREHEADER*>(info)->bcBitCount : info->bmiHeader.biBitCount;
    if (bitCount == 0 && !core) {
      info->bmiHeader.biWidth = s.width();
      info->bmiHeader.biHeight = s.height();
      info->bmiHeader.biPlanes = 1;
      info->bmiHeader.biBitCount = WORD(s.bpp() == 32 ? 24 : s.bpp());
      info->bmiHeader.biCompression = BI_RGB;
      info->bmiHeader.biSizeImage =
          DWORD((uint64_t(s.width()) * info->bmiHeader.biBitCount + 31) / 32 * 4 * s.height());
      return s.height();
    }
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24) return 0;
    const uint64_t stride = (uint64_t(s.width()) * uint64_t(bitCount) + 31) / 32 * 4;
    if (core) {
      auto* c = reinterpret_cast<BITMAPCOREHEADER*>(info);
      c->bcWidth = WORD(s.width());
      c->bcHeight = WORD(s.height());
      c->bcPlanes = 1;
    } else {
      BITMAPINFOHEADER& h = info->bmiHeader;
      h.biWidth = s.width();
      h.biHeight = s.height();
      h.biPlanes = 1;
      h.biCompression = BI_RGB;
      h.biSizeImage = DWORD(stride * uint64_t(s.height()));
      h.biClrUsed = 0;
      h.biClrImportant = 0;
    }
    const LogicalPalette* pal = dc.palette();
    LogicalPalette fallback = LogicalPalette::Default();
    if (!pal) pal = &fallback;
    const bool screenSource = s.bpp() == 8 && !s.hasTable();
    SystemPalette& system = Screen::Instance().palette();
    if (bitCount <= 8) {
      size_t tableBytes = (size_t(1) << bitCount) * (usage == DIB_PAL_COLORS ? 2 : (core ? 3 : 4));
      if (room && *room < headerSize + tableBytes) return 0;
      WriteGetDIBitsTable(std::span<uint8_t>(p + headerSize, tableBytes), bitCount, usage, core,
                          *pal, screenSource ? &system : nullptr);
    }
    if (!bits) return s.height();
    if (int64_t(startScan) >= s.height()) return 0;
    const int64_t lines = std::min<int64_t>(scanLines, int64_t(s.height()) - startScan);
    std::optional<size_t> bitsRoom = BlockRoom(bits);
    if (bitsRoom && uint64_t(lines) * stride > *bitsRoom) return 0;

    // What each bitmap value becomes in the DIB.
    std::vector<Rgb> tableStore;
    ColorMatcher from = MatcherFor(&s, pal, tableStore);
    std::vector<Rgb> colours = GetDIBitsColours(bitCount, *pal);
    std::array<uint16_t, SystemPalette::kSize> toLogical{};
    if (screenSource && bitCount == 8) toLogical = ScreenToLogical(system, *pal);
    auto convert = [&](uint32_t v) -> uint32_t {
      if (bitCount == 24) {
        COLORREF c = from.ToRgb(v);
        return uint32_t(GetBValue(c)) | uint32_t(GetGValue(c)) << 8 | uint32_t(GetRValue(c)) << 16;
      }
      if (screenSource && bitCount == 8) return usage == DIB_PAL_COLORS ? v : toLogical[v & 0xFF];
      if (s.bpp() == 1 && !s.hasTable() && bitCount == 1) return v;
      return uint32_t(NearestIndex(colours, Rgb::Of(from.ToRgb(v))));
    };
    auto* out = static_cast<uint8_t*>(bits);
    // A surface of 8 bits or fewer has few values: each is converted once,
    // and an 8-bit surface read into a 1-bit DIB packs eight pixels a step.
    if (s.bpp() <= 8) {
      std::array<uint32_t, 256> table{};
      for (uint32_t v = 0; v <= s.valueMask(); ++v) table[v] = convert(v);
      // Bits to bits: one byte table maps eight pixels at once.
      std::array<uint8_t, 256> byteMap{};
      if (s.bpp() == 1 && bitCount == 1)
        for (int b = 0; b < 256; ++b)
          for (int k = 0; k < 8; ++k)
            byteMap[size_t(b)] = uint8_t(byteMap[size_t(b)] |
                                         ((table[uint32_t(b >> (7 - k)) & 1u] & 1u) << (7 - k)));
      std::vector<uint32_t> row(size_t(s.width()));
      for (int64_t i = 0; i < lines; ++i) {
        int y = int(s.height() - 1 - (int64_t(startScan) + i));
        uint8_t* dst = out + size_t(i) * stride;
        std::memset(dst, 0, size_t(stride));
        if (s.bpp() == 1 && bitCount == 1) {
          const uint8_t* src = s.row(y);
          const int w = s.width(), full = w >> 3;
          for (int j = 0; j < full; ++j) dst[j] = byteMap[src[j]];
          if (w & 7) dst[full] = uint8_t(byteMap[src[full]] & (0xFF00u >> (w & 7)));
          continue;
        }
        if (s.bpp() == 8 && bitCount == 1) {
          const uint8_t* src = s.row(y);
          const int w = s.width();
          for (int x = 0; x < w; x += 8) {
            uint8_t b = 0;
            const int n = std::min(8, w - x);
            for (int k = 0; k < n; ++k) b = uint8_t(b | ((table[src[x + k]] & 1u) << (7 - k)));
            dst[x >> 3] = b;
          }
          continue;
        }
        s.readRow(0, y, s.width(), row.data());
        for (int x = 0; x < s.width(); ++x) PutDibValue(bitCount, dst, x, table[row[size_t(x)]]);
      }
      return int(lines);
    }
    std::unordered_map<uint32_t, uint32_t> cache;
    std::vector<uint32_t> row(size_t(s.width()));
    for (int64_t i = 0; i < lines; ++i) {
      int y = int(s.height() - 1 - (int64_t(startScan) + i));
      uint8_t* dst = out + size_t(i) * stride;
      std::memset(dst, 0, size_t(stride));
      s.readRow(0, y, s.width(), row.data());
      for (int x = 0; x < s.width(); ++x) {
        uint32_t v = row[size_t(x)];
        auto it = cache.find(v);
        uint32_t o = it != cache.end() ? it->second : (cache[v] = convert(v));
        PutDibValue(bitCount, dst, x, o);
      }
    }
    return int(lines);
  });
}

int SetDIBits(HDC hdc, HBITMAP bitmap, UINT startScan, UINT scanLines, const void* bits,
              const BITMAPINFO* info, UINT usage) {
  return WithDC(hdc, 0, [&](DeviceContext& dc) -> int {
    BitmapObject* bm = LookupBitmap(bitmap);
    if (!bm) return 0;
    std::optional<DibIn> d = ReadDib(info, bits, usage, 0);
    if (!d || int64_t(startScan) >= d->h.height) return 0;
    const int64_t lines = std::min<int64_t>(scanLines, d->h.height - int64_t(startScan));
    if (!ReadDib(info, bits, usage, uint64_t(lines))) return 0;
    return WriteDibToSurface(bm->surface, dc.palette(), startScan, UINT(lines), *d);
  });
}

HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage) {
  return Guarded(HBITMAP(), [&]() -> HBITMAP {
    DeviceContext* dc = hdc ? LookupDC(hdc) : nullptr;
    if ((hdc && !dc) || !header) return HBITMAP();
    std::optional<DibIn> h = ReadDib(header, nullptr, usage, 0);
    if (!h) return HBITMAP();
    // A memory DC that still holds its 1 x 1 mono bitmap makes mono bitmaps.
    std::optional<Surface> s = CompatibleSurface(dc, h->h.width, h->h.height);
    if (!s) return HBITMAP();
    if (init & CBM_INIT) {
      std::optional<DibIn> d = ReadDib(info, bits, usage, uint64_t(h->h.height));
      if (!d) return HBITMAP();
      WriteDibToSurface(*s, dc ? dc->palette() : nullptr, 0, UINT(d->h.height), *d);
    }
    return HBITMAP(GdiObjects::Instance().Add(GdiObject{BitmapObject{std::move(*s), 0}}));
  });
}

}  // extern "C"
