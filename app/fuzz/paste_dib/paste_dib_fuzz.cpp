// The input bytes are a CF_DIB block exactly as large as the input. A block
// the check takes must let painting read its colour table and every byte of
// every row; the sanitizer sees any read past the input.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "clipboard_dib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exact copy, so that the end of the block is the end of the memory.
  std::vector<uint8_t> block(data, data + size);
  if (!IsAcceptableDibBytes(block.data(), DWORD(size))) return 0;
  BITMAPINFOHEADER bi;
  std::memcpy(&bi, block.data(), sizeof bi);
  const uint64_t bits = bi.biBitCount;
  if (bi.biWidth <= 0 || bi.biHeight <= 0) __builtin_trap();
  uint64_t colours = bi.biClrUsed ? bi.biClrUsed : (bits <= 8 ? uint64_t(1) << bits : 0);
  const uint64_t rowBytes = (uint64_t(bi.biWidth) * bits + 31) / 32 * 4;
  const uint8_t* rows = block.data() + sizeof(BITMAPINFOHEADER) + colours * 4;
  uint8_t sink = 0;
  for (uint64_t i = 0; i < colours * 4; ++i) sink ^= block[sizeof(BITMAPINFOHEADER) + i];
  for (int64_t y = 0; y < bi.biHeight; ++y) {
    const uint8_t* row = rows + uint64_t(y) * rowBytes;
    sink ^= row[0];
    sink ^= row[rowBytes - 1];
  }
  // Keeps the reads from being dropped.
  asm volatile("" : : "r"(sink));
  return 0;
}
