// The check on a private-format block over random bytes: a block it accepts
// is of the inline kind, carries only the known flags, lies inside the
// sheet and holds all of its cells.
#include <window_internal.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tabrin::State().columnLimit = 4096;
  tabrin::State().rowLimit = 0xFFF0;
  std::vector<BYTE> block(data, data + size);
  if (!tabrin::UsablePrivateBlock(block.data(), static_cast<DWORD>(size))) return 0;
  auto word = [&](size_t at) { return WORD(block[at] | (block[at + 1] << 8)); };
  if (size < 18 || word(0) != DWB_INLINE) __builtin_trap();
  if (word(2) & ~(DWBF_OWNSDATA | DWBF_TITLEROW)) __builtin_trap();
  const WORD left = std::min(word(4), word(8)), right = std::max(word(4), word(8));
  const WORD top = std::min(word(6), word(10)), bottom = std::max(word(6), word(10));
  if (right >= 4096 || bottom >= 0xFFF0) __builtin_trap();
  const uint64_t cells = (uint64_t(right) - left + 1) * (uint64_t(bottom) - top + 1);
  if (uint64_t(size) - 18 < cells * 16) __builtin_trap();
  return 0;
}
