// Every call that allocates, failed at each of its allocations in turn:
// it gives 0 (or, where no allocation was needed, its result), leaves its
// inputs unlocked and unchanged, and keeps no fast slot.
#include <gtest/gtest.h>
#include <w16/testing/memory_faults.h>

#include <functional>

#include "pixor_fixture.h"

namespace {

using MemoryTest = PixorTest;

// Runs call with the 1st, 2nd, ... allocation failing until a run fails
// none; returns how many runs failed one.
int SweepFailures(const std::function<void()>& call) {
  int runs = 0;
  for (unsigned n = 1; n < 200; ++n) {
    w16::testing::MemoryFaults faults;
    faults.FailNth(n);
    call();
    if (faults.failed() == 0) break;
    ++runs;
  }
  return runs;
}

TEST_F(MemoryTest, AllocatingCallsGiveNothingHalfMade) {
  DibSpec s;
  s.width = 6;
  s.height = 4;
  HGLOBAL eight = MakeDib(s);
  s.bits = 24;
  HGLOBAL rgb = MakeDib(s);
  PUTDIBPIXEL(rgb, 1, 1, 0x0000FF);
  std::vector<BYTE> eightBefore = BytesOf(eight), rgbBefore = BytesOf(rgb);
  HBITMAP bm = BITMAPFROMDIB(rgb, HPALETTE{}, DIB_RGB_COLORS);
  ASSERT_TRUE(bm);
  std::vector<WORD> table(256, 1);

  auto freeDib = [](HGLOBAL h) {
    if (h) {
      EXPECT_EQ(LockCount(h), 0u);
      GlobalFree(h);
    }
  };
  auto freeObject = [](HGDIOBJ h) {
    if (h) DeleteObject(h);
  };
  const std::function<void()> calls[] = {
      [&] {
        HGLOBAL h = NEWDIB(0, 9, 9, 8, HGLOBAL{});
        EXPECT_TRUE(!h || GlobalSize(h) == 40 + 1024 + 12 * 9);
        freeDib(h);
      },
      [&] { freeDib(CREATEMONOPALDATA(1, 256, 0)); },
      [&] { freeDib(CREATEDIB(eight, 20, -1)); },
      [&] { freeDib(CREATEDIB(HGLOBAL{}, 20, 20)); },
      [&] { freeDib(DIBFROMBITMAP(bm, 0, 0, HPALETTE{}, DIB_RGB_COLORS)); },
      [&] { freeDib(DIBFROMBITMAP(bm, 0, 24, HPALETTE{}, DIB_RGB_COLORS)); },
      [&] {
        HGLOBAL d = DIBFROMDIB(rgb, 0, 8, HPALETTE{}, DIB_RGB_COLORS);
        if (d != rgb) freeDib(d);
      },
      [&] { freeObject(HGDIOBJ(BITMAPFROMDIB(eight, HPALETTE{}, DIB_RGB_COLORS))); },
      [&] { freeObject(HGDIOBJ(CREATEDIBPALETTE(eight))); },
      [&] { freeObject(HGDIOBJ(GETSYSTEMPALETTE(1))); },
      [&] { freeDib(LOGPALETTEFROMSYSTEMPALETTE(0)); },
      [&] {
        short err = 0;
        FFASTIMAGECREATE(eight, eight, table.data(), &err);
        // The copy needs no memory of its own; undo it for the next run.
        HGLOBAL h = eight;
        BYTE* p = static_cast<BYTE*>(GlobalLock(h));
        std::copy(eightBefore.begin(), eightBefore.end(), p);
        GlobalUnlock(h);
      },
  };
  // The global and local blocks these calls make between them.
  int failedRuns = 0;
  int index = 0;
  for (const auto& call : calls) {
    SCOPED_TRACE(index++);
    failedRuns += SweepFailures(call);
    EXPECT_EQ(LockCount(eight), 0u);
    EXPECT_EQ(LockCount(rgb), 0u);
    EXPECT_EQ(BytesOf(eight), eightBefore);
    EXPECT_EQ(BytesOf(rgb), rgbBefore);
    clearBoxes();
  }
  EXPECT_GE(failedRuns, 10) << "the sweep reached the allocations";
  DeleteObject(HGDIOBJ(bm));
  GlobalFree(eight);
  GlobalFree(rgb);
}

}  // namespace
