/*
 * Tests the platform's system services: version and flags, tick count, debug output, heap figures
 * and code addresses. Clock and debug tests use scoped guards, VirtualClock and DebugCapture,
 * which replace the current source and give back the earlier one at the end of their scope, so
 * they can be nested. Output to a log file and the fatal exit need a process of their own and run
 * as death tests.
 */
#include <windows.h>
#include <toolhelp.h>
#include <w16/clock.h>
#include <w16/diag.h>
#include <w16/testing/clock.h>
#include <w16/testing/debug_capture.h>
#include <w16/testing.h>

#include "kernel/system_heaps.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <unistd.h>
#include <string>
#include <vector>

namespace {

using w16::testing::DebugCapture;
using w16::testing::VirtualClock;

TEST(SystemInfo, ReportsWindows310InEnhancedMode) {
  DWORD v = GetVersion();
  EXPECT_EQ(LOBYTE(LOWORD(v)), 3);   // Windows major
  EXPECT_EQ(HIBYTE(LOWORD(v)), 10);  // minor
  EXPECT_EQ(HIWORD(v), 0x0600);      // DOS 6.0
  DWORD flags = GetWinFlags();
  EXPECT_EQ(flags, DWORD(WF_PMODE | WF_CPU386 | WF_ENHANCED | WF_80x87));
  EXPECT_TRUE(flags & WF_ENHANCED);
}

TEST(TickCount, FollowsTheVirtualClockAndWraps) {
  {
    VirtualClock clock(1000);
    EXPECT_EQ(GetTickCount(), 1000u);
    EXPECT_EQ(GetCurrentTime(), 1000u);
    EXPECT_EQ(GetTickCount(), 1000u);  // time stands still
    clock.Advance(250);
    EXPECT_EQ(GetTickCount(), 1250u);
    clock.AdvanceTo(2000);
    EXPECT_EQ(GetTickCount(), 2000u);
    clock.AdvanceTo(1500);  // never backwards
    EXPECT_EQ(GetTickCount(), 2000u);
    {
      // 0xFFFFFFF0 + 0x20 passes 2^32 and leaves 0x10 in the 32-bit count.
      VirtualClock inner(0xFFFFFFF0u);
      inner.Advance(0x20);
      EXPECT_EQ(GetTickCount(), 0x10u);  // wraps as the target's count does
    }
    EXPECT_EQ(GetTickCount(), 2000u);  // the outer guard's time again
  }
  EXPECT_FALSE(w16::clock::IsVirtual());
}

TEST(TickCount, RealClockMovesForward) {
  ASSERT_FALSE(w16::clock::IsVirtual());
  DWORD a = GetTickCount();
  DWORD b = GetTickCount();
  EXPECT_LE(a, b);
}

TEST(DebugSink, CapturesOutputDebugStringAndPlatformLines) {
  // A null pointer adds nothing, while Log adds the "w16: " prefix and a newline. lines() drops
  // the line ends and also returns an unfinished last line.
  DebugCapture capture;
  OutputDebugString("first ");
  OutputDebugString("part\r\n");
  OutputDebugString(nullptr);
  w16::Log("value %d", 42);
  OutputDebugString("no end");
  EXPECT_EQ(capture.text(), "first part\r\nw16: value 42\nno end");
  EXPECT_EQ(capture.lines(), (std::vector<std::string>{"first part", "w16: value 42", "no end"}));
  capture.clear();
  EXPECT_TRUE(capture.lines().empty());
}

TEST(DebugSink, NestedCapturesRestoreTheOuterOne) {
  DebugCapture outer;
  OutputDebugString("a");
  {
    DebugCapture inner;
    OutputDebugString("b");
    EXPECT_EQ(inner.text(), "b");
  }
  OutputDebugString("c");
  EXPECT_EQ(outer.text(), "ac");
}

TEST(DebugSink, LongLogLineIsCutNotOverrun) {
  DebugCapture capture;
  std::string big(5000, 'y');
  w16::Log("%s", big.c_str());
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_EQ(capture.text().back(), '\n');
  EXPECT_LT(capture.text().size(), 2048u);
  // rfind limited to position 0 tests the start of the text: the cut must take the tail, not the
  // prefix.
  EXPECT_EQ(capture.text().rfind("w16: yyy", 0), 0u);
}

// The log file of a test child, named after the test process that reads it.
std::string DebugLogPath(long owner) {
  return ::testing::TempDir() + "w16_debug_log_" + std::to_string(owner) + ".txt";
}

// Runs in the death test's child, where getppid is the process that later reads the file. _Exit
// runs no exit handlers, so the lines must reach the file without their help.
void WriteToTheNamedLog() {
  setenv("PEXAL_DEBUG_LOG", DebugLogPath(getppid()).c_str(), 1);
  OutputDebugString("hello\r\n");
  w16::Log("n=%d", 5);
  std::_Exit(0);
}

TEST(DebugSinkDeathTest, WritesToTheFileNamedByPexalDebugLog) {
  // A fresh process, so that the sink is chosen after the variable is set.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The threadsafe style runs this test again in the child, up to EXPECT_EXIT. There getpid
  // differs, so the child's own remove leaves the parent's path alone.
  std::string path = DebugLogPath(getpid());
  std::remove(path.c_str());
  EXPECT_EXIT(WriteToTheNamedLog(), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(w16::testing::ReadHostFile(path), "hello\r\nw16: n=5\n");
  std::remove(path.c_str());
}

TEST(FatalExitDeathTest, LogsAndAborts) {
  EXPECT_EXIT(FatalExit(7), ::testing::KilledBySignal(SIGABRT), "w16: FatalExit\\(7\\)");
}

TEST(SystemHeapInfo, ReportsFreeShareOfUserAndGdiTables) {
  SYSHEAPINFO info{};
  info.dwSize = sizeof info;
  ASSERT_TRUE(SystemHeapInfo(&info));
  EXPECT_EQ(info.wUserFreePercent, 100);  // nothing registered yet
  EXPECT_EQ(info.wGDIFreePercent, 100);

  // A source returns the used share from 0 to 1, and the report gives the free rest in percent:
  // 0.25 becomes 75, while 0.996 leaves 0.4, reported as 0.
  w16::SetHeapFillSource(w16::SystemHeap::User, [] { return 0.25; });
  w16::SetHeapFillSource(w16::SystemHeap::Gdi, [] { return 0.996; });
  ASSERT_TRUE(SystemHeapInfo(&info));
  EXPECT_EQ(info.wUserFreePercent, 75);
  EXPECT_EQ(info.wGDIFreePercent, 0);

  w16::SetHeapFillSource(w16::SystemHeap::Gdi, [] { return 7.0; });  // out of range
  ASSERT_TRUE(SystemHeapInfo(&info));
  EXPECT_EQ(info.wGDIFreePercent, 0);

  // The sources stay set until replaced, so they are removed before the test ends; without one, a
  // table counts as wholly free.
  w16::SetHeapFillSource(w16::SystemHeap::User, nullptr);
  w16::SetHeapFillSource(w16::SystemHeap::Gdi, nullptr);
  ASSERT_TRUE(SystemHeapInfo(&info));
  EXPECT_EQ(info.wUserFreePercent, 100);
  EXPECT_EQ(info.wGDIFreePercent, 100);
}

TEST(SystemHeapInfo, RefusesAWrongStructureSize) {
  SYSHEAPINFO info{};
  info.dwSize = 4;
  EXPECT_FALSE(SystemHeapInfo(&info));
  EXPECT_FALSE(SystemHeapInfo(nullptr));
}

// A support-library style function that records where it was called from.
[[gnu::noinline]] const void* WhereWasICalled() { return w16::CallerAddress(); }

// Stores its own return address in `before` and returns the address WhereWasICalled saw. With a
// tail call the inner function would return straight to the test, and the two addresses would be
// the same.
[[gnu::noinline]] const void* CallSite(const void** before) {
  *before = __builtin_extract_return_addr(__builtin_return_address(0));
  const void* volatile here = WhereWasICalled();  // volatile: no tail call
  return here;
}

TEST(CodeAddress, CallerAddressIsTheReturnPointInTheCaller) {
  const void* outer = nullptr;
  const void* p = CallSite(&outer);
  auto site = reinterpret_cast<uintptr_t>(&CallSite);
  auto at = reinterpret_cast<uintptr_t>(p);
  // Inside CallSite's code, behind its start.
  EXPECT_GT(at, site);
  EXPECT_LT(at, site + 4096);
  EXPECT_NE(p, outer);
}

TEST(CodeAddress, LogicalAddressIsSegmentAndOffsetInItsModule) {
  const void* fn = reinterpret_cast<const void*>(&lstrlen);
  Dl_info info{};
  ASSERT_NE(dladdr(fn, &info), 0);
  // The distance from the module's base is split into 64 KiB segments: 0x12345 would be segment 2,
  // offset 0x2345. Counting from 1 keeps an address in a module apart from 0, the answer for one
  // in no module.
  uintptr_t off = reinterpret_cast<uintptr_t>(fn) - reinterpret_cast<uintptr_t>(info.dli_fbase);
  DWORD logical = w16::LogicalCodeAddress(fn);
  EXPECT_EQ(LOWORD(logical), off & 0xFFFF);
  EXPECT_EQ(HIWORD(logical), 1 + (off >> 16));
  EXPECT_GE(HIWORD(logical), 1);  // segment numbers start at 1

  int on_stack = 0;
  EXPECT_EQ(w16::LogicalCodeAddress(&on_stack), 0u);  // in no module
  EXPECT_EQ(w16::LogicalCodeAddress(nullptr), 0u);
}

}  // namespace
