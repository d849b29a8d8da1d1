// Plain colours and the nearest-colour rule shared by palettes and surfaces.
#ifndef W16_GDI_COLOR_RGB_H
#define W16_GDI_COLOR_RGB_H

#include <windows.h>

#include <cstdint>
#include <span>

namespace w16::gdi {

// A colour with no palette meaning, stored as in a COLORREF's low 24 bits.
struct Rgb {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;

  static constexpr Rgb Of(COLORREF c) noexcept {
    return {uint8_t(c & 0xFF), uint8_t((c >> 8) & 0xFF), uint8_t((c >> 16) & 0xFF)};
  }
  static constexpr Rgb Of(const PALETTEENTRY& e) noexcept { return {e.peRed, e.peGreen, e.peBlue}; }
  static constexpr Rgb Of(const RGBQUAD& q) noexcept { return {q.rgbRed, q.rgbGreen, q.rgbBlue}; }
  constexpr COLORREF Ref() const noexcept { return RGB(r, g, b); }
  friend constexpr bool operator==(Rgb, Rgb) = default;
};

constexpr uint32_t SquaredDistance(Rgb a, Rgb b) noexcept {
  int dr = int(a.r) - b.r, dg = int(a.g) - b.g, db = int(a.b) - b.b;
  return uint32_t(dr * dr + dg * dg + db * db);
}

// Index of the nearest colour (smallest squared distance, ties to the lowest
// index); 0 for an empty list.
size_t NearestIndex(std::span<const Rgb> colours, Rgb want) noexcept;

// The 16 colours of a 4-bit device, in pixel-value order.
std::span<const Rgb, 16> Vga16Colours() noexcept;

}  // namespace w16::gdi

#endif  // W16_GDI_COLOR_RGB_H
