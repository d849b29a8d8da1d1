// The store's own allocations: the test base may refuse them on purpose, as
// it refuses the kernel's, so that callers' out-of-memory paths can be run.
#ifndef VORTA_STORE_MEMORY_H
#define VORTA_STORE_MEMORY_H

#include <kernel/memory_hooks.h>

#include <cstddef>

namespace vorta {

// True when an allocation of bytes is to fail as if memory ran out.
inline bool AllocationRefused(size_t bytes) {
  return w16::AllocationFaultFor(w16::Heap::Store, bytes);
}

}  // namespace vorta

#endif  // VORTA_STORE_MEMORY_H
