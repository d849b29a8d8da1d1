// Colour tables of DIBs: what a DIB's pixel values become on a surface, and
// the tables GetDIBits hands out.
#ifndef W16_GDI_COLOR_TABLE_H
#define W16_GDI_COLOR_TABLE_H

#include "gdi/color_match.h"
#include "gdi/dib_header.h"
#include "gdi/palette_logical.h"
#include "gdi/palette_system.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace w16::gdi {

// The device value of every pixel value of a DIB of 8 bits or fewer (2^bits
// entries; empty at 24 bits). DIB_RGB_COLORS entries match their colour,
// DIB_PAL_COLORS entries name an entry of the DC's palette. Pixel values
// beyond the table show black. `table` starts at the DIB's colour table and
// must hold header.tableBytes bytes.
std::vector<uint32_t> DibPixelLut(const DibHeader& header, std::span<const uint8_t> table,
                                  const ColorMatcher& target);

// True when every pixel value maps onto itself, so rows copy as they stand.
bool IsIdentityLut(std::span<const uint32_t> lut) noexcept;

// The colours GetDIBits gives a DIB of `bitCount` bits: black and white at 1,
// the 16 VGA colours at 4, the selected palette's first 256 entries at 8,
// none at 24.
std::vector<Rgb> GetDIBitsColours(int bitCount, const LogicalPalette& selected);

// For each system palette entry v, the logical entry realised onto v (the
// lowest when several are), else the logical entry nearest to v's colour.
std::array<uint16_t, SystemPalette::kSize> ScreenToLogical(const SystemPalette& system,
                                                           const LogicalPalette& selected) noexcept;

// Writes the colour table GetDIBits fills in, little-endian, and returns the
// number of bytes written (0 when `out` is too small or at 24 bits):
// - DIB_RGB_COLORS: GetDIBitsColours as RGBQUADs, or RGBTRIPLEs for a core
//   header, zero-filled up to 2^bitCount entries.
// - DIB_PAL_COLORS: 16-bit indices of the selected palette. For an 8-bit
//   source whose pixels are system palette entries (`screenSource`) the
//   pixel values are kept and entry v is ScreenToLogical(v); otherwise entry
//   j is the palette entry nearest to colour j of GetDIBitsColours (at 8 bits
//   simply j).
size_t WriteGetDIBitsTable(std::span<uint8_t> out, int bitCount, UINT usage, bool coreHeader,
                           const LogicalPalette& selected, const SystemPalette* screenSource);

}  // namespace w16::gdi

#endif  // W16_GDI_COLOR_TABLE_H
