// Packed DIBs of arbitrary bytes: the header check must refuse whatever does
// not fit, and everything it accepts must be readable within the bytes given.
#include "gdi/color_match.h"
#include "gdi/color_table.h"
#include "gdi/dib_header.h"
#include "gdi/palette_logical.h"
#include "gdi/palette_realize.h"
#include "gdi/palette_system.h"

#include <cstdint>
#include <cstdlib>
#include <span>

// Puts the same bytes through ParseDibHeader and CheckPackedDib once for each colour usage and
// aborts when a DIB is accepted that breaks a promise. For an accepted one it builds the pixel
// lookup table and reads from the image bits. The palettes are static, so every input shares one
// realised state.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace w16::gdi;
  std::span<const uint8_t> bytes(data, size);
  static SystemPalette system;
  static LogicalPalette palette = LogicalPalette::Default();
  // The comma expression yields true once Realize has run, so the static's initialiser realises
  // the palette a single time.
  static bool realised = (PaletteRealizer(system).Realize(palette, true), true);
  (void)realised;

  for (UINT usage : {UINT(DIB_RGB_COLORS), UINT(DIB_PAL_COLORS)}) {
    auto header = ParseDibHeader(bytes, usage);
    auto packed = CheckPackedDib(bytes, usage);
    if (packed && !header) std::abort();
    if (!packed) continue;
    if (packed->PackedBytes() > size || packed->width < 1 || packed->height < 1) std::abort();
    auto table = bytes.subspan(packed->headerSize, size_t(packed->tableBytes));
    auto lut = DibPixelLut(*packed, table, ColorMatcher::Screen(system, &palette));
    for (uint32_t v : lut)
      if (v > 255) std::abort();
    auto bits = bytes.subspan(size_t(packed->HeaderAndTableBytes()), size_t(packed->imageBytes));
    // Volatile keeps these otherwise unused reads in the program, so a sanitizer can catch one
    // past the input.
    volatile uint8_t last = bits[bits.size() - 1];
    volatile uint8_t firstOfTopRow = bits[size_t(packed->RowOffset(packed->height - 1))];
    (void)last;
    (void)firstOfTopRow;
  }
  return 0;
}
