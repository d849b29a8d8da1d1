// A brush as the rasteriser sees it: an 8 x 8 tile of device values aligned
// to the brush origin in device space, with the pixels it leaves alone (the
// gaps of a hatch in TRANSPARENT mode), or hollow.
#ifndef W16_GDI_BRUSH_H
#define W16_GDI_BRUSH_H

#include "gdi/geometry.h"

#include <array>
#include <cstdint>

namespace w16::gdi {

class Brush {
 public:
  using Tile = std::array<uint32_t, 64>;  // row-major, top row first

  Brush() = default;  // hollow
  static Brush hollow() { return Brush(); }
  static Brush solid(uint32_t value);
  // One of the six HS_ hatches: lines in `line`, gaps in `background` when
  // opaque, else left as they are. An unknown style draws as solid `line`.
  static Brush hatch(int style, uint32_t line, uint32_t background, bool opaque);
  static Brush pattern(const Tile& values);
  // A mono pattern: rows of 8 bits, the leftmost pixel in the high bit; a 0
  // bit takes `zero` (the text colour), a 1 bit `one` (the background colour).
  static Brush monoPattern(const std::array<uint8_t, 8>& rows, uint32_t zero, uint32_t one);

  bool isHollow() const { return hollow_; }
  bool isSolid() const { return solid_; }
  bool isOpaque() const { return drawMask_ == ~uint64_t(0); }
  uint32_t solidValue() const { return tile_[0]; }

  // Values of device row y from column x, n of them, for origin org; where
  // drawn is given it gets 1 for pixels the brush paints and 0 for the ones it
  // leaves.
  void row(int x, int y, int n, Point org, uint32_t* out, uint8_t* drawn = nullptr) const;
  uint32_t at(int x, int y, Point org) const { return tile_[size_t(index(x, y, org))]; }
  bool draws(int x, int y, Point org) const { return (drawMask_ >> index(x, y, org)) & 1; }

 private:
  static int index(int x, int y, Point org) { return ((y - org.y) & 7) * 8 + ((x - org.x) & 7); }

  Tile tile_{};
  uint64_t drawMask_ = ~uint64_t(0);  // bit (row * 8 + col)
  bool hollow_ = true;
  bool solid_ = false;
};

}  // namespace w16::gdi

#endif  // W16_GDI_BRUSH_H
