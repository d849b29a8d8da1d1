// A module's resource blob as a user may replace it: checked, indexed, and
// every entry and string looked up again.
#include "kernel/res_index.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace w16::res;
  auto index = ResourceIndex::Open(std::span<const BYTE>(data, size));
  if (!index) return 0;
  size_t sum = 0;
  for (const ResEntry& e : index->entries()) {
    const ResEntry* found = index->Find(e.type, e.name);
    if (!found) __builtin_trap();
    for (BYTE b : found->data) sum += b;
  }
  for (unsigned id = 0; id < 64; ++id)
    if (auto s = index->String(static_cast<WORD>(id))) sum += s->size();
  if (auto s = index->String(0xFFFF)) sum += s->size();
  return sum == size_t(-1);
}
