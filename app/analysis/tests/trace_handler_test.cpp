// Two- and three-point measurements, open traces and closed outlines in
// manual measurement mode, on a real image window with the data worksheet.
#include "measurement.h"
#include "objects.h"
#include "dialog_helpers.h"
#include "pexal_fixture.h"

#include <image_windows.h>
#include <pixor.h>
#include <settings.h>
#include <task_modes.h>
#include <worksheet_glue.h>

#include <w16/testing/memory_faults.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using w16::testing::Harness;

// Worksheet cell (row, column) as a number, or NaN when it holds none.
double Cell(WORD row, WORD column) {
  // The found flag, not the value, decides the result, so a cell holding 0 stays distinct from an
  // empty one; the tests check for emptiness with isnan.
  BOOL number = FALSE;
  const long double v = QZRealToLongDouble(GetWorksheetNumber(row, column, &number));
  return number ? double(v) : std::nan("");
}

// Flattens one overlay plane row by row into 0s and 1s, with pixel (x, y) at index y * width + x.
// A slot without a plane gives an empty vector, which Count turns into 0. The unlock runs whether
// or not the lock gave a record.
std::vector<int> PlaneBits(HWND w, short slot) {
  LPIMAGEPRIVDATA p = LockImageRecord(w);
  std::vector<int> bits;
  if (p && p->Ovl[slot].plane)
    for (int y = 0; y < p->height; ++y)
      for (int x = 0; x < p->width; ++x) bits.push_back(GETDIBPIXEL(p->Ovl[slot].plane, x, y) == 1);
  UnlockImageRecord(w);
  return bits;
}

long Count(const std::vector<int>& bits) {
  long n = 0;
  for (int b : bits) n += b;
  return n;
}

// Sets up and tears down manual measurement mode around each window. The tests call the mouse
// handlers directly with made-up messages, then read worksheet cells and overlay planes before
// Stop. Start and Stop work on global settings and on the shared measurement set, so they belong
// in pairs.
class TraceHandlerTest : public PexalTest {
 protected:
  // A grey image in manual measurement mode with the entries of these
  // types selected, in columns 1, 2, ... in the order given.
  HWND Start(std::initializer_list<short> types, int width = 40, int height = 30) {
    HWND w = HWND();
    EXPECT_TRUE(CreateImageWindowFromDib(NewGreyDib(width, height, [](int, int) { return 50; }), 0,
                                         1.0, nullptr, "C:\\GREY.TIF", &w));
    MeasurementSet& s = *ManualMeasurementSet;
    // The set is shared, so selections already in it are cleared first; otherwise they would write
    // into the columns handed out below.
    for (auto& e : s.entries) e.selected = 0;
    short column = 0;
    CurrentMeasurementSet = ManualMeasurementSet;
    for (short t : types) {
      // The result is used directly as an index, so each type passed must be one the set holds.
      const short e = FindMeasurementEntry(t);
      s.entries[e].selected = 1;
      s.entries[e].column = column;
      // An entry takes as many columns as it has values. With {0, 12, 16, 8, 18} the types 0 and
      // 12 get columns 0 and 1, type 16 gets 2 and 3, and type 8 therefore starts at 4.
      column = short(column + s.entries[e].valueCount);
    }
    s.currentRow = 0;
    // Traces go to slot 0, the plane the tests read back with PlaneBits(w, 0).
    SetWordSetting(SettingSourceOverlay, 0);
    // The angle checks expect 45 and 90, so degrees are needed; Stop sets this back to 0.
    SetWordSetting(SettingAnglesInDegrees, 1);
    SetTaskMode(TASK_MANUALMEASURE);
    // The tally is global and outlives a window, while the tests expect exact counts, so each
    // start begins at 0.
    MeasurementWork.tally = 0;
    return w;
  }
  // Leaves the mode and forgets the planes' changes, so that closing asks
  // nothing.
  static void Stop(HWND w) {
    // Call this while the window still exists: the record locked below is used without a null
    // check.
    SetTaskMode(TASK_SELECTION);
    CurrentMeasurementSet = nullptr;
    LPIMAGEPRIVDATA p = LockImageRecord(w);
    for (auto& slot : p->Ovl) slot.modified = 0;
    p->modified = 0;
    UnlockImageRecord(w);
    SetWordSetting(SettingAnglesInDegrees, 0);
  }
  using Handler = short (*)(HWND, UINT, WPARAM, LPARAM);
  // A whole click, press then release, at an image pixel that AtPixel turns into the message's
  // position. Tests that hold the button down send the messages themselves.
  static void Down(Handler h, HWND w, int x, int y) {
    h(w, WM_LBUTTONDOWN, MK_LBUTTON, AtPixel(w, x, y));
    h(w, WM_LBUTTONUP, 0, AtPixel(w, x, y));
  }

 private:
  // Start edits the shared manual set in place. This member lives as long as the fixture object,
  // which the test framework creates anew for each test.
  SavedManualSet saved_;
};

TEST_F(TraceHandlerTest, TwoAndThreePointMeasurementsWriteAtTheirLastPoint) {
  struct Seen {
    // The starting values all differ from the expected ones, so a step that never ran cannot pass:
    // 0 is not NaN, -1 is not a count of 0, and 9 is not an untouched tally.
    double afterFirst = 0, slope = 0, angle = 0;
    short countAfterMove = -1, countAfterRight = -1;
    double rightClicked = 0;
    unsigned beeps = 0;
    WORD tallyOutside = 9;
    bool capturedDuring = false, confinedDuring = false, freedAfter = false;
  } seen;
  ASSERT_EQ(Run("", [&] {
              HWND w = Start({2});  // Slope
              // The harness counts beeps cumulatively, so the click is judged by the difference.
              const unsigned before = harness.beeps();
              // The image is 40 x 30 at zoom 1, so (900, 900) lies well outside it.
              TwoPointHandler(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(900, 900));
              seen.beeps = harness.beeps() - before;
              seen.tallyOutside = MeasurementWork.tally;
              RECT whole{};
              // The clip rectangle before the first accepted point is the baseline for both later
              // checks: different during the measurement, equal again after it.
              GetClipCursor(&whole);
              Down(TwoPointHandler, w, 0, 0);
              seen.afterFirst = Cell(0, 0);
              // The mouse is held and kept on the image while it runs.
              RECT clip{};
              GetClipCursor(&clip);
              seen.capturedDuring = GetCapture() == w;
              seen.confinedDuring = !EqualRect(&clip, &whole) && clip.right > clip.left;
              // The second point is 10 across and 10 down from the first, hence the slope of 45.
              TwoPointHandler(w, WM_MOUSEMOVE, 0, AtPixel(w, 10, 10));
              Down(TwoPointHandler, w, 10, 10);
              seen.slope = Cell(0, 0);
              // The value is already in the sheet after the second click, but the point count and
              // the mouse capture are checked after this further move, which ends the measurement.
              TwoPointHandler(w, WM_MOUSEMOVE, 0, AtPixel(w, 12, 10));
              seen.countAfterMove = MeasurementWork.pointCount;
              GetClipCursor(&clip);
              seen.freedAfter = GetCapture() == HWND() && EqualRect(&clip, &whole);
              // A right click after one point ends with nothing written.
              ManualMeasurementSet->currentRow = 5;
              Down(TwoPointHandler, w, 3, 3);
              TwoPointHandler(w, WM_RBUTTONDOWN, 0, AtPixel(w, 3, 3));
              seen.countAfterRight = MeasurementWork.pointCount;
              // The slope went to row 0, so row 5 is still empty unless the abandoned measurement
              // wrote there.
              seen.rightClicked = Cell(5, 0);
              Stop(w);

              HWND v = Start({3});  // Angle
              // The middle point (10, 0) is the vertex. Its legs run to (0, 0) and (10, 10), one
              // horizontal and one vertical, which makes 90 degrees.
              for (POINT p : {POINT{0, 0}, POINT{10, 0}, POINT{10, 10}}) {
                ThreePointHandler(v, WM_MOUSEMOVE, 0, AtPixel(v, p.x, p.y));
                Down(ThreePointHandler, v, p.x, p.y);
              }
              ThreePointHandler(v, WM_MOUSEMOVE, 0, AtPixel(v, 11, 11));
              // Start set currentRow back to 0, but the slope still occupies that row, and the
              // angle is expected in row 1.
              seen.angle = Cell(1, 0);  // below the slope's row
              Stop(v);
            }),
            0);
  EXPECT_EQ(seen.beeps, 1u) << "a click outside the image beeps";
  EXPECT_EQ(seen.tallyOutside, 0) << "and takes nothing";
  EXPECT_TRUE(std::isnan(seen.afterFirst)) << "nothing at the first point";
  EXPECT_NEAR(seen.slope, 45, 1e-9);
  EXPECT_EQ(seen.countAfterMove, 0) << "the next move ends the measurement";
  EXPECT_TRUE(seen.capturedDuring);
  EXPECT_TRUE(seen.confinedDuring);
  EXPECT_TRUE(seen.freedAfter) << "the end lets the mouse go";
  EXPECT_EQ(seen.countAfterRight, 0);
  EXPECT_TRUE(std::isnan(seen.rightClicked));
  EXPECT_NEAR(seen.angle, 90, 1e-9);
}

TEST_F(TraceHandlerTest, AnOpenTraceWritesItsLengthAtTheEndAndATallyAtEveryPoint) {
  double tally[5] = {}, dist[5] = {};
  long traced = -1;
  ASSERT_EQ(Run("", [&] {
              HWND w = Start({0, 4});  // Tally in 1, Dist in 2
              // The button stays down over the moves, so the trace runs (2,2), (5,2), (5,6). The
              // release and the right click repeat the last position and add no length.
              OpenTraceHandler(w, WM_LBUTTONDOWN, MK_LBUTTON, AtPixel(w, 2, 2));
              OpenTraceHandler(w, WM_MOUSEMOVE, MK_LBUTTON, AtPixel(w, 5, 2));
              OpenTraceHandler(w, WM_MOUSEMOVE, MK_LBUTTON, AtPixel(w, 5, 6));
              OpenTraceHandler(w, WM_LBUTTONUP, 0, AtPixel(w, 5, 6));
              OpenTraceHandler(w, WM_RBUTTONDOWN, 0, AtPixel(w, 5, 6));
              for (WORD r = 0; r < 5; ++r) {
                tally[r] = Cell(r, 0);
                dist[r] = Cell(r, 1);
              }
              traced = Count(PlaneBits(w, 0));
              Stop(w);
            }),
            0);
  // Each row holds 1, not a running count as in the closed outline test.
  for (int r = 0; r < 4; ++r) EXPECT_EQ(tally[r], 1) << "row " << r;
  EXPECT_TRUE(std::isnan(tally[4]));
  for (int r = 0; r < 3; ++r) EXPECT_TRUE(std::isnan(dist[r])) << r;
  EXPECT_DOUBLE_EQ(dist[3], 7) << "3 across and 4 up";
  // (2,2) to (5,2) covers 4 pixels and (5,2) to (5,6) covers 5; the shared corner counts once,
  // which leaves 8.
  EXPECT_EQ(traced, 3 + 4 + 1) << "the two segments in the source plane";
}

TEST_F(TraceHandlerTest, AClosedOutlineIsFilledMeasuredAndNumbered) {
  double tally[5] = {}, pixels[5] = {}, cx = 0, objectId = 0;
  long filled = -1, numbered = -1, axes = -1, scratch = -1;
  ASSERT_EQ(Run("", [&] {
              // Tally, # Pixels, CM Bin, Obj ID, Maj Ax Len.
              HWND w = Start({0, 12, 16, 8, 18});
              SetWordSetting(SettingDrawObjNumbers, 1);
              SetWordSetting(SettingDrawMajMinAxes, 1);
              for (POINT p : {POINT{4, 4}, POINT{24, 4}, POINT{24, 20}}) {
                ClosedOutlineHandler(w, WM_MOUSEMOVE, 0, AtPixel(w, p.x, p.y));
                Down(ClosedOutlineHandler, w, p.x, p.y);
              }
              // The right click closes the outline from the third corner back to the first and
              // starts the measurement, so everything below is read after it.
              ClosedOutlineHandler(w, WM_RBUTTONDOWN, 0, AtPixel(w, 24, 20));
              for (WORD r = 0; r < 5; ++r) {
                tally[r] = Cell(r, 0);
                pixels[r] = Cell(r, 1);
              }
              cx = Cell(3, 2);
              objectId = Cell(3, 4);
              filled = Count(PlaneBits(w, 0));
              scratch = Count(PlaneBits(w, 4));
              numbered = Count(PlaneBits(w, 2));
              axes = Count(PlaneBits(w, 3));
              SetWordSetting(SettingDrawMajMinAxes, 0);
              Stop(w);
            }),
            0);
  // A tally row per point; closing the outline writes nothing more of the
  // point routines, and the object takes the next row.
  const double tallies[4] = {1, 2, 3, 3};
  // Rows 0 to 2 come from the three clicks. Row 3 belongs to the object and repeats the tally of 3
  // because closing adds no point.
  for (int r = 0; r < 4; ++r) EXPECT_EQ(tally[r], tallies[r]) << r;
  for (int r = 0; r < 3; ++r) EXPECT_TRUE(std::isnan(pixels[r])) << r;
  EXPECT_TRUE(std::isnan(tally[4]));
  EXPECT_TRUE(std::isnan(pixels[4])) << "one row for the object";
  // The triangle (4,4), (24,4), (24,20) holds about half its 21 x 17 box.
  EXPECT_GT(pixels[3], 150);
  // The legs are 20 and 16 long, an area of 160; counting every pixel on the edges as well gives
  // 181. The limits leave room for either way of filling.
  EXPECT_LT(pixels[3], 21 * 17);
  // The corners average to x = (4 + 24 + 24) / 3, about 17.3, to the right of the box's middle at
  // 14.
  EXPECT_GT(cx, 14);
  EXPECT_LT(cx, 24);
  EXPECT_EQ(objectId, 4) << "the row number plus 1";
  EXPECT_GE(filled, long(pixels[3])) << "the source plane is filled";
  EXPECT_EQ(scratch, long(pixels[3])) << "the object is what the scratch plane holds";
  EXPECT_GT(numbered, 0) << "its number on the labelling overlay";
  EXPECT_GT(axes, 20) << "its axes with DrawMajMinAxes";
}

TEST_F(TraceHandlerTest, AnOutlineWhoseMeasurementFailsLeavesTheSourcePlaneAsBefore) {
  std::vector<int> before, after;
  double written = 0;
  ASSERT_EQ(Run("", [&] {
              HWND w = Start({12});
              // A mark from earlier in the source plane.
              SetOverlayPixel(1, 1, 0);
              // Taken after the mark and before the first click. The mark at (1, 1) lies outside
              // the triangle, so a plane that was simply emptied would not compare equal.
              before = PlaneBits(w, 0);
              for (POINT p : {POINT{4, 4}, POINT{24, 4}, POINT{24, 20}}) {
                ClosedOutlineHandler(w, WM_MOUSEMOVE, 0, AtPixel(w, p.x, p.y));
                Down(ClosedOutlineHandler, w, p.x, p.y);
              }
              {
                // The label workspace cannot be had.
                w16::testing::MemoryFaults faults;
                // The enclosing block limits the fault object's life to the closing click; the
                // plane and the cell are read after it is gone.
                faults.FailAbove(2000, w16::testing::FaultHeap::Global);
                ClosedOutlineHandler(w, WM_RBUTTONDOWN, 0, AtPixel(w, 24, 20));
              }
              after = PlaneBits(w, 0);
              written = Cell(0, 0);
              Stop(w);
            }),
            0);
  EXPECT_EQ(after, before) << "the outline is taken away again";
  EXPECT_TRUE(std::isnan(written));
  // back() on an empty vector is undefined, so the test must stop here if no box was shown.
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().text,
            "There is insufficient memory for this operation.  Please close one or more "
            "applications and try again.");
}

TEST_F(TraceHandlerTest, NoDcForTheRubberLineIsReported) {
  ASSERT_EQ(Run("", [&] {
              HWND w = Start({2});
              Down(TwoPointHandler, w, 2, 2);
              // This move draws the rubber line before the failure is armed. Arming it earlier
              // could spend it on the drawing instead of the removal.
              TwoPointHandler(w, WM_MOUSEMOVE, 0, AtPixel(w, 6, 6));
              // The rubber line cannot be taken away for the second point.
              harness.failNextGetDC();
              Down(TwoPointHandler, w, 6, 6);
              TwoPointHandler(w, WM_RBUTTONDOWN, 0, AtPixel(w, 6, 6));
              Stop(w);
            }),
            0);
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes[0].text,
            "There is insufficient memory or resources for this operation.  Please close one or "
            "more applications and try again.");
}

TEST_F(TraceHandlerTest, AClickWithNothingSelectedSaysSo) {
  double tally = 0;
  ASSERT_EQ(Run("", [&] {
              HWND w = Start({});
              // Start({}) assigns no columns, so entry 0 could still point elsewhere. With column
              // 0, a value written by mistake would land in the cell read below.
              ManualMeasurementSet->entries[0].column = 0;
              SetWordSetting(SettingNoviceWarnings, 1);
              PointMouseHandler(w, WM_LBUTTONDOWN, MK_LBUTTON, AtPixel(w, 2, 2));
              PointMouseHandler(w, WM_LBUTTONUP, 0, AtPixel(w, 2, 2));
              tally = Cell(0, 0);
              SetWordSetting(SettingNoviceWarnings, 0);
              Stop(w);
            }),
            0);
  // Exactly one box is expected for the press and the release together.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text,
            "Please note that you have not selected any measurements for collection.  Select the "
            "appropriate measurement setup dialog to select measurements.");
  EXPECT_TRUE(std::isnan(tally));
}

TEST_F(TraceHandlerTest, AMeasuredOutlineAtZoomTwo) {
  std::vector<uint8_t> screen;
  ASSERT_EQ(Run("", [&] {
              SetWindowText(hWndDW, "Data 1");
              HWND w = HWND();
              // A failed ASSERT_TRUE leaves just this lambda, which keeps the steps below from
              // using a null window.
              ASSERT_TRUE(CreateImageWindowFromDib(
                  NewGreyDib(48, 40, [](int x, int y) { return (x * 5 + y * 3) % 256; }), 0, 2.0,
                  nullptr, "C:\\GREY.TIF", &w));
              MoveWindow(w, 0, 0, 130, 130, TRUE);
              harness.runUntilIdle();
              MeasurementSet& s = *ManualMeasurementSet;
              for (auto& e : s.entries) e.selected = 0;
              CurrentMeasurementSet = ManualMeasurementSet;
              // Columns are not assigned here as Start does, because this test compares the
              // picture and reads no cells.
              for (short t : {12, 16, 18}) s.entries[FindMeasurementEntry(t)].selected = 1;
              SetWordSetting(SettingSourceOverlay, 0);
              SetWordSetting(SettingDrawObjNumbers, 1);
              SetWordSetting(SettingDrawMajMinAxes, 1);
              SetTaskMode(TASK_MANUALMEASURE);
              for (POINT p : {POINT{6, 6}, POINT{40, 10}, POINT{30, 34}, POINT{8, 28}}) {
                ClosedOutlineHandler(w, WM_MOUSEMOVE, 0, AtPixel(w, p.x, p.y));
                Down(ClosedOutlineHandler, w, p.x, p.y);
              }
              ClosedOutlineHandler(w, WM_RBUTTONDOWN, 0, AtPixel(w, 8, 28));
              // Pending messages are handled before the window image is taken, and the image is
              // taken before Stop changes the mode.
              harness.runUntilIdle();
              screen = harness.windowImage(w);
              SetWordSetting(SettingDrawMajMinAxes, 0);
              Stop(w);
            }),
            0);
  std::string why;
  // The comparison fills why, which is printed if the images differ.
  EXPECT_TRUE(Harness::matchesPng(
      screen, std::string(PEXAL_ANALYSIS_TEST_DATA) + "/closed_outline_zoom2.png", &why))
      << why;
}

}  // namespace
