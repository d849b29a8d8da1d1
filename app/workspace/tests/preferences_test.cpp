// The Measurement and System preferences dialogs and the settings behind
// their controls.
#include "workspace_fixture.h"

#include <functional>
#include <string>
#include <vector>

namespace {

struct Heard {
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};
// Global because a window procedure is a plain function with no access to the test object. SetUp
// empties it for each test.
std::vector<Heard> g_heard;
WNDPROC g_previous;

// Help requests are noted and answered here with 0, so they go no further. Tiling is noted too but
// still reaches the previous procedure, like other messages.
LRESULT Recorder(HWND w, UINT m, WPARAM wParam, LPARAM lParam) {
  if (m == FRAME_HELP_MESSAGE || m == WM_MDITILE) g_heard.push_back({m, wParam, lParam});
  if (m == FRAME_HELP_MESSAGE) return 0;
  return CallWindowProc(g_previous, w, m, wParam, lParam);
}

class PreferencesTest : public WorkspaceTest {
 protected:
  void SetUp() override {
    WorkspaceTest::SetUp();
    ResetSettings();
    hWndFrame = NewFrame();
    hWndMDIClient = hWndFrame;  // one window hears both the help and the tiling
    g_heard.clear();
    // SetWindowLong returns the procedure it replaces, which Recorder needs for passing messages
    // on.
    g_previous = reinterpret_cast<WNDPROC>(
        SetWindowLong(hWndFrame, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&Recorder)));
  }
  void TearDown() override {
    hWndMDIClient = HWND();
    ResetSettings();
    // The System dialog also switches this flag in the error display, outside the settings, so it
    // is put back separately.
    TheErrorDisplay().SetTechnicalInfo(FALSE);
    WorkspaceTest::TearDown();
  }
  // Runs dialog n; `inside` sees the dialog, then the button ends it.
  int Run(short n, std::function<void(HWND)> inside, int button) {
    // Must be registered before the command, which returns only after the dialog has ended. The
    // dialog is recognised as the active window with a control 117, the help button in both
    // dialogs.
    harness.whenIdle([] { return GetActiveWindow() && GetDlgItem(GetActiveWindow(), 117); },
                     [inside, button] {
                       HWND d = GetActiveWindow();
                       inside(d);
                       // Posted and not sent, so the button is handled after this callback has
                       // returned.
                       PostMessage(d, WM_COMMAND, WPARAM(button), 0);
                     });
    // The result is 1 after OK and 2 after Cancel.
    return PreferencesCommand(hWndFrame, n);
  }
};

struct SystemCheck {
  int control;
  int setting;
};
// The order matters: entry i starts as i % 2 in the test below. SettingTechSuppMode at index 4
// therefore starts off and SettingWindowAutoTile at index 5 starts on, and the checks on the error
// display and on tiling rely on that.
const SystemCheck kChecks[] = {
    {119, SettingRestoreSession}, {118, SettingKeepDW},          {114, SettingNoviceWarnings},
    {130, SettingConfirmModifications}, {115, SettingTechSuppMode}, {116, SettingWindowAutoTile},
    {120, SettingOpenMultipleImages}, {127, SettingDisplayUnCal}, {126, SettingZoomResize},
    {113, SettingRetainCalibrations},
};

TEST_F(PreferencesTest, EverySystemControlShowsAndStoresItsSetting) {
  // Each setting the opposite of its neighbour, so that no two read alike.
  for (size_t i = 0; i < std::size(kChecks); ++i) SetWordSetting(kChecks[i].setting, short(i % 2));
  // The background is stored as a number but shown as two radio buttons: 0 selects control 128 and
  // 255 selects control 129.
  SetWordSetting(SettingImageWindowBackground, 0);
  std::vector<bool> shown;
  bool black = false;
  EXPECT_EQ(Run(2, [&](HWND d) {
              // Looked at, not compared.
              harness.runUntilIdle();
              w16::testing::Harness::savePng(harness.windowImage(d),
                                             std::string(PEXAL_SCREENSHOT_DIR) + "/sy_preferences.png");
              for (const SystemCheck& c : kChecks) shown.push_back(IsDlgButtonChecked(d, c.control) != 0);
              black = IsDlgButtonChecked(d, 128) != 0;
              // Every box turned over, and White.
              for (const SystemCheck& c : kChecks)
                CheckDlgButton(d, c.control, IsDlgButtonChecked(d, c.control) ? 0 : 1);
              CheckRadioButton(d, 128, 129, 129);
            }, IDOK),
            1);
  for (size_t i = 0; i < std::size(kChecks); ++i) {
    EXPECT_EQ(shown[i], i % 2 == 1) << kChecks[i].control;
    // Each box was turned over, so the stored value is the opposite of the starting one: index 1
    // started as 1 and is now 0.
    EXPECT_EQ(GetWordSetting(kChecks[i].setting), short(i % 2 == 1 ? 0 : 1)) << kChecks[i].control;
  }
  EXPECT_TRUE(black);
  EXPECT_EQ(GetWordSetting(SettingImageWindowBackground), 255) << "White is 255";
  EXPECT_TRUE(TheErrorDisplay().GetTechnicalInfo()) << "the error display hears of it";
  EXPECT_TRUE(g_heard.empty()) << "tiling turned off tiles nothing";
  // Every box back again: tiling on tiles the windows at once.
  EXPECT_EQ(Run(2, [&](HWND d) {
              for (const SystemCheck& c : kChecks)
                CheckDlgButton(d, c.control, IsDlgButtonChecked(d, c.control) ? 0 : 1);
            }, IDOK),
            1);
  for (size_t i = 0; i < std::size(kChecks); ++i)
    EXPECT_EQ(GetWordSetting(kChecks[i].setting), short(i % 2)) << kChecks[i].control;
  // The list was still empty after the first run, so this one message comes from switching tiling
  // back on.
  ASSERT_EQ(g_heard.size(), 1u);
  EXPECT_EQ(g_heard[0].msg, UINT(WM_MDITILE));
  EXPECT_FALSE(TheErrorDisplay().GetTechnicalInfo());
}

TEST_F(PreferencesTest, CancelChangesNothingAndHelpHasEachDialogsTopic) {
  SetWordSetting(SettingNoviceWarnings, 1);
  EXPECT_EQ(Run(2, [](HWND d) {
              CheckDlgButton(d, 114, 0);
              // Sent and not posted, so the help request is finished before Run posts the button.
              SendMessage(d, WM_COMMAND, 117, 0);
            }, IDCANCEL),
            2);
  EXPECT_EQ(GetWordSetting(SettingNoviceWarnings), 1);
  EXPECT_EQ(Run(1, [](HWND d) { SendMessage(d, WM_COMMAND, 117, 0); }, IDCANCEL), 2);
  ASSERT_EQ(g_heard.size(), 2u);
  // Dialog 2 was run first, so its topic is the first entry and that of dialog 1 the second.
  EXPECT_EQ(g_heard[0].lParam, 53259);
  EXPECT_EQ(g_heard[1].lParam, 53261);
  // Called directly, as there is no dialog for the idle step in Run to find. An unknown number
  // gives the same result as Cancel.
  EXPECT_EQ(PreferencesCommand(hWndFrame, 3), 2) << "no third dialog";
}

TEST_F(PreferencesTest, MeasurementControlsAndTheSamplingFrequency) {
  struct Case {
    short degrees, streamed;
    const char* frequency;
    // The text typed into control 131 and the number expected in the setting: "0" and "1" both
    // become 1, while "2" and "40" are kept as they are.
    short stored;
  } const cases[] = {{1, 0, "0", 1}, {0, 1, "1", 1}, {1, 1, "2", 2}, {0, 0, "40", 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frequency);
    SetWordSetting(SettingAnglesInDegrees, c.degrees);
    SetWordSetting(SettingXYContinuous, c.streamed);
    // 9 is none of the expected results, so a frequency that was not stored would show.
    SetWordSetting(SettingAxisSampleFreq, 9);
    bool degrees = false, streamed = false;
    std::string shownFrequency;
    EXPECT_EQ(Run(1, [&](HWND d) {
                harness.runUntilIdle();
                w16::testing::Harness::savePng(
                    harness.windowImage(d), std::string(PEXAL_SCREENSHOT_DIR) + "/ms_preferences.png");
                degrees = IsDlgButtonChecked(d, 108) != 0;
                streamed = IsDlgButtonChecked(d, 110) != 0;
                char text[16] = "";
                GetDlgItemText(d, 131, text, sizeof text);
                shownFrequency = text;
                SetDlgItemText(d, 131, c.frequency);
              }, IDOK),
              1);
    EXPECT_EQ(degrees, c.degrees == 1);
    EXPECT_EQ(streamed, c.streamed == 1);
    EXPECT_EQ(shownFrequency, "9");
    EXPECT_EQ(GetWordSetting(SettingAxisSampleFreq), c.stored) << "below 2 is stored as 1";
    EXPECT_EQ(GetWordSetting(SettingAnglesInDegrees), c.degrees);
  }
}

}  // namespace
