// The simulated board's pictures and their DIBs.
#include "sim_frames.h"

#include "core/codecs.h"

#include <algorithm>
#include <cstring>

namespace simgrab {

namespace {

// Writes byte by byte, low byte first, so the result depends neither on the machine's byte order
// nor on p's alignment.
void Put16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

}  // namespace

// Draws eight colour bars over the upper two thirds, a grey ramp below them, and a white square
// that moves with n so that successive grabs differ.
RgbFrame TestPattern(uint32_t n) {
  static const uint8_t kBars[8][3] = {{255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0},
                                      {255, 0, 255},   {255, 0, 0},   {0, 0, 255},   {0, 0, 0}};
  RgbFrame f;
  f.width = kPatternWidth;
  f.height = kPatternHeight;
  f.rgb.resize(size_t(f.width) * f.height * 3);
  const uint32_t barsEnd = f.height * 2 / 3;
  for (uint32_t y = 0; y < f.height; ++y)
    for (uint32_t x = 0; x < f.width; ++x) {
      uint8_t* p = &f.rgb[(size_t(y) * f.width + x) * 3];
      if (y < barsEnd) {
        // x * 8 / width runs from 0 to 7, one step for each bar.
        std::memcpy(p, kBars[x * 8 / f.width], 3);
      } else {
        // Dividing by width - 1 makes the last column exactly 255.
        p[0] = p[1] = p[2] = uint8_t(x * 255 / (f.width - 1));
      }
    }
  // The square moves 16 pixels to the right with each grab and wraps at the width; top centres its
  // 32 rows within the bars.
  const uint32_t left = (n * 16) % f.width, top = (barsEnd - 32) / 2;
  for (uint32_t y = top; y < top + 32; ++y)
    for (uint32_t i = 0; i < 32; ++i) {
      uint8_t* p = &f.rgb[(size_t(y) * f.width + (left + i) % f.width) * 3];
      p[0] = p[1] = p[2] = 255;
    }
  return f;
}

bool HasReader(const std::string& extension) { return imagekit::FindReader(extension) != nullptr; }

// Lets the reader build a DIB in memory, then unpacks it to top-down RGB. The result is moved to
// frame at the very end, so a failure leaves the caller's frame unchanged.
bool DecodeFrame(const std::string& extension, const uint8_t* data, size_t size, RgbFrame* frame,
                 bool fuzzLimits) {
  const imagekit::ReaderEntry* reader = imagekit::FindReader(extension);
  if (!reader) return false;
  const imagekit::Limits limits = fuzzLimits ? imagekit::Limits::Fuzz() : imagekit::Limits::Production();
  std::vector<uint8_t> dib;
  // The reader asks here for its output block. A null answer covers both a size above the limit
  // and a lack of memory, so bad_alloc does not pass through the reader.
  imagekit::DibAllocator alloc = [&](size_t n) -> uint8_t* {
    if (n > limits.maxDibBytes) return nullptr;
    try {
      dib.assign(n, 0);
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
    return dib.data();
  };
  imagekit::MemorySource src({data, size});
  imagekit::DibFormat format;
  if (reader->read(src, limits, &alloc, format) != imagekit::ReadStatus::Ok) return false;
  // The size must match the format exactly, because the table and row offsets below are worked out
  // from the format without further checks.
  if (dib.size() < imagekit::kInfoHeaderSize || dib.size() != format.TotalSize()) return false;
  const uint32_t w = format.width, h = format.height;
  const uint16_t bits = format.bitCount;
  if (w == 0 || h == 0 || (bits != 1 && bits != 4 && bits != 8 && bits != 24)) return false;
  const uint8_t* table = dib.data() + imagekit::kInfoHeaderSize;
  const uint32_t entries = format.TableEntries();
  const uint8_t* bitsStart = table + size_t(entries) * 4;
  const uint64_t rowBytes = format.RowBytes();
  RgbFrame f;
  f.width = w;
  f.height = h;
  f.rgb.resize(size_t(w) * h * 3);
  for (uint32_t y = 0; y < h; ++y) {
    const uint8_t* row = bitsStart + rowBytes * (h - 1 - y);  // bottom-up storage
    uint8_t* out = &f.rgb[size_t(y) * w * 3];
    for (uint32_t x = 0; x < w; ++x, out += 3) {
      if (bits == 24) {
        out[0] = row[x * 3 + 2];
        out[1] = row[x * 3 + 1];
        out[2] = row[x * 3];
        continue;
      }
      // The leftmost pixel sits in the high bits. At 4 bits, x = 5 is the low half of byte 2; at 1
      // bit, it is byte 0 shifted right by 2.
      uint32_t i = bits == 8 ? row[x] : bits == 4 ? (row[x / 2] >> ((x & 1) ? 0 : 4)) & 15 : (row[x / 8] >> (7 - x % 8)) & 1;
      // The table may be shorter than the bit depth allows: with 16 entries, index 200 is drawn as
      // entry 0.
      if (i >= entries) i = 0;
      const uint8_t* e = table + size_t(i) * 4;
      out[0] = e[2];
      out[1] = e[1];
      out[2] = e[0];
    }
  }
  *frame = std::move(f);
  return true;
}

HGLOBAL FrameToDib(const RgbFrame& frame, bool mono) {
  const uint16_t bits = mono ? 8 : 24;
  const uint32_t entries = mono ? 256 : 0;
  // In 64 bits, so that large sizes cannot wrap before the check on total. A width of 5 in colour
  // needs 15 bytes and is padded to 16.
  const uint64_t rowBytes = ((uint64_t(frame.width) * bits + 31) / 32) * 4;
  const uint64_t image = rowBytes * frame.height;
  const uint64_t total = 40 + uint64_t(entries) * 4 + image;
  if (total > 0xFFFFFFF0ull || frame.rgb.size() < size_t(frame.width) * frame.height * 3) return HGLOBAL();
  // GHND clears the block, so the header fields not written below, the table's fourth bytes and
  // the row padding are all zero.
  HGLOBAL h = GlobalAlloc(GHND, DWORD(total));
  if (!h) return HGLOBAL();
  auto* p = static_cast<uint8_t*>(GlobalLock(h));
  if (!p) {
    GlobalFree(h);
    return HGLOBAL();
  }
  Put32(p, 40);
  Put32(p + 4, frame.width);
  Put32(p + 8, frame.height);
  Put16(p + 12, 1);
  Put16(p + 14, bits);
  Put32(p + 16, 0);
  Put32(p + 20, uint32_t(image));
  Put32(p + 32, entries);
  Put32(p + 36, 0);
  uint8_t* table = p + 40;
  // Entry i is the grey level i, so the mono pixels below can store their grey value directly as
  // the index.
  for (uint32_t i = 0; i < entries; ++i) table[i * 4] = table[i * 4 + 1] = table[i * 4 + 2] = uint8_t(i);
  uint8_t* rows = table + size_t(entries) * 4;
  for (uint32_t y = 0; y < frame.height; ++y) {
    const uint8_t* in = &frame.rgb[size_t(y) * frame.width * 3];
    // DIB rows run from the bottom up: the frame's first row is written last in the block.
    uint8_t* out = rows + rowBytes * (frame.height - 1 - y);
    for (uint32_t x = 0; x < frame.width; ++x, in += 3) {
      if (mono) {
        out[x] = Grey(in[0], in[1], in[2]);
      } else {
        out[x * 3] = in[2];
        out[x * 3 + 1] = in[1];
        out[x * 3 + 2] = in[0];
      }
    }
  }
  // Unlocked before it is returned; the caller owns the handle and frees it.
  GlobalUnlock(h);
  return h;
}

}  // namespace simgrab
