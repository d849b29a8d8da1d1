// A KWB file as a big-endian writer makes it, for the tests and the fuzz
// corpus.
#ifndef KWB_TESTS_SWAPPED_BYTES_H
#define KWB_TESTS_SWAPPED_BYTES_H

#include <cstdint>
#include <utility>
#include <vector>

// The same file with every number the other way round, as a big-endian
// writer makes it: tags, word data and immediate numbers swapped, texts and
// cells as they are, and the magic tag's id 0xFFFF.
inline std::vector<uint8_t> Swapped(const std::vector<uint8_t>& in) {
  std::vector<uint8_t> out = in;
  size_t i = 0;
  std::vector<size_t> ends{in.size()};
  while (i + 8 <= in.size()) {
    const uint16_t id = in[i] | in[i + 1] << 8;
    const uint8_t type = in[i + 2], flags = in[i + 3];
    const uint32_t length = in[i + 4] | in[i + 5] << 8 | in[i + 6] << 16 | uint32_t(in[i + 7]) << 24;
    const bool immediate = flags & 4;
    const bool number = type == 2 || type == 3 || type == 4 || type == 5 || type == 20;
    out[i] = uint8_t(id >> 8);
    out[i + 1] = uint8_t(id);
    if (i == 0) out[0] = out[1] = 0xFF;
    if (!immediate || number)
      for (int k = 0; k < 4; ++k) out[i + 4 + k] = uint8_t(length >> (8 * (3 - k)));
    i += 8;
    if (immediate || type == 5) continue;  // an object's contents are tags
    if (type == 2 || type == 3)
      for (size_t k = 0; k + 1 < length; k += 2) std::swap(out[i + k], out[i + k + 1]);
    i += length;
  }
  return out;
}

#endif  // KWB_TESTS_SWAPPED_BYTES_H
