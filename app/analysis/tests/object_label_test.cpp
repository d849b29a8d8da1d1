// The label workspace: its allocation and its reads.
#include "objects.h"

#include "workspace_fixture.h"

#include <w16/testing/memory_faults.h>

namespace {

class LabelWorkspaceTest : public WorkspaceTest {};

TEST_F(LabelWorkspaceTest, LabelsAreReadAcross64KAndNeverBeyondTheBlock) {
  WORD error = 0;
  HGLOBAL h = AllocLabelWorkspace(HGLOBAL(), 300, 300, &error);
  ASSERT_TRUE(h);
  EXPECT_EQ(error, 0);
  auto* labels = static_cast<WORD*>(GlobalLock(h));
  labels[299 + 299 * 300] = 42;  // byte offset 179998, past 64 KB
  labels[5 + 2 * 300] = 7;
  GlobalUnlock(h);
  EXPECT_EQ(GetLabelAt(h, 300, 299, 299), 42);
  EXPECT_EQ(GetLabelAt(h, 300, 5, 2), 7);
  EXPECT_EQ(GetLabelAt(h, 300, 0, 0), 0);
  EXPECT_EQ(GetLabelAt(h, 300, 0, 1000000), 0) << "beyond the block";
  EXPECT_EQ(GetLabelAt(h, 65535, 0xFFFFFFFF, 0xFFFFFFFF), 0);
  EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 0u) << "unlocked after each read";

  // A new workspace replaces the old block, zero-filled.
  HGLOBAL again = AllocLabelWorkspace(h, 10, 10, &error);
  ASSERT_TRUE(again);
  EXPECT_EQ(GetLabelAt(again, 10, 9, 9), 0);
  EXPECT_EQ(GlobalFlags(h), GMEM_INVALID_HANDLE) << "the old block is freed";
  GlobalFree(again);
}

TEST_F(LabelWorkspaceTest, AWorkspaceThatCannotBeHadIsReported) {
  WORD error = 0;
  {
    w16::testing::MemoryFaults faults;
    faults.FailFrom(1);
    ExpectBoxes(1, [&] { EXPECT_FALSE(AllocLabelWorkspace(HGLOBAL(), 100, 100, &error)); });
  }
  EXPECT_EQ(error, 16290);
  EXPECT_EQ(boxes.back().text,
            "There is insufficient memory for this operation.  Please close one or more "
            "applications and try again.");
  error = 0;
  // More than 32 bits of bytes is refused, not wrapped to a small block.
  ExpectBoxes(1, [&] { EXPECT_FALSE(AllocLabelWorkspace(HGLOBAL(), 0x10000, 0x10000, &error)); });
  EXPECT_EQ(error, 16290);
}

}  // namespace

namespace {

TEST(ObjectAxesTest, ChordSlopesOfVerticalAndHorizontalChords) {
  struct Case {
    double dx, dy, slope;
  };
  const Case cases[] = {{0, 5, 1e15}, {1e-16, 0, 1e15}, {5, 0, 1e-15}, {4, 2, 0.5}, {-3, 6, -2}};
  for (const Case& c : cases) {
    double s = 0;
    ChordSlope(c.dx, c.dy, &s);
    EXPECT_EQ(s, c.slope) << c.dx << "," << c.dy;
  }
}

TEST(ObjectAxesTest, TheMinorAxisWindowIsPerpendicularToTheMajor) {
  struct Case {
    double x1, y1, x2, y2, hi, lo;
  };
  const Case cases[] = {
      // Horizontal major axis: the window wraps through the vertical and is
      // then narrowed to the corners' slopes.
      {0, 0, 100, 0, 49, -49},
      // A diagonal: perpendicular slopes around -1, one pixel of error.
      {0, 0, 10, 10, -9.0 / 11.0, -11.0 / 9.0},
      // Long axes take a wider error: r = 3 past 200.
      {0, 0, 300, 300, -297.0 / 303.0, -303.0 / 297.0},
  };
  for (const Case& c : cases) {
    double hi = 0, lo = 0;
    MinorAxisSlopeWindow(c.x1, c.y1, c.x2, c.y2, &hi, &lo);
    EXPECT_NEAR(hi, c.hi, 1e-12) << c.x2 << "," << c.y2;
    EXPECT_NEAR(lo, c.lo, 1e-12) << c.x2 << "," << c.y2;
  }
}

}  // namespace
