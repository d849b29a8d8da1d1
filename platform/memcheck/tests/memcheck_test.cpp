/*
 * Exercises the checker through its exported functions, with a fixture that sends the messages
 * into a vector so that their exact text and number can be compared. The tests share one
 * process-wide tracker, so they free the tracked blocks they allocate, and they compare against a
 * checkpoint or count on an otherwise empty tracker. Windows calls on the handles confirm what
 * really happened to the memory.
 */
#include <memcheck.h>
#include <windowsx.h>

#include <w16/testing/memory_faults.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The message routine is a plain function pointer without a context argument, so the collected
// text has to live in static storage.
std::vector<std::string>& Messages() {
  static std::vector<std::string> messages;
  return messages;
}

void CALLBACK Collect(LPCSTR text) { Messages().push_back(text); }

class MemCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    Messages().clear();
    // The routine is global state; the earlier one is kept so that TearDown can put it back.
    previous_ = MCSETMESSAGEPROC(&Collect);
  }
  void TearDown() override { MCSETMESSAGEPROC(previous_); }

 private:
  MCMESSAGEPROC previous_ = nullptr;
};

TEST_F(MemCheck, AllocatesLockedBlocksAndFreesThem) {
  auto* g = static_cast<unsigned char*>(MCGLOBALALLOCPTR(GHND, 100, "a.c", 10));
  ASSERT_NE(g, nullptr);
  HGLOBAL h = GlobalPtrHandle(g);
  // The low byte of the flags is the lock count; 1 shows that the block came back locked exactly
  // once.
  EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 1u);
  EXPECT_EQ(GlobalSize(h), 100u);
  // GHND includes zero-initialization, so the last of the 100 bytes must read 0.
  EXPECT_EQ(g[99], 0) << "the flags are honoured";
  auto* l = static_cast<char*>(MCLOCALALLOCPTR(LPTR, 30, "a.c", 11));
  ASSERT_NE(l, nullptr);
  HLOCAL hl = LocalHandle(l);
  EXPECT_EQ(LocalSize(hl), 30u);
  EXPECT_TRUE(MCGLOBALFREEPTR(g, "a.c", 20));
  // The old handle is queried on purpose: a size of 0 shows that it no longer names a block.
  EXPECT_EQ(GlobalSize(h), 0u) << "freed";
  EXPECT_TRUE(MCLOCALFREEPTR(l, "a.c", 21));
  EXPECT_EQ(LocalSize(hl), 0u);
  EXPECT_TRUE(MCGLOBALFREEPTR(nullptr, "a.c", 22)) << "NULL is allowed";
  EXPECT_TRUE(MCLOCALFREEPTR(nullptr, "a.c", 23));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(MemCheck, FreeOfAnUnknownPointerIsReportedAndFreesNothing) {
  // This block is allocated and locked by the windowsx.h macro, so the tracker has no record of
  // it.
  void* plain = GlobalAllocPtr(GHND, 16);
  void* tracked = MCGLOBALALLOCPTR(GHND, 16, "b.c", 1);
  void* local = MCLOCALALLOCPTR(LHND, 16, "b.c", 2);
  char onStack[4];
  struct Case {
    BOOL (*free)(void*, LPCSTR, DWORD);
    void* ptr;
  };
  // The tracker matches the exact start address and the heap, so each row fails on one of the two.
  // The tracked blocks keep their records and can still be freed after the loop.
  const Case cases[] = {
      {MCGLOBALFREEPTR, plain},                            // not from the checker
      {MCGLOBALFREEPTR, static_cast<char*>(tracked) + 1},  // not its start
      {MCGLOBALFREEPTR, local},                            // the other heap
      {MCLOCALFREEPTR, tracked},
      {MCGLOBALFREEPTR, onStack},
  };
  for (const Case& c : cases) {
    Messages().clear();
    EXPECT_FALSE(c.free(c.ptr, "free.c", 77));
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "MC: free of unknown pointer at free.c(77)");
  }
  EXPECT_EQ(GlobalFlags(GlobalPtrHandle(plain)) & GMEM_LOCKCOUNT, 1u) << "still there, locked";
  EXPECT_TRUE(MCGLOBALFREEPTR(tracked, "b.c", 3));
  Messages().clear();
  // The first free erased the record, so the same address is refused before any Windows call sees
  // it.
  EXPECT_FALSE(MCGLOBALFREEPTR(tracked, "b.c", 4)) << "a second free is unknown";
  EXPECT_EQ(Messages().size(), 1u);
  EXPECT_TRUE(MCLOCALFREEPTR(local, "b.c", 5));
  GlobalFreePtr(plain);
}

TEST_F(MemCheck, ReportsBlocksLiveSinceACheckpointOldestFirst) {
  void* before = MCGLOBALALLOCPTR(GHND, 8, "old.c", 1);
  // If the block before has serial n, the mark is n and a, b and c get n+1, n+2 and n+3. Freeing a
  // leaves b and c above the mark, hence 2.
  DWORD mark = MCCHECKPOINT();
  void* a = MCGLOBALALLOCPTR(GHND, 64, "new.c", 5);
  void* b = MCLOCALALLOCPTR(LHND, 12, "new.c", 6);
  void* c = MCGLOBALALLOCPTR(GHND, 4, "new.c", 7);
  MCGLOBALFREEPTR(a, "new.c", 8);
  EXPECT_EQ(MCREPORTLEAKS(mark), 2u);
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "MC: local block of 12 bytes not freed, allocated at new.c(6)",
                            "MC: global block of 4 bytes not freed, allocated at new.c(7)"}));
  Messages().clear();
  // Serials start at 1, so all of them exceed 0: before, b and c make 3. This holds only if
  // earlier tests left nothing live.
  EXPECT_EQ(MCREPORTLEAKS(0), 3u) << "0 reports every live block";
  EXPECT_EQ(MCREPORTLEAKS(MCCHECKPOINT()), 0u);
  MCGLOBALFREEPTR(before, "old.c", 2);
  MCLOCALFREEPTR(b, "new.c", 9);
  MCGLOBALFREEPTR(c, "new.c", 10);
  Messages().clear();
  EXPECT_EQ(MCREPORTLEAKS(0), 0u);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(MemCheck, FailedAllocationsAreNotTracked) {
  DWORD mark = MCCHECKPOINT();
  {
    // The faults object lives only in this scope, so the size-0 case below runs without it.
    w16::testing::MemoryFaults faults;
    faults.FailFrom(1);
    EXPECT_EQ(MCGLOBALALLOCPTR(GHND, 10, "f.c", 1), nullptr);
    EXPECT_EQ(MCLOCALALLOCPTR(LHND, 10, "f.c", 2), nullptr);
  }
  EXPECT_EQ(MCGLOBALALLOCPTR(GHND, 0, "f.c", 3), nullptr) << "a size-0 block locks to NULL";
  EXPECT_EQ(MCREPORTLEAKS(mark), 0u);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(MemCheck, SetMessageProcReturnsThePreviousRoutine) {
  // SetUp installed Collect, so the first call returns it. The second returns the NULL just set
  // and leaves Collect in place again.
  EXPECT_EQ(MCSETMESSAGEPROC(nullptr), &Collect);
  EXPECT_EQ(MCSETMESSAGEPROC(&Collect), nullptr);
}

}  // namespace
