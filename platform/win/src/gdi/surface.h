// Surface: a rectangle of pixels of 1, 4, 8, 24 or 32 bits, holding device
// values. At 8 bits or below a value is a colour-table index; at 24 and 32
// bits it is 0x00RRGGBB, the bytes blue, green, red as stored. A surface
// either owns top-down rows or views the bottom-up rows of a packed DIB that
// lies in memory it does not own.
#ifndef W16_GDI_SURFACE_H
#define W16_GDI_SURFACE_H

#include "gdi/color_rgb.h"
#include "gdi/dib_layout.h"
#include "gdi/geometry.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace w16::gdi {

constexpr COLORREF toColorref(Rgb c) { return COLORREF(c.r) | COLORREF(c.g) << 8 | COLORREF(c.b) << 16; }
constexpr Rgb toRgb(COLORREF c) { return Rgb{uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)}; }

class Surface {
 public:
  Surface() = default;
  Surface(Surface&&) noexcept = default;
  Surface& operator=(Surface&&) noexcept = default;
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  // An owned surface, all values 0, with an empty colour table (a surface
  // without a table holds device-dependent values). nullopt for a depth
  // other than 1, 4, 8, 24, 32, sides outside 1..32767, or no memory.
  static std::optional<Surface> create(int width, int height, int bpp);
  // A view of the packed DIB at dib[0..size), which must outlive the view;
  // its colour table is read in place. With DibTable::PaletteIndices the
  // view has no table. nullopt when parseDib refuses it.
  static std::optional<Surface> viewDib(uint8_t* dib, size_t size, DibTable table = DibTable::Rgb);
  // A view without a table of the bottom-up rows at bits (stride bytes
  // each), which must outlive the view: DIB bits that lie apart from their
  // header.
  static std::optional<Surface> viewBits(uint8_t* bits, int width, int height, int bpp,
                                         size_t stride);

  // A deep copy (owned, top-down) of this surface.
  std::optional<Surface> clone() const;

  int width() const { return width_; }
  int height() const { return height_; }
  int bpp() const { return bpp_; }
  Rect bounds() const { return Rect{0, 0, width_, height_}; }
  size_t stride() const { return stride_; }
  bool bottomUp() const { return bottomUp_; }
  // The largest device value: all bits of a pixel set.
  uint32_t valueMask() const { return bpp_ >= 24 ? 0xFFFFFFu : (1u << bpp_) - 1; }

  uint8_t* row(int y) { return base_ + rowOffset(y); }
  const uint8_t* row(int y) const { return base_ + rowOffset(y); }
  // The first byte of the pixel memory and its length (for overlap tests).
  const uint8_t* memoryBegin() const { return base_; }
  size_t memorySize() const { return stride_ * size_t(height_); }
  bool sharesMemoryWith(const Surface& o) const;

  // Pixels in device values; x, y must lie inside the surface.
  uint32_t pixel(int x, int y) const;
  void setPixel(int x, int y, uint32_t value);
  // n values of row y from column x; the run must lie inside the surface.
  void readRow(int x, int y, int n, uint32_t* out) const;
  void writeRow(int x, int y, int n, const uint32_t* in);

  // Colour table: at most 2^bpp entries, none for 24 and 32 bits.
  bool hasTable() const { return tableCount_ > 0; }
  int tableSize() const { return tableCount_; }
  Rgb tableEntry(int i) const;
  void setTable(std::vector<Rgb> table);  // owned surfaces; a view keeps its DIB's table
  // The colour of a value through the table (black past its end); 24 and 32
  // bits give the value's own colour. A surface without a table gives black.
  Rgb colorOf(uint32_t value) const;
  // Same depth and same colours (or both without a table): values copy as
  // they stand.
  bool sameFormat(const Surface& o) const;

 private:
  size_t rowOffset(int y) const { return stride_ * size_t(bottomUp_ ? height_ - 1 - y : y); }

  int width_ = 0;
  int height_ = 0;
  int bpp_ = 0;
  size_t stride_ = 0;
  bool bottomUp_ = false;
  uint8_t* base_ = nullptr;
  std::vector<uint8_t> own_;
  std::vector<Rgb> ownTable_;
  const uint8_t* viewTable_ = nullptr;  // in the DIB: entryBytes_ per entry, blue first
  int entryBytes_ = 0;
  int tableCount_ = 0;
};

// Inline: these sit in the inner loops of the rasteriser.
inline uint32_t Surface::pixel(int x, int y) const {
  const uint8_t* r = row(y);
  switch (bpp_) {
    case 1: return (r[x >> 3] >> (7 - (x & 7))) & 1u;
    case 4: return (x & 1) ? r[x >> 1] & 0x0Fu : r[x >> 1] >> 4;
    case 8: return r[x];
    case 24: {
      const uint8_t* p = r + size_t(x) * 3;
      return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    }
    default: {
      const uint8_t* p = r + size_t(x) * 4;
      return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    }
  }
}

inline void Surface::setPixel(int x, int y, uint32_t v) {
  uint8_t* r = row(y);
  switch (bpp_) {
    case 1: {
      uint8_t bit = uint8_t(0x80u >> (x & 7));
      r[x >> 3] = (v & 1) ? (r[x >> 3] | bit) : (r[x >> 3] & ~bit);
      break;
    }
    case 4: {
      uint8_t& b = r[x >> 1];
      b = (x & 1) ? uint8_t((b & 0xF0) | (v & 0x0F)) : uint8_t((b & 0x0F) | (v & 0x0F) << 4);
      break;
    }
    case 8: r[x] = uint8_t(v); break;
    case 24: {
      uint8_t* p = r + size_t(x) * 3;
      p[0] = uint8_t(v);
      p[1] = uint8_t(v >> 8);
      p[2] = uint8_t(v >> 16);
      break;
    }
    default: {
      uint8_t* p = r + size_t(x) * 4;
      p[0] = uint8_t(v);
      p[1] = uint8_t(v >> 8);
      p[2] = uint8_t(v >> 16);
      p[3] = 0;
      break;
    }
  }
}

}  // namespace w16::gdi

#endif  // W16_GDI_SURFACE_H
