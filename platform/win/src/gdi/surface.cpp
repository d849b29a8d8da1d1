/*
 * Stores pixels of 1 to 32 bits, either in memory of its own (create, clone) or as a view into the
 * caller's (viewDib, viewBits), which must outlive the view. Rows are read and written as one
 * uint32_t per pixel: a table index up to 8 bits, else a colour with blue in the low byte. colorOf
 * turns such a value into an Rgb.
 */
#include "gdi/surface.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace w16::gdi {

std::optional<Surface> Surface::create(int width, int height, int bpp) {
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return std::nullopt;
  if (width < 1 || width > 32767 || height < 1 || height > 32767) return std::nullopt;
  Surface s;
  s.width_ = width;
  s.height_ = height;
  s.bpp_ = bpp;
  // Rows are padded to 32 bits: 33 pixels at 1 bit make (33 + 31) / 32 = 2 words, 8 bytes.
  s.stride_ = ((size_t(width) * size_t(bpp) + 31) / 32) * 4;
  try {
    s.own_.assign(s.stride_ * size_t(height), 0);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  // Moving a vector keeps its buffer, so base_ stays valid when own_ moves along with it.
  s.base_ = s.own_.data();
  return s;
}

std::optional<Surface> Surface::viewDib(uint8_t* dib, size_t size, DibTable table) {
  std::optional<DibLayout> d = parseDib(dib, size, table);
  if (!d) return std::nullopt;
  Surface s;
  s.width_ = d->width;
  s.height_ = d->height;
  s.bpp_ = d->bpp;
  s.stride_ = d->stride;
  s.bottomUp_ = true;
  s.base_ = dib + d->bitsOffset;
  // The table is read in place, so later changes to the DIB's colours show through tableEntry.
  if (table == DibTable::Rgb && d->bpp <= 8) {
    s.viewTable_ = dib + d->tableOffset;
    s.entryBytes_ = int(d->entryBytes);
    s.tableCount_ = int(d->tableCount);
  }
  return s;
}

std::optional<Surface> Surface::viewBits(uint8_t* bits, int width, int height, int bpp,
                                         size_t stride) {
  if (!bits || width < 1 || height < 1 || stride < (size_t(width) * size_t(bpp) + 7) / 8)
    return std::nullopt;
  Surface s;
  s.width_ = width;
  s.height_ = height;
  s.bpp_ = bpp;
  s.stride_ = stride;
  s.bottomUp_ = true;
  s.base_ = bits;
  return s;
}

std::optional<Surface> Surface::clone() const {
  std::optional<Surface> c = create(width_, height_, bpp_);
  if (!c) return std::nullopt;
  for (int y = 0; y < height_; ++y) std::memcpy(c->row(y), row(y), stride_);
  if (hasTable()) {
    // The entries are copied out as Rgb, so the clone does not depend on the viewed table.
    std::vector<Rgb> t(static_cast<size_t>(tableCount_));
    for (int i = 0; i < tableCount_; ++i) t[size_t(i)] = tableEntry(i);
    c->setTable(std::move(t));
  }
  return c;
}

bool Surface::sharesMemoryWith(const Surface& o) const {
  const uint8_t* a0 = memoryBegin();
  const uint8_t* b0 = o.memoryBegin();
  if (!a0 || !b0) return false;
  // Half-open ranges: blocks that merely touch share nothing.
  return a0 < b0 + o.memorySize() && b0 < a0 + memorySize();
}

// The caller keeps x..x+n-1 and y inside the surface; nothing is checked here.
void Surface::readRow(int x, int y, int n, uint32_t* out) const {
  const uint8_t* r = row(y);
  switch (bpp_) {
    case 8:
      for (int i = 0; i < n; ++i) out[i] = r[x + i];
      break;
    case 24: {
      const uint8_t* p = r + size_t(x) * 3;
      for (int i = 0; i < n; ++i, p += 3) out[i] = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
      break;
    }
    case 32: {
      const uint8_t* p = r + size_t(x) * 4;
      // The fourth byte is dropped, so values compare by colour alone.
      for (int i = 0; i < n; ++i, p += 4) out[i] = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
      break;
    }
    case 1: {
      int i = 0;
      // Single pixels up to a byte boundary, then whole bytes, then the rest: x = 5, n = 20 takes
      // 3 pixels, two bytes, and 1 pixel.
      for (; i < n && ((x + i) & 7); ++i) out[i] = pixel(x + i, y);
      for (const uint8_t* p = r + ((x + i) >> 3); i + 8 <= n; i += 8, ++p)
        for (int k = 0; k < 8; ++k) out[i + k] = (*p >> (7 - k)) & 1u;
      for (; i < n; ++i) out[i] = pixel(x + i, y);
      break;
    }
    default:
      for (int i = 0; i < n; ++i) out[i] = pixel(x + i, y);
  }
}

void Surface::writeRow(int x, int y, int n, const uint32_t* in) {
  uint8_t* r = row(y);
  switch (bpp_) {
    case 8:
      for (int i = 0; i < n; ++i) r[x + i] = uint8_t(in[i]);
      break;
    case 24: {
      uint8_t* p = r + size_t(x) * 3;
      for (int i = 0; i < n; ++i, p += 3) {
        p[0] = uint8_t(in[i]);
        p[1] = uint8_t(in[i] >> 8);
        p[2] = uint8_t(in[i] >> 16);
      }
      break;
    }
    default:
      for (int i = 0; i < n; ++i) setPixel(x + i, y, in[i]);
  }
}

Rgb Surface::tableEntry(int i) const {
  // An index past a short table gives a default Rgb instead of reading beyond it.
  if (i < 0 || i >= tableCount_) return Rgb{};
  if (viewTable_) {
    const uint8_t* e = viewTable_ + size_t(i) * size_t(entryBytes_);
    // DIB entries are stored blue, green, red; entryBytes_ steps over any padding.
    return Rgb{e[2], e[1], e[0]};
  }
  return ownTable_[size_t(i)];
}

void Surface::setTable(std::vector<Rgb> table) {
  // A view keeps the table in its DIB, and deeper formats have none. Longer tables are cut to what
  // the depth can index, 16 entries at 4 bits.
  if (viewTable_ || bpp_ > 8) return;
  if (table.size() > (size_t(1) << bpp_)) table.resize(size_t(1) << bpp_);
  ownTable_ = std::move(table);
  tableCount_ = int(ownTable_.size());
}

Rgb Surface::colorOf(uint32_t v) const {
  if (bpp_ >= 24) return Rgb{uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
  return tableEntry(int(v));
}

// Equal depth and equal tables mean a raw value stands for the same colour in both surfaces.
bool Surface::sameFormat(const Surface& o) const {
  if (bpp_ != o.bpp_ || tableCount_ != o.tableCount_) return false;
  for (int i = 0; i < tableCount_; ++i)
    if (tableEntry(i) != o.tableEntry(i)) return false;
  return true;
}

}  // namespace w16::gdi
