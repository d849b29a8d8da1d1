// "Automatic Measurement" and "Classify Objects" in the running program,
// beside a real image window with the data worksheet.
#include "counting.h"
#include "counting_ids.h"
#include "measurement.h"
#include "dialog_helpers.h"
#include "pexal_fixture.h"
#include "overlay_test_support.h"
#include "progress_canceller.h"

#include <image_windows.h>
#include <overlay.h>
#include <pixor.h>
#include <settings.h>
#include <task_modes.h>
#include <worksheet_glue.h>

#include <w16/testing/common_dialogs.h>
#include <w16/testing/debug_capture.h>
#include <w16/testing/memory_faults.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using w16::testing::Harness;

// Fixture for tests that drive the two dialogs by queued actions. A test registers what to do with
// OnAuto or OnClassify first and only then opens the dialog, because the action has to be waiting
// when a dialog with that caption comes up. Actions store what they see in locals of the test,
// which are checked after Run has returned.
class CountingDialogTest : public PexalTest {
 protected:
  // The image is 32 by 24 pixels of one grey, so what a test finds in the overlay comes from its
  // own drawing. EXPECT is used since ASSERT needs a function returning void; after a failed
  // creation the test goes on with whatever handle is in w.
  HWND OpenImage() {
    HWND w = HWND();
    EXPECT_TRUE(CreateImageWindowFromDib(NewGreyDib(32, 24, [](int, int) { return 40; }), 0, 1.0,
                                         nullptr, "C:\\CELLS.TIF", &w));
    return w;
  }
  // Only registers the action. It must be called before the command that opens the dialog, and
  // several calls queue up for dialogs that appear one after another.
  void OnDialog(const char* caption, std::function<void(HWND)> action) {
    WhenDialog(harness, caption, action);
  }
  void OnAuto(std::function<void(HWND)> action) { OnDialog("Automatic Measurement", action); }
  void OnClassify(std::function<void(HWND)> action) { OnDialog("Classify Objects", action); }
  // This command goes to the image window, while the one for Classify Objects goes to the frame.
  // Tests read the results of their action right after this returns, so an action has to end its
  // dialog itself.
  static void OpenAuto(HWND w) {
    SendMessage(w, WM_COMMAND, 6027, 0);
    Pump();
  }
  static void OpenClassify() {
    SendMessage(hWndFrame, WM_COMMAND, 7005, 0);
    Pump();
  }
  // A ring and a separate diagonal pair in the source overlay (slot 0).
  // The square outline from (lo, lo) to (hi, hi) in slot 0.
  static void DrawRing(short lo, short hi) {
    // Each step sets one pixel on every side, so the four corners are set twice. For 4 to 10 that
    // is 28 writes for 24 pixels, leaving a hole of 5 by 5 pixels from (5, 5) to (9, 9).
    for (short k = lo; k <= hi; ++k) {
      SetOverlayPixel(k, lo, 0);
      SetOverlayPixel(k, hi, 0);
      SetOverlayPixel(lo, k, 0);
      SetOverlayPixel(hi, k, 0);
    }
  }
  // Leaves exactly two objects: the ring, and the pixels (16, 15) and (17, 16), which touch only
  // at a corner. An expected count of 2 therefore also says that diagonal neighbours belong to one
  // object. The setting and the plane come first, as the pixels are drawn into slot 0 of that
  // plane.
  static void DrawObjects() {
    SetWordSetting(SettingSourceOverlay, 0);
    CreateOverlayPlane(0);
    DrawRing(4, 10);
    SetOverlayPixel(16, 15, 0);
    SetOverlayPixel(17, 16, 0);
  }
  // Clears the changed marks of the image and all its overlay slots. Tests that draw call it as
  // their last step, after reading any mark they check, so that the run does not end with an image
  // marked as changed.
  static void Forget(HWND w) {
    LPIMAGEPRIVDATA p = LockImageRecord(w);
    for (auto& slot : p->Ovl) slot.modified = 0;
    p->modified = 0;
    UnlockImageRecord(w);
  }
  static bool Visible(HWND d, int id) { return IsWindowVisible(GetDlgItem(d, id)) != 0; }

 private:
  // Lives as long as the fixture object, and so spans each whole test, including those that edit
  // ManualMeasurementSet in place.
  SavedManualSet saved_;
};

// Opens the dialog twice on the same image: once with no source plane, which must give a message
// and no count, and once after the objects are drawn. The boxes are then checked in the order they
// were shown.
TEST_F(CountingDialogTest, FastCountShowsAndWritesTheCountBelowTheSelectedColumns) {
  double written = -1;
  // Starts as TRUE because the check wants FALSE, the answer for a cell without a number. A lookup
  // that never ran would thus fail the test.
  BOOL aboveEmpty = TRUE;
  bool focusOnSource = false, closeHidden = false;
  WORD mode = 0;
  ASSERT_EQ(Run("", [&] {
              HWND w = OpenImage();
              MeasurementSet& s = *ManualMeasurementSet;
              CurrentMeasurementSet = ManualMeasurementSet;
              for (auto& e : s.entries) e.selected = 0;
              // Entry 11 is the Area measurement and entry 7 the object count. Both are looked up,
              // since their position in the set is not their number.
              const short area = FindMeasurementEntry(11), count = FindMeasurementEntry(7);
              s.entries[area].selected = 1;
              s.entries[area].column = 0;
              s.entries[count].column = 4;  // not selected: the count goes there all the same
              EnsureDataWorksheet();
              // Fills rows 0 to 2 of Area's column, the only selected one. Row 3 is then the first
              // row below the selected data, and the count is expected there in its own column 4.
              for (WORD r = 0; r < 3; ++r) PutWorksheetNumber(r, 0, QZRealFromLongDouble(r));
              // No plane yet: 19030 and the focus on the source overlay.
              OnAuto([&](HWND d) {
                closeHidden = !Visible(d, IDOK) && Visible(d, IDCANCEL);
                SendMessage(d, WM_COMMAND, IDC_AUTO_FASTCOUNT, 0);
                focusOnSource = GetFocus() == GetDlgItem(d, IDC_SETUP_SOURCE);
                // Posted, not sent, so that the dialog ends only after this action has returned.
                PostMessage(d, WM_COMMAND, IDCANCEL, 0);
              });
              OpenAuto(w);
              DrawObjects();
              OnAuto([&](HWND d) {
                SendMessage(d, WM_COMMAND, IDC_AUTO_FASTCOUNT, 0);
                // IDOK is the Close button, which takes the place of Cancel once a count has been
                // made. Leaving this way is what should switch the task mode read below.
                PostMessage(d, WM_COMMAND, IDOK, 0);
              });
              OpenAuto(w);
              // Read before the mode is set back to selection a few lines down.
              mode = GetTaskMode();
              written = double(QZRealToLongDouble(GetWorksheetNumber(3, 4, nullptr)));
              // Column 4 must still be empty in row 2. This tells a count placed below the Area
              // values from one placed by the length of its own column.
              GetWorksheetNumber(2, 4, &aboveEmpty);
              SetTaskMode(TASK_SELECTION);
              Forget(w);
            }),
            0);
  EXPECT_TRUE(closeHidden) << "Close starts hidden in Cancel's place";
  EXPECT_TRUE(focusOnSource);
  // An ASSERT, because the next checks index the first two boxes.
  ASSERT_GE(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text,
            "The overlay you have selected to be the Source Overlay does not exist.\n\nPlease "
            "change the Source Overlay to one that does exist, or select 'Threshold' under "
            "'Overlays' and create an overlay.");
  EXPECT_EQ(boxes[1].text, "Fast Count Results:\n\n  Total number of objects: 2");
  EXPECT_EQ(written, 2) << "in the Obj Count column below the Area column's values";
  EXPECT_FALSE(aboveEmpty);
  EXPECT_EQ(mode, TASK_AUTOMEASURE) << "Close enters automatic measurement mode";
}

// Checks the fill in two places: in the plane's bits and on the screen. The ring from 4 to 10
// encloses 25 pixels, and all of them must be set.
TEST_F(CountingDialogTest, FillHolesFillsARingAndPaintsItsHole) {
  long holeBits = -1;
  bool modified = false, closeShown = false;
  // The two colours start out different so that they cannot match if either of them was never
  // read.
  COLORREF painted = 0, colour = 1;
  ASSERT_EQ(Run("", [&] {
              HWND w = OpenImage();
              DrawObjects();
              LPIMAGEPRIVDATA p = LockImageRecord(w);
              // Drawing the objects may already have marked the slot. It is cleared here so that a
              // mark found later comes from the fill.
              p->Ovl[0].modified = 0;
              UnlockImageRecord(w);
              OnAuto([&](HWND d) {
                SendMessage(d, WM_COMMAND, IDC_AUTO_FILLHOLES, 0);
                closeShown = Visible(d, IDOK) && !Visible(d, IDCANCEL);
                // The hole's pixels as the window shows them right after.
                POINT pt{0, 0};
                // Pixel (7, 7) is the middle of the hole, away from the ring. It is read while the
                // dialog is still open, so a repaint caused by closing the dialog cannot stand in
                // for the fill's own painting.
                ImagePixelToClient(w, POINT{7, 7}, &pt);
                HDC dc = GetDC(w);
                painted = GetPixel(dc, pt.x, pt.y);
                ReleaseDC(w, dc);
                PostMessage(d, WM_COMMAND, IDCANCEL, 0);
              });
              OpenAuto(w);
              // The record was unlocked before the dialog ran, so it is locked again here and the
              // pointer taken anew.
              p = LockImageRecord(w);
              holeBits = 0;
              for (int y = 5; y <= 9; ++y)
                for (int x = 5; x <= 9; ++x) holeBits += GETDIBPIXEL(p->Ovl[0].plane, x, y) == 1;
              modified = p->Ovl[0].modified != 0;
              UnlockImageRecord(w);
              GetOverlayColor(0, &colour);
              Forget(w);
            }),
            0);
  EXPECT_EQ(holeBits, 25) << "the ring's inside is set";
  EXPECT_TRUE(modified);
  EXPECT_TRUE(closeShown);
  EXPECT_EQ(painted, colour) << "the hole is painted in the slot's colour";
}

TEST_F(CountingDialogTest, FullCountOnlyShowsCloseAndHelpAsksForTheTopics) {
  w16::testing::DebugCapture log;
  bool closeShown = false, autoHelp = false, classifyHelp = false, sourceShown = false;
  // Searches everything captured so far, not just the last line. The two dialogs are still told
  // apart because each looks for its own number.
  auto helped = [&log](const char* topic) {
    for (const std::string& line : log.lines())
      if (line.find(topic) != std::string::npos) return true;
    return false;
  };
  ASSERT_EQ(Run("", [&] {
              HWND w = OpenImage();
              // No plane is created for slot 2: the list has to show the setting whether or not
              // the overlay exists. The setting goes back to 0 at the end of the run.
              SetWordSetting(SettingSourceOverlay, 2);
              OnAuto([&](HWND d) {
                sourceShown = SendDlgItemMessage(d, IDC_SETUP_SOURCE, CB_GETCURSEL, 0, 0) == 2;
                SendMessage(d, WM_COMMAND, IDC_AUTO_FULLCOUNT, 0);
                closeShown = Visible(d, IDOK) && !Visible(d, IDCANCEL);
                SendMessage(d, WM_COMMAND, IDC_SETUP_HELP, 0);
                autoHelp = helped("data 58373");
                PostMessage(d, WM_COMMAND, IDCANCEL, 0);
              });
              OpenAuto(w);
              OnClassify([&](HWND d) {
                SendMessage(d, WM_COMMAND, IDC_CLASS_HELP, 0);
                classifyHelp = helped("data 51212");
                PostMessage(d, WM_COMMAND, IDCANCEL, 0);
              });
              OpenClassify();
              SetWordSetting(SettingSourceOverlay, 0);
            }),
            0);
  EXPECT_TRUE(sourceShown) << "the dialog opens with the overlay settings";
  EXPECT_TRUE(closeShown);
  EXPECT_TRUE(autoHelp);
  EXPECT_TRUE(classifyHelp);
}

// One OpenClassify serves the first three actions: each OK that is refused shows its message and
// brings the dialog back, where the next action carries on. The fourth action belongs to a second
// opening, which shows what was kept.
TEST_F(CountingDialogTest, ClassifyChecksItsFieldsAndCellsAndKeepsItsSettings) {
  // The flags start with the value that fails their check, so an action that never ran is noticed.
  struct Seen {
    std::string first, results;
    bool focusOnBadRange = false, focusOnClassRow = false;
    std::string reopened3, reopenedData;
    bool reopenedChecked = true;
  } seen;
  ASSERT_EQ(Run("", [&] {
              OpenImage();
              EnsureDataWorksheet();
              // Features in column 3 for rows 1 and 2; row 3 is empty.
              PutWorksheetNumber(0, 2, QZRealFromLongDouble(1.5));
              // Rows and columns are counted from 0 here and from 1 in the dialog: row 1, column 2
              // is the user's row 2, column 3.
              PutWorksheetNumber(1, 2, QZRealFromLongDouble(2.5));
              OnClassify([&](HWND d) {
                seen.first = Text(d, 101);
                seen.results = Text(d, IDC_CLASS_RESULTS);
                // A range whose end is before its start.
                SetDlgItemText(d, 101, "5");
                // The range 5 to 2 consists of two valid numbers, so only their order can be
                // refused.
                SetDlgItemText(d, 102, "2");
                PostMessage(d, WM_COMMAND, IDOK, 0);
              });
              OnClassify([&](HWND d) {
                // Either end of the range may take the focus, as the message covers both numbers.
                seen.focusOnBadRange = GetFocus() == GetDlgItem(d, 101) || GetFocus() == GetDlgItem(d, 102);
                SetDlgItemText(d, 101, "1");
                SetDlgItemText(d, 102, "1");
                // Class 2 now covers rows 2 to 3. Row 3 was never written, so this OK passes the
                // range check and fails on the cell.
                SetDlgItemText(d, 103, "2");
                SetDlgItemText(d, 104, "3");  // row 3 has no feature value
                SetDlgItemText(d, 105, "7");  // class 3 unchecked: neither checked nor read
                SetDlgItemText(d, IDC_CLASS_DATASTART, "1");
                SetDlgItemText(d, IDC_CLASS_DATAEND, "2");
                PostMessage(d, WM_COMMAND, IDOK, 0);
              });
              OnClassify([&](HWND d) {
                seen.focusOnClassRow = GetFocus() == GetDlgItem(d, 103);
                // Shortening class 2 to row 2 alone is enough for the OK to be accepted; the other
                // fields keep what the action before typed.
                SetDlgItemText(d, 104, "2");
                PostMessage(d, WM_COMMAND, IDOK, 0);
              });
              OpenClassify();
              Pump();
              OnClassify([&](HWND d) {
                seen.reopened3 = Text(d, 105);
                seen.reopenedData = Text(d, IDC_CLASS_DATAEND);
                seen.reopenedChecked = IsDlgButtonChecked(d, IDC_CLASS_USE3) != 0;
                PostMessage(d, WM_COMMAND, IDCANCEL, 0);
              });
              OpenClassify();
            }),
            0);
  EXPECT_EQ(seen.first, "1");
  EXPECT_EQ(seen.results, "26");
  EXPECT_TRUE(seen.focusOnBadRange);
  EXPECT_TRUE(seen.focusOnClassRow);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text,
            "You have entered a data worksheet column number which is invalid, or the second "
            "number of the range is less than the first number.");
  EXPECT_EQ(boxes[1].text,
            "The feature value in row 3, column 3 of the data worksheet is invalid.");
  EXPECT_FALSE(seen.reopenedChecked);
  EXPECT_EQ(seen.reopened3, "") << "an unchecked class's rows are not shown";
  EXPECT_EQ(seen.reopenedData, "2");
  // The 7 was typed into field 105 while class 3 was unchecked. It is stored by the accepted OK
  // although the reopened dialog leaves the field blank.
  EXPECT_EQ(GetWordSetting(SettingClassTrainCStart), 7) << "but they are saved";
}

TEST_F(CountingDialogTest, TheDialogsBesideAnImage) {
  std::vector<uint8_t> automatic, classify;
  ASSERT_EQ(Run("", [&] {
              // The worksheet window is part of the screenshots, so its caption is fixed to keep
              // the pictures the same from run to run.
              SetWindowText(hWndDW, "Data 1");
              HWND w = OpenImage();
              DrawObjects();
              OnAuto([&](HWND d) {
                // Both counts run before the picture is taken, so it shows the dialog with Close
                // in place of Cancel.
                SendMessage(d, WM_COMMAND, IDC_AUTO_FASTCOUNT, 0);
                SendMessage(d, WM_COMMAND, IDC_AUTO_FULLCOUNT, 0);
                // Lets pending painting finish; a screenshot taken earlier could catch a
                // half-drawn dialog.
                harness.runUntilIdle();
                automatic = harness.screenshot();
                PostMessage(d, WM_COMMAND, IDCANCEL, 0);
              });
              OpenAuto(w);
              OnClassify([&](HWND d) {
                harness.runUntilIdle();
                classify = harness.screenshot();
                PostMessage(d, WM_COMMAND, IDCANCEL, 0);
              });
              OpenClassify();
              Forget(w);
            }),
            0);
  std::string why;
  EXPECT_TRUE(Harness::matchesPng(
      automatic, std::string(PEXAL_ANALYSIS_TEST_DATA) + "/automatic_measurement.png", &why))
      << why;
  EXPECT_TRUE(Harness::matchesPng(
      classify, std::string(PEXAL_ANALYSIS_TEST_DATA) + "/classify_objects.png", &why))
      << why;
}

// Calls FastCount directly on an image with more objects than 16-bit labels can number, then again
// with an owner that cancels. The return values tell the cases apart: 0 for the limit stop and
// 16735 for the cancel.
TEST_F(CountingDialogTest, TheLimitStopWritesNothingAndACancelIsSaid) {
  // Each result starts with a value its check refuses, so a call that was skipped cannot pass.
  WORD limited = 1, cancelled = 0;
  BOOL written = TRUE;
  ASSERT_EQ(Run("", [&] {
              HWND w = HWND();
              // An ASSERT that fails in here leaves only this lambda. Run still finishes, and the
              // checks after it work with the starting values.
              ASSERT_TRUE(CreateImageWindowFromDib(NewGreyDib(401, 1200, [](int, int) { return 9; }),
                                                   0, 1.0, nullptr, "C:\\DOTS.TIF", &w));
              CurrentMeasurementSet = ManualMeasurementSet;
              SetWordSetting(SettingSourceOverlay, 0);
              CreateOverlayPlane(0);
              // Isolated pixels on every other row and column: each one a
              // new label, more than the count can number.
              LPIMAGEPRIVDATA p = LockImageRecord(w);
              // The bits follow a 40-byte header and a palette of two 4-byte entries. They are
              // written directly, so the offset holds only for a one-bit plane with that header.
              auto* bits = static_cast<BYTE*>(GlobalLock(p->Ovl[0].plane)) + 40 + 8;
              // Rows are padded to 4 bytes: (401 + 31) / 32 is 13 in whole numbers, which gives 52
              // bytes a row.
              const DWORD stride = ((401 + 31) / 32) * 4;
              // Sets x = 1, 3 to 399, which is 200 pixels a row, the leftmost pixel being the
              // highest bit of its byte: x = 9 is bit 0x40 of byte 1. Rows are stored from the
              // bottom up, so y = 1 is the second line from the bottom of the image.
              for (int y = 1; y < 1199; y += 2)
                for (int x = 1; x < 400; x += 2) bits[y * stride + x / 8] |= BYTE(0x80 >> (x % 8));
              GlobalUnlock(p->Ovl[0].plane);
              UnlockImageRecord(w);
              CancellingOwner owner;
              limited = FastCount(hWndFrame);
              // Nothing else was put in this cell, so a number in row 0 of the count's column
              // could only have come from the stopped count.
              GetWorksheetNumber(0, WORD(ManualMeasurementSet->entries[FindMeasurementEntry(7)].column),
                                 &written);
              // The cancelling owner presses Cancel on the box, and on the
              // notice it owns as well.
              cancelled = FastCount(owner.get());
              Forget(w);
            }),
            0);
  EXPECT_EQ(limited, 0);
  EXPECT_FALSE(written) << "the limit stop writes nothing";
  EXPECT_EQ(cancelled, 16735);
  // Both boxes come from the limited count; the cancelled one adds none, because its owner answers
  // the notice. One row of dots earlier there were 326 * 200 = 65200 labels, which still left room
  // for another row.
  ASSERT_EQ(boxes.size(), 2u);
  // 200 labels every second row: 65400 after row 653, more than
  // 65535 - 200, so the count halts at row 654.
  EXPECT_EQ(boxes[0].text,
            "65400 objects were counted in the bottom 655 image lines. (Border effects may inflate "
            "the count. See 'Help' for a discussion.)\n\nThe Fast Count limit of 65535 objects "
            "could be exceeded in the next line, so the count will halt.");
  EXPECT_EQ(boxes[1].text,
            "To continue the count, select 'Crop Image' under 'Edit'. (See 'Help' for a discussion "
            "of how to minimize border effects when cropping an image.)");
}

// Presses the buttons, changes the source overlay and then cancels. The whole set is compared
// entry by entry with a copy, so a change to any selection or column shows up.
TEST_F(CountingDialogTest, SelectionButtonsWorkAndCancelChangesNothing) {
  bool allChecked = false, noneChecked = false;
  std::string shifted;
  MeasurementSet before{};
  short sourceBefore = -1;
  ASSERT_EQ(Run("", [&] {
              HWND w = OpenImage();
              MeasurementSet& s = *ManualMeasurementSet;
              CurrentMeasurementSet = ManualMeasurementSet;
              for (auto& e : s.entries) e.selected = 0;
              const short area = FindMeasurementEntry(11);
              s.entries[area].selected = 1;
              s.entries[area].column = 2;
              // Copied after the test's own edits, since this is the state the dialog starts from
              // and has to leave behind.
              before = s;
              sourceBefore = GetWordSetting(SettingSourceOverlay);
              OnAuto([&](HWND d) {
                SendMessage(d, WM_COMMAND, IDC_SETUP_SHIFTRIGHT, 0);
                // Column 2 is shown as 3, counted from 1, so one step to the right gives 4.
                shifted = Text(d, 210);  // Area's column field
                SendMessage(d, WM_COMMAND, IDC_SETUP_SELECTALL, 0);
                allChecked = true;
                // A sample of the measurement check boxes. Select All comes before Clear All, so
                // the second check cannot pass on boxes that were never checked.
                for (int id : {108, 109, 110, 114, 121, 136, 138}) allChecked &= IsDlgButtonChecked(d, id) != 0;
                SendMessage(d, WM_COMMAND, IDC_SETUP_CLEARALL, 0);
                noneChecked = true;
                for (int id : {108, 109, 110, 114, 121, 136, 138}) noneChecked &= IsDlgButtonChecked(d, id) == 0;
                SendDlgItemMessage(d, IDC_SETUP_SOURCE, CB_SETCURSEL, 3, 0);
                PostMessage(d, WM_COMMAND, IDCANCEL, 0);
              });
              OpenAuto(w);
            }),
            0);
  EXPECT_EQ(shifted, "4") << "the block moves one column right";
  EXPECT_TRUE(allChecked);
  EXPECT_TRUE(noneChecked);
  for (int i = 0; i < MEASUREMENT_ENTRIES; ++i) {
    EXPECT_EQ(ManualMeasurementSet->entries[i].selected, before.entries[i].selected) << i;
    EXPECT_EQ(ManualMeasurementSet->entries[i].column, before.entries[i].column) << i;
  }
  EXPECT_EQ(GetWordSetting(SettingSourceOverlay), sourceBefore) << "Cancel saves nothing";
}

// The three lists get three different choices, so settings stored under each other's names would
// be noticed. Each value also differs from the one set again at the end of the run.
TEST_F(CountingDialogTest, CloseSavesTheOverlaySettings) {
  short source = -1, axes = -1, numbers = -1, labelling = -1, axesOverlay = -1;
  ASSERT_EQ(Run("", [&] {
              HWND w = OpenImage();
              OnAuto([&](HWND d) {
                SendDlgItemMessage(d, IDC_SETUP_SOURCE, CB_SETCURSEL, 1, 0);
                SendDlgItemMessage(d, IDC_SETUP_NUMBERSOVERLAY, CB_SETCURSEL, 3, 0);
                SendDlgItemMessage(d, IDC_SETUP_AXESOVERLAY, CB_SETCURSEL, 2, 0);
                CheckDlgButton(d, IDC_SETUP_AXES, 1);
                CheckDlgButton(d, IDC_SETUP_NUMBERS, 0);
                PostMessage(d, WM_COMMAND, IDOK, 0);
              });
              OpenAuto(w);
              source = GetWordSetting(SettingSourceOverlay);
              labelling = GetWordSetting(SettingLabelingOverlay);
              axesOverlay = GetWordSetting(SettingMajMinLabelOverlay);
              axes = GetWordSetting(SettingDrawMajMinAxes);
              numbers = GetWordSetting(SettingDrawObjNumbers);
              // Close has switched to automatic measurement, so the mode is set back before the
              // run ends, and the settings after it.
              SetTaskMode(TASK_SELECTION);
              SetWordSetting(SettingSourceOverlay, 0);
              SetWordSetting(SettingLabelingOverlay, 2);
              SetWordSetting(SettingMajMinLabelOverlay, 3);
              SetWordSetting(SettingDrawMajMinAxes, 0);
              SetWordSetting(SettingDrawObjNumbers, 1);
            }),
            0);
  EXPECT_EQ(source, 1);
  EXPECT_EQ(labelling, 3);
  EXPECT_EQ(axesOverlay, 2);
  EXPECT_EQ(axes, 1);
  EXPECT_EQ(numbers, 0);
}

}  // namespace

namespace {

// The bytes of a global block.
std::vector<BYTE> BlockBytes(HGLOBAL h) {
  // Sized by GlobalSize, so the copy covers the header, the palette and any padding as well as the
  // bits. If the lock fails, the bytes stay zero but the size is kept.
  std::vector<BYTE> bytes(GlobalSize(h));
  if (const void* p = GlobalLock(h)) {
    std::memcpy(bytes.data(), p, bytes.size());
    GlobalUnlock(h);
  }
  return bytes;
}

}  // namespace

// The cancel has to come while holes are being set, not before, or there would be nothing to undo.
// Plane, changed mark, screen, buttons and lock count must then all be as if the fill had not been
// started.
TEST_F(CountingDialogTest, FillHolesCancelledPartWayThroughFillingPutsThePlaneBack) {
  std::vector<BYTE> before, after;
  // Each flag starts with the value that fails its check.
  bool stoppedWhileFilling = false, cancelShown = true, modified = true, stillPainted = true;
  int locksLeft = -1;
  ASSERT_EQ(Run("", [&] {
              // A ring round most of a 64 x 64 image: the fill pass reaches
              // the hole's lower rows before its first update, at row 10.
              HWND w = HWND();
              ASSERT_TRUE(CreateImageWindowFromDib(NewGreyDib(64, 64, [](int, int) { return 40; }),
                                                   0, 1.0, nullptr, "C:\\RING.TIF", &w));
              SetWordSetting(SettingSourceOverlay, 0);
              CreateOverlayPlane(0);
              DrawRing(3, 60);
              LPIMAGEPRIVDATA p = LockImageRecord(w);
              p->Ovl[0].modified = 0;
              // Taken after the ring is drawn and before the dialog opens, as the state the
              // cancelled fill must return to.
              before = BlockBytes(p->Ovl[0].plane);
              UnlockImageRecord(w);
              // Cancelled at the first update that finds hole bits set: in
              // the second pass, with part of the hole already filled.
              auto filling = [w] {
                // Asks for the record anew at each call and unlocks it again, so the probe adds
                // nothing to the lock count checked at the end. Pixel (5, 5) lies inside the ring
                // but below row 10, so it is already set at the fill pass's first update.
                LPIMAGEPRIVDATA r = LockImageRecord(w);
                const bool set = r && GETDIBPIXEL(r->Ovl[0].plane, 5, 5) == 1;
                if (r) UnlockImageRecord(w);
                return set;
              };
              const int locksBefore = HeldGlobalLocks();
              ProgressCanceller canceller("Filling holes...", filling);
              OnAuto([&](HWND d) {
                // Posted so that the fill starts after this action has returned. The canceller is
                // armed by then; with a sent message the fill would be over before arm was
                // reached.
                PostMessage(d, WM_COMMAND, IDC_AUTO_FILLHOLES, 0);
                canceller.arm();
              });
              OnAuto([&](HWND d) {
                // Read here, before the dialog is ended, because done tells whether the cancel was
                // really pressed during the fill.
                stoppedWhileFilling = canceller.done();
                cancelShown = Visible(d, IDOK);
                PostMessage(d, WM_COMMAND, IDCANCEL, 0);
              });
              OpenAuto(w);
              p = LockImageRecord(w);
              after = BlockBytes(p->Ovl[0].plane);
              modified = p->Ovl[0].modified != 0;
              UnlockImageRecord(w);
              // The window is repainted from the plane put back.
              COLORREF colour = 0;
              // Pixel (5, 5) is compared with the overlay's colour: it was filled before the
              // cancel, so finding that colour now would mean stale painting.
              GetOverlayColor(0, &colour);
              POINT pt{0, 0};
              ImagePixelToClient(w, POINT{5, 5}, &pt);
              stillPainted = ShownPixel(harness, w, pt.x, pt.y) == colour;
              locksLeft = HeldGlobalLocks() - locksBefore;
              Forget(w);
            }),
            0);
  EXPECT_TRUE(stoppedWhileFilling) << "the box was cancelled while holes were being set";
  // Two empty copies would compare equal, so the copy is checked first.
  ASSERT_FALSE(before.empty());
  EXPECT_TRUE(after == before) << "the plane is byte for byte as before the fill";
  EXPECT_FALSE(modified);
  EXPECT_FALSE(stillPainted) << "the filled rows are painted over again";
  EXPECT_FALSE(cancelShown) << "a cancelled fill does not offer Close";
  EXPECT_TRUE(boxes.empty()) << "no message for a cancel";
  EXPECT_EQ(locksLeft, 0) << "nothing stays locked";
}

// Counts the same two objects twice, first cancelled and then with no memory for the progress box.
// The failure costs only the box: the second count still returns 0, shows its result and writes
// it.
TEST_F(CountingDialogTest, FastCountCancelledSaysSoAndCountsWithoutABox) {
  WORD cancelled = 0, unboxed = 1;
  bool stopped = false;
  unsigned failedAllocations = 0;
  double written = -1;
  // Two different starting values, so the lock counts cannot match by default.
  int locksBefore = -1, locksAfter = -2;
  ASSERT_EQ(Run("", [&] {
              HWND w = OpenImage();
              DrawObjects();
              CurrentMeasurementSet = ManualMeasurementSet;
              MeasurementSet& s = *ManualMeasurementSet;
              const short count = FindMeasurementEntry(7);
              s.entries[count].column = 2;
              EnsureDataWorksheet();
              locksBefore = HeldGlobalLocks();
              {
                // The inner block ends the canceller before the next count, which must not be
                // cancelled. For the same reason done is read inside it.
                ProgressCanceller canceller;
                // The count's first update pumps the box's messages.
                canceller.arm();
                cancelled = FastCount(hWndFrame);
                stopped = canceller.done();
              }
              {
                // The box's record is the count's first local block.
                w16::testing::MemoryFaults faults;
                faults.FailNth(1, w16::testing::FaultHeap::Local);
                unboxed = FastCount(hWndFrame);
                // Confirms that the planned failure took place; without it, the second count would
                // prove nothing about running without a box.
                failedAllocations = faults.failed();
              }
              locksAfter = HeldGlobalLocks();
              written = double(QZRealToLongDouble(GetWorksheetNumber(0, 2, nullptr)));
              Forget(w);
            }),
            0);
  EXPECT_TRUE(stopped);
  EXPECT_EQ(cancelled, 16735);
  EXPECT_EQ(unboxed, 0) << "without a box the count goes on";
  EXPECT_EQ(failedAllocations, 1u);
  EXPECT_EQ(written, 2);
  EXPECT_EQ(locksAfter, locksBefore) << "nothing stays locked";
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].text, "Operation canceled at your request.");
  EXPECT_EQ(boxes[1].text, "Internal Error: Unable to create progress dialog");
  EXPECT_EQ(boxes[2].text, "Fast Count Results:\n\n  Total number of objects: 2");
  // The last box is the reference for the caption: the cancel notice and the error must carry the
  // same one as the result.
  for (const ShownBox& b : boxes) EXPECT_EQ(b.caption, boxes[2].caption);
}
