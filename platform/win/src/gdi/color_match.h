// Turning a COLORREF into the pixel value a surface stores, and back.
#ifndef W16_GDI_COLOR_MATCH_H
#define W16_GDI_COLOR_MATCH_H

#include "gdi/color_rgb.h"
#include "gdi/palette_logical.h"
#include "gdi/palette_system.h"

#include <windows.h>

#include <cstdint>
#include <span>

namespace w16::gdi {

// One matcher per drawing call: it refers to the palettes and table it was
// made from, which must outlive it unchanged.
//
// Pixel values: system palette entries on the screen and screen-compatible
// 8-bit bitmaps; table indices on surfaces with a colour table; 0 black and
// 1 white on mono bitmaps; b | g << 8 | r << 16 (the byte order in memory)
// at 24 and 32 bits.
class ColorMatcher {
 public:
  enum class Kind { Screen, Indexed, Mono, Direct };

  // Plain RGB matches only the static colours (no dithering); PALETTERGB
  // the realised selected palette plus the statics; PALETTEINDEX(i) is entry
  // i as realised.
  static ColorMatcher Screen(const SystemPalette& system, const LogicalPalette* selected) noexcept;
  // Every RGB form matches the table; PALETTEINDEX(i) is table index i.
  static ColorMatcher Indexed(std::span<const Rgb> table, const LogicalPalette* selected) noexcept;
  // White is 1, black 0, any other colour the nearer of the two.
  static ColorMatcher Mono(const LogicalPalette* selected) noexcept;
  // Exact; PALETTEINDEX(i) is the selected palette's colour i.
  static ColorMatcher Direct(const LogicalPalette* selected) noexcept;

  Kind kind() const noexcept { return kind_; }

  uint32_t ToDevice(COLORREF colour) const noexcept;
  // The plain RGB a pixel value shows (black for a value outside the table).
  COLORREF ToRgb(uint32_t pixel) const noexcept;
  // GetNearestColor: what drawing the colour would give.
  COLORREF Nearest(COLORREF colour) const noexcept { return ToRgb(ToDevice(colour)); }

  // A DIB_PAL_COLORS table entry: the device value of the selected palette's
  // entry i (on the screen, where it was realised). An index beyond the
  // palette counts as 0.
  uint32_t PaletteEntryToDevice(UINT i) const noexcept;
  // A DIB_RGB_COLORS table entry. On the screen a DIB's colours match the
  // realised palette as well as the statics, like PALETTERGB.
  uint32_t DibColourToDevice(Rgb colour) const noexcept;

 private:
  ColorMatcher(Kind kind, const LogicalPalette* selected) noexcept : kind_(kind), selected_(selected) {}

  uint32_t MatchRgb(Rgb c) const noexcept;
  uint32_t MatchPaletteRgb(Rgb c) const noexcept;
  Rgb SelectedColour(UINT i) const noexcept;

  Kind kind_;
  const LogicalPalette* selected_ = nullptr;
  const SystemPalette* system_ = nullptr;
  std::span<const Rgb> table_;
};

}  // namespace w16::gdi

#endif  // W16_GDI_COLOR_MATCH_H
