// Failing allocations on purpose (the kernel's global and local heaps and the
// matrix store's own memory), and setting the free space that GetFreeSpace
// reports.
#ifndef W16_TESTING_MEMORY_FAULTS_H
#define W16_TESTING_MEMORY_FAULTS_H

#include <w16/types.h>

#include <cstddef>

namespace w16::testing {

// Both is the kernel's two heaps; the store is chosen on its own or with All.
enum class FaultHeap { Global = 1, Local = 2, Both = 3, Store = 4, All = 7 };

// While the object lives, allocations of the chosen heap fail by the rule
// last set. Allocations (GlobalAlloc, LocalAlloc and every reallocation that
// grows a block, also those made inside the platform; the matrix store's
// cell storage, column tables and matrices) are counted from 1 after each
// setting, only those of the chosen heap. One object at a time.
class MemoryFaults {
 public:
  MemoryFaults();
  ~MemoryFaults();
  MemoryFaults(const MemoryFaults&) = delete;
  MemoryFaults& operator=(const MemoryFaults&) = delete;

  // Only the nth allocation fails.
  void FailNth(unsigned n, FaultHeap heap = FaultHeap::Both);
  // The nth and every later one fail (1: all of them).
  void FailFrom(unsigned n, FaultHeap heap = FaultHeap::Both);
  // Every allocation of more than bytes fails.
  void FailAbove(size_t bytes, FaultHeap heap = FaultHeap::Both);
  // Nothing fails any more.
  void Clear();

  // Allocations of the chosen heap since the last setting, and how many of
  // them were failed.
  unsigned seen() const;
  unsigned failed() const;
};

// GetFreeSpace reports bytes while the object lives.
class FreeSpaceOverride {
 public:
  explicit FreeSpaceOverride(DWORD bytes);
  ~FreeSpaceOverride();
  FreeSpaceOverride(const FreeSpaceOverride&) = delete;
  FreeSpaceOverride& operator=(const FreeSpaceOverride&) = delete;
};

}  // namespace w16::testing

#endif  // W16_TESTING_MEMORY_FAULTS_H
