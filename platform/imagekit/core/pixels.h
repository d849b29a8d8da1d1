// Small pixel helpers shared by the readers and writers.
#ifndef IMAGEKIT_CORE_PIXELS_H
#define IMAGEKIT_CORE_PIXELS_H

#include <cstdint>

namespace imagekit {

// Stores index v at x of a row of 1, 4 or 8 bits a pixel (most significant
// bits first), leaving the other pixels of the byte as they are.
inline void PutIndex(uint8_t* row, uint32_t x, uint16_t bits, uint8_t v) {
  switch (bits) {
    case 1: {
      uint8_t m = uint8_t(0x80 >> (x & 7));
      row[x >> 3] = (v & 1) ? (row[x >> 3] | m) : (row[x >> 3] & ~m);
      break;
    }
    case 4:
      if (x & 1)
        row[x >> 1] = uint8_t((row[x >> 1] & 0xF0) | (v & 0x0F));
      else
        row[x >> 1] = uint8_t((row[x >> 1] & 0x0F) | (v << 4));
      break;
    default:
      row[x] = v;
      break;
  }
}

// Widens a row of 2-bit pixels to 4-bit pixels (the DIB has no 2-bit form
// that every consumer takes).
inline void Expand2To4(const uint8_t* in, uint8_t* out, uint32_t width) {
  for (uint32_t x = 0; x < width; x += 2) {
    uint8_t a = (in[x >> 2] >> (6 - 2 * (x & 3))) & 3;
    uint8_t b = x + 1 < width ? (in[(x + 1) >> 2] >> (6 - 2 * ((x + 1) & 3))) & 3 : 0;
    out[x >> 1] = uint8_t((a << 4) | b);
  }
}

// Scales a sample of n bits (1..16) to 8 bits.
inline uint8_t ScaleTo8(uint32_t v, uint32_t max) {
  return max ? uint8_t((uint64_t(v) * 255 + max / 2) / max) : 0;
}

}  // namespace imagekit

#endif  // IMAGEKIT_CORE_PIXELS_H
