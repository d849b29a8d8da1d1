// BMP, DIB and RLE files: a 14-byte file header, a core (12-byte) or info
// header (40 bytes and the longer V4/V5 forms), a colour table and rows that
// are plain, RLE4/RLE8-compressed or 16/32-bit with bit fields.
#include "core/codecs.h"
#include "core/guard.h"
#include "core/pixels.h"

#include <bit>
#include <cstring>
#include <vector>

namespace imagekit {
namespace {

// Values of the header's compression field. ParseHeader refuses the numbers not listed here.
enum : uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6 };

// One colour channel of a 16- or 32-bit pixel. Mask 0x03E0 gives shift 5 and max 31, so pixel
// 0x03E0 yields 31 of 31. A zero mask keeps shift and max at 0: its trailing zero count would be
// 32, too far to shift a 32-bit value.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  uint32_t max = 0;
  explicit Channel(uint32_t m = 0) : mask(m) {
    if (m) {
      shift = std::countr_zero(m);
      max = m >> shift;
    }
  }
  uint8_t Get(uint32_t v) const { return ScaleTo8((v & mask) >> shift, max); }
};

// What ParseHeader gathers from either header form. Fields missing from the 12-byte form keep the
// defaults here.
struct BmpHeader {
  uint32_t offBits = 0;
  uint32_t headerSize = 0;
  int64_t width = 0, height = 0;
  uint16_t bits = 0;
  uint32_t compression = 0;
  uint32_t clrUsed = 0;
  int32_t xRes = 0, yRes = 0;
  uint32_t masks[3] = {0, 0, 0};
  bool topDown = false;
  uint32_t tableEntries = 0;
  uint32_t entrySize = 4;
};

// Decodes RLE8 or RLE4 into the cleared bottom-up rows. Every step consumes
// input, so the loop ends with the data at the latest.
ReadStatus DecodeRle(ByteStream& in, DibBuilder& out, uint32_t width, uint32_t height, bool four) {
  const uint16_t bits = four ? 4 : 8;
  uint32_t x = 0, y = 0;
  for (;;) {
    uint8_t count = in.Get();
    uint8_t value = in.Get();
    // Data that stops without an end-of-bitmap code is accepted if the last row was closed by an
    // end of line; otherwise it counts as cut short.
    if (in.ended() || in.failed()) return y >= height ? ReadStatus::Ok : in.status();
    if (count > 0) {
      // Checked before the row is fetched, so nothing is written outside the picture. x never
      // exceeds width, and count is at most 255.
      if (y >= height || x + count > width) return ReadStatus::BadCompressed;
      uint8_t* row = out.StoredRow(y);
      for (uint32_t i = 0; i < count; ++i, ++x) {
        // An RLE4 run alternates the two nibbles, high one first: count 3 with value 0x12 gives 1,
        // 2, 1.
        uint8_t v = four ? ((i & 1) ? (value & 0x0F) : (value >> 4)) : value;
        PutIndex(row, x, bits, v);
      }
      continue;
    }
    switch (value) {
      case 0:  // end of line
        x = 0;
        ++y;
        break;
      case 1:  // end of bitmap
        return ReadStatus::Ok;
      case 2: {  // delta
        uint8_t dx = in.Get(), dy = in.Get();
        if (in.ended() || in.failed()) return in.status();
        x += dx;
        y += dy;
        // Positions just past the end, x == width or y == height, are allowed, since an end code
        // may follow. A run that starts there is refused by its own check.
        if (x > width || y > height) return ReadStatus::BadCompressed;
        break;
      }
      default: {  // absolute run, padded to a word
        uint32_t n = value;
        if (y >= height || x + n > width) return ReadStatus::BadCompressed;
        uint8_t* row = out.StoredRow(y);
        // An RLE4 run of 5 pixels takes 3 bytes, and the odd number means one more padding byte to
        // read below.
        uint32_t bytes = four ? (n + 1) / 2 : n;
        uint8_t b = 0;
        for (uint32_t i = 0; i < n; ++i, ++x) {
          uint8_t v;
          if (four) {
            if (!(i & 1)) b = in.Get();
            v = (i & 1) ? (b & 0x0F) : (b >> 4);
          } else {
            v = in.Get();
          }
          PutIndex(row, x, bits, v);
        }
        if (bytes & 1) in.Get();
        // Tested once after the run, not per pixel. Pixels written from exhausted input stay
        // within the row checked above, and the failure is still returned.
        if (in.ended() || in.failed()) return in.status();
        break;
      }
    }
  }
}

// Leaves the source just behind the header and any separate masks. ReadBmpUnguarded takes that
// position as the start of the colour table, so nothing more may be read here.
ReadStatus ParseHeader(ByteSource& src, BmpHeader& h) {
  uint8_t fh[14];
  int64_t got = src.Read(fh, sizeof fh);
  if (got < 0) return ReadStatus::ReadError;
  // A wrong signature means another format; a right one with fewer than 14 bytes means a damaged
  // BMP.
  if (got < 2 || fh[0] != 'B' || fh[1] != 'M') return ReadStatus::NotRecognised;
  if (got < 14) return ReadStatus::Corrupt;
  h.offBits = Le32(fh + 10);
  uint8_t ih[124] = {};
  // The size comes first because it decides how much more to read. The buffer holds the longest
  // form, 124 bytes.
  if (ReadStatus s = ReadExact(src, ih, 4); s != ReadStatus::Ok) return s;
  h.headerSize = Le32(ih);
  if (h.headerSize == 12) {
    if (ReadStatus s = ReadExact(src, ih + 4, 8); s != ReadStatus::Ok) return s;
    h.width = Le16(ih + 4);
    h.height = Le16(ih + 6);
    h.bits = Le16(ih + 10);
    // Core headers have 3-byte colour entries, without the fourth byte of the later forms.
    h.entrySize = 3;
  } else if (h.headerSize >= 40 && h.headerSize <= 124) {
    if (ReadStatus s = ReadExact(src, ih + 4, h.headerSize - 4); s != ReadStatus::Ok) return s;
    h.width = int32_t(Le32(ih + 4));
    h.height = int32_t(Le32(ih + 8));
    h.bits = Le16(ih + 14);
    h.compression = Le32(ih + 16);
    h.xRes = int32_t(Le32(ih + 24));
    h.yRes = int32_t(Le32(ih + 28));
    h.clrUsed = Le32(ih + 32);
    // From 52 bytes on, the masks are part of the header at offset 40. With a shorter one they
    // follow it as separate data.
    if (h.headerSize >= 52) {
      for (int i = 0; i < 3; ++i) h.masks[i] = Le32(ih + 40 + 4 * i);
    } else if (h.compression == kBitFields || h.compression == kAlphaBitFields) {
      uint8_t m[16];
      // The fourth mask, alpha, is read to move past it and then dropped, as the output has no
      // alpha.
      size_t n = h.compression == kAlphaBitFields ? 16 : 12;
      if (ReadStatus s = ReadExact(src, m, n); s != ReadStatus::Ok) return s;
      for (int i = 0; i < 3; ++i) h.masks[i] = Le32(m + 4 * i);
    }
  } else {
    return ReadStatus::NotRecognised;
  }
  if (h.height < 0) {
    h.topDown = true;
    // The height is held in 64 bits, so even -2147483648 can be negated without overflow.
    h.height = -h.height;
  }
  switch (h.bits) {
    case 1:
    case 2:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
      break;
    default:
      return ReadStatus::Unsupported;
  }
  switch (h.compression) {
    case kRgb:
      break;
    case kRle8:
      if (h.bits != 8 || h.topDown) return ReadStatus::Unsupported;
      break;
    case kRle4:
      if (h.bits != 4 || h.topDown) return ReadStatus::Unsupported;
      break;
    case kBitFields:
    case kAlphaBitFields:
      if (h.bits != 16 && h.bits != 32) return ReadStatus::Unsupported;
      break;
    default:
      return ReadStatus::Unsupported;
  }
  // Plain 16- and 32-bit pixels have fixed layouts, 5-5-5 and 8-8-8, which replace any masks a
  // longer header brought along.
  if (h.compression == kRgb) {
    if (h.bits == 16) {
      h.masks[0] = 0x7C00, h.masks[1] = 0x03E0, h.masks[2] = 0x001F;
    } else if (h.bits == 32) {
      h.masks[0] = 0xFF0000, h.masks[1] = 0xFF00, h.masks[2] = 0xFF;
    }
  }
  if (h.bits <= 8) {
    uint32_t full = 1u << h.bits;
    // A count above 2^bits would give entries no pixel can reach. 0 stands for the full table, 16
    // entries at 4 bits.
    if (h.clrUsed > full) return ReadStatus::Corrupt;
    h.tableEntries = h.clrUsed ? h.clrUsed : full;
  }
  return ReadStatus::Ok;
}

}  // namespace

static ReadStatus ReadBmpUnguarded(ByteSource& src, const Limits& limits, const DibAllocator* alloc,
                                   DibFormat& format) {
  BmpHeader h;
  if (ReadStatus s = ParseHeader(src, h); s != ReadStatus::Ok) return s;
  // The DIB keeps 1, 4, 8 and 24 bits as they are; 2 bits widen to 4, and 16 and 32 become 24.
  const uint16_t outBits = h.bits == 2 ? 4 : (h.bits > 8 ? 24 : h.bits);
  // Must come before the sizes are narrowed to 32 bits and multiplied below. A negative width
  // arrives here as a huge unsigned number.
  if (ReadStatus s = CheckDimensions(uint64_t(h.width), uint64_t(h.height), outBits, limits);
      s != ReadStatus::Ok)
    return s;
  format = DibFormat{};
  format.width = uint32_t(h.width);
  format.height = uint32_t(h.height);
  format.bitCount = outBits;
  // Overlay planes rely on both entries of a 1-bit table, so 1-bit output
  // always has the full table.
  if (h.bits <= 8 && h.bits != 1 && h.tableEntries < (1u << outBits))
    format.colorsUsed = h.tableEntries;
  format.xPelsPerMeter = h.xRes;
  format.yPelsPerMeter = h.yRes;

  // The table lies between the header (and masks) and the pixels.
  uint64_t tablePos = src.Tell();
  uint64_t tableBytes = uint64_t(h.tableEntries) * h.entrySize;
  if (tablePos + tableBytes > src.Size()) return ReadStatus::Corrupt;
  // An offset of 0 is read as pixels that follow the table directly.
  uint64_t pixelPos = h.offBits ? h.offBits : tablePos + tableBytes;
  if (pixelPos < 14 + uint64_t(h.headerSize) || pixelPos > src.Size()) return ReadStatus::Corrupt;
  // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, which makes 16 bytes.
  const uint64_t fileRow = ((uint64_t(h.width) * h.bits + 31) / 32) * 4;
  // RLE data has no length that follows from the dimensions, so DecodeRle finds a shortage itself.
  if (h.compression != kRle4 && h.compression != kRle8 &&
      pixelPos + fileRow * uint64_t(h.height) > src.Size())
    return ReadStatus::Corrupt;
  // Without an allocator the call just reports the format, after the same header and size checks
  // as a full read.
  if (!alloc) return ReadStatus::Ok;

  std::vector<uint8_t> table(static_cast<size_t>(tableBytes));
  if (ReadStatus s = ReadExact(src, table.data(), table.size()); s != ReadStatus::Ok) return s;
  DibBuilder out;
  bool rle = h.compression == kRle4 || h.compression == kRle8;
  // Skipped RLE pixels and the padding of converted rows read as zero.
  if (ReadStatus s = out.Begin(format, *alloc, rle || h.bits != outBits); s != ReadStatus::Ok)
    return s;
  for (uint32_t i = 0; i < h.tableEntries; ++i) {
    const uint8_t* e = &table[size_t(i) * h.entrySize];
    // Entries are stored blue, green, red.
    out.SetColor(i, e[2], e[1], e[0]);
  }
  if (!src.Seek(pixelPos)) return ReadStatus::Corrupt;

  if (rle) {
    ByteStream in(src);
    return DecodeRle(in, out, format.width, format.height, h.compression == kRle4);
  }
  const uint32_t height = format.height;
  if (h.bits == outBits && !h.topDown) {
    // The common case: the file's rows are the DIB's rows.
    return ReadExact(src, out.Pixels(), size_t(format.ImageSize()));
  }
  std::vector<uint8_t> row(static_cast<size_t>(fileRow));
  Channel r(h.masks[0]), g(h.masks[1]), b(h.masks[2]);
  for (uint32_t i = 0; i < height; ++i) {
    // A top-down file starts with the top row, which is the last one stored in a bottom-up DIB, so
    // its rows go through Row.
    uint8_t* dst = h.topDown ? out.Row(i) : out.StoredRow(i);
    if (h.bits == outBits) {
      // With equal bit counts the padded file row is as long as the DIB row, so it is read
      // straight into place.
      if (ReadStatus s = ReadExact(src, dst, size_t(fileRow)); s != ReadStatus::Ok) return s;
      continue;
    }
    if (ReadStatus s = ReadExact(src, row.data(), row.size()); s != ReadStatus::Ok) return s;
    if (h.bits == 2) {
      Expand2To4(row.data(), dst, format.width);
    } else if (h.bits == 16) {
      for (uint32_t x = 0; x < format.width; ++x) {
        uint32_t v = Le16(&row[size_t(x) * 2]);
        dst[3 * x] = b.Get(v), dst[3 * x + 1] = g.Get(v), dst[3 * x + 2] = r.Get(v);
      }
    } else {
      for (uint32_t x = 0; x < format.width; ++x) {
        uint32_t v = Le32(&row[size_t(x) * 4]);
        dst[3 * x] = b.Get(v), dst[3 * x + 1] = g.Get(v), dst[3 * x + 2] = r.Get(v);
      }
    }
  }
  return ReadStatus::Ok;
}

ReadStatus ReadBmp(ByteSource& src, const Limits& limits, const DibAllocator* alloc,
                   DibFormat& format) {
  // Offsets in a file count from its start, and the info step may have
  // read the same source before.
  if (!src.Seek(0)) return ReadStatus::ReadError;
  return GuardRead([&] { return ReadBmpUnguarded(src, limits, alloc, format); });
}

}  // namespace imagekit
