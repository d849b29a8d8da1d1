/*
 * Decodes the header of a device-independent bitmap into checked fields and reads entries from its
 * colour table. ParseDibHeader accepts the 12-byte core form and headers of 40 bytes or more, and
 * derives the table, row and image sizes from the fields it has checked. CheckPackedDib adds the
 * test that those sizes fit the block. Failures go through one helper, which records the reason
 * when the caller wants it and returns nullopt.
 */
#include "gdi/dib_header.h"

#include <algorithm>

namespace w16::gdi {
namespace {

// Assembled byte by byte, low byte first, so the header may lie at any alignment. No bounds are
// checked, so callers test the size first.
uint16_t Word(std::span<const uint8_t> b, size_t at) noexcept {
  return uint16_t(b[at] | b[at + 1] << 8);
}
uint32_t Dword(std::span<const uint8_t> b, size_t at) noexcept {
  // Each byte is widened before its shift: a high byte of 0x80 moved up 24 bits would not fit a
  // signed int.
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
         uint32_t(b[at + 3]) << 24;
}

constexpr uint32_t kCoreSize = 12;
constexpr uint32_t kInfoSize = 40;
constexpr int32_t kMaxSide = 32767;

std::optional<DibHeader> Fail(DibError* error, DibError why) noexcept {
  if (error) *error = why;
  return std::nullopt;
}

}  // namespace

uint32_t DibColourCount(bool core, uint16_t bitCount, uint32_t clrUsed) noexcept {
  if (!core && clrUsed != 0) return clrUsed;
  return bitCount <= 8 ? uint32_t(1) << bitCount : 0;
}

std::optional<DibHeader> ParseDibHeader(std::span<const uint8_t> bytes, UINT usage,
                                        DibError* error) noexcept {
  if (error) *error = DibError::kNone;
  if (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS) return Fail(error, DibError::kUsage);
  if (bytes.size() < 4) return Fail(error, DibError::kTruncated);
  DibHeader h;
  h.usage = usage;
  h.headerSize = Dword(bytes, 0);
  uint16_t planes = 0;
  uint32_t compression = BI_RGB;
  uint32_t clrUsed = 0;
  if (h.headerSize == kCoreSize) {
    if (bytes.size() < kCoreSize) return Fail(error, DibError::kTruncated);
    h.core = true;
    h.width = Word(bytes, 4);
    h.height = Word(bytes, 6);
    planes = Word(bytes, 8);
    h.bitCount = Word(bytes, 10);
  } else if (h.headerSize >= kInfoSize) {
    if (bytes.size() < kInfoSize || bytes.size() < h.headerSize)
      return Fail(error, DibError::kTruncated);
    h.width = int32_t(Dword(bytes, 4));
    h.height = int32_t(Dword(bytes, 8));
    planes = Word(bytes, 12);
    h.bitCount = Word(bytes, 14);
    compression = Dword(bytes, 16);
    clrUsed = Dword(bytes, 32);
  } else {
    return Fail(error, DibError::kHeaderSize);
  }
  if (planes != 1) return Fail(error, DibError::kPlanes);
  if (h.width < 1 || h.width > kMaxSide || h.height < 1 || h.height > kMaxSide)
    return Fail(error, DibError::kDimensions);
  // Settling the depth first keeps the shift in the colour-count test within 1 to 256 entries.
  if (h.bitCount != 1 && h.bitCount != 4 && h.bitCount != 8 && h.bitCount != 24)
    return Fail(error, DibError::kBitCount);
  if (compression != BI_RGB) return Fail(error, DibError::kCompressed);
  // A table never holds more than 256 entries, whatever the depth.
  if (uint64_t(clrUsed) > (uint64_t(1) << std::min<uint16_t>(h.bitCount, 8)))
    return Fail(error, DibError::kColourCount);
  h.colours = DibColourCount(h.core, h.bitCount, clrUsed);
  uint64_t entryBytes = usage == DIB_PAL_COLORS ? 2 : (h.core ? 3 : 4);
  h.tableBytes = uint64_t(h.colours) * entryBytes;
  // Rounds the row's bits up to whole 32-bit units: 5 pixels at 24 bits are 120 bits, (120 + 31) /
  // 32 = 4 units, 16 bytes.
  h.stride = (uint64_t(h.width) * h.bitCount + 31) / 32 * 4;
  h.imageBytes = h.stride * uint64_t(h.height);
  return h;
}

std::optional<DibHeader> CheckPackedDib(std::span<const uint8_t> bytes, UINT usage,
                                        DibError* error) noexcept {
  auto h = ParseDibHeader(bytes, usage, error);
  if (!h) return h;
  if (h->PackedBytes() > bytes.size()) return Fail(error, DibError::kTruncated);
  return h;
}

// Entries store blue first, so the bytes are picked in reverse. An entry running past the table
// yields a default Rgb.
Rgb DibTableColour(const DibHeader& h, std::span<const uint8_t> table, uint32_t i) noexcept {
  size_t at = size_t(i) * (h.core ? 3 : 4);
  if (at + 3 > table.size()) return {};
  return {table[at + 2], table[at + 1], table[at]};
}

WORD DibTableIndex(std::span<const uint8_t> table, uint32_t i) noexcept {
  size_t at = size_t(i) * 2;
  if (at + 2 > table.size()) return 0;
  return Word(table, at);
}

}  // namespace w16::gdi
