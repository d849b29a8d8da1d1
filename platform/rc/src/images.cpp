/*
 * Checks the bytes of a .bmp, .ico or .cur file and cuts them down to what a resource keeps. Both
 * entry points read the picture's shape through ReadDibHeader, work out in 64 bits how many bytes
 * its colours and bits take, and copy once that sum is known to fit the input. WriteInfoHeader
 * then puts a fresh 40-byte header in front. No state lives between calls, and refused input ends
 * in a BadFile without a location.
 */
#include "images.h"

#include "bytes.h"

namespace w16rc {
namespace {

constexpr uint32_t kInfoHeaderSize = 40;

// Bytes in one row, padded to a multiple of 4: 33 pixels of 4 bits are 132 bits, five 32-bit
// units, so 20 bytes.
uint32_t Stride(uint32_t width, uint32_t bits) { return ((uint64_t(width) * bits + 31) / 32) * 4; }

bool ValidBitCount(uint32_t bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 24; }

struct DibShape {
  uint32_t headerSize, width, height, bitCount, colours;
};

// Reads and checks the DIB header at `at`: a BITMAPINFOHEADER (or a later
// header that starts with one), one plane, 1, 4, 8 or 24 bits, no
// compression and a colour count the bit count allows.
DibShape ReadDibHeader(std::span<const uint8_t> b, size_t at, const char* what) {
  if (b.size() < at || b.size() - at < kInfoHeaderSize) throw BadFile(std::string(what) + " header is truncated");
  DibShape s{};
  s.headerSize = Get32(b, at);
  if (s.headerSize != 40 && s.headerSize != 108 && s.headerSize != 124)
    throw BadFile(std::string(what) + " header is not a Windows 3 DIB header");
  if (b.size() - at < s.headerSize) throw BadFile(std::string(what) + " header is truncated");
  int32_t w = static_cast<int32_t>(Get32(b, at + 4));
  int32_t h = static_cast<int32_t>(Get32(b, at + 8));
  // A negative height, which marks a top-down DIB, is refused here too.
  if (w <= 0 || h <= 0 || w > 0x7FFF || h > 0xFFFF) throw BadFile(std::string(what) + " has a bad size");
  s.width = uint32_t(w);
  s.height = uint32_t(h);
  if (Get16(b, at + 12) != 1) throw BadFile(std::string(what) + " must have one plane");
  s.bitCount = Get16(b, at + 14);
  if (!ValidBitCount(s.bitCount)) throw BadFile(std::string(what) + " bit count must be 1, 4, 8 or 24");
  if (Get32(b, at + 16) != 0) throw BadFile(std::string(what) + " is compressed");
  uint32_t used = Get32(b, at + 32);
  uint32_t max = s.bitCount <= 8 ? 1u << s.bitCount : 0;
  if (s.bitCount <= 8) {
    if (used > max) throw BadFile(std::string(what) + " has more colours than its bit count allows");
    // Zero means a full table, so a 4-bit picture with 0 here has 16 colours.
    s.colours = used ? used : max;
  } else {
    if (used > 256) throw BadFile(std::string(what) + " has too many colours");
    s.colours = used;
  }
  return s;
}

// The 40-byte header of a DIB, whatever header the file carried.
void WriteInfoHeader(Bytes& out, std::span<const uint8_t> b, size_t at, uint32_t colours, uint32_t bitsSize) {
  out.u32(kInfoHeaderSize);
  out.bytes(b.subspan(at + 4, 16));  // width, height, planes, bit count, compression
  out.u32(bitsSize);
  out.bytes(b.subspan(at + 24, 8));  // resolution
  // A zero count stays zero, which still means the full table that is copied behind the header.
  out.u32(Get32(b, at + 32) ? colours : 0);
  out.u32(Get32(b, at + 36));
}

}  // namespace

std::vector<uint8_t> PackedDibFromBmp(std::span<const uint8_t> file) {
  if (file.size() < 14 || file[0] != 'B' || file[1] != 'M') throw BadFile("not a BMP file");
  uint32_t bitsOffset = Get32(file, 10);
  DibShape s = ReadDibHeader(file, 14, "bitmap");
  // A colour takes 4 bytes: 16 colours after a 40-byte header end at 14 + 40 + 64 = 118.
  uint64_t coloursEnd = 14 + uint64_t(s.headerSize) + uint64_t(s.colours) * 4;
  if (coloursEnd > file.size()) throw BadFile("bitmap colour table lies outside the file");
  uint64_t bitsSize = uint64_t(Stride(s.width, s.bitCount)) * s.height;
  // The offset is compared with the file size before the subtraction, which would otherwise wrap
  // around.
  if (bitsOffset < coloursEnd || bitsOffset > file.size() || file.size() - bitsOffset < bitsSize)
    throw BadFile("bitmap bits lie outside the file");
  Bytes out;
  WriteInfoHeader(out, file, 14, s.colours, uint32_t(bitsSize));
  out.bytes(file.subspan(14 + s.headerSize, size_t(s.colours) * 4));
  // A packed DIB has no offset to its bits, so any gap after the colours is dropped.
  out.bytes(file.subspan(bitsOffset, size_t(bitsSize)));
  return std::move(out.vec());
}

std::vector<IconImage> ReadIconFile(std::span<const uint8_t> file, bool cursor) {
  const char* kind = cursor ? "cursor" : "icon";
  if (file.size() < 6 || Get16(file, 0) != 0 || Get16(file, 2) != (cursor ? 2u : 1u))
    throw BadFile(cursor ? "not a CUR file" : "not an ICO file");
  uint32_t count = Get16(file, 4);
  if (count == 0) throw BadFile(std::string(kind) + " file has no images");
  if (file.size() < 6 + size_t(count) * 16) throw BadFile(std::string(kind) + " directory is truncated");
  std::vector<IconImage> images;
  for (uint32_t i = 0; i < count; ++i) {
    size_t e = 6 + size_t(i) * 16;
    uint32_t bytes = Get32(file, e + 8);
    uint32_t offset = Get32(file, e + 12);
    if (offset > file.size() || file.size() - offset < bytes) throw BadFile(std::string(kind) + " image lies outside the file");
    auto image = file.subspan(offset, bytes);
    if (image.size() >= 4 && image[0] == 0x89 && image[1] == 'P')
      throw BadFile(std::string(kind) + " image is PNG, not a DIB");
    DibShape s = ReadDibHeader(image, 0, kind);
    if (s.height % 2) throw BadFile(std::string(kind) + " image height must cover the XOR and AND masks");
    uint32_t h = s.height / 2;
    // The height is that of one mask. A 32 x 32 image of 4 bits needs 40 + 64 + 512 + 128 = 744
    // bytes.
    uint64_t xorSize = uint64_t(Stride(s.width, s.bitCount)) * h;
    uint64_t andSize = uint64_t(Stride(s.width, 1)) * h;
    uint64_t need = uint64_t(s.headerSize) + uint64_t(s.colours) * 4 + xorSize + andSize;
    if (need > image.size()) throw BadFile(std::string(kind) + " image bits lie outside the file");
    IconImage img;
    if (s.width > 256 || h > 256) throw BadFile(std::string(kind) + " image is larger than 256 x 256");
    img.width = static_cast<uint16_t>(s.width);
    img.height = static_cast<uint16_t>(h);
    // 1 bit gives 2 and 4 bits give 16; 8 and 24 bits give 0.
    img.colours = static_cast<uint8_t>(s.bitCount < 8 ? 1u << s.bitCount : 0);
    img.planes = 1;
    img.bitCount = static_cast<uint16_t>(s.bitCount);
    if (cursor) {
      // In a cursor's directory entry these two words are the hot spot, so they are not read for
      // icons.
      img.hotX = static_cast<uint16_t>(Get16(file, e + 4));
      img.hotY = static_cast<uint16_t>(Get16(file, e + 6));
    }
    Bytes dib;
    WriteInfoHeader(dib, image, 0, s.colours, uint32_t(xorSize + andSize));
    // Stops at the computed size, so bytes trailing the AND mask are left behind.
    dib.bytes(image.subspan(s.headerSize, size_t(need - s.headerSize)));
    img.dib = std::move(dib.vec());
    images.push_back(std::move(img));
  }
  return images;
}

}  // namespace w16rc
