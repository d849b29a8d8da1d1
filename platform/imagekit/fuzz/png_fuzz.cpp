// The PNG reader. Nearly every mutation breaks a chunk CRC and stops libpng
// at once, so most inputs get their CRCs made right again first, and the
// mutations reach the chunk parsers and the decompressor.
#include "fuzz_check.h"

#include <array>

namespace {

uint32_t Crc(const uint8_t* p, size_t n) {
  static const auto table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) c = table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void FixCrcs(std::vector<uint8_t>& b) {
  for (size_t at = 8; at + 12 <= b.size();) {
    uint32_t len = uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
    if (len > b.size() - at - 12) break;
    uint32_t c = Crc(&b[at + 4], size_t(len) + 4);
    size_t crcAt = at + 8 + len;
    b[crcAt] = uint8_t(c >> 24), b[crcAt + 1] = uint8_t(c >> 16), b[crcAt + 2] = uint8_t(c >> 8),
    b[crcAt + 3] = uint8_t(c);
    at = crcAt + 4;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> input(data, data + size), dib;
  if (size % 4 != 0) FixCrcs(input);  // the rest keep their CRCs as mutated
  imagekit::fuzz::DecodeChecked(&imagekit::ReadPng, input.data(), input.size(), dib);
  return 0;
}
