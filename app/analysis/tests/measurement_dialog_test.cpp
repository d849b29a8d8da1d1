// "Manual Measurement Setup" in the running program, beside a real image
// window with the data worksheet open.
#include "measurement.h"
#include "dialog_helpers.h"
#include "pexal_fixture.h"

#include <image_windows.h>
#include <settings.h>
#include <task_modes.h>

#include <w16/testing/common_dialogs.h>
#include <w16/testing/debug_capture.h>

#include <functional>
#include <string>

namespace {

using w16::testing::Harness;

class MeasurementDialogTest : public PexalTest {
 protected:
  void SetUp() override {
    PexalTest::SetUp();
    saved_ = *ManualMeasurementSet;
  }
  void TearDown() override {
    *ManualMeasurementSet = saved_;
    PexalTest::TearDown();
  }
  HWND OpenImage() {
    HWND w = HWND();
    EXPECT_TRUE(CreateImageWindowFromDib(NewTestDib(32, 24, 8, 16), 0, 1.0, nullptr,
                                         "C:\\CELLS.TIF", &w));
    return w;
  }
  void OnSetup(std::function<void(HWND)> action) {
    harness.whenIdle(
        [] {
          HWND d = w16::testing::activeDialog();
          return d && Caption(d) == "Manual Measurement Setup" && !BoxShowing();
        },
        [action] { action(w16::testing::activeDialog()); });
  }
  // The dialog through its frame command (F8), with the steps queued first.
  static void OpenSetup() {
    SendMessage(hWndFrame, WM_COMMAND, 6028, 0);
    Pump();
  }
  static void Click(HWND d, int id, bool check) {
    CheckDlgButton(d, id, check ? 1 : 0);
    SendMessage(d, WM_COMMAND, WPARAM(id), MAKELPARAM(WORD(GetDlgItem(d, id)), BN_CLICKED));
  }
  static void Post(HWND d, int id) { PostMessage(d, WM_COMMAND, WPARAM(id), 0); }
  static void Send(HWND d, int id) { SendMessage(d, WM_COMMAND, WPARAM(id), 0); }
  static bool Checked(HWND d, int id) { return IsDlgButtonChecked(d, id) != 0; }
  std::string LastBox() const { return boxes.empty() ? std::string() : boxes.back().text; }

 private:
  MeasurementSet saved_;
};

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
                Click(d, 101, true);
                seen.proposed = Text(d, 201);
                Click(d, 101, false);
                seen.cleared = Text(d, 201);
                SetDlgItemText(d, 203, "9");
                seen.typedChecks = Checked(d, 103);
                SetDlgItemText(d, 203, "");
                // Columns 2 to 3 move by their width, 2.
                Send(d, IDC_SETUP_SHIFTRIGHT);
                seen.shiftedRight = Text(d, 202);
                Send(d, IDC_SETUP_SHIFTLEFT);
                seen.shiftedLeft = Text(d, 202);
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
  EXPECT_EQ(ManualMeasurementSet->entries[1].column, 1) << "Cancel changes nothing";
}

TEST_F(MeasurementDialogTest, ARefusedOkLeavesTheSetAndOkAppliesIt) {
  bool focusOnSource = false;
  short modeAfter = 0;
  ASSERT_EQ(Run("", [&] {
              OpenImage();
              SetWordSetting(SettingLineIntenWidth, 1);
              OnSetup([](HWND d) {
                Click(d, 105, true);
                SetDlgItemText(d, 205, "2");  // X,Y's column
                Post(d, IDOK);
              });
              OnSetup([](HWND d) {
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
              answers = {IDOK, IDCANCEL};
              OnSetup([&](HWND d) {
                focusOnSource = GetFocus() == GetDlgItem(d, IDC_SETUP_SOURCE);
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

TEST_F(MeasurementDialogTest, HelpResetTallyAndCancel) {
  w16::testing::DebugCapture log;
  WORD tallyAfter = 1;
  bool helped = false;
  MeasurementSet before{};
  ASSERT_EQ(Run("", [&] {
              OpenImage();
              before = *ManualMeasurementSet;
              MeasurementWork.tally = 12;
              OnSetup([&](HWND d) {
                Send(d, IDC_SETUP_RESETTALLY);
                tallyAfter = MeasurementWork.tally;
                Send(d, IDC_SETUP_HELP);
                for (const std::string& line : log.lines())
                  if (line.find("data 58369") != std::string::npos) helped = true;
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

TEST_F(MeasurementDialogTest, TheSetupBesideAnImage) {
  std::vector<uint8_t> screen;
  ASSERT_EQ(Run("", [&] {
              SetWindowText(hWndDW, "Data 1");
              OpenImage();
              OnSetup([&](HWND d) {
                Click(d, 105, true);
                Click(d, 110, true);
                harness.runUntilIdle();
                screen = harness.screenshot();
                Post(d, IDCANCEL);
              });
              OpenSetup();
            }),
            0);
  std::string why;
  EXPECT_TRUE(Harness::matchesPng(
      screen, std::string(PEXAL_ANALYSIS_TEST_DATA) + "/manual_setup.png", &why))
      << why;
}

}  // namespace
