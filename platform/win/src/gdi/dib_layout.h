// The layout of a packed DIB (header, colour table, bits), read and checked
// against the bytes that hold it. Everything that takes a DIB from outside
// goes through parseDib first.
#ifndef W16_GDI_DIB_LAYOUT_H
#define W16_GDI_DIB_LAYOUT_H

#include <cstddef>
#include <cstdint>
#include <optional>

namespace w16::gdi {

struct DibLayout {
  uint32_t headerSize = 0;   // 12 (core header) or 40 and more
  bool core = false;
  int width = 0;
  int height = 0;            // rows are stored bottom-up
  int bpp = 0;               // 1, 4, 8 or 24
  uint32_t tableCount = 0;   // colour table entries
  uint32_t entryBytes = 0;   // 4 (RGBQUAD), 3 (RGBTRIPLE) or 2 (palette index)
  size_t tableOffset = 0;
  size_t bitsOffset = 0;
  size_t stride = 0;         // bytes per row, padded to 4
  size_t imageBytes = 0;     // stride * height
};

// The table holds palette indices (DIB_PAL_COLORS) rather than colours.
enum class DibTable { Rgb, PaletteIndices };

// Reads the header at dib[0..size) with ParseDibHeader's checks. Refused (nullopt): a header size other
// than 12 or at least 40, planes other than 1, sides outside 1..32767,
// compression, a depth other than 1, 4, 8 or 24, more colours used than the
// depth allows, or a header, table and bits that do not fit in size (all
// sizes in 64 bits). With withBits false only the header and the table need
// to fit.
std::optional<DibLayout> parseDib(const uint8_t* dib, size_t size, DibTable table = DibTable::Rgb,
                                  bool withBits = true);

}  // namespace w16::gdi

#endif  // W16_GDI_DIB_LAYOUT_H
