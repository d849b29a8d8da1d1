/*
 * Lets a test make chosen allocations fail. A MemoryFaults object installs ShouldFail as the
 * allocation hook, and its methods swap the rule that the hook applies. Rule and counts are one
 * state for the whole process, so objects with overlapping lifetimes would share them and the
 * first to go removes the hook.
 */
#include <w16/testing/memory_faults.h>

#include "kernel/memory_hooks.h"

namespace w16::testing {
namespace {

enum class Rule { None, Nth, From, Above };

struct FaultState {
  Rule rule = Rule::None;
  FaultHeap heap = FaultHeap::Both;
  unsigned n = 0;
  size_t bytes = 0;
  unsigned seen = 0;
  unsigned failed = 0;
};

FaultState& State() {
  static FaultState state;
  return state;
}

bool ShouldFail(Heap heap, size_t bytes) {
  FaultState& s = State();
  // Compared as bit masks; a request on a heap outside the mask is not counted either.
  if (!(int(s.heap) & int(heap))) return false;
  ++s.seen;
  bool fail = false;
  switch (s.rule) {
    case Rule::None:
      break;
    case Rule::Nth:
      // seen was just raised, so n counts from 1: FailNth(3) passes two requests, fails the third
      // and passes the fourth.
      fail = s.seen == s.n;
      break;
    case Rule::From:
      fail = s.seen >= s.n;
      break;
    case Rule::Above:
      fail = bytes > s.bytes;
      break;
  }
  if (fail) ++s.failed;
  return fail;
}

void Set(Rule rule, FaultHeap heap, unsigned n, size_t bytes) {
  // Replaces the whole state, so the counts restart with each rule.
  State() = FaultState{rule, heap, n, bytes, 0, 0};
}

}  // namespace

MemoryFaults::MemoryFaults() {
  Set(Rule::None, FaultHeap::Both, 0, 0);
  SetAllocationFaultHook(&ShouldFail);
}

MemoryFaults::~MemoryFaults() {
  SetAllocationFaultHook(nullptr);
  Set(Rule::None, FaultHeap::Both, 0, 0);
}

void MemoryFaults::FailNth(unsigned n, FaultHeap heap) { Set(Rule::Nth, heap, n, 0); }
void MemoryFaults::FailFrom(unsigned n, FaultHeap heap) { Set(Rule::From, heap, n, 0); }
void MemoryFaults::FailAbove(size_t bytes, FaultHeap heap) { Set(Rule::Above, heap, 0, bytes); }
void MemoryFaults::Clear() { Set(Rule::None, FaultHeap::Both, 0, 0); }
unsigned MemoryFaults::seen() const { return State().seen; }
unsigned MemoryFaults::failed() const { return State().failed; }

FreeSpaceOverride::FreeSpaceOverride(DWORD bytes) { SetFreeSpaceOverride(bytes); }
FreeSpaceOverride::~FreeSpaceOverride() { SetFreeSpaceOverride(std::nullopt); }

}  // namespace w16::testing
