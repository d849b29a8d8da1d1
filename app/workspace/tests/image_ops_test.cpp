// Image arithmetic and the remap by a table without memory: one message,
// nothing changed, nothing left behind.
#include "workspace_fixture.h"

#include <dib_lock.h>
#include <pixor.h>
#include <w16/testing/memory_faults.h>

#include <functional>
#include <vector>

namespace {

using w16::testing::FaultHeap;
using w16::testing::MemoryFaults;

// Copies a whole block, header and colour table included, so that its state before a failed run
// can be compared with the one after it.
std::vector<BYTE> Bytes(HGLOBAL h) {
  BlockLock b(h);
  return std::vector<BYTE>(b.bytes(), b.bytes() + b.size());
}

class ImageOpsFaultTest : public WorkspaceTest {
 protected:
  // Fails the kth allocation of each run until a run succeeds; every failed
  // run shows at most one message and leaves the blocks as they were.
  void FailEachAllocation(const std::function<bool()>& run, const std::vector<HGLOBAL>& kept,
                          size_t maxBoxes = 1) {
    std::vector<std::vector<BYTE>> before;
    for (HGLOBAL h : kept) before.push_back(Bytes(h));
    // Counted after the snapshots, so that a difference after a run comes from the run itself.
    const int blocks = LiveBlocks(), locks = HeldLocks();
    int failures = 0;
    // Each round fails one later allocation than the last, until run() needs fewer than k and
    // succeeds.
    for (unsigned k = 1; k < 40; ++k) {
      const size_t seen = boxes.size();
      AnswerBoxes(int(maxBoxes));
      bool done;
      {
        MemoryFaults faults;
        faults.FailNth(k, FaultHeap::Global);
        done = run();
      }
      // Leaves before the checks, because a successful run may own a new block or have changed the
      // kept ones.
      if (done) break;
      ++failures;
      EXPECT_LE(boxes.size(), seen + maxBoxes) << k;
      for (size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(Bytes(kept[i]), before[i]) << k;
      EXPECT_EQ(LiveBlocks(), blocks) << k;
      EXPECT_EQ(HeldLocks(), locks) << k;
    }
    EXPECT_GE(failures, 1);
  }
};

TEST_F(ImageOpsFaultTest, CombiningWithoutMemory) {
  HWND owner = NewFrame();
  // The sizes overlap in 33 by 30 pixels, which is the size of the result, and each pixel is 7 + 9
  // = 16.
  HGLOBAL s = NewIndexDib(40, 30, 7), d = NewIndexDib(33, 35, 9);
  HGLOBAL result = HGLOBAL();
  FailEachAllocation(
      [&] {
        result = CombineImages(owner, s, d, IMAGEMATH_ADD);
        return result != HGLOBAL();
      },
      {s, d});
  ASSERT_TRUE(result);
  BITMAPINFOHEADER bi{};
  DIBINFO(result, &bi);
  EXPECT_EQ(bi.biWidth, 33);
  EXPECT_EQ(bi.biHeight, 30);
  EXPECT_EQ(GETDIBPIXEL(result, 5, 5), 16);
  GlobalFree(result);
  GlobalFree(s);
  GlobalFree(d);
}

TEST_F(ImageOpsFaultTest, RemappingByATableWithoutMemoryLeavesThePixels) {
  HGLOBAL dib = NewIndexDib(64, 16, 3);
  WORD table[256];
  for (int v = 0; v < 256; ++v) table[v] = WORD(255 - v);
  // The failed runs must leave the 3s alone. The one successful run makes them 252; a second pass
  // through the table would bring back 3.
  FailEachAllocation([&] { return RemapPixelsByTable(dib, table) == 0; }, {dib});
  EXPECT_EQ(GETDIBPIXEL(dib, 10, 10), 252);
  GlobalFree(dib);
}

TEST_F(ImageOpsFaultTest, CopyingPlanesWithoutMemoryStopsWithTheError) {
  HWND from = NewImageWindow(), to = NewImageWindow();
  LPIMAGEPRIVDATA p = LockImageRecord(from);
  // A single one-bit plane is enough to make the copy allocate.
  p->Ovl[1].plane = NEWDIB(0, 8, 8, 1, HGLOBAL());
  p->Ovl[1].visible = 1;
  UnlockImageRecord(from);
  ExpectBoxes(1, [&] {
    MemoryFaults faults;
    faults.FailFrom(1, FaultHeap::Global);
    EXPECT_EQ(CopyOverlayPlanes(from, to), IDS_NOMEMORY);
  });
  p = LockImageRecord(to);
  // The target must show neither a plane nor its visible flag, or it would claim an overlay it
  // doesn't have.
  EXPECT_EQ(p->Ovl[1].plane, HGLOBAL());
  EXPECT_EQ(p->Ovl[1].visible, 0) << "nothing of the plane that could not be copied";
  UnlockImageRecord(to);
  // The faults ended with the block above, so the same call now succeeds on the same windows,
  // which shows that the failure left them usable.
  EXPECT_EQ(CopyOverlayPlanes(from, to), 0);
  p = LockImageRecord(to);
  EXPECT_NE(p->Ovl[1].plane, HGLOBAL());
  EXPECT_EQ(p->Ovl[1].visible, 1);
  UnlockImageRecord(to);
}

}  // namespace
