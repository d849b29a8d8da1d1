// Reading and checking the header of a packed DIB, shared by every call that
// takes one: the header may come from a file, the clipboard or another module.
#ifndef W16_GDI_DIB_HEADER_H
#define W16_GDI_DIB_HEADER_H

#include "gdi/color_rgb.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace w16::gdi {

enum class DibError {
  kNone,
  kTruncated,       // fewer bytes than the header, table or bits need
  kHeaderSize,      // neither 12 nor at least 40
  kPlanes,          // not 1
  kDimensions,      // width or height outside 1..32767 (negative: top-down)
  kBitCount,        // not 1, 4, 8 or 24
  kCompressed,      // anything but BI_RGB
  kColourCount,     // biClrUsed above 2^bitCount (256 at 24 bits)
  kUsage,           // neither DIB_RGB_COLORS nor DIB_PAL_COLORS
};

// What a valid header says, with every size computed in 64 bits.
struct DibHeader {
  bool core = false;            // a 12-byte BITMAPCOREHEADER
  uint32_t headerSize = 0;      // where the colour table starts
  int32_t width = 0;
  int32_t height = 0;           // bottom-up rows
  uint16_t bitCount = 0;
  uint32_t colours = 0;         // colour table entries
  UINT usage = DIB_RGB_COLORS;
  uint64_t tableBytes = 0;      // RGBQUADs, RGBTRIPLEs (core) or WORDs (DIB_PAL_COLORS)
  uint64_t stride = 0;          // bytes per row, padded to 4
  uint64_t imageBytes = 0;      // stride * height

  uint64_t HeaderAndTableBytes() const noexcept { return headerSize + tableBytes; }
  // Header, table and bits, as they lie in a packed DIB.
  uint64_t PackedBytes() const noexcept { return HeaderAndTableBytes() + imageBytes; }
  // Row y (0 the bottom one) starts this many bytes into the bits.
  uint64_t RowOffset(int32_t y) const noexcept { return uint64_t(y) * stride; }
};

// Reads and checks a header. `bytes` is all that may be read: the header
// must fit in it, and `bytes.size()` need not cover the table or bits (see
// CheckPackedDib). On failure, *error says why.
std::optional<DibHeader> ParseDibHeader(std::span<const uint8_t> bytes, UINT usage = DIB_RGB_COLORS,
                                        DibError* error = nullptr) noexcept;

// A packed DIB lying in a block of known size: header, table and bits must
// all lie within `bytes`. A header that claims more than the block holds is
// refused.
std::optional<DibHeader> CheckPackedDib(std::span<const uint8_t> bytes, UINT usage = DIB_RGB_COLORS,
                                        DibError* error = nullptr) noexcept;

// Colour count as a DIB's table gives it: biClrUsed when not 0, else 2^bits
// at 8 bits or fewer, else 0; for a core header the bit count alone decides.
uint32_t DibColourCount(bool core, uint16_t bitCount, uint32_t clrUsed) noexcept;

// Entry i of a DIB_RGB_COLORS table (RGBQUAD, or RGBTRIPLE for a core
// header). `table` starts at the colour table; i must be below the count.
Rgb DibTableColour(const DibHeader& h, std::span<const uint8_t> table, uint32_t i) noexcept;
// Entry i of a DIB_PAL_COLORS table: a 16-bit palette index.
WORD DibTableIndex(std::span<const uint8_t> table, uint32_t i) noexcept;

}  // namespace w16::gdi

#endif  // W16_GDI_DIB_HEADER_H
