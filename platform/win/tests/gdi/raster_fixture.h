// A small canvas for pixel tests of the rasteriser.
#ifndef W16_TESTS_GDI_RASTER_FIXTURE_H
#define W16_TESTS_GDI_RASTER_FIXTURE_H

#include "gdi/raster.h"

#include <string>
#include <vector>

namespace w16::gdi::testing {

struct Canvas {
  Surface surface;
  RasterState state;
  Region clip;
  bool clipped = false;

  explicit Canvas(int w = 64, int h = 64, int bpp = 8, uint32_t fill = 0)
      : surface(std::move(*Surface::create(w, h, bpp))) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) surface.setPixel(x, y, fill);
  }
  Rasterizer raster() { return Rasterizer(surface, clipped ? &clip : nullptr, state); }
  void setClip(Region r) {
    clip = std::move(r);
    clipped = true;
  }
  uint32_t at(int x, int y) const { return surface.pixel(x, y); }
  // The pixels holding value v.
  Region with(uint32_t v) const {
    std::vector<RowSpan> spans;
    for (int y = 0; y < surface.height(); ++y)
      for (int x = 0; x < surface.width(); ++x)
        if (surface.pixel(x, y) == v) spans.push_back(RowSpan{y, x, x + 1});
    return Region::fromSpans(std::move(spans));
  }
  // The pixels not holding v.
  Region without(uint32_t v) const {
    return Region(surface.bounds()).subtracted(with(v));
  }
  // Rows of characters, '.' for value 0 and the value's digit otherwise.
  std::string dump(const Rect& r) const {
    std::string s;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) {
        uint32_t v = surface.pixel(x, y);
        s += v == 0 ? '.' : char(v < 10 ? '0' + v : 'a' + (v - 10) % 26);
      }
      s += '\n';
    }
    return s;
  }
};

}  // namespace w16::gdi::testing

#endif  // W16_TESTS_GDI_RASTER_FIXTURE_H
