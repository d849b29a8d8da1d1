/*
 * Builds 8 x 8 tiles and repeats them along device rows. The factories here start from a hollow
 * brush and clear hollow_; a solid one also sets solid_, which lets row() skip the tile
 * arithmetic. Bit y * 8 + x of drawMask_ belongs to the tile value at that same index, so the two
 * must be filled in step.
 */
#include "gdi/brush.h"

#include <w16/gdi.h>

namespace w16::gdi {

Brush Brush::solid(uint32_t value) {
  Brush b;
  b.tile_.fill(value);
  b.hollow_ = false;
  b.solid_ = true;
  return b;
}

namespace {

bool hatchBit(int style, int x, int y) {
  switch (style) {
    case HS_HORIZONTAL: return y == 7;
    case HS_VERTICAL: return x == 7;
    case HS_FDIAGONAL: return x == y;          // top left to bottom right
    case HS_BDIAGONAL: return x + y == 7;      // bottom left to top right
    case HS_CROSS: return x == 7 || y == 7;
    case HS_DIAGCROSS: return x == y || x + y == 7;
    default: return true;
  }
}

}  // namespace

Brush Brush::hatch(int style, uint32_t line, uint32_t background, bool opaque) {
  Brush b;
  b.hollow_ = false;
  // The default mask has all bits set, so it must be cleared before painted pixels are added; a
  // transparent HS_HORIZONTAL ends with bits 56 to 63 alone.
  b.drawMask_ = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      bool on = hatchBit(style, x, y);
      b.tile_[size_t(y * 8 + x)] = on ? line : background;
      if (on || opaque) b.drawMask_ |= uint64_t(1) << (y * 8 + x);
    }
  return b;
}

Brush Brush::pattern(const Tile& values) {
  Brush b;
  b.tile_ = values;
  b.hollow_ = false;
  return b;
}

Brush Brush::monoPattern(const std::array<uint8_t, 8>& rows, uint32_t zero, uint32_t one) {
  Tile t;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) t[size_t(y * 8 + x)] = (rows[size_t(y)] >> (7 - x)) & 1 ? one : zero;
  return pattern(t);
}

void Brush::row(int x, int y, int n, Point org, uint32_t* out, uint8_t* drawn) const {
  if (solid_) {
    for (int i = 0; i < n; ++i) out[i] = tile_[0];
    if (drawn)
      for (int i = 0; i < n; ++i) drawn[i] = 1;
    return;
  }
  const uint32_t* r = &tile_[size_t(((y - org.y) & 7) * 8)];
  // Masking with 7 also wraps negative offsets: x - org.x = -3 gives column 5.
  int c = (x - org.x) & 7;
  int shift = ((y - org.y) & 7) * 8;
  for (int i = 0; i < n; ++i, c = (c + 1) & 7) {
    out[i] = r[c];
    if (drawn) drawn[i] = uint8_t((drawMask_ >> (shift + c)) & 1);
  }
}

}  // namespace w16::gdi
