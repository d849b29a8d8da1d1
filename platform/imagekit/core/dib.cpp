/*
 * Computes the layout of a packed DIB, builds one for readers and checks one for writers.
 * DibBuilder needs Begin to succeed before colours or rows are used, because that call sets the
 * block, pixel and row-size fields the others rely on. DibView likewise needs Parse to return Ok
 * before its accessors are used. Both translate top-based picture rows into stored positions.
 */
#include "core/dib.h"

#include "core/byte_io.h"

#include <cstring>

namespace imagekit {

uint32_t DibFormat::TableEntries() const {
  if (bitCount > 8) return 0;
  // Zero means a full table: 4 bits with colorsUsed 0 gives 16 entries, with colorsUsed 5 gives 5.
  return colorsUsed ? colorsUsed : (1u << bitCount);
}

std::array<uint8_t, kInfoHeaderSize> DibFormat::InfoHeader() const {
  std::array<uint8_t, kInfoHeaderSize> h{};
  PutLe32(&h[0], kInfoHeaderSize);
  PutLe32(&h[4], width);
  PutLe32(&h[8], height);
  PutLe16(&h[12], 1);
  PutLe16(&h[14], bitCount);
  PutLe32(&h[16], 0);
  PutLe32(&h[20], uint32_t(ImageSize()));
  PutLe32(&h[24], uint32_t(xPelsPerMeter));
  PutLe32(&h[28], uint32_t(yPelsPerMeter));
  PutLe32(&h[32], colorsUsed);
  PutLe32(&h[36], 0);
  return h;
}

ReadStatus CheckDimensions(uint64_t width, uint64_t height, uint16_t bitCount,
                           const Limits& limits) {
  if (width == 0 || height == 0) return ReadStatus::Corrupt;
  if (width > limits.maxWidth) return ReadStatus::RowTooWide;
  if (height > limits.maxHeight) return ReadStatus::NoMemory;
  // colorsUsed stays 0, so a paletted size is checked with the full table, the largest the format
  // can need.
  DibFormat f;
  f.width = uint32_t(width);
  f.height = uint32_t(height);
  f.bitCount = bitCount;
  if (f.TotalSize() > limits.maxDibBytes) return ReadStatus::NoMemory;
  return ReadStatus::Ok;
}

ReadStatus DibBuilder::Begin(const DibFormat& format, const DibAllocator& alloc, bool clearPixels) {
  format_ = format;
  uint64_t total = format.TotalSize();
  // Where size_t is 32 bits, the cast below would otherwise cut the total and ask for too small a
  // block.
  if (total > SIZE_MAX) return ReadStatus::NoMemory;
  block_ = alloc ? alloc(size_t(total)) : nullptr;
  if (!block_) return ReadStatus::NoMemory;
  auto header = format.InfoHeader();
  std::memcpy(block_, header.data(), header.size());
  size_t table = size_t(format.TableEntries()) * 4;
  std::memset(block_ + kInfoHeaderSize, 0, table);
  pixels_ = block_ + kInfoHeaderSize + table;
  rowBytes_ = size_t(format.RowBytes());
  if (clearPixels) std::memset(pixels_, 0, size_t(format.ImageSize()));
  return ReadStatus::Ok;
}

void DibBuilder::SetColor(uint32_t index, uint8_t r, uint8_t g, uint8_t b) {
  // An index past the table would land in the pixel rows, which start right after it.
  if (index >= format_.TableEntries()) return;
  uint8_t* e = block_ + kInfoHeaderSize + index * 4;
  e[0] = b;
  e[1] = g;
  e[2] = r;
  e[3] = 0;
}

void DibBuilder::SetGreyTable() {
  uint32_t n = format_.TableEntries();
  for (uint32_t i = 0; i < n; ++i) {
    // Integer division truncates: 16 entries step by 17, while 3 entries give 0, 127 and 255. A
    // single entry becomes black, which avoids dividing by zero.
    auto v = uint8_t(n > 1 ? i * 255 / (n - 1) : 0);
    SetColor(i, v, v, v);
  }
}

WriteStatus DibView::Parse(std::span<const uint8_t> block) {
  block_ = block;
  if (block.size() < kInfoHeaderSize) return WriteStatus::BadDib;
  const uint8_t* h = block.data();
  uint32_t headerSize = Le32(h);
  if (headerSize < kInfoHeaderSize || headerSize > block.size()) return WriteStatus::BadDib;
  auto w = int32_t(Le32(h + 4));
  auto ht = int32_t(Le32(h + 8));
  if (w <= 0 || ht == 0 || ht == INT32_MIN || Le16(h + 12) != 1) return WriteStatus::BadDib;
  bitCount_ = Le16(h + 14);
  if (Le32(h + 16) != 0) return WriteStatus::BadOption;
  if (bitCount_ != 1 && bitCount_ != 4 && bitCount_ != 8 && bitCount_ != 24)
    return WriteStatus::BadOption;
  width_ = uint32_t(w);
  // A negative height marks rows stored top first, so -200 becomes 200 rows with topDown_ set.
  topDown_ = ht < 0;
  height_ = uint32_t(topDown_ ? -int64_t(ht) : ht);
  xRes_ = int32_t(Le32(h + 24));
  yRes_ = int32_t(Le32(h + 28));
  uint32_t used = Le32(h + 32);
  if (bitCount_ <= 8) {
    uint32_t full = 1u << bitCount_;
    if (used > full) return WriteStatus::BadDib;
    entries_ = used ? used : full;
  } else {
    entries_ = 0;  // a 24-bit DIB may carry an optimising table; skip it
  }
  // For 24 bits the raw count is used, so the pixel pointer steps over a table that entries_
  // reports as empty.
  uint64_t tableBytes = uint64_t(bitCount_ <= 8 ? entries_ : used) * 4;
  // Rows round up to whole 32-bit words: 3 pixels of 24 bits are 72 bits, which take 12 bytes.
  rowBytes_ = size_t(((uint64_t(width_) * bitCount_ + 31) / 32) * 4);
  // The sum is done in 64 bits, so large dimensions cannot wrap and slip under the block size.
  uint64_t need = uint64_t(headerSize) + tableBytes + uint64_t(rowBytes_) * height_;
  if (need > block.size()) return WriteStatus::BadDib;
  table_ = h + headerSize;
  pixels_ = table_ + tableBytes;
  return WriteStatus::Ok;
}

std::array<uint8_t, 4> DibView::Color(uint32_t i) const {
  if (i >= entries_) return {0, 0, 0, 0};
  const uint8_t* e = table_ + size_t(i) * 4;
  return {e[0], e[1], e[2], e[3]};
}

const uint8_t* DibView::Row(uint32_t topRow) const {
  // In a bottom-up DIB of 200 rows, picture row 0 is stored row 199. The caller keeps topRow below
  // the height.
  uint32_t stored = topDown_ ? topRow : height_ - 1 - topRow;
  return pixels_ + size_t(stored) * rowBytes_;
}

uint8_t DibView::Index(const uint8_t* row, uint32_t x, uint16_t bits) {
  switch (bits) {
    case 1:
      // The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted right by 5.
      return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4:
      return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
    default:
      return row[x];
  }
}

bool DibView::IsGreyRamp() const {
  // Fewer than two entries make no ramp, and would make the divisor below zero.
  if (bitCount_ > 8 || entries_ < 2) return false;
  for (uint32_t i = 0; i < entries_; ++i) {
    auto c = Color(i);
    auto v = uint8_t(i * 255 / (entries_ - 1));
    if (c[0] != v || c[1] != v || c[2] != v) return false;
  }
  return true;
}

}  // namespace imagekit
