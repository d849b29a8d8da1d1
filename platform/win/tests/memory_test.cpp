/*
 * Exercises the Global and Local memory calls, the fault injection that makes them fail, and the
 * kernel table from which both draw their handle values. A typical test allocates, locks to get an
 * address, reallocates or looks the address up, and frees. The byte helpers tell kept contents
 * from zeroed ones. The table outlives each test, so blocks are freed at the end, while fault
 * rules and the free-space override end with their objects.
 */
#include <windows.h>
#include <windowsx.h>

#include <w16/testing.h>
#include <w16/testing/memory_faults.h>

#include "kernel/memory_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

using w16::testing::FaultHeap;
using w16::testing::MemoryFaults;

// Fills n bytes with a pattern that tells offsets apart.
void Fill(void* p, size_t n) {
  // The factor 7 is odd, so the byte values repeat only after 256 bytes: offsets 0, 1 and 2 hold
  // 1, 8 and 15. Contents shifted by a few bytes therefore no longer match.
  auto* b = static_cast<unsigned char*>(p);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<unsigned char>(i * 7 + 1);
}

// Recomputes the pattern from offset 0, so p must be where Fill started; n may be smaller than the
// filled size.
bool HasPattern(const void* p, size_t n) {
  auto* b = static_cast<const unsigned char*>(p);
  for (size_t i = 0; i < n; ++i)
    if (b[i] != static_cast<unsigned char>(i * 7 + 1)) return false;
  return true;
}

bool AllZero(const void* p, size_t n) {
  auto* b = static_cast<const unsigned char*>(p);
  for (size_t i = 0; i < n; ++i)
    if (b[i]) return false;
  return true;
}

TEST(GlobalMemory, LocksNestAndFlagsReportTheCount) {
  HGLOBAL h = GlobalAlloc(GHND | GMEM_DISCARDABLE, 100);
  ASSERT_TRUE(h);
  EXPECT_EQ(GlobalSize(h), 100u);
  // Only the discardable bit comes back: the moveable and zero-fill bits of the request are not
  // reported, and the lock count in the low bits is still 0.
  EXPECT_EQ(GlobalFlags(h), UINT(GMEM_DISCARDABLE));
  void* p = GlobalLock(h);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(AllZero(p, 100)) << "GHND zero-fills";
  EXPECT_EQ(GlobalLock(h), p);
  EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 2u);
  EXPECT_TRUE(GlobalUnlock(h)) << "still locked once";
  EXPECT_FALSE(GlobalUnlock(h)) << "now unlocked";
  EXPECT_FALSE(GlobalUnlock(h)) << "an unlocked block stays at 0";
  EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 0u);
  EXPECT_EQ(GlobalFree(h), HGLOBAL());
}

TEST(GlobalMemory, LockCountReportIsCappedAt255) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 8);
  for (int i = 0; i < 300; ++i) GlobalLock(h);
  EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 255u);
  // 300 locks less 299 unlocks leaves 1, so each of these still returns true. A count that stopped
  // at 255 would reach 0 too early and return false here.
  for (int i = 0; i < 299; ++i) EXPECT_TRUE(GlobalUnlock(h)) << "the count itself is not capped";
  EXPECT_FALSE(GlobalUnlock(h));
  GlobalFree(h);
}

TEST(GlobalMemory, StaleAndForeignHandlesFailSoftly) {
  HGLOBAL h = GlobalAlloc(GHND, 16);
  ASSERT_EQ(GlobalFree(h), HGLOBAL());
  HLOCAL local = LocalAlloc(LHND, 16);
  ASSERT_TRUE(local);
  // The cases are a freed handle, the value of a live local block, two arbitrary values and null.
  for (HGLOBAL bad : {h, HGLOBAL(WORD(local)), HGLOBAL(0xFFFFu), HGLOBAL(0x3u), HGLOBAL()}) {
    SCOPED_TRACE(WORD(bad));
    EXPECT_EQ(GlobalLock(bad), nullptr);
    EXPECT_FALSE(GlobalUnlock(bad));
    EXPECT_EQ(GlobalSize(bad), 0u);
    EXPECT_EQ(GlobalFlags(bad), UINT(GMEM_INVALID_HANDLE));
    EXPECT_EQ(GlobalReAlloc(bad, 32, GMEM_MOVEABLE), HGLOBAL());
    // For null this equals the success result, so only the other four cases tell a failed free
    // from a good one.
    EXPECT_EQ(GlobalFree(bad), bad) << "a failed free returns the handle";
  }
  EXPECT_NE(LocalLock(local), nullptr) << "the local block is untouched";
  LocalFree(local);
}

TEST(GlobalMemory, FreeingALockedBlockWorks) {
  HGLOBAL h = GlobalAlloc(GHND, 64);
  void* p = GlobalLock(h);
  // The second lock makes sure that the free ignores the whole count, not just a single lock.
  GlobalLock(h);
  EXPECT_EQ(GlobalFree(h), HGLOBAL());
  EXPECT_EQ(GlobalSize(h), 0u);
  EXPECT_EQ(LOWORD(GlobalHandle(p)), 0) << "its address belongs to no block any more";
}

TEST(GlobalMemory, SizeZeroGivesAHandleThatLocksToNull) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 0);
  ASSERT_TRUE(h);
  EXPECT_EQ(GlobalLock(h), nullptr);
  EXPECT_EQ(GlobalFlags(h), UINT(GMEM_DISCARDED)) << "no lock was counted";
  EXPECT_EQ(GlobalSize(h), 0u);
  // The handle outlives its lack of memory: reallocating gives the same handle a block again and
  // clears the discarded flag, leaving just the lock count of 1 below.
  ASSERT_EQ(GlobalReAlloc(h, 10, GMEM_MOVEABLE | GMEM_ZEROINIT), h);
  void* p = GlobalLock(h);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(AllZero(p, 10));
  EXPECT_EQ(GlobalFlags(h), 1u);
  // Size 0 asks for a discard, which would pull the memory from under p, so it is refused until
  // the unlock that follows.
  EXPECT_EQ(GlobalReAlloc(h, 0, GMEM_MOVEABLE), HGLOBAL()) << "a locked block is not discarded";
  GlobalUnlock(h);
  EXPECT_EQ(GlobalReAlloc(h, 0, GMEM_MOVEABLE), h);
  EXPECT_EQ(GlobalFlags(h), UINT(GMEM_DISCARDED));
  EXPECT_EQ(GlobalLock(h), nullptr);
  EXPECT_EQ(GlobalFree(h), HGLOBAL());
}

TEST(GlobalMemory, OverOneGibibyteIsRefused) {
  // 0x40000000 is exactly one gibibyte, so this is the first size over the limit.
  EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 0x40000001), HGLOBAL());
  EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 0xFFFFFFFF), HGLOBAL());
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 16);
  EXPECT_EQ(GlobalReAlloc(h, 0x40000001, GMEM_MOVEABLE), HGLOBAL());
  EXPECT_EQ(GlobalSize(h), 16u) << "a refused reallocation leaves the block";
  GlobalFree(h);
}

TEST(GlobalMemory, UnlockedBlockMovesOnReAllocAndKeepsItsContents) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 64);
  void* before = GlobalLock(h);
  Fill(before, 64);
  GlobalUnlock(h);
  // Shrinking and growing alike.
  for (DWORD size : {32u, 200u}) {
    SCOPED_TRACE(size);
    // Locks just long enough to read the address. The unlock must come before the reallocation,
    // because a locked block would not move. Afterwards old is only compared and looked up, not
    // read through.
    void* old = GlobalLock(h);
    GlobalUnlock(h);
    ASSERT_EQ(GlobalReAlloc(h, size, GMEM_MOVEABLE | GMEM_ZEROINIT), h);
    void* now = GlobalLock(h);
    EXPECT_NE(now, old);
    EXPECT_EQ(GlobalSize(h), size);
    EXPECT_EQ(LOWORD(GlobalHandle(old)), 0) << "the old address is no block's";
    EXPECT_EQ(GlobalPtrHandle(now), h);
    GlobalUnlock(h);
  }
  auto* p = static_cast<unsigned char*>(GlobalLock(h));
  // Only 32 bytes survive the first round. The pattern bytes from 32 to 63 were cut off by the
  // shrink, so after growing to 200 they must read as zero, not as old contents.
  EXPECT_TRUE(HasPattern(p, 32));
  EXPECT_TRUE(AllZero(p + 32, 200 - 32)) << "bytes gained are zeroed";
  GlobalUnlock(h);
  GlobalFree(h);
}

TEST(GlobalMemory, LockedBlockGrowsInPlaceWithinSlackOrFails) {
  // A small block and one large enough to be indexed apart.
  for (DWORD size : {1000u, 200000u}) {
    SCOPED_TRACE(size);
    // A tenth more, 1100 or 220000 bytes, fits in the slack kept behind a block; four times the
    // size does not.
    DWORD grown = size + size / 10;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
    auto* p = static_cast<char*>(GlobalLock(h));
    Fill(p, size);
    ASSERT_EQ(GlobalReAlloc(h, grown, GMEM_MOVEABLE | GMEM_ZEROINIT), h);
    EXPECT_EQ(GlobalLock(h), p) << "a locked block never moves";
    // Takes back only the lock of the line above. The first one stays, so the reallocations below
    // still act on a locked block.
    GlobalUnlock(h);
    EXPECT_TRUE(HasPattern(p, size));
    EXPECT_TRUE(AllZero(p + size, grown - size));
    EXPECT_EQ(GlobalPtrHandle(p + grown - 1), h) << "the grown part is inside";
    EXPECT_EQ(GlobalReAlloc(h, size * 4, GMEM_MOVEABLE), HGLOBAL()) << "beyond the slack it fails";
    EXPECT_EQ(GlobalSize(h), grown);
    ASSERT_EQ(GlobalReAlloc(h, 10, GMEM_MOVEABLE), h) << "shrinking works in place";
    EXPECT_EQ(GlobalLock(h), p);
    // Lookup goes by the current size and not by the room reserved: after the shrink to 10, offset
    // 9 is inside and offset 10 is outside.
    EXPECT_EQ(LOWORD(GlobalHandle(p + 10)), 0) << "past the new end";
    EXPECT_EQ(GlobalPtrHandle(p + 9), h);
    GlobalFree(h);
  }
}

// Random allocations, reallocations and frees of small and large blocks,
// then every live block is looked up at its edges.
TEST(GlobalMemory, HandleLookupStaysExactThroughChurn) {
  // The fixed seed repeats the same choices on each run, so a failure can be reproduced.
  std::mt19937 rng(7);
  struct Live {
    HGLOBAL h;
    bool locked;
  };
  std::vector<Live> live;
  // About one size in eight is large, from 70000 to 169999; the others run from 1 to 3000.
  auto randomSize = [&] { return rng() % 8 == 0 ? 70000 + rng() % 100000 : 1 + rng() % 3000; };
  for (int step = 0; step < 3000; ++step) {
    unsigned op = rng() % 4;
    if (live.empty() || op == 0) {
      HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, randomSize());
      ASSERT_TRUE(h);
      bool lock = rng() % 2;
      // Blocks locked here stay locked through the churn, so their reallocations must work in
      // place or fail, while the unlocked ones may move.
      if (lock) GlobalLock(h);
      live.push_back({h, lock});
      continue;
    }
    size_t i = rng() % live.size();
    // Op 1 reallocates, op 2 frees half of the time and op 3 does nothing, so allocations
    // outnumber frees and the set of live blocks tends to grow.
    if (op == 1) {
      GlobalReAlloc(live[i].h, randomSize(), GMEM_MOVEABLE);  // may fail when locked
    } else if (op == 2 && rng() % 2) {
      EXPECT_EQ(GlobalFree(live[i].h), HGLOBAL());
      // Fills the gap with the last entry, as order does not matter here; if i is the last entry,
      // it is simply dropped.
      live[i] = live.back();
      live.pop_back();
    }
  }
  for (const Live& l : live) {
    auto* p = static_cast<char*>(GlobalLock(l.h));
    // The size is asked for, not remembered, since a reallocation in the loop may have changed it
    // or failed.
    DWORD n = GlobalSize(l.h);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(GlobalPtrHandle(p), l.h);
    EXPECT_EQ(GlobalPtrHandle(p + n - 1), l.h);
    // Another block may begin right here, so the check is for a different handle and not for none.
    EXPECT_NE(GlobalPtrHandle(p + n), l.h);
    GlobalFree(l.h);
  }
}

TEST(GlobalMemory, FixedBlockMovesOnlyWhenAllowed) {
  HGLOBAL h = GlobalAlloc(GPTR, 16);
  void* p = GlobalLock(h);
  // The unlock matters: the refusal that follows must come from the missing GMEM_MOVEABLE flag and
  // not from a lock.
  GlobalUnlock(h);
  EXPECT_EQ(GlobalReAlloc(h, 100000, 0), HGLOBAL());
  // Growing from 16 to 20 bytes fits in place, so it works without leave to move, and p stays
  // valid.
  EXPECT_EQ(GlobalReAlloc(h, 20, 0), h);
  EXPECT_EQ(GlobalLock(h), p);
  GlobalUnlock(h);
  EXPECT_EQ(GlobalReAlloc(h, 100000, GMEM_MOVEABLE), h);
  EXPECT_EQ(GlobalSize(h), 100000u);
  GlobalFree(h);
}

TEST(GlobalMemory, ModifyChangesFlagsOnly) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 40);
  // With GMEM_MODIFY a size of 0 does not discard the block, as it would in a plain reallocation.
  EXPECT_EQ(GlobalReAlloc(h, 0, GMEM_MODIFY | GMEM_DISCARDABLE), h);
  EXPECT_EQ(GlobalFlags(h), UINT(GMEM_DISCARDABLE));
  EXPECT_EQ(GlobalSize(h), 40u) << "the size argument is ignored";
  EXPECT_EQ(GlobalReAlloc(h, 0, GMEM_MODIFY), h);
  EXPECT_EQ(GlobalFlags(h), 0u);
  GlobalFree(h);
}

TEST(GlobalMemory, SharedMemoryIsOrdinaryMoveableMemory) {
  HGLOBAL h = GlobalAlloc(GMEM_DDESHARE | GHND, 32);
  ASSERT_TRUE(h);
  EXPECT_EQ(GlobalFlags(h), 0u);
  EXPECT_NE(GlobalLock(h), nullptr);
  GlobalFree(h);
}

TEST(GlobalMemory, GlobalHandleFindsInteriorPointers) {
  std::vector<HGLOBAL> blocks;
  for (DWORD size : {1u, 7u, 64u, 4096u, 100000u})
    blocks.push_back(GlobalAlloc(GMEM_MOVEABLE, size));
  for (HGLOBAL h : blocks) {
    auto* p = static_cast<char*>(GlobalLock(h));
    DWORD n = GlobalSize(h);
    SCOPED_TRACE(n);
    // The handle is returned in both words of the result, which is why other tests look only at
    // LOWORD.
    EXPECT_EQ(GlobalHandle(p), MAKELONG(WORD(h), WORD(h)));
    EXPECT_EQ(GlobalPtrHandle(p + n / 2), h);
    EXPECT_EQ(GlobalPtrHandle(p + n - 1), h);
    // A neighbouring block may own this address, so only this block's handle is ruled out.
    EXPECT_NE(GlobalPtrHandle(p + n), h) << "one past the end is outside";
    EXPECT_NE(GlobalPtrHandle(p - 1), h);
  }
  int onStack = 0;
  EXPECT_EQ(GlobalHandle(&onStack), 0u);
  EXPECT_EQ(GlobalHandle(nullptr), 0u);
  HLOCAL local = LocalAlloc(LPTR, 16);
  EXPECT_EQ(GlobalHandle(LocalLock(local)), 0u) << "a local block is no global block";
  LocalFree(local);
  for (HGLOBAL h : blocks) GlobalFree(h);
}

TEST(GlobalMemory, PtrMacrosRoundTrip) {
  auto* p = static_cast<char*>(GlobalAllocPtr(GHND, 50));
  ASSERT_NE(p, nullptr);
  HGLOBAL h = GlobalPtrHandle(p);
  EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 1u);
  std::strcpy(p, "kept");
  // The macro unlocks, reallocates and locks again. The block may move in between, so p must be
  // replaced by the result; the lock count ends at 1 as before.
  p = static_cast<char*>(GlobalReAllocPtr(p, 5000, GMEM_MOVEABLE));
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p, "kept");
  EXPECT_EQ(GlobalPtrHandle(p), h) << "the handle stays";
  EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 1u);
  EXPECT_TRUE(GlobalLockPtr(p));
  GlobalUnlockPtr(p);
  EXPECT_FALSE(GlobalFreePtr(p)) << "FALSE: freed";
  EXPECT_EQ(GlobalSize(h), 0u);
}

TEST(GlobalMemory, HmemcpyCopiesOverlappingAreas) {
  char buf[16] = "abcdefghij";
  // Source and target overlap with the target higher. A plain forward byte copy would reread what
  // it had just written and give "abababahij".
  hmemcpy(buf + 2, buf, 5);
  EXPECT_STREQ(buf, "ababcdehij");
  // Now the target is lower, the case that a copy from the end would spoil.
  hmemcpy(buf, buf + 3, 4);
  EXPECT_STREQ(buf, "bcdecdehij");
  hmemcpy(buf, "zz", 0);
  // The count is signed, so -5 must not turn into a huge unsigned length.
  hmemcpy(buf, "zz", -5);
  EXPECT_STREQ(buf, "bcdecdehij") << "no count, no copy";
}

TEST(GlobalMemory, FreeSpaceIsHostMemoryCapped) {
  DWORD host = GetFreeSpace(0);
  EXPECT_GT(host, 0u);
  // The cap is the largest signed 32-bit value, so the result stays positive when held in a long.
  EXPECT_LE(host, 0x7FFFFFFFu);
  {
    w16::testing::FreeSpaceOverride low(2'000'000);
    EXPECT_EQ(GetFreeSpace(GMEM_NOT_BANKED), 2'000'000u);
  }
  EXPECT_LE(GetFreeSpace(0), 0x7FFFFFFFu) << "the override ends with its object";
}

TEST(LocalMemory, FollowsTheGlobalRules) {
  HLOCAL h = LocalAlloc(LHND, 300);
  ASSERT_TRUE(h);
  EXPECT_EQ(LocalSize(h), 300u);
  auto* p = static_cast<char*>(LocalLock(h));
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(AllZero(p, 300));
  EXPECT_EQ(LocalHandle(p + 299), h);
  EXPECT_EQ(LocalHandle(p + 300), HLOCAL());
  EXPECT_EQ(LocalReAlloc(h, 100000, LMEM_MOVEABLE), HLOCAL()) << "locked: no move";
  EXPECT_FALSE(LocalUnlock(h));
  // Writing through p after the unlock works because nothing has moved the block yet; the next
  // reallocation ends the use of p.
  Fill(p, 300);
  ASSERT_EQ(LocalReAlloc(h, 70000, LMEM_MOVEABLE), h) << "no 64 KB limit";
  auto* q = static_cast<char*>(LocalLock(h));
  EXPECT_NE(q, p);
  EXPECT_TRUE(HasPattern(q, 300));
  EXPECT_EQ(LocalHandle(p), HLOCAL());
  EXPECT_EQ(GlobalHandle(q), 0u) << "a local block is no global block";
  EXPECT_EQ(LocalFree(h), HLOCAL()) << "locked blocks are freed too";
  EXPECT_EQ(LocalFree(h), h);
  EXPECT_EQ(LocalLock(h), nullptr);
  EXPECT_EQ(LocalSize(h), 0u);
  EXPECT_EQ(LocalAlloc(LMEM_MOVEABLE, 0x40000001u), HLOCAL());
  HLOCAL empty = LocalAlloc(LMEM_MOVEABLE, 0);
  ASSERT_TRUE(empty);
  EXPECT_EQ(LocalLock(empty), nullptr);
  LocalFree(empty);
}

TEST(LocalMemory, GlobalCallsRefuseLocalHandlesAndTheReverse) {
  HLOCAL l = LocalAlloc(LHND, 8);
  HGLOBAL g = GlobalAlloc(GHND, 8);
  EXPECT_NE(WORD(l), WORD(g)) << "one family of values";
  // The value is live but belongs to the other family, so the table must compare the kind of an
  // entry and not just find it.
  EXPECT_EQ(LocalLock(HLOCAL(WORD(g))), nullptr);
  EXPECT_EQ(LocalFree(HLOCAL(WORD(g))), HLOCAL(WORD(g)));
  EXPECT_EQ(GlobalFree(HGLOBAL(WORD(l))), HGLOBAL(WORD(l)));
  EXPECT_EQ(GlobalFree(g), HGLOBAL());
  EXPECT_EQ(LocalFree(l), HLOCAL());
}

// Table of the injection rules against a run of allocations.
TEST(MemoryFaultInjection, RulesFailTheChosenAllocations) {
  struct Case {
    const char* name;
    // Sets the rule on a fresh MemoryFaults; lambdas without captures convert to this pointer
    // type.
    void (*set)(MemoryFaults&);
    std::vector<bool> fails;  // for sizes 10, 20, 30, 40, 50
  };
  const Case cases[] = {
      {"nth", [](MemoryFaults& f) { f.FailNth(2); }, {false, true, false, false, false}},
      {"from", [](MemoryFaults& f) { f.FailFrom(3); }, {false, false, true, true, true}},
      {"above", [](MemoryFaults& f) { f.FailAbove(30); }, {false, false, false, true, true}},
      {"none", [](MemoryFaults& f) { f.Clear(); }, {false, false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each case, so counting starts again at 1 and no rule carries over.
    MemoryFaults faults;
    c.set(faults);
    std::vector<HGLOBAL> got;
    for (DWORD i = 0; i < 5; ++i) {
      // Sizes run from 10 to 50. FailAbove(30) lets 30 itself through and fails 40 and 50.
      HGLOBAL h = GlobalAlloc(GHND, 10 * (i + 1));
      EXPECT_EQ(!h, c.fails[i]) << "allocation " << i + 1;
      got.push_back(h);
    }
    // Allocations that were made to fail are counted as seen too.
    EXPECT_EQ(faults.seen(), 5u);
    for (HGLOBAL h : got)
      if (h) GlobalFree(h);
  }
  EXPECT_TRUE(GlobalFree(GlobalAlloc(GHND, 100)) == HGLOBAL()) << "no faults after the object";
}

TEST(MemoryFaultInjection, HeapChoiceAndGrowingReallocationsCount) {
  MemoryFaults faults;
  faults.FailNth(2, FaultHeap::Local);
  HGLOBAL g = GlobalAlloc(GHND, 10);
  EXPECT_TRUE(g) << "global allocations are not counted";
  HLOCAL l = LocalAlloc(LHND, 10);
  ASSERT_TRUE(l);
  EXPECT_EQ(LocalReAlloc(l, 5, LMEM_MOVEABLE), l) << "shrinking is not counted";
  EXPECT_EQ(LocalReAlloc(l, 50, LMEM_MOVEABLE), HLOCAL()) << "growing is the second";
  EXPECT_EQ(LocalSize(l), 5u) << "the failed block is unchanged";
  // The two are the first LocalAlloc and the growth from 5 to 50. The global allocation and the
  // shrink from 10 to 5 do not count.
  EXPECT_EQ(faults.seen(), 2u);
  EXPECT_EQ(faults.failed(), 1u);

  // Replaces the local rule: from here global calls fail, even one of size 0, while the local
  // block can grow again.
  faults.FailFrom(1, FaultHeap::Global);
  EXPECT_EQ(GlobalReAlloc(g, 20, GMEM_MOVEABLE), HGLOBAL());
  EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 0), HGLOBAL());
  EXPECT_TRUE(LocalReAlloc(l, 60, LMEM_MOVEABLE));
  faults.Clear();
  EXPECT_EQ(GlobalReAlloc(g, 20, GMEM_MOVEABLE), g);
  GlobalFree(g);
  LocalFree(l);
}

TEST(KernelMemoryTable, OtherKindsShareTheValuesButNotTheCalls) {
  auto& memory = w16::KernelMemory::Instance();
  int resource = 0;
  // The table hands back the caller's own pointer, so resource must outlive its entry.
  WORD r = memory.AddObject(w16::MemoryKind::Resource, &resource);
  ASSERT_NE(r, 0);
  EXPECT_EQ(memory.Object(r, w16::MemoryKind::Resource), &resource);
  EXPECT_EQ(GlobalLock(HGLOBAL(r)), nullptr);
  EXPECT_EQ(GlobalFree(HGLOBAL(r)), HGLOBAL(r)) << "not a global block";
  EXPECT_EQ(memory.AddObject(w16::MemoryKind::Global, &resource), 0) << "blocks come from Allocate";
  HGLOBAL g = GlobalAlloc(GHND, 4);
  EXPECT_NE(WORD(g), r);
  EXPECT_EQ(memory.Object(WORD(g), w16::MemoryKind::Resource), nullptr);
  // Removal needs the matching kind, so a wrong guess cannot drop a live block.
  EXPECT_FALSE(memory.RemoveObject(WORD(g), w16::MemoryKind::Resource));
  EXPECT_TRUE(memory.RemoveObject(r, w16::MemoryKind::Resource));
  EXPECT_EQ(memory.Object(r, w16::MemoryKind::Resource), nullptr);
  EXPECT_FALSE(memory.RemoveObject(r, w16::MemoryKind::Resource));
  GlobalFree(g);
}

TEST(KernelMemoryTable, FullTableFailsAllocationSoftly) {
  std::vector<HLOCAL> all;
  for (;;) {
    // Size 0 uses up a handle value without needing memory for contents, so the table runs out
    // before the heap does.
    HLOCAL h = LocalAlloc(LMEM_MOVEABLE, 0);
    if (!h) break;
    all.push_back(h);
  }
  EXPECT_GT(all.size(), 60000u);
  // Local blocks alone used up the values, yet a global allocation fails as well, since both draw
  // on one range.
  EXPECT_EQ(GlobalAlloc(GHND, 8), HGLOBAL());
  LocalFree(all.back());
  all.pop_back();
  HGLOBAL again = GlobalAlloc(GHND, 8);
  EXPECT_TRUE(again) << "a freed value is issued again";
  GlobalFree(again);
  // Gives the values back to the table, which the whole process shares; otherwise later tests
  // could not allocate.
  for (HLOCAL h : all) LocalFree(h);
}

}  // namespace
