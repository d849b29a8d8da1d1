/*
 * Turns a raw pointer and size into a DibLayout by running the shared header parser and copying
 * its 64-bit results into int and size_t fields, so no header rule is repeated here.
 */
#include "gdi/dib_layout.h"

#include "gdi/dib_header.h"

#include <span>

namespace w16::gdi {

// One parser decides what a DIB is: this is its layout view for surfaces.
std::optional<DibLayout> parseDib(const uint8_t* dib, size_t size, DibTable table, bool withBits) {
  if (!dib) return std::nullopt;
  std::span<const uint8_t> bytes(dib, size);
  const UINT usage = table == DibTable::PaletteIndices ? DIB_PAL_COLORS : DIB_RGB_COLORS;
  std::optional<DibHeader> h =
      withBits ? CheckPackedDib(bytes, usage) : ParseDibHeader(bytes, usage);
  // Without bits, only the header has been checked against size so far, so the colour table is
  // tested here.
  if (!h || (!withBits && h->HeaderAndTableBytes() > size)) return std::nullopt;
  DibLayout d;
  d.headerSize = h->headerSize;
  d.core = h->core;
  d.width = int(h->width);
  d.height = int(h->height);
  d.bpp = h->bitCount;
  d.tableCount = h->colours;
  d.entryBytes = usage == DIB_PAL_COLORS ? 2 : (h->core ? 3 : 4);
  d.tableOffset = h->headerSize;
  d.bitsOffset = size_t(h->HeaderAndTableBytes());
  d.stride = size_t(h->stride);
  d.imageBytes = size_t(h->imageBytes);
  return d;
}

}  // namespace w16::gdi
