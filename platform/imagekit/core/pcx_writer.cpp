// PCX version 5 files, RLE-packed: 1-bit one plane, 4-bit four planes with
// the header palette, 8-bit one plane with the trailing palette, 24-bit
// three planes.
#include "core/codecs.h"

#include <algorithm>
#include <vector>

namespace imagekit {
namespace {

// Runs never cross a plane line; a literal of 0xC0 and above needs a run of 1.
void PackLine(const uint8_t* p, size_t n, BufferedWriter& out) {
  for (size_t i = 0; i < n;) {
    size_t run = 1;
    while (i + run < n && run < 63 && p[i + run] == p[i]) ++run;
    if (run > 1 || p[i] >= 0xC0) out.Put(uint8_t(0xC0 | run));
    out.Put(p[i]);
    i += run;
  }
}

uint16_t ToDpi(int32_t ppm) {
  return ppm > 0 ? uint16_t(std::min<int64_t>(65535, (int64_t(ppm) * 254 + 5000) / 10000)) : 0;
}

}  // namespace

WriteStatus WritePcx(const DibView& dib, uint16_t, ByteSink& sink) {
  const uint32_t w = dib.width(), h = dib.height();
  const uint16_t bits = dib.bitCount();
  if (w > 65535 || h > 65535) return WriteStatus::BadDib;
  const uint8_t planes = bits == 24 ? 3 : bits == 4 ? 4 : 1;
  const uint8_t bpp = bits == 1 || bits == 4 ? 1 : 8;
  const size_t bytesPerLine = ((size_t(w) * bpp + 15) / 16) * 2;  // even, as the format wants
  uint8_t hdr[128] = {0x0A, 5, 1, bpp};
  PutLe16(hdr + 8, w - 1);
  PutLe16(hdr + 10, h - 1);
  PutLe16(hdr + 12, ToDpi(dib.xPelsPerMeter()));
  PutLe16(hdr + 14, ToDpi(dib.yPelsPerMeter()));
  if (bits <= 4)
    for (uint32_t i = 0; i < (1u << bits); ++i) {
      auto c = dib.Color(i);
      hdr[16 + 3 * i] = c[2], hdr[17 + 3 * i] = c[1], hdr[18 + 3 * i] = c[0];
    }
  hdr[65] = planes;
  PutLe16(hdr + 66, uint32_t(bytesPerLine));
  PutLe16(hdr + 68, bits == 8 && dib.IsGreyRamp() ? 2 : 1);
  BufferedWriter out(sink);
  out.Put(hdr, sizeof hdr);
  std::vector<uint8_t> line(bytesPerLine * planes);
  for (uint32_t y = 0; y < h; ++y) {
    const uint8_t* src = dib.Row(y);
    std::fill(line.begin(), line.end(), 0);
    switch (bits) {
      case 1:
      case 8:
        std::copy(src, src + (size_t(w) * bits + 7) / 8, line.begin());
        break;
      case 4:
        for (uint32_t x = 0; x < w; ++x) {
          uint8_t v = DibView::Index(src, x, 4);
          for (uint32_t p = 0; p < 4; ++p)
            if (v & (1u << p)) line[p * bytesPerLine + (x >> 3)] |= uint8_t(0x80 >> (x & 7));
        }
        break;
      default:
        for (uint32_t x = 0; x < w; ++x) {
          line[x] = src[3 * x + 2];
          line[bytesPerLine + x] = src[3 * x + 1];
          line[2 * bytesPerLine + x] = src[3 * x];
        }
        break;
    }
    // Bits past the width of a 1-bit line stay zero.
    if (bits == 1 && (w & 7)) line[(w - 1) / 8] &= uint8_t(0xFF << (8 - (w & 7)));
    for (uint32_t p = 0; p < planes; ++p) PackLine(&line[p * bytesPerLine], bytesPerLine, out);
  }
  if (bits == 8) {
    uint8_t pal[769] = {0x0C};
    for (uint32_t i = 0; i < 256; ++i) {
      auto c = dib.Color(i);
      pal[1 + 3 * i] = c[2], pal[2 + 3 * i] = c[1], pal[3 + 3 * i] = c[0];
    }
    out.Put(pal, sizeof pal);
  }
  return out.Finish();
}

}  // namespace imagekit
