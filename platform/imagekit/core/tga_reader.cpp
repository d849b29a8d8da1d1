// TGA files: an 18-byte header, an identification field, an optional colour
// map and pixels, plain or RLE-packed, from the bottom or the top row.
#include "core/codecs.h"
#include "core/guard.h"
#include "core/pixels.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace imagekit {
namespace {

// Pixels of a TGA stream, a row at a time; RLE packets may span rows.
class TgaPixels {
 public:
  TgaPixels(ByteSource& src, bool rle, size_t pixelBytes)
      : in_(src), rle_(rle), size_(pixelBytes) {}
  ReadStatus NextRow(uint8_t* row, uint32_t width) {
    for (uint32_t x = 0; x < width; ++x) {
      uint8_t* px = row + size_t(x) * size_;
      if (rle_ && left_ == 0) {
        uint8_t head = in_.Get();
        left_ = (head & 0x7F) + 1u;
        run_ = (head & 0x80) != 0;
        if (run_)
          for (size_t i = 0; i < size_; ++i) value_[i] = in_.Get();
      }
      if (rle_ && run_) {
        std::memcpy(px, value_, size_);
      } else {
        for (size_t i = 0; i < size_; ++i) px[i] = in_.Get();
      }
      if (rle_) --left_;
      if (in_.ended() || in_.failed()) return in_.status();
    }
    return ReadStatus::Ok;
  }

 private:
  ByteStream in_;
  bool rle_;
  size_t size_;
  uint32_t left_ = 0;
  bool run_ = false;
  uint8_t value_[4] = {};
};

// One stored colour of 15, 16, 24 or 32 bits, as blue, green, red.
void ToBgr(const uint8_t* p, uint32_t bits, uint8_t* out) {
  if (bits == 15 || bits == 16) {
    uint32_t v = Le16(p);
    auto five = [](uint32_t c) { return uint8_t((c << 3) | (c >> 2)); };
    out[0] = five(v & 31), out[1] = five((v >> 5) & 31), out[2] = five((v >> 10) & 31);
  } else {
    out[0] = p[0], out[1] = p[1], out[2] = p[2];
  }
}

}  // namespace

static ReadStatus ReadTgaUnguarded(ByteSource& src, const Limits& limits, const DibAllocator* alloc,
                                   DibFormat& format) {
  uint8_t h[18];
  int64_t got = src.Read(h, sizeof h);
  if (got < 0) return ReadStatus::ReadError;
  if (got < 18) return ReadStatus::NotRecognised;
  const uint8_t mapType = h[1], type = h[2], mapBits = h[7], depth = h[16], desc = h[17];
  const uint16_t mapFirst = Le16(h + 3), mapLength = Le16(h + 5);
  const uint32_t width = Le16(h + 12), height = Le16(h + 14);
  // No signature: a header whose fields are not those of a TGA file is not one.
  const uint8_t base = type & ~8;
  if (mapType > 1 || (base != 1 && base != 2 && base != 3) || (type & ~0x0B))
    return ReadStatus::NotRecognised;
  if (mapType == 1 && mapBits != 15 && mapBits != 16 && mapBits != 24 && mapBits != 32)
    return ReadStatus::NotRecognised;
  const bool rle = type & 8;
  uint16_t outBits;
  if (base == 1) {
    if (mapType != 1) return ReadStatus::Corrupt;
    if (depth != 8) return ReadStatus::Unsupported;
    if (uint32_t(mapFirst) + mapLength > 256) return ReadStatus::Unsupported;
    outBits = 8;
  } else if (base == 2) {
    if (depth != 15 && depth != 16 && depth != 24 && depth != 32) return ReadStatus::Unsupported;
    outBits = 24;
  } else {
    if (depth != 8 && depth != 16) return ReadStatus::Unsupported;
    outBits = 8;
  }
  if (ReadStatus s = CheckDimensions(width, height, outBits, limits); s != ReadStatus::Ok) return s;
  const uint64_t mapPos = 18 + uint64_t(h[0]);
  const uint64_t mapBytes = mapType == 1 ? uint64_t(mapLength) * ((mapBits + 7) / 8) : 0;
  if (mapPos + mapBytes > src.Size()) return ReadStatus::Corrupt;
  const size_t pixelBytes = (depth + 7) / 8;
  if (!rle && mapPos + mapBytes + uint64_t(width) * height * pixelBytes > src.Size())
    return ReadStatus::Corrupt;
  format = DibFormat{};
  format.width = width;
  format.height = height;
  format.bitCount = outBits;
  if (base == 1 && mapFirst + mapLength < 256) format.colorsUsed = mapFirst + mapLength;
  if (!alloc) return ReadStatus::Ok;

  DibBuilder out;
  if (ReadStatus s = out.Begin(format, *alloc, true); s != ReadStatus::Ok) return s;
  if (!src.Seek(mapPos)) return ReadStatus::ReadError;
  if (mapType == 1) {
    std::vector<uint8_t> map(static_cast<size_t>(mapBytes));
    if (ReadStatus s = ReadExact(src, map.data(), map.size()); s != ReadStatus::Ok) return s;
    if (base == 1) {
      const size_t step = (mapBits + 7) / 8;
      for (uint32_t i = 0; i < mapLength; ++i) {
        uint8_t bgr[3];
        ToBgr(&map[i * step], mapBits, bgr);
        out.SetColor(mapFirst + i, bgr[2], bgr[1], bgr[0]);
      }
    }
  }
  if (base == 3) out.SetGreyTable();

  const bool topDown = desc & 0x20, rightToLeft = desc & 0x10;
  TgaPixels pixels(src, rle, pixelBytes);
  std::vector<uint8_t> row(size_t(width) * pixelBytes);
  for (uint32_t y = 0; y < height; ++y) {
    if (ReadStatus s = pixels.NextRow(row.data(), width); s != ReadStatus::Ok) return s;
    uint8_t* dst = topDown ? out.Row(y) : out.StoredRow(y);
    for (uint32_t x = 0; x < width; ++x) {
      const uint8_t* p = &row[size_t(rightToLeft ? width - 1 - x : x) * pixelBytes];
      if (outBits == 24)
        ToBgr(p, depth, dst + 3 * size_t(x));
      else
        dst[x] = p[0];  // an index, or the grey of an 8- or 16-bit grey pixel
    }
  }
  return ReadStatus::Ok;
}

ReadStatus ReadTga(ByteSource& src, const Limits& limits, const DibAllocator* alloc,
                   DibFormat& format) {
  // Offsets in a file count from its start, and the info step may have
  // read the same source before.
  if (!src.Seek(0)) return ReadStatus::ReadError;
  return GuardRead([&] { return ReadTgaUnguarded(src, limits, alloc, format); });
}

}  // namespace imagekit
