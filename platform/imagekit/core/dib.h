// The packed DIB that readers produce and writers consume: a 40-byte info
// header, an RGBQUAD table and bottom-up rows padded to 4 bytes.
#ifndef IMAGEKIT_CORE_DIB_H
#define IMAGEKIT_CORE_DIB_H

#include "core/limits.h"
#include "core/status.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace imagekit {

constexpr uint32_t kInfoHeaderSize = 40;

// What a reader will produce: the fields of the output DIB's header.
struct DibFormat {
  uint32_t width = 0;
  uint32_t height = 0;
  uint16_t bitCount = 0;    // 1, 4, 8 or 24
  uint32_t colorsUsed = 0;  // table entries when below 2^bits, else 0
  int32_t xPelsPerMeter = 0;
  int32_t yPelsPerMeter = 0;

  uint32_t TableEntries() const;
  uint64_t RowBytes() const { return ((uint64_t(width) * bitCount + 31) / 32) * 4; }
  uint64_t ImageSize() const { return RowBytes() * height; }
  uint64_t TotalSize() const { return kInfoHeaderSize + TableEntries() * 4ull + ImageSize(); }
  // The 40-byte header, image size filled.
  std::array<uint8_t, kInfoHeaderSize> InfoHeader() const;
};

// Checks the dimensions against the limits: RowTooWide for rows beyond the
// width limit, NoMemory beyond the height or size limit, Corrupt for zero.
ReadStatus CheckDimensions(uint64_t width, uint64_t height, uint16_t bitCount,
                           const Limits& limits);

// Gives a block of the asked size for the output DIB, or nullptr. The block
// stays the caller's: after a failed read the caller frees it.
using DibAllocator = std::function<uint8_t*(size_t bytes)>;

// Lays out the output DIB in the block the allocator gives and hands out its
// rows by picture row (0 = top), so that readers never care about the order.
class DibBuilder {
 public:
  // Allocates and writes the header; the table is zeroed. clearPixels zeroes
  // the rows too, for decoders that may skip pixels.
  ReadStatus Begin(const DibFormat& format, const DibAllocator& alloc, bool clearPixels);
  void SetColor(uint32_t index, uint8_t r, uint8_t g, uint8_t b);
  void SetGreyTable();  // entry i = (i * 255 / (entries - 1)) grey
  uint8_t* Row(uint32_t topRow) {
    return pixels_ + size_t(format_.height - 1 - topRow) * rowBytes_;
  }
  uint8_t* StoredRow(uint32_t bottomRow) { return pixels_ + size_t(bottomRow) * rowBytes_; }
  uint8_t* Pixels() { return pixels_; }
  size_t RowBytes() const { return rowBytes_; }
  const DibFormat& format() const { return format_; }

 private:
  DibFormat format_;
  uint8_t* block_ = nullptr;
  uint8_t* pixels_ = nullptr;
  size_t rowBytes_ = 0;
};

// A packed DIB handed to a writer, checked for consistency.
class DibView {
 public:
  // BadDib when the block is missing, too small or inconsistent; BadOption
  // when it is compressed or of a bit count the writers do not take.
  WriteStatus Parse(std::span<const uint8_t> block);
  uint32_t width() const { return width_; }
  uint32_t height() const { return height_; }
  uint16_t bitCount() const { return bitCount_; }
  uint32_t entries() const { return entries_; }
  int32_t xPelsPerMeter() const { return xRes_; }
  int32_t yPelsPerMeter() const { return yRes_; }
  size_t rowBytes() const { return rowBytes_; }
  // Colour-table entry i as stored: blue, green, red, reserved. Entries past
  // the table read as black.
  std::array<uint8_t, 4> Color(uint32_t i) const;
  const uint8_t* Table() const { return table_; }
  // Picture row (0 = top) whatever order the DIB stores.
  const uint8_t* Row(uint32_t topRow) const;
  // Pixel index at x of a 1-, 4- or 8-bit row.
  static uint8_t Index(const uint8_t* row, uint32_t x, uint16_t bits);
  bool IsGreyRamp() const;  // entry i is grey i * 255 / (entries - 1)
  std::span<const uint8_t> block() const { return block_; }

 private:
  std::span<const uint8_t> block_;
  uint32_t width_ = 0, height_ = 0, entries_ = 0;
  uint16_t bitCount_ = 0;
  bool topDown_ = false;
  int32_t xRes_ = 0, yRes_ = 0;
  size_t rowBytes_ = 0;
  const uint8_t* table_ = nullptr;
  const uint8_t* pixels_ = nullptr;
};

}  // namespace imagekit

#endif  // IMAGEKIT_CORE_DIB_H
