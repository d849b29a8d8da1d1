/*
 * Checks the helpers that hand out ready-to-use pointers to global and local heap blocks, and the
 * string loader built on the same idea. Each test allocates through a helper, inspects the block
 * with the plain heap calls, then frees it by pointer and confirms the handle is dead. Freeing
 * null counts as success, while a pointer outside the heap is refused. The debug forms behave the
 * same but also register the block with the memory checker, whose messages are collected through a
 * callback.
 */
#include "support_fixture.h"

#include <memcheck.h>

#include "qzstrs.h"

#include <string>
#include <vector>

namespace {

using w16::testing::FaultHeap;
using w16::testing::MemoryFaults;

class MemoryBlocks : public SupportTest {};

TEST_F(MemoryBlocks, GlobalBlocksComeLockedAndZeroFilledAndFreeFromAnyPointerInside) {
  // 100000 bytes is more than a 64 KB segment holds, so the last byte tested below lies beyond the
  // first segment.
  auto* p = static_cast<BYTE*>(QZGlobalAllocPtr(100000));
  ASSERT_NE(p, nullptr);
  // GlobalHandle returns the handle in the low word and the selector in the high word.
  HGLOBAL block(LOWORD(GlobalHandle(p)));
  EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 1u);
  EXPECT_EQ(GlobalSize(block), 100000u);
  // The bytes are combined with OR, so the result is 0 only if all three are 0.
  EXPECT_EQ(p[0] | p[50000] | p[99999], 0);
  EXPECT_TRUE(QZGlobalFreePtr(p + 500)) << "a pointer inside the block frees it";
  EXPECT_EQ(GlobalSize(block), 0u);
  EXPECT_TRUE(QZGlobalFreePtr(nullptr));
  int onStack = 0;
  EXPECT_FALSE(QZGlobalFreePtr(&onStack)) << "in no global block";
}

TEST_F(MemoryBlocks, LocalBlocksTheSame) {
  auto* p = static_cast<BYTE*>(QZLocalAllocPtr(300));
  ASSERT_NE(p, nullptr);
  HLOCAL block = LocalHandle(p);
  EXPECT_EQ(LocalSize(block), 300u);
  EXPECT_EQ(p[0] | p[299], 0);
  EXPECT_TRUE(QZLocalFreePtr(p));
  EXPECT_EQ(LocalSize(block), 0u);
  EXPECT_TRUE(QZLocalFreePtr(nullptr));
  int onStack = 0;
  EXPECT_FALSE(QZLocalFreePtr(&onStack));
}

TEST_F(MemoryBlocks, OutOfMemoryGivesNull) {
  MemoryFaults faults;
  faults.FailFrom(1, FaultHeap::Both);
  EXPECT_EQ(QZGlobalAllocPtr(16), nullptr);
  EXPECT_EQ(QZLocalAllocPtr(16), nullptr);
  EXPECT_EQ(QZGlobalAllocPtrDbg(16, "a.c", 1), nullptr);
  // Null is kept for lack of memory; a missing string gives an empty string instead.
  EXPECT_EQ(QZLoadString(HINSTANCE(5), 1, 64), nullptr);
}

// The checker's callback has only the text as parameter, so the messages collect in one static
// vector that each use must clear first.
std::vector<std::string>& CheckerMessages() {
  static std::vector<std::string> messages;
  return messages;
}
void CALLBACK CollectMessage(LPCSTR text) { CheckerMessages().push_back(text); }

TEST_F(MemoryBlocks, DebugFormsGoThroughTheCheckerWithFileAndLine) {
  CheckerMessages().clear();
  MCMESSAGEPROC previous = MCSETMESSAGEPROC(&CollectMessage);
  // Limits the leak reports to blocks allocated after this point.
  DWORD mark = MCCHECKPOINT();
  auto* g = static_cast<BYTE*>(QZGlobalAllocPtrDbg(40, "cells.c", 120));
  auto* l = static_cast<BYTE*>(QZLocalAllocPtrDbg(20, "undo.c", 7));
  ASSERT_NE(g, nullptr);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(g[39] | l[19], 0) << "zero-filled like the plain forms";
  // g and l are still allocated, so both are reported, with the file and line given at allocation.
  // After the frees below the count drops to 0.
  EXPECT_EQ(MCREPORTLEAKS(mark), 2u);
  std::string report;
  for (const auto& m : CheckerMessages()) report += m + "\n";
  EXPECT_NE(report.find("cells.c"), std::string::npos) << report;
  EXPECT_NE(report.find("120"), std::string::npos) << report;
  EXPECT_NE(report.find("undo.c"), std::string::npos) << report;
  EXPECT_TRUE(QZGlobalFreePtrDbg(g, "cells.c", 130));
  EXPECT_TRUE(QZLocalFreePtrDbg(l, "undo.c", 9));
  EXPECT_TRUE(QZGlobalFreePtrDbg(nullptr, "x.c", 1));
  EXPECT_EQ(MCREPORTLEAKS(mark), 0u);
  MCSETMESSAGEPROC(previous);
}

TEST_F(MemoryBlocks, LoadStringGivesALocalBlockEmptyWhenTheIdIsMissing) {
  setenv("PEXAL_MODULE_PATH", QZ_TEST_MODULE_DIR, 1);
  HINSTANCE strings = LoadLibrary("QZSTRS");
  ASSERT_GE(static_cast<WORD>(strings), 32);
  // The size includes the terminating zero: 8 leaves 7 characters, "Column" and a space.
  LPSTR text = QZLoadString(strings, IDS_COLUMN_TITLES, 8);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "Column ") << "at most size - 1 characters";
  EXPECT_EQ(LocalSize(LocalHandle(text)), 8u);
  EXPECT_TRUE(QZFreeString(text));
  // No string has id 4, yet the result is a real block that has to be freed like the others.
  LPSTR missing = QZLoadString(strings, 4, 8);
  ASSERT_NE(missing, nullptr);
  EXPECT_STREQ(missing, "");
  EXPECT_TRUE(QZFreeString(missing));
  EXPECT_TRUE(QZFreeString(nullptr));
  FreeLibrary(strings);
}

}  // namespace
