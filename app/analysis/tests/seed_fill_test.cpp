// The seed fill's threshold, run scans and span filling over a hand-made
// grey array and label workspace.
#include "measurement.h"

#include "image_record.h"
#include "workspace_fixture.h"

#include <pixor.h>

#include <string>
#include <vector>

namespace {

// The grey values stand in for an image, and the read counter lets a test prove where a scan
// stopped and that it did not touch pixels beyond.
struct Grey {
  int width = 0;
  std::vector<std::vector<LONG>> rows;  // rows[y][x]
  int reads = 0;
};
// FillIntensity is a plain function pointer and cannot carry the fixture, so ReadGrey reaches the
// current test's array through this global. SetUp sets it before any scan.
Grey* g_grey;

LONG ReadGrey(HGLOBAL, LONG x, LONG y) {
  ++g_grey->reads;
  return g_grey->rows[size_t(y)][size_t(x)];
}

// Redirects the program's pixel reader to the hand-made array for the length of one test. The
// measurement settings are program-wide too, so they are copied in SetUp and written back in
// TearDown; otherwise one test's threshold would leak into the next.
class SeedFillTest : public WorkspaceTest {
 protected:
  void SetUp() override {
    WorkspaceTest::SetUp();
    saved_ = *ManualMeasurementSet;
    g_grey = &grey;
    FillIntensity = &ReadGrey;
  }
  void TearDown() override {
    FillIntensity = &GETMONODIBINTENSITY;
    // Covers tests that never call FreeFillBuffers. That function clears the handle, so the block
    // is not freed twice.
    if (image.hCountWksp) GlobalFree(image.hCountWksp);
    *ManualMeasurementSet = saved_;
    WorkspaceTest::TearDown();
  }
  void Rows(std::vector<std::vector<LONG>> rows) {
    grey.rows = std::move(rows);
    grey.width = int(grey.rows[0].size());
    image.width = short(grey.width);
    image.height = short(grey.rows.size());
    // One WORD label per pixel, row after row. GHND zeroes the block, and label 0 is what the fill
    // sees as not yet painted. Five columns by one row, for example, take 10 bytes.
    image.hCountWksp = GlobalAlloc(GHND, DWORD(image.width) * DWORD(image.height) * 2);
  }
  WORD Label(int x, int y) {
    auto* l = static_cast<WORD*>(GlobalLock(image.hCountWksp));
    const WORD v = l[y * image.width + x];
    GlobalUnlock(image.hCountWksp);
    return v;
  }
  // A stack of the given capacity holding one parent span.
  FillSpanStack Stack(WORD capacity, WORD left, WORD right, WORD row) {
    // Capacity counts the child spans; one entry more is allocated for the parent in slot 0.
    // Stack(2, ...) thus has room for 3 entries and starts with count 1. The four blocks stay
    // locked, since the fill writes through the pointers, until FreeFillBuffers releases them.
    FillSpanStack st{};
    for (auto [h, p] : {std::pair{&st.hLeft, &st.left}, std::pair{&st.hRight, &st.right},
                        std::pair{&st.hRow, &st.row}, std::pair{&st.hDirection, &st.direction}}) {
      *h = GlobalAlloc(GHND, DWORD(capacity + 1) * 2);
      *p = static_cast<WORD*>(GlobalLock(*h));
    }
    st.capacity = WORD(capacity + 1);
    st.left[0] = left;
    st.right[0] = right;
    st.row[0] = row;
    st.count = 1;
    return st;
  }
  // The next question box is answered with the button; its text noted.
  void Answer(int button, std::string* text) {
    // Must be called before the code that asks, because the box holds up its caller. The presence
    // of a No button tells a question from a plain message.
    harness.whenIdle([] { return GetActiveWindow() && GetDlgItem(GetActiveWindow(), IDNO); },
                     [button, text] {
                       char t[512] = "";
                       GetDlgItemText(GetActiveWindow(), 0xFFFE, t, sizeof t);
                       *text = t;
                       PostMessage(GetActiveWindow(), WM_COMMAND, WPARAM(button), 0);
                     });
  }
  Grey grey;
  ImagePrivData image{};

 private:
  MeasurementSet saved_;
};

// The limit is 100, so 50 is inside for the at-most scans and 200 for the at-least ones. The read
// counts matter as much as the results: from 3 rightwards only pixels 3 and 4 are read, the end is
// 4, and the result 5 reports the last column.
TEST_F(SeedFillTest, RunScansStopAtTheFirstPixelOutside) {
  Rows({{50, 50, 200, 50, 50, 50}});
  struct Case {
    bool right, atMost;
    short start;
    LONG result;
    short end;
    int reads;
  };
  const Case cases[] = {
      {true, true, 0, 0, 1, 3},    // 50, 50, then 200 stops it
      {true, true, 3, 5, 4, 2},    // reaches width - 1 without reading it
      {true, true, 5, 5, 5, 0},    // starts on width - 1: nothing read
      {false, true, 0, 0, 0, 0},   // starts on 0: nothing read
      {false, true, 4, 0, 3, 3},   // 50, 50, then 200
      {true, false, 2, 0, 2, 2},   // at least: 200 passes, 50 stops it
      {false, false, 1, 0, 1, 1},  // the start fails: the end is the start
  };
  for (const Case& c : cases) {
    grey.reads = 0;
    short end = -1;
    LONG r;
    if (c.right)
      r = (c.atMost ? ScanRightAtMost : ScanRightAtLeast)(c.start, 0, 100, &end, 6, HGLOBAL());
    else
      r = (c.atMost ? ScanLeftAtMost : ScanLeftAtLeast)(c.start, 0, 100, &end, HGLOBAL());
    EXPECT_EQ(r, c.result) << c.start;
    EXPECT_EQ(end, c.end) << c.start;
    EXPECT_EQ(grey.reads, c.reads) << c.start;
  }
}

TEST_F(SeedFillTest, SpansBeneathAParentArePushedWithTheirDirection) {
  ManualMeasurementSet->darkerObjects = 1;
  Rows({{200, 200, 50, 50, 50, 50, 50, 200, 200, 200},
        {200, 50, 50, 200, 50, 200, 200, 50, 50, 200}});
  FillSpanStack st = Stack(8, 2, 6, 0);
  FillSpansFromParent(HWND(), 1, 0, &st, 10, 100, HGLOBAL(), &image, 1.0, HGLOBAL(), HDC(), 7);
  ASSERT_EQ(st.count, 4);
  // Left, right and direction of the three dark runs in row 1 under the parent 2 to 6. The run 1
  // to 2 sticks out on the left; the run 7 to 8 starts one past the parent's right end, so
  // diagonal contact is enough, and it alone gets direction 0.
  const WORD expected[3][3] = {{1, 2, 2}, {4, 4, 2}, {7, 8, 0}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(st.left[i + 1], expected[i][0]) << i;
    EXPECT_EQ(st.right[i + 1], expected[i][1]) << i;
    EXPECT_EQ(st.row[i + 1], 1);
    EXPECT_EQ(st.direction[i + 1], expected[i][2]) << i;
  }
  for (int x = 0; x < 10; ++x)
    EXPECT_EQ(Label(x, 1), (x == 1 || x == 2 || x == 4 || x == 7 || x == 8) ? 7 : 0) << x;

  // Spans already labelled are not pushed again.
  FillSpansFromParent(HWND(), 1, 0, &st, 10, 100, HGLOBAL(), &image, 1.0, HGLOBAL(), HDC(), 7);
  EXPECT_EQ(st.count, 4);
  FreeFillBuffers(&image, &st);
  EXPECT_FALSE(st.left);
  EXPECT_FALSE(image.hCountWksp);
}

// The three runs of the previous test meet a stack with room for two, so the last, 7 to 8, finds
// no place. Exactly one box is shown, the count stops at 3 and the run is labelled all the same.
TEST_F(SeedFillTest, AFullStackDropsTheSpanButPaintsIt) {
  ManualMeasurementSet->darkerObjects = 1;
  Rows({{200, 200, 50, 50, 50, 50, 50, 200, 200, 200},
        {200, 50, 50, 200, 50, 200, 200, 50, 50, 200}});
  FillSpanStack st = Stack(2, 2, 6, 0);  // room for the parent and two spans
  ExpectBoxes(1, [&] {
    FillSpansFromParent(HWND(), 1, 0, &st, 10, 100, HGLOBAL(), &image, 1.0, HGLOBAL(), HDC(), 3);
  });
  EXPECT_EQ(boxes.back().text, Internal("Stack error"));
  EXPECT_EQ(st.count, 3);
  EXPECT_EQ(Label(7, 1), 3) << "the dropped span is painted";
  EXPECT_EQ(Label(8, 1), 3);
  FreeFillBuffers(&image, &st);
}

TEST_F(SeedFillTest, TheThresholdComesFromTheLevelOrTheSeedsRow) {
  Rows({{90, 100, 120, 110, 200}});
  MeasurementSet& s = *ManualMeasurementSet;
  WORD result = 0;
  s.darkerObjects = 1;
  s.manualThreshold = 1;
  s.thresholdLevel = 128;
  // The seed at x = 4 is 200, above the manual level 128, so with darker objects it cannot belong
  // to one. The seed of 100 further down is accepted and the level itself returned.
  ExpectBoxes(1, [&] { EXPECT_EQ(SeedFillThreshold(HGLOBAL(), 4, 0, 5, &result), 0); });
  EXPECT_EQ(result, 22794);
  EXPECT_EQ(boxes.back().text,
            "The intensity of the point you have chosen is above the manual threshold you selected.");
  EXPECT_EQ(SeedFillThreshold(HGLOBAL(), 1, 0, 5, &result), 128);
  EXPECT_EQ(result, 0);

  // Automatic, darker: from the seed (100) to the row's maximum (120).
  grey.rows[0][4] = 115;
  s.manualThreshold = 0;
  s.rangePercent = 50;
  std::string asked;
  Answer(IDYES, &asked);
  // Halfway, 50 percent, from the seed 100 up to the row's maximum 120 is 110. A range of only 20
  // brings up the question: Yes goes on with 110, No gives 0 and the result 16735.
  EXPECT_EQ(SeedFillThreshold(HGLOBAL(), 1, 0, 5, &result), 110);
  EXPECT_EQ(asked.rfind("The difference between the intensity of the point", 0), 0u) << asked;
  Answer(IDNO, &asked);
  EXPECT_EQ(SeedFillThreshold(HGLOBAL(), 1, 0, 5, &result), 0);
  EXPECT_EQ(result, 16735);

  // Lighter, with a wide range and the percent read as 50 when 0.
  s.darkerObjects = 0;
  s.rangePercent = 0;
  grey.rows[0] = {10, 100, 120, 110, 200};
  // For lighter objects the threshold goes down from the seed 120 towards the row's minimum 10:
  // 120 - 110 * 50 / 100 = 65.
  EXPECT_EQ(SeedFillThreshold(HGLOBAL(), 2, 0, 5, &result), 65);
}

TEST_F(SeedFillTest, TheSeedActionMarksNothing) {
  EXPECT_EQ(ObjectSeedAction(HWND(), 3, 4), 0);
}

}  // namespace
