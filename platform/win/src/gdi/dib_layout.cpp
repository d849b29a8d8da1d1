#include "gdi/dib_layout.h"

namespace w16::gdi {

namespace {

uint32_t u16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t u32(const uint8_t* p) { return u16(p) | u16(p + 2) << 16; }

}  // namespace

std::optional<DibLayout> parseDib(const uint8_t* dib, size_t size, DibTable table, bool withBits) {
  if (!dib || size < 4) return std::nullopt;
  DibLayout d;
  d.headerSize = u32(dib);
  int64_t width, height;
  uint32_t planes, bpp, clrUsed = 0;
  if (d.headerSize == 12) {
    if (size < 12) return std::nullopt;
    d.core = true;
    width = int16_t(u16(dib + 4));
    height = int16_t(u16(dib + 6));
    planes = u16(dib + 8);
    bpp = u16(dib + 10);
  } else if (d.headerSize >= 40) {
    if (size < 40 || d.headerSize > size) return std::nullopt;
    width = int32_t(u32(dib + 4));
    height = int32_t(u32(dib + 8));
    planes = u16(dib + 12);
    bpp = u16(dib + 14);
    if (u32(dib + 16) != 0) return std::nullopt;  // compressed
    clrUsed = u32(dib + 32);
  } else {
    return std::nullopt;
  }
  if (planes != 1 || width < 1 || width > 32767 || height < 1 || height > 32767) return std::nullopt;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24) return std::nullopt;
  if (bpp <= 8 && clrUsed > (1u << bpp)) return std::nullopt;
  if (bpp > 8 && clrUsed > 256) return std::nullopt;
  d.width = int(width);
  d.height = int(height);
  d.bpp = int(bpp);
  d.tableCount = clrUsed ? clrUsed : (bpp <= 8 ? 1u << bpp : 0);
  d.entryBytes = table == DibTable::PaletteIndices ? 2 : (d.core ? 3 : 4);
  d.tableOffset = d.headerSize;
  uint64_t bitsOffset = uint64_t(d.headerSize) + uint64_t(d.tableCount) * d.entryBytes;
  uint64_t stride = ((uint64_t(width) * bpp + 31) / 32) * 4;
  uint64_t image = stride * uint64_t(height);
  uint64_t need = withBits ? bitsOffset + image : bitsOffset;
  if (need > size) return std::nullopt;
  d.bitsOffset = size_t(bitsOffset);
  d.stride = size_t(stride);
  d.imageBytes = size_t(image);
  return d;
}

}  // namespace w16::gdi
