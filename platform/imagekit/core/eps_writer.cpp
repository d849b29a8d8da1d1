// Encapsulated PostScript: one image operator over ASCII-hex data, scaled to
// the bounding box in points (72 a inch, or the DIB's resolution).
#include "core/codecs.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace imagekit {
namespace {

uint8_t Luma(const std::array<uint8_t, 4>& bgr) {
  return uint8_t((bgr[2] * 299 + bgr[1] * 587 + bgr[0] * 114 + 500) / 1000);
}

bool GreyTable(const DibView& dib) {
  for (uint32_t i = 0; i < dib.entries(); ++i) {
    auto c = dib.Color(i);
    if (c[0] != c[1] || c[1] != c[2]) return false;
  }
  return true;
}

// Size in points of n pixels at ppm pixels a metre (72 dpi when not given).
double Points(uint32_t n, int32_t ppm) { return ppm > 0 ? n * 72.0 / (ppm * 0.0254) : double(n); }

class HexLines {
 public:
  explicit HexLines(BufferedWriter& out) : out_(out) {}
  void Byte(uint8_t b) {
    static const char kHex[] = "0123456789ABCDEF";
    out_.Put(uint8_t(kHex[b >> 4]));
    out_.Put(uint8_t(kHex[b & 15]));
    if (++count_ == 36) End();
  }
  void End() {
    if (count_) out_.Put(uint8_t('\n'));
    count_ = 0;
  }

 private:
  BufferedWriter& out_;
  int count_ = 0;
};

}  // namespace

WriteStatus WriteEps(const DibView& dib, uint16_t, ByteSink& sink) {
  const uint32_t w = dib.width(), h = dib.height();
  const uint16_t bits = dib.bitCount();
  const double pw = Points(w, dib.xPelsPerMeter()), ph = Points(h, dib.yPelsPerMeter());
  enum { Mono, Grey, Rgb } kind = bits == 1 ? Mono : (bits <= 8 && GreyTable(dib)) ? Grey : Rgb;
  const int channels = kind == Rgb ? 3 : 1;
  const size_t rowBytes = kind == Mono ? (w + 7) / 8 : size_t(w) * channels;

  char text[512];
  BufferedWriter out(sink);
  out.Put("%!PS-Adobe-3.0 EPSF-3.0\n");
  // Whole points; a resolution that is a hair off a round dpi must not add one.
  std::snprintf(text, sizeof text, "%%%%BoundingBox: 0 0 %ld %ld\n%%%%Pages: 1\n%%%%EndComments\n",
                long(std::ceil(pw - 0.01)), long(std::ceil(ph - 0.01)));
  out.Put(text);
  std::snprintf(text, sizeof text,
                "gsave\n/picstr %zu string def\n%.4f %.4f scale\n%u %u %u [%u 0 0 -%u 0 %u]\n"
                "{currentfile picstr readhexstring pop}\n%s\n",
                rowBytes, pw, ph, w, h, kind == Mono ? 1u : 8u, w, h, h,
                kind == Rgb ? "false 3 colorimage" : "image");
  out.Put(text);

  // The grey or colour of each table entry, so that rows map by index.
  std::vector<std::array<uint8_t, 4>> table(dib.entries());
  for (uint32_t i = 0; i < dib.entries(); ++i) table[i] = dib.Color(i);
  HexLines hex(out);
  for (uint32_t y = 0; y < h; ++y) {
    const uint8_t* src = dib.Row(y);
    if (kind == Mono) {
      // A set bit is white: the lighter entry of the table.
      for (size_t b = 0; b < rowBytes; ++b) {
        uint8_t v = 0;
        for (uint32_t k = 0; k < 8 && b * 8 + k < w; ++k) {
          uint8_t i = DibView::Index(src, uint32_t(b * 8 + k), 1);
          if (i < table.size() && Luma(table[i]) >= 128) v |= uint8_t(0x80 >> k);
        }
        hex.Byte(v);
      }
    } else {
      for (uint32_t x = 0; x < w; ++x) {
        std::array<uint8_t, 4> c;
        if (bits == 24) {
          c = {src[3 * x], src[3 * x + 1], src[3 * x + 2], 0};
        } else {
          uint8_t i = DibView::Index(src, x, bits);
          c = i < table.size() ? table[i] : std::array<uint8_t, 4>{0, 0, 0, 0};
        }
        if (kind == Grey) {
          hex.Byte(c[0]);
        } else {
          hex.Byte(c[2]);
          hex.Byte(c[1]);
          hex.Byte(c[0]);
        }
      }
    }
  }
  hex.End();
  out.Put("grestore\nshowpage\n%%EOF\n");
  return out.Finish();
}

}  // namespace imagekit
