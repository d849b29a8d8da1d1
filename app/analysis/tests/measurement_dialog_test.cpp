// "Manual Measurement Setup" in the running program, beside a real image
// window with the data worksheet open.
#include "measurement.h"
#include "objects.h"
#include "dialog_helpers.h"
#include "pexal_fixture.h"
#include "record_fields.h"

#include <calibration.h>
#include <commands.h>
#include <image_windows.h>
#include <pictal.h>
#include <session.h>
#include <tabrin.h>
#include <pixor.h>
#include <worksheet_glue.h>
#include <settings.h>
#include <task_modes.h>

#include <w16/testing/common_dialogs.h>
#include <w16/testing/debug_capture.h>
#include <w16/testing/harness.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

namespace {

using w16::testing::Harness;

// Runs the two set-up dialogs and the measuring routines inside the real program, with an image
// window and the data worksheet. A test queues its dialog steps first, because the command that
// opens a dialog does not return until the dialog is done; the steps then run from the message
// loop. Results are gathered into locals while the program runs and checked after Run has
// returned. Most changes go through the global manual set, the settings and MeasurementWork, so
// tests that point these at a window reset them before the run ends.
class MeasurementDialogTest : public PexalTest {
 protected:
  HWND OpenImage() {
    HWND w = HWND();
    EXPECT_TRUE(CreateImageWindowFromDib(NewTestDib(32, 24, 8, 16), 0, 1.0, nullptr,
                                         "C:\\CELLS.TIF", &w));
    return w;
  }
  void OnDialog(const char* caption, std::function<void(HWND)> action) {
    WhenDialog(harness, caption, action);
  }
  void OnSetup(std::function<void(HWND)> action) { OnDialog("Manual Measurement Setup", action); }
  void OnFlood(std::function<void(HWND)> action) { OnDialog("Flood Measurement Setup", action); }
  // The dialog through its frame command (F8), with the steps queued first.
  static void OpenSetup() {
    SendMessage(hWndFrame, WM_COMMAND, 6028, 0);
    Pump();
  }
  // CheckDlgButton changes the mark without notifying the dialog, so the click notification is
  // sent by hand; otherwise the dialog would not propose or clear a column. The control's handle
  // goes in the low word and the code in the high word.
  static void Click(HWND d, int id, bool check) {
    CheckDlgButton(d, id, check ? 1 : 0);
    SendMessage(d, WM_COMMAND, WPARAM(id), MAKELPARAM(WORD(GetDlgItem(d, id)), BN_CLICKED));
  }
  // Posted for OK and Cancel, so the queued step can finish before the dialog acts on the button.
  // Send is for buttons whose effect is read on the next line.
  static void Post(HWND d, int id) { PostMessage(d, WM_COMMAND, WPARAM(id), 0); }
  static void Send(HWND d, int id) { SendMessage(d, WM_COMMAND, WPARAM(id), 0); }
  static bool Checked(HWND d, int id) { return IsDlgButtonChecked(d, id) != 0; }
  std::string LastBox() const { return boxes.empty() ? std::string() : boxes.back().text; }

 private:
  SavedManualSet saved_;
};

// Walks one opening of the dialog through its links between boxes and fields. The steps build on
// each other: every proposed column depends on what the earlier steps left checked.
TEST_F(MeasurementDialogTest, ChecksProposeColumnsAndFieldsCheckTheirBoxes) {
  struct Seen {
    bool xyChecked = false, tallyOff = false;
    std::string xyColumn, proposed, cleared, selectAllTally, selectAllPerim;
    bool typedChecks = false, clearAll = false;
    std::string shiftedRight, shiftedLeft;
  } seen;
  ASSERT_EQ(Run("", [&] {
              OpenImage();
              OnSetup([&](HWND d) {
                seen.xyChecked = Checked(d, 102);
                seen.xyColumn = Text(d, 202);
                seen.tallyOff = !Checked(d, 101) && Text(d, 201).empty();
                // X,Y already fills columns 2 and 3, so ticking Tally has to put 4 in its field,
                // and unticking it has to empty the field again.
                Click(d, 101, true);
                seen.proposed = Text(d, 201);
                Click(d, 101, false);
                seen.cleared = Text(d, 201);
                // Typing into a field ticks its box without a click. Emptying the field afterwards
                // frees column 9, which would otherwise count in the shifts that follow.
                SetDlgItemText(d, 203, "9");
                seen.typedChecks = Checked(d, 103);
                SetDlgItemText(d, 203, "");
                // Columns 2 to 3 move by their width, 2.
                Send(d, IDC_SETUP_SHIFTRIGHT);
                seen.shiftedRight = Text(d, 202);
                // Undoes the right shift, so that Select All starts again from X,Y in 2 and 3.
                Send(d, IDC_SETUP_SHIFTLEFT);
                seen.shiftedLeft = Text(d, 202);
                // Entries already checked keep their columns and the new ones are placed behind
                // them: X,Y stays at 2 and Tally, the first new one, gets 4.
                Send(d, IDC_SETUP_SELECTALL);
                seen.selectAllTally = Text(d, 201);
                seen.selectAllPerim = Text(d, 209);
                Send(d, IDC_SETUP_CLEARALL);
                seen.clearAll = !Checked(d, 102) && Text(d, 202).empty() && !Checked(d, 121);
                Post(d, IDCANCEL);
              });
              OpenSetup();
            }),
            0);
  EXPECT_TRUE(boxes.empty()) << LastBox();
  EXPECT_TRUE(seen.xyChecked);
  EXPECT_EQ(seen.xyColumn, "2");
  EXPECT_TRUE(seen.tallyOff);
  EXPECT_EQ(seen.proposed, "4") << "X,Y takes columns 2 and 3";
  EXPECT_EQ(seen.cleared, "");
  EXPECT_TRUE(seen.typedChecks);
  EXPECT_EQ(seen.shiftedRight, "4");
  EXPECT_EQ(seen.shiftedLeft, "2");
  EXPECT_EQ(seen.selectAllTally, "4");
  EXPECT_FALSE(seen.selectAllPerim.empty());
  EXPECT_TRUE(seen.clearAll);
  // The set stores columns from 0, so 1 here is the "2" shown at the start, in spite of the shifts
  // and Clear All before Cancel.
  EXPECT_EQ(ManualMeasurementSet->entries[1].column, 1) << "Cancel changes nothing";
}

// Three steps are queued for a single opening: the first two press OK and are refused, the third
// is accepted. Everything typed in the earlier steps has to survive the refusals, because the
// final checks look for it in the set.
TEST_F(MeasurementDialogTest, ARefusedOkLeavesTheSetAndOkAppliesIt) {
  bool focusOnSource = false;
  short modeAfter = 0;
  ASSERT_EQ(Run("", [&] {
              OpenImage();
              SetWordSetting(SettingLineIntenWidth, 1);
              OnSetup([](HWND d) {
                // X,Y starts at column 2 by default, so entry 4 at the same column makes a
                // duplicate and this OK is refused.
                Click(d, 105, true);
                SetDlgItemText(d, 205, "2");  // X,Y's column
                Post(d, IDOK);
              });
              OnSetup([](HWND d) {
                // Clears the duplicate, then adds entries 8 and 6 on free columns. The width of 3
                // is valid, so the overlay question is what stops this OK.
                SetDlgItemText(d, 205, "6");
                Click(d, 110, true);
                SetDlgItemText(d, 210, "10");
                Click(d, 107, true);
                SetDlgItemText(d, 207, "8");
                SetDlgItemText(d, IDC_SETUP_LINEWIDTH, "3");
                // Object numbers under the source overlay: asked, and Cancel.
                SendDlgItemMessage(d, IDC_SETUP_SOURCE, CB_SETCURSEL, 3, 0);
                CheckDlgButton(d, IDC_SETUP_NUMBERS, 1);
                CheckDlgButton(d, IDC_SETUP_AXES, 0);
                Post(d, IDOK);
              });
              // Answers for the two boxes in the order they appear: the duplicate-column notice is
              // acknowledged, then the covered-labels question is cancelled.
              answers = {IDOK, IDCANCEL};
              OnSetup([&](HWND d) {
                // Cancelling the question has to bring the user back to the choice that caused it,
                // the source overlay.
                focusOnSource = GetFocus() == GetDlgItem(d, IDC_SETUP_SOURCE);
                // With the source on overlay 0 no label overlay lies below it, so the numbers are
                // no longer covered and OK goes through.
                SendDlgItemMessage(d, IDC_SETUP_SOURCE, CB_SETCURSEL, 0, 0);
                Post(d, IDOK);
              });
              OpenSetup();
              Pump();
              modeAfter = GetTaskMode();
            }),
            0);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text,
            "You have entered the same destination column for two separate measurements.  Please "
            "choose a unique column number for each measurement type.");
  EXPECT_EQ(boxes[1].text.rfind("The object labeling overlay you have selected will be covered", 0),
            0u);
  EXPECT_TRUE(focusOnSource);
  const MeasurementSet& s = *ManualMeasurementSet;
  EXPECT_TRUE(s.entries[1].selected);
  EXPECT_TRUE(s.entries[4].selected);
  // Typed columns count from 1 and stored ones from 0: "6" is stored as 5 and "10" as 9.
  EXPECT_EQ(s.entries[4].column, 5);
  EXPECT_TRUE(s.entries[8].selected);
  EXPECT_EQ(s.entries[8].column, 9);
  EXPECT_TRUE(s.entries[6].selected);
  EXPECT_EQ(GetWordSetting(SettingLineIntenWidth), 3);
  EXPECT_EQ(GetWordSetting(SettingSourceOverlay), 0);
  EXPECT_EQ(GetWordSetting(SettingDrawObjNumbers), 1);
  EXPECT_EQ(GetWordSetting(SettingDrawMajMinAxes), 0);
  EXPECT_EQ(modeAfter, TASK_MANUALMEASURE) << "OK enters manual measurement mode";
}

// Separates what acts at once from what waits for OK: the tally reset takes effect while the
// dialog is still open, whereas the selections made by Select All are dropped by Cancel.
TEST_F(MeasurementDialogTest, HelpResetTallyAndCancel) {
  // Has to exist before the help button is pressed, because the help request is recognised by its
  // topic number in the captured debug lines.
  w16::testing::DebugCapture log;
  WORD tallyAfter = 1;
  bool helped = false;
  MeasurementSet before{};
  ASSERT_EQ(Run("", [&] {
              OpenImage();
              before = *ManualMeasurementSet;
              MeasurementWork.tally = 12;
              OnSetup([&](HWND d) {
                // The tally was set to 12 just before, so reading 0 straight after this message
                // shows that the reset does not wait for OK.
                Send(d, IDC_SETUP_RESETTALLY);
                tallyAfter = MeasurementWork.tally;
                Send(d, IDC_SETUP_HELP);
                for (const std::string& line : log.lines())
                  if (line.find("data 58369") != std::string::npos) helped = true;
                // Makes many changes in the dialog before Cancel, so that the comparison with the
                // earlier copy would notice any that leaked into the set.
                Send(d, IDC_SETUP_SELECTALL);
                Post(d, IDCANCEL);
              });
              OpenSetup();
            }),
            0);
  EXPECT_EQ(tallyAfter, 0);
  EXPECT_TRUE(helped) << "help opens with the dialog's topic";
  for (int i = 0; i < MEASUREMENT_ENTRIES; ++i) {
    EXPECT_EQ(ManualMeasurementSet->entries[i].selected, before.entries[i].selected) << i;
    EXPECT_EQ(ManualMeasurementSet->entries[i].column, before.entries[i].column) << i;
  }
}

// --- Point routines ---

TEST_F(MeasurementDialogTest, EveryPointWritesOneRowOfTheSelectedMeasures) {
  long double cells[4][7] = {};
  BOOL numbers[4][7] = {};
  ASSERT_EQ(Run("", [&] {
              HWND w = OpenImage();
              MeasurementSet& s = *ManualMeasurementSet;
              for (auto& e : s.entries) e.selected = 0;
              for (int i = 0; i <= 5; ++i) s.entries[i].selected = 1;
              // X,Y has two values and fills columns 1 and 2, which is why the next entry starts
              // at 3.
              const short columns[6] = {0, 1, 3, 4, 5, 6};
              for (int i = 0; i <= 5; ++i) s.entries[i].column = columns[i];
              CurrentMeasurementSet = ManualMeasurementSet;
              SetWordSetting(SettingAnglesInDegrees, 1);
              MeasurementWork.tally = 0;
              MeasurementWork.imageIsGrey = 0;  // intensity is then the missing value
              MeasurementWork.buttonWindow = w;
              const POINT pixels[3] = {{0, 0}, {10, 0}, {10, 10}};
              // The last three points in packed client coordinates, oldest first. The first point
              // fills all three places; after that they move down by one, giving A,A,A then A,A,B
              // then A,B,C.
              DWORD recent[3] = {};
              for (short k = 0; k < 3; ++k) {
                POINT pt;
                ImagePixelToClient(w, pixels[k], &pt);
                const DWORD packed = MAKELONG(pt.x, pt.y);
                recent[0] = k ? recent[1] : packed;
                recent[1] = k ? recent[2] : packed;
                recent[2] = packed;
                // The routines write the tally but do not count it, so it is raised before each
                // point. The closing call leaves it at 3, which is why the last two rows show the
                // same tally.
                ++MeasurementWork.tally;
                RunPointRoutines(k, recent, FALSE);
              }
              // The index -1 ends the series: it writes the summed length, 10 + 10 = 20, on a row
              // of its own with no position.
              RunPointRoutines(-1, recent, FALSE);
              for (WORD r = 0; r < 4; ++r)
                for (WORD c = 0; c < 7; ++c) cells[r][c] = QZRealToLongDouble(GetWorksheetNumber(r, c, &numbers[r][c]));
              // The window goes away with the run, so the shared state must not keep its handle.
              MeasurementWork.buttonWindow = HWND();
              CurrentMeasurementSet = nullptr;
            }),
            0);
  // Tally, X, Y, Slope, Angle, Dist, Inten; 0 for an empty cell.
  const long double expected[4][7] = {
      {1, 0, 0, 0, 0, 0, 0}, {2, 10, 0, 0, 0, 0, 0}, {3, 10, 10, 90, 90, 0, 0}, {3, 0, 0, 0, 0, 20, 0}};
  // Slope needs two points and Angle three, so they start on the second and third rows. Dist
  // appears on the closing row alone, and Inten stays blank because the image is marked as not
  // grey.
  const bool present[4][7] = {{1, 1, 1, 0, 0, 0, 0},
                              {1, 1, 1, 1, 0, 0, 0},
                              {1, 1, 1, 1, 1, 0, 0},
                              {1, 0, 0, 0, 0, 1, 0}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 7; ++c) {
      EXPECT_EQ(bool(numbers[r][c]), present[r][c]) << r << "," << c;
      // A blank cell has no meaningful number, so its value is compared only where one is
      // expected.
      if (present[r][c]) {
        EXPECT_NEAR(double(cells[r][c]), double(expected[r][c]), 1e-9) << r << "," << c;
      }
    }
}

// Feeds mouse messages straight to the handler that manual mode installs, then checks the
// worksheet rows and the mark in the overlay. Covered are a click outside the image, a click, a
// drag and a move without the button.
TEST_F(MeasurementDialogTest, ClicksInManualModeMarkAndMeasurePoints) {
  struct Seen {
    unsigned beepsOutside = 0;
    WORD tallyAfterOutside = 99;
    long double x0 = -1, y0 = -1, x1 = -1, tally2 = -1;
    BOOL dragRow = FALSE, plainMoveRow = TRUE;
    LONG marked = -1;
  } seen;
  ASSERT_EQ(Run("", [&] {
              HWND w = OpenImage();
              MeasurementSet& s = *ManualMeasurementSet;
              for (auto& e : s.entries) e.selected = 0;
              s.entries[0].selected = s.entries[1].selected = 1;
              // Tally goes to column 0 and X,Y to 1 and 2, the cells read back further down.
              s.entries[0].column = 0;
              s.entries[1].column = 1;
              SetWordSetting(SettingSourceOverlay, 0);
              // Continuous X,Y is what lets a drag record positions; it is switched off again
              // before the run ends.
              SetWordSetting(SettingXYContinuous, 1);
              SetTaskMode(TASK_MANUALMEASURE);
              MeasurementWork.tally = 0;
              // Entering manual mode has installed a handler for the selected measures; this call
              // hands it back so the test can use it directly.
              MouseHandler h = SetMouseHandler(nullptr);
              auto at = [w](int x, int y) { return AtPixel(w, x, y); };
              // The beep counter is compared before and after the click, so beeps from opening the
              // image do not count.
              const unsigned before = harness.beeps();
              h(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(500, 500));  // outside the image
              seen.beepsOutside = harness.beeps() - before;
              seen.tallyAfterOutside = MeasurementWork.tally;
              h(w, WM_LBUTTONDOWN, MK_LBUTTON, at(3, 4));
              // A drag with the button down takes the new position too.
              h(w, WM_MOUSEMOVE, MK_LBUTTON, at(6, 4));
              h(w, WM_LBUTTONUP, 0, at(6, 4));
              // Without the button a move takes nothing.
              h(w, WM_MOUSEMOVE, 0, at(9, 9));
              // The click at (3, 4) is row 0 and the drag to (6, 4) is row 1. The button-up at the
              // same place must not add a further row.
              seen.x0 = QZRealToLongDouble(GetWorksheetNumber(0, 1, nullptr));
              seen.y0 = QZRealToLongDouble(GetWorksheetNumber(0, 2, nullptr));
              seen.x1 = QZRealToLongDouble(GetWorksheetNumber(1, 1, nullptr));
              seen.tally2 = QZRealToLongDouble(GetWorksheetNumber(1, 0, nullptr));
              GetWorksheetNumber(1, 1, &seen.dragRow);
              // Starts as TRUE and must come back FALSE: row 2 stays empty because the move to (9,
              // 9) had no button held.
              GetWorksheetNumber(2, 1, &seen.plainMoveRow);
              LPIMAGEPRIVDATA p = LockImageRecord(w);
              // An overlay may have no plane yet, so that case gives -1, which cannot be mistaken
              // for a clear or a set pixel.
              seen.marked = p->Ovl[0].plane ? GETDIBPIXEL(p->Ovl[0].plane, 3, 4) : -1;
              UnlockImageRecord(w);
              SetWordSetting(SettingXYContinuous, 0);
              SetTaskMode(TASK_SELECTION);
              CurrentMeasurementSet = nullptr;
              // The overlay changed: no question at closing.
              p = LockImageRecord(w);
              for (auto& slot : p->Ovl) slot.modified = 0;
              p->modified = 0;
              UnlockImageRecord(w);
            }),
            0);
  EXPECT_EQ(seen.beepsOutside, 1u);
  EXPECT_EQ(seen.tallyAfterOutside, 0) << "a click outside takes nothing";
  EXPECT_EQ(seen.x0, 3);
  EXPECT_EQ(seen.y0, 4);
  EXPECT_TRUE(seen.dragRow);
  EXPECT_EQ(seen.x1, 6);
  EXPECT_EQ(seen.tally2, 2);
  EXPECT_FALSE(seen.plainMoveRow);
  EXPECT_EQ(seen.marked, 1) << "the point is marked in the source overlay";
}

// --- Line intensity ---

long SetBits(HGLOBAL plane, int width, int height) {
  long n = 0;
  // A missing plane gives -1, so a caller can tell an overlay that was not created from one with
  // no bits set.
  if (!plane) return -1;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) n += GETDIBPIXEL(plane, x, y) == 1 ? 1 : 0;
  return n;
}


// Measures two joined segments along one image row. Both ends of a segment are included, so the
// joint at x = 5 is written once by each: 6 rows and then 3 make 9.
TEST_F(MeasurementDialogTest, ALineSegmentWritesOneRowPerPixelAndItsEndOnceMore) {
  long double inten[9] = {}, xs[9] = {};
  WORD rows = 0;
  ASSERT_EQ(Run("", [&] {
              HWND w = HWND();
              // Pixel (x, y) from the bottom holds 10 * x + 1.
              ASSERT_TRUE(CreateImageWindowFromDib(
                  NewGreyDib(16, 8, [](int x, int) { return 10 * x + 1; }), 0, 1.0, nullptr,
                  "C:\\GREY.TIF", &w));
              MeasurementSet& s = *ManualMeasurementSet;
              for (auto& e : s.entries) e.selected = 0;
              s.entries[1].selected = s.entries[6].selected = 1;
              s.entries[1].column = 0;  // X,Y in 1 and 2
              s.entries[6].column = 2;  // Line Inten in 3
              CurrentMeasurementSet = ManualMeasurementSet;
              // A width of 1 reads just the pixels on the line, so each result can be predicted
              // from x alone.
              SetWordSetting(SettingLineIntenWidth, 1);
              // Set by hand because no button press has gone through the mouse handler here.
              // Without it the intensity would be written as a missing value.
              MeasurementWork.imageIsGrey = 1;
              MeasurementWork.buttonWindow = w;
              auto at = [w](int x, int y) { return DWORD(AtPixel(w, x, y)); };
              s.currentRow = 0;
              // The segment runs between the last two places; the oldest one takes no part and can
              // stay 0.
              DWORD recent[3] = {0, at(0, 2), at(5, 2)};
              WORD error = 0;
              LineIntensityRoutine(6, 1, recent, &error);
              // Starts where the first segment ended, as a polyline does, which is what produces
              // the doubled pixel.
              const DWORD next[3] = {0, at(5, 2), at(7, 2)};
              LineIntensityRoutine(6, 2, next, &error);
              rows = s.currentRow;
              for (WORD r = 0; r < 9; ++r) {
                inten[r] = QZRealToLongDouble(GetWorksheetNumber(r, 2, nullptr));
                xs[r] = QZRealToLongDouble(GetWorksheetNumber(r, 0, nullptr));
              }
              MeasurementWork.buttonWindow = HWND();
              CurrentMeasurementSet = nullptr;
            }),
            0);
  EXPECT_EQ(rows, 9);
  // The 5 appears twice for the joint. The intensity follows from x, for example 10 * 7 + 1 = 71
  // on the last row.
  const int expectedX[9] = {0, 1, 2, 3, 4, 5, 5, 6, 7};
  for (int r = 0; r < 9; ++r) {
    EXPECT_EQ(xs[r], expectedX[r]) << r;
    EXPECT_EQ(inten[r], 10 * expectedX[r] + 1) << r;
  }
}

// Uses an image whose value also changes with height, so that averaging over the wrong rows would
// alter the result. The line lies at height 2 and a width of 3 takes in heights 1 to 3.
TEST_F(MeasurementDialogTest, AWideLineAveragesItsSwathAndMarksIt) {
  long double inten[4] = {};
  long swathBits = -1;
  ASSERT_EQ(Run("", [&] {
              HWND w = HWND();
              // Pixel (x, y) from the bottom holds 10 * x + y.
              ASSERT_TRUE(CreateImageWindowFromDib(
                  NewGreyDib(16, 8, [](int x, int yTop) { return 10 * x + (7 - yTop); }), 0, 1.0,
                  nullptr, "C:\\GREY.TIF", &w));
              MeasurementSet& s = *ManualMeasurementSet;
              for (auto& e : s.entries) e.selected = 0;
              s.entries[6].selected = 1;
              s.entries[6].column = 0;
              CurrentMeasurementSet = ManualMeasurementSet;
              // One pixel on either side of the line joins the average: at x = 3 the values 31, 32
              // and 33 give 32.
              SetWordSetting(SettingLineIntenWidth, 3);
              // The swath is marked on the source overlay, so choosing slot 1 is what makes the
              // bits turn up in Ovl[1] below.
              SetWordSetting(SettingSourceOverlay, 1);
              MeasurementWork.imageIsGrey = 1;
              MeasurementWork.buttonWindow = w;
              auto at = [w](int x, int y) { return DWORD(AtPixel(w, x, y)); };
              s.currentRow = 0;
              const DWORD recent[3] = {0, at(0, 2), at(3, 2)};
              WORD error = 0;
              LineIntensityRoutine(6, 1, recent, &error);
              for (WORD r = 0; r < 4; ++r) inten[r] = QZRealToLongDouble(GetWorksheetNumber(r, 0, nullptr));
              LPIMAGEPRIVDATA p = LockImageRecord(w);
              swathBits = SetBits(p->Ovl[1].plane, 16, 8);
              // Drawing has marked the image as changed. Clearing the flags keeps the program from
              // asking about saving when it closes.
              for (auto& slot : p->Ovl) slot.modified = 0;
              p->modified = 0;
              UnlockImageRecord(w);
              SetWordSetting(SettingLineIntenWidth, 1);
              SetWordSetting(SettingSourceOverlay, 0);
              MeasurementWork.buttonWindow = HWND();
              CurrentMeasurementSet = nullptr;
            }),
            0);
  // A flat line's swath is the column across it: rows 1 to 3 average to 2.
  for (int r = 0; r < 4; ++r) EXPECT_EQ(inten[r], 10 * r + 2) << r;
  // The exact outline is not fixed here: any set bit will do, while a missing plane would give -1
  // and fail.
  EXPECT_GT(swathBits, 0) << "the swath is drawn into the source overlay";
}

// --- Object labels ---

TEST_F(MeasurementDialogTest, ObjectNumbersAndAxesGoOnTheirOverlays) {
  // The starting values differ from any real count, so a run that stops early cannot pass by
  // accident.
  long numberBits = -1, axisBits = -1, missingAxisPlane = -2;
  ASSERT_EQ(Run("", [&] {
              HWND w = OpenImage();
              CurrentMeasurementSet = ManualMeasurementSet;
              // Rows are indexed by entry. The drawing takes its pixel coordinates from places 2
              // and 3 of rows 14, 16 and 17, beside the values that go to the worksheet.
              double v[MEASUREMENT_VALUE_ROWS][4] = {};
              v[14][2] = 10;  // CM Bin: the centre in pixels
              v[14][3] = 8;
              v[16][2] = 2;   // Maj Ax Len and Slope: the major endpoints
              v[16][3] = 12;
              v[17][2] = 28;
              v[17][3] = 12;
              v[18][0] = 2;   // Maj Ax Endpts, not degenerate
              v[18][2] = 28;
              // With no minor axis, the bits on the axis overlay come from the major axis alone
              // and its length can be checked exactly.
              v[21][0] = std::nan("");  // no minor axis
              SetWordSetting(SettingDrawObjNumbers, 1);
              SetWordSetting(SettingDrawMajMinAxes, 1);
              SetWordSetting(SettingLabelingOverlay, 9);    // out of range: slot 2
              SetWordSetting(SettingMajMinLabelOverlay, 3);
              DrawObjectLabels(v, 7);
              LPIMAGEPRIVDATA p = LockImageRecord(w);
              numberBits = SetBits(p->Ovl[2].plane, 32, 24);
              axisBits = SetBits(p->Ovl[3].plane, 32, 24);
              UnlockImageRecord(w);
              // A missing major axis draws nothing.
              SetWordSetting(SettingDrawObjNumbers, 0);
              // Slot 1 has not been drawn on in this test, and the numbers are off, so any bit
              // found there would come from an axis that should not be drawn.
              SetWordSetting(SettingMajMinLabelOverlay, 1);
              v[18][0] = std::nan("");
              DrawObjectLabels(v, 8);
              p = LockImageRecord(w);
              // No plane at all is as good as an empty one here, so it counts as 0 instead of the
              // -1 SetBits would return.
              missingAxisPlane = p->Ovl[1].plane ? SetBits(p->Ovl[1].plane, 32, 24) : 0;
              for (auto& slot : p->Ovl) slot.modified = 0;
              p->modified = 0;
              UnlockImageRecord(w);
              // The settings outlast this test, so the label overlays and switches it changed are
              // set again before it ends.
              SetWordSetting(SettingLabelingOverlay, 2);
              SetWordSetting(SettingDrawObjNumbers, 1);
              SetWordSetting(SettingDrawMajMinAxes, 0);
              CurrentMeasurementSet = nullptr;
            }),
            0);
  EXPECT_GT(numberBits, 0) << "the number is drawn on the labelling overlay";
  // The axis is horizontal at y = 12 and both ends are drawn: 28 - 2 + 1 = 27 pixels.
  EXPECT_EQ(axisBits, 27) << "the major axis from x 2 to 28";
  EXPECT_EQ(missingAxisPlane, 0);
}

// --- Flood set-up ---

TEST_F(MeasurementDialogTest, TheFloodSetupChecksItsThresholdAndAppliesIt) {
  struct Seen {
    std::string level, range;
    bool manualOff = false, darker = false, autoAfterRange = false, manualAfterLevel = false;
    bool focusLevel = false, focusRange = false;
  } seen;
  short modeAfter = 0;
  // Selected before the run so that OK has something to clear: a measure that cannot be chosen in
  // this dialog must not stay selected behind the user's back.
  ManualMeasurementSet->entries[0].selected = 1;  // Tally: no box here
  ASSERT_EQ(Run("", [&] {
              OpenImage();
              OnFlood([&](HWND d) {
                    seen.level = Text(d, IDC_FLOOD_LEVEL);
                    seen.range = Text(d, IDC_FLOOD_RANGE);
                    seen.manualOff = !Checked(d, IDC_FLOOD_MANUAL) && Checked(d, IDC_FLOOD_AUTO);
                    seen.darker = Checked(d, IDC_FLOOD_DARKER);
                    // Typing the level switches to the manual threshold, so the bad level is what
                    // this OK checks and refuses.
                    SetDlgItemText(d, IDC_FLOOD_LEVEL, "300");
                    seen.manualAfterLevel = Checked(d, IDC_FLOOD_MANUAL);
                    Click(d, 110, true);
                    Post(d, IDOK);
              });
              OnFlood([&](HWND d) {
                    seen.focusLevel = GetFocus() == GetDlgItem(d, IDC_FLOOD_LEVEL);
                    // One above the highest percentage. Typing it switches back to the automatic
                    // threshold, so the level of 300 still in its field is not the one reported.
                    SetDlgItemText(d, IDC_FLOOD_RANGE, "101");
                    seen.autoAfterRange = Checked(d, IDC_FLOOD_AUTO);
                    Post(d, IDOK);
              });
              OnFlood([&](HWND d) {
                    seen.focusRange = GetFocus() == GetDlgItem(d, IDC_FLOOD_RANGE);
                    // Manual with an empty range: the range is stored as 0.
                    SetDlgItemText(d, IDC_FLOOD_RANGE, "");
                    // Typed after the range was emptied, because the last field edited chooses the
                    // threshold. In the other order the empty percentage would be the value in
                    // use.
                    SetDlgItemText(d, IDC_FLOOD_LEVEL, "90");
                    Send(d, IDC_FLOOD_LIGHTER);
                    Post(d, IDOK);
              });
              SendMessage(hWndFrame, WM_COMMAND, 6029, 0);
              Pump();
              modeAfter = GetTaskMode();
            }),
            0);
  EXPECT_EQ(seen.level, "128");
  EXPECT_EQ(seen.range, "50");
  EXPECT_TRUE(seen.manualOff);
  EXPECT_TRUE(seen.darker);
  EXPECT_TRUE(seen.manualAfterLevel) << "typing a level chooses the manual threshold";
  EXPECT_TRUE(seen.autoAfterRange) << "typing a range chooses the automatic threshold";
  // Two boxes for three presses of OK: the last one has to pass without a message although the
  // range field is empty.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "The threshold you entered is invalid.  Please enter a valid number.");
  EXPECT_EQ(boxes[1].text,
            "The percentage you entered is invalid.  Please enter a valid number between 0 and 100.");
  EXPECT_TRUE(seen.focusLevel);
  EXPECT_TRUE(seen.focusRange);
  const MeasurementSet& s = *ManualMeasurementSet;
  EXPECT_EQ(s.thresholdLevel, 90);
  EXPECT_EQ(s.rangePercent, 0);
  EXPECT_EQ(s.manualThreshold, 1);
  EXPECT_EQ(s.darkerObjects, 0);
  // Entries 0 to 6 are the tally, point and line measures. OK deselects them, including the Tally
  // set before the run, while Area from box 110 stays selected.
  for (int i = 0; i <= 6; ++i) EXPECT_FALSE(s.entries[i].selected) << "point and line measure " << i;
  EXPECT_TRUE(s.entries[8].selected);
  EXPECT_EQ(modeAfter, TASK_OBJECTMARKING) << "OK enters object-marking mode";
}

// Compares the whole screen with a stored picture, to catch changes in layout and drawing that the
// other tests cannot see.
TEST_F(MeasurementDialogTest, TheSetupBesideAnImage) {
  std::vector<uint8_t> screen;
  ASSERT_EQ(Run("", [&] {
              // The worksheet's caption is part of the picture, so it is given a fixed text.
              SetWindowText(hWndDW, "Data 1");
              OpenImage();
              OnSetup([&](HWND d) {
                Click(d, 105, true);
                Click(d, 110, true);
                // Lets pending paint messages finish first; a picture taken straight after the
                // clicks could miss the new marks and columns.
                harness.runUntilIdle();
                screen = harness.screenshot();
                Post(d, IDCANCEL);
              });
              OpenSetup();
            }),
            0);
  // Receives the reason for a mismatch, so the failure message says more than that the pictures
  // differ.
  std::string why;
  EXPECT_TRUE(Harness::matchesPng(
      screen, std::string(PEXAL_ANALYSIS_TEST_DATA) + "/manual_setup.png", &why))
      << why;
}

// Reads a title through the worksheet's own matrix handle. The buffer starts out empty, so a
// column without a title gives an empty string.
std::string ColumnTitle(WORD column) {
  char title[256] = "";
  const HDW hdw = HDW(SendMessage(hWndDW, DWM_DATAWS, DWM_MATRIXHANDLE, 0));
  DWGETCOLUMNTITLE(hdw, column, title);
  return title;
}

// The footer the worksheet asks its installed footer function for.
std::string Footer(WORD column) {
  // Calls the function the worksheet has installed, so the test covers the installation as well as
  // the text. With none installed the result is an empty string.
  auto footer = reinterpret_cast<DWFOOTERPROC>(SendMessage(hWndDW, DWM_DATAWS, DWM_GETFOOTERFUNC, 0));
  char text[128] = "";
  if (footer) footer(hWndDW, column, text, sizeof text);
  return text;
}

// Opens two images, one calibrated, and reads titles and footers after OK and again after the
// plain image comes to the front. Titles depend on the active image's units, footers on the
// measure in the column.
TEST_F(MeasurementDialogTest, ColumnsAreTitledInTheImagesUnitsAndTheFootersNameTheMeasures) {
  // Column (0-based) -> title and footer, on the calibrated image; an
  // uncalibrated one leaves every column untitled. Worksheet titles are
  // unique, so of the columns in the length unit only the first one, X,Y's,
  // can carry "(mm)": the others are not checked here.
  struct Column {
    WORD column;
    const char* calibrated;  // nullptr: not checked
    const char* footer;
  };
  // Column 2 is X,Y's second value and carries no footer, since a measure is named over its first
  // column. The columns match the numbers typed below less one: Area is typed as 6 and looked up
  // as 5.
  const Column columns[] = {
      {0, "", "Tally/\nObject #"},  // Tally: no unit
      {1, "(mm)", "X,Y"},
      {2, nullptr, ""},  // only an entry's first column names it
      {3, nullptr, "Dist"},
      {5, "(sq mm)", "Area"},
      {6, "", "Inten"},  // the intensity is not calibrated
  };
  std::vector<std::string> titled, footers, untitled;
  ASSERT_EQ(Run("", [&] {
              // Opened first, so that the calibrated image is the one in front when the dialog's
              // OK sets the titles.
              HWND plain = OpenImage();
              HWND w = OpenImage();
              // Turns on the spatial calibration, which covers lengths and areas. Intensity is
              // left alone, so its column is expected without a unit.
              Cal(w).spatialFlag = 1;
              std::strcpy(Cal(w).lengthUnit, "mm");
              std::strcpy(Cal(w).areaUnit, "sq mm");
              OnSetup([](HWND d) {
                Click(d, 101, true);
                SetDlgItemText(d, 201, "1");
                SetDlgItemText(d, 202, "2");
                Click(d, 105, true);
                SetDlgItemText(d, 205, "4");
                Click(d, 110, true);
                SetDlgItemText(d, 210, "6");
                Click(d, 106, true);
                SetDlgItemText(d, 206, "7");
                Post(d, IDOK);
              });
              OpenSetup();
              for (const Column& c : columns) {
                titled.push_back(ColumnTitle(c.column));
                footers.push_back(Footer(c.column));
              }
              // Another image in front: the titles follow its units.
              SendMessage(hWndMDIClient, WM_MDIACTIVATE, WPARAM(WORD(plain)), 0);
              // The titles change in response to the activation, so its messages are worked off
              // before the columns are read again.
              Pump();
              for (const Column& c : columns) untitled.push_back(ColumnTitle(c.column));
            }),
            0);
  EXPECT_TRUE(boxes.empty()) << LastBox();
  // The loop below indexes both lists by column, so a run that stopped early must end the test
  // here and not read past their ends.
  ASSERT_EQ(titled.size(), std::size(columns));
  ASSERT_EQ(untitled.size(), std::size(columns));
  for (size_t i = 0; i < std::size(columns); ++i) {
    if (columns[i].calibrated) {
      EXPECT_EQ(titled[i], columns[i].calibrated) << columns[i].column;
    }
    EXPECT_EQ(footers[i], columns[i].footer) << columns[i].column;
    EXPECT_EQ(untitled[i], "") << columns[i].column;
  }
}

// Saves a session, changes the selection and the stored assignments, then opens the session again.
// The saved choice has to win over both the set in memory and the text in the settings.
TEST_F(MeasurementDialogTest, ASavedSessionKeepsTheSelectionAndTheColumns) {
  MeasurementSet chosen{}, restored{};
  ASSERT_EQ(Run("", [&] {
              // The session reopens its images: this one from a real file.
              HGLOBAL dib = NewTestDib(32, 24, 8, 16);
              ASSERT_EQ(SAVEBITMAPTOFILE(dib, "C:\\CELLS.BMP", "BMP", 0, 0), 0);
              // Saving and freeing are separate steps: the handle is released here, and the image
              // is then opened from the file.
              GlobalFree(dib);
              ASSERT_TRUE(OpenImageFile("C:\\CELLS.BMP", FALSE, TRUE, nullptr, 1.0, 0));
              OnSetup([](HWND d) {
                // Turning off the default X,Y makes the saved choice differ from the default set,
                // so falling back to the defaults would be noticed.
                Click(d, 102, false);
                Click(d, 105, true);
                SetDlgItemText(d, 205, "9");
                Click(d, 110, true);
                SetDlgItemText(d, 210, "12");
                Post(d, IDOK);
              });
              OpenSetup();
              chosen = *ManualMeasurementSet;
              // Queued before the command, because the file dialog runs inside it: the name is
              // chosen once a dialog has become active.
              harness.whenIdle([] { return w16::testing::activeDialog() != HWND(); },
                               [] { w16::testing::chooseFile("C:\\MEASURE.SES"); });
              SendMessage(hWndFrame, WM_COMMAND, 1020, 0);

              // Another choice meanwhile, also in the settings.
              OnSetup([](HWND d) {
                Send(d, IDC_SETUP_CLEARALL);
                // Selects just X,Y, which the saved choice leaves out, and nothing of what it
                // holds, so the two sets share no selected entry.
                Click(d, 102, true);
                SetDlgItemText(d, 202, "3");
                Post(d, IDOK);
              });
              OpenSetup();
              char text[257] = "";
              // Puts the second choice into the settings too. If opening the session read the
              // assignments from there, the restored set would show X,Y and fail the comparison.
              FormatMeasurementAssignments(text);
              SetTextSetting(SettingMeasurementAssignments, text);

              harness.whenIdle([] { return w16::testing::activeDialog() != HWND(); },
                               [] { w16::testing::chooseFile("C:\\MEASURE.SES"); });
              SendMessage(hWndFrame, WM_COMMAND, 1019, 0);
              restored = *ManualMeasurementSet;
            }),
            0);
  // No message box is expected, and reporting each one with its text shows at once which step went
  // wrong.
  for (const ShownBox& b : boxes) ADD_FAILURE() << b.text;
  EXPECT_FALSE(chosen.entries[1].selected);
  EXPECT_TRUE(chosen.entries[4].selected);
  // Typed as 12 and stored as 11, since the set counts columns from 0.
  EXPECT_EQ(chosen.entries[8].column, 11);
  for (int i = 0; i < MEASUREMENT_ENTRIES; ++i) {
    EXPECT_EQ(restored.entries[i].selected, chosen.entries[i].selected) << i;
    // Columns are compared for selected entries alone; where an unselected one would start has no
    // effect on the output.
    if (chosen.entries[i].selected) {
      EXPECT_EQ(restored.entries[i].column, chosen.entries[i].column) << i;
    }
  }
}

// The same picture check for the flood dialog, taken with the values it opens with and no edits,
// so it also shows the defaults on screen.
TEST_F(MeasurementDialogTest, TheFloodSetupBesideAnImage) {
  std::vector<uint8_t> screen;
  ASSERT_EQ(Run("", [&] {
              SetWindowText(hWndDW, "Data 1");
              OpenImage();
              OnFlood([&](HWND d) {
                // The dialog must be fully painted before the picture is taken, and Cancel
                // follows, so the run leaves the set as it was.
                harness.runUntilIdle();
                screen = harness.screenshot();
                Post(d, IDCANCEL);
              });
              SendMessage(hWndFrame, WM_COMMAND, 6029, 0);
              Pump();
            }),
            0);
  std::string why;
  EXPECT_TRUE(Harness::matchesPng(
      screen, std::string(PEXAL_ANALYSIS_TEST_DATA) + "/flood_setup.png", &why))
      << why;
}

}  // namespace
