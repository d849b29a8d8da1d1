// What tests may change in the kernel's memory: failing allocations on
// purpose and the free space GetFreeSpace reports. w16testing sets these;
// nothing else does. The outside modules' own allocators (the matrix store)
// ask the same hook, so one rule fails them all.
#ifndef W16_KERNEL_MEMORY_HOOKS_H
#define W16_KERNEL_MEMORY_HOOKS_H

#include <w16/types.h>

#include <cstddef>
#include <optional>

namespace w16 {

// The kernel's global and local heaps, and the matrix store's own memory.
enum class Heap : unsigned char { Global = 1, Local = 2, Store = 4 };

// Asked before every allocation and every reallocation that grows a block,
// with the size asked for; true makes that call fail as if memory ran out.
using AllocationFaultHook = bool (*)(Heap heap, size_t bytes);
void SetAllocationFaultHook(AllocationFaultHook hook);
// What the hook says of an allocation of heap (false when none is set),
// for allocators outside the kernel.
bool AllocationFaultFor(Heap heap, size_t bytes);

// What GetFreeSpace reports instead of the host's figure; nullopt restores
// the host's.
void SetFreeSpaceOverride(std::optional<DWORD> bytes);

}  // namespace w16

#endif  // W16_KERNEL_MEMORY_HOOKS_H
