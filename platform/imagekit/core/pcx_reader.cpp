// PCX files: a 128-byte header, RLE scan lines of one or more planes and, for
// 8-bit images, a 769-byte palette at the end of the file.
#include "core/codecs.h"
#include "core/guard.h"
#include "core/pixels.h"

#include <algorithm>
#include <vector>

namespace imagekit {
namespace {

// Turns a PCX header into a DIB format and, when an allocator is given, unpacks the scan lines
// into DIB rows. The header's bits per pixel and plane count select the output depth, and that
// choice steers both the colour table and the conversion of each line. An 8-bit image has its
// palette fetched from the end of the file first, so the source must be moved back to byte 128
// before line decoding starts. The decoder keeps its run state between calls, so lines have to be
// taken strictly in order from one decoder.
int32_t DpiToPelsPerMeter(uint16_t dpi) { return int32_t((dpi * 10000 + 127) / 254); }

// Reads scan lines of PCX RLE; a run may continue into the next line.
class PcxLines {
 public:
  PcxLines(ByteSource& src, bool rle) : in_(src), rle_(rle) {}
  // Fills exactly n bytes, or returns early with the stream's status. The bytes C5 07 stand for
  // five 7s: with room for three, three are written and two stay in runLeft_ for the next call. A
  // packed literal of 0xC0 or more arrives as a run of one, and a run of length zero uses up its
  // value byte and writes nothing.
  ReadStatus Next(uint8_t* line, size_t n) {
    for (size_t i = 0; i < n;) {
      if (runLeft_) {
        size_t k = std::min<size_t>(runLeft_, n - i);
        std::fill(line + i, line + i + k, runValue_);
        runLeft_ -= k;
        i += k;
        continue;
      }
      uint8_t b = in_.Get();
      if (rle_ && b >= 0xC0) {
        runLeft_ = b & 0x3F;
        runValue_ = in_.Get();
      } else {
        line[i++] = b;
      }
      if (in_.ended() || in_.failed()) return in_.status();
    }
    return ReadStatus::Ok;
  }

 private:
  ByteStream in_;
  bool rle_;
  size_t runLeft_ = 0;
  uint8_t runValue_ = 0;
};

}  // namespace

static ReadStatus ReadPcxUnguarded(ByteSource& src, const Limits& limits, const DibAllocator* alloc,
                                   DibFormat& format) {
  uint8_t h[128];
  int64_t got = src.Read(h, sizeof h);
  if (got < 0) return ReadStatus::ReadError;
  if (got < 3 || h[0] != 0x0A || h[1] > 5 || h[2] > 1) return ReadStatus::NotRecognised;
  // A short file that starts with plausible bytes counts as a damaged PCX, not as some other
  // format.
  if (got < 128) return ReadStatus::Corrupt;
  const uint8_t bpp = h[3], planes = h[65];
  const uint16_t xmin = Le16(h + 4), ymin = Le16(h + 6), xmax = Le16(h + 8), ymax = Le16(h + 10);
  const uint16_t bytesPerLine = Le16(h + 66);
  if (xmax < xmin || ymax < ymin) return ReadStatus::Corrupt;
  // The bounds are inclusive, so 0 to 639 is 640 pixels. The check above keeps the subtraction
  // from going negative, and 32 bits are needed because the result can reach 65536.
  const uint32_t width = uint32_t(xmax - xmin) + 1, height = uint32_t(ymax - ymin) + 1;

  uint16_t outBits;
  uint32_t colors = 0;
  if (bpp == 1 && planes == 1) {
    outBits = 1;
  } else if (bpp == 1 && planes >= 2 && planes <= 4) {
    outBits = 4;
    // Each plane supplies one bit of the index, so three planes give 8 colours.
    colors = 1u << planes;
  } else if ((bpp == 2 || bpp == 4) && planes == 1) {
    outBits = 4;
    colors = 1u << bpp;
  } else if (bpp == 8 && planes == 1) {
    outBits = 8;
  } else if (bpp == 8 && (planes == 3 || planes == 4)) {
    outBits = 24;
  } else {
    return ReadStatus::Unsupported;
  }
  if (ReadStatus s = CheckDimensions(width, height, outBits, limits); s != ReadStatus::Ok) return s;
  // Each plane must hold a full row, or the per-pixel loops below would read past the end of their
  // plane in the line buffer.
  if (uint64_t(bytesPerLine) * 8 < uint64_t(width) * bpp) return ReadStatus::Corrupt;
  format = DibFormat{};
  format.width = width;
  format.height = height;
  format.bitCount = outBits;
  // Zero stands for the full table of the bit depth, so 16 colours need no count.
  format.colorsUsed = colors == 16 ? 0 : colors;
  // The added 127 is half the divisor and rounds to nearest: 300 dpi gives 3000127 / 254 = 11811.
  format.xPelsPerMeter = DpiToPelsPerMeter(Le16(h + 12));
  format.yPelsPerMeter = DpiToPelsPerMeter(Le16(h + 14));

  uint8_t palette[768];
  if (outBits == 8) {
    // The 256-colour palette closes the file, announced by 0x0C.
    if (src.Size() < 128 + 769) return ReadStatus::Corrupt;
    if (!src.Seek(src.Size() - 769)) return ReadStatus::ReadError;
    uint8_t mark;
    if (ReadStatus s = ReadExact(src, &mark, 1); s != ReadStatus::Ok) return s;
    if (mark != 0x0C) return ReadStatus::Corrupt;
    if (ReadStatus s = ReadExact(src, palette, sizeof palette); s != ReadStatus::Ok) return s;
    if (!src.Seek(128)) return ReadStatus::ReadError;
  }
  if (!alloc) return ReadStatus::Ok;

  DibBuilder out;
  if (ReadStatus s = out.Begin(format, *alloc, true); s != ReadStatus::Ok) return s;
  if (outBits == 8) {
    for (uint32_t i = 0; i < 256; ++i)
      out.SetColor(i, palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]);
  } else if (outBits == 1 && h[16] == h[19] && h[17] == h[20] && h[18] == h[21]) {
    // A header palette of two equal entries is unused: plain black and white.
    out.SetColor(0, 0, 0, 0);
    out.SetColor(1, 255, 255, 255);
  } else if (outBits != 24) {
    for (uint32_t i = 0; i < 16; ++i) out.SetColor(i, h[16 + 3 * i], h[17 + 3 * i], h[18 + 3 * i]);
  }

  PcxLines lines(src, h[2] == 1);
  // Holds all planes of one row back to back and is decoded in one call, so a run may also cross
  // from one plane into the next.
  std::vector<uint8_t> line(size_t(bytesPerLine) * planes);
  for (uint32_t y = 0; y < height; ++y) {
    if (ReadStatus s = lines.Next(line.data(), line.size()); s != ReadStatus::Ok) return s;
    uint8_t* dst = out.Row(y);
    // The planes come as red, green, blue, while the DIB wants blue first within each pixel. A
    // fourth plane is decoded with the line but not used.
    if (outBits == 24) {
      const uint8_t* r = line.data();
      const uint8_t* g = r + bytesPerLine;
      const uint8_t* b = g + bytesPerLine;
      for (uint32_t x = 0; x < width; ++x)
        dst[3 * x] = b[x], dst[3 * x + 1] = g[x], dst[3 * x + 2] = r[x];
    } else if (planes == 1 && bpp == 2) {
      Expand2To4(line.data(), dst, width);
    } else if (planes == 1) {
      std::copy(line.begin(),
                line.begin() + long(out.RowBytes() < line.size() ? out.RowBytes() : line.size()),
                dst);
      // Bits past the width are the file's padding; clear them in the last byte.
      size_t used = (size_t(width) * bpp + 7) / 8;
      std::fill(dst + used, dst + out.RowBytes(), 0);
      if ((width * bpp) % 8) dst[used - 1] &= uint8_t(0xFF << (8 - (width * bpp) % 8));
    } else {
      // Bit p of the index comes from plane p. Pixel 10 lies in byte 1 of each plane and is
      // shifted down by 5.
      for (uint32_t x = 0; x < width; ++x) {
        uint8_t v = 0;
        for (uint32_t p = 0; p < planes; ++p)
          v |= uint8_t(((line[p * bytesPerLine + (x >> 3)] >> (7 - (x & 7))) & 1) << p);
        PutIndex(dst, x, 4, v);
      }
    }
  }
  return ReadStatus::Ok;
}

ReadStatus ReadPcx(ByteSource& src, const Limits& limits, const DibAllocator* alloc,
                   DibFormat& format) {
  // Offsets in a file count from its start, and the info step may have
  // read the same source before.
  if (!src.Seek(0)) return ReadStatus::ReadError;
  return GuardRead([&] { return ReadPcxUnguarded(src, limits, alloc, format); });
}

}  // namespace imagekit
