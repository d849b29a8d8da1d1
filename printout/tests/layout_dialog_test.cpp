// "Page Layout (Images Only)" driven through its controls, on a settings
// record of the test's own.
#include "printout_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using printout::ImageLayoutSettings;
using Texts = std::vector<std::string>;

// Each test queues its steps first and then calls Run(), because DialogBoxParam does not return
// until the dialog ends. The queued steps run from the dialog's own message loop, in the order
// they were queued, so the last step of a test has to close the dialog.
class LayoutDialogTest : public PrintoutTest {
 protected:
  void SetUp() override {
    PrintoutTest::SetUp();
    // Starts each test from half-inch margins, best fit and 100% scales. The expected values below
    // that a test did not set itself come from here.
    printout::SetLayoutDefaults(settings);
  }
  // A step once the dialog is up.
  void InDialog(std::function<void(HWND)> action) {
    // A step waits until the active window is visible and owns the best-fit button, which marks it
    // as the layout dialog. The window is looked up again when the action runs, since no handle
    // exists while the steps are being queued.
    harness().whenIdle(
        [] {
          HWND a = GetActiveWindow();
          return a && GetDlgItem(a, IDC_BESTFIT) && IsWindowVisible(a);
        },
        [action] { action(GetActiveWindow()); });
  }
  void Type(int id, const std::string& text) {
    // The id and text are captured by value: the step runs long after Type has returned, when a
    // reference to its argument would dangle.
    InDialog([this, id, text](HWND d) { harness().setText(GetDlgItem(d, id), text); });
  }
  void Press(int id) {
    InDialog([this, id](HWND d) { harness().pressButton(d, id); });
  }
  int Run() {
    // The dialog gets the address of the fixture's record as its init parameter and stores into it
    // directly. The tests expect 1 after both OK and Cancel, so the outcome is judged by the
    // settings and the message boxes.
    return DialogBoxParam(printout::Instance(), "ImageLayout", HWND(), &LAYOUTDLGPROC,
                          reinterpret_cast<LPARAM>(&settings));
  }
  static std::string Text(HWND d, int id) {
    // Holds 63 characters and the terminator; a longer control text would be cut.
    char text[64] = "";
    GetDlgItemText(d, id, text, sizeof text);
    return text;
  }
  static bool Enabled(HWND d, int id) { return IsWindowEnabled(GetDlgItem(d, id)) != FALSE; }

  ImageLayoutSettings settings;
};

TEST_F(LayoutDialogTest, ShowsTheSettingsWithMarginsInInches) {
  settings.leftMargin = 100;
  std::string caption;
  Texts shown;
  std::vector<bool> enabled;
  bool bestFit = false;
  // Capturing by reference is sound here because Run() executes the step before the test's locals
  // go out of scope. The step only collects, and the checks follow once the dialog is closed.
  InDialog([&](HWND d) {
    char c[64] = "";
    GetWindowText(d, c, sizeof c);
    caption = c;
    for (int id : {IDC_TOPMARGIN, IDC_LEFTMARGIN, IDC_RIGHTMARGIN, IDC_BOTTOMMARGIN, IDC_XSCALE,
                   IDC_YSCALE})
      shown.push_back(Text(d, id));
    bestFit = IsDlgButtonChecked(d, IDC_BESTFIT) && !IsDlgButtonChecked(d, IDC_SCALE);
    // Best fit needs all four margins, so right and bottom are enabled while the scale fields are
    // not. The title and date boxes are disabled as well.
    for (int id : {IDC_RIGHTMARGIN, IDC_RIGHTLABEL, IDC_BOTTOMMARGIN, IDC_BOTTOMLABEL, IDC_XSCALE,
                   IDC_XSCALELABEL, IDC_YSCALE, IDC_YSCALELABEL, IDC_DISPLAYTITLE,
                   IDC_DISPLAYDATE})
      enabled.push_back(Enabled(d, id));
    harness().pressButton(d, IDCANCEL);
  });
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(caption, "Page Layout (Images Only)");
  EXPECT_EQ(shown, (Texts{"0.50\"", "1.00\"", "0.50\"", "0.50\"", "100", "100"}));
  EXPECT_TRUE(bestFit);
  EXPECT_EQ(enabled, (std::vector<bool>{true, true, true, true, false, false, false, false, false,
                                        false}));
}

TEST_F(LayoutDialogTest, OkStoresTheTypedMargins) {
  // 2.5 cm is 0.984 inch and is stored as 98 hundredths, cut rather than rounded. A number without
  // a unit is taken as inches, so "1" becomes 100.
  Type(IDC_TOPMARGIN, "2.5cm");
  Type(IDC_LEFTMARGIN, "1");
  Type(IDC_RIGHTMARGIN, "0.75 in");
  Press(IDC_STRETCH);
  Press(IDOK);
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(settings.topMargin, 98);
  EXPECT_EQ(settings.leftMargin, 100);
  EXPECT_EQ(settings.rightMargin, 75);
  EXPECT_EQ(settings.bottomMargin, 50);
  EXPECT_EQ(settings.fitMode, printout::kStretch);
  EXPECT_TRUE(boxes().empty());
  std::string left;
  // A second run on the same record shows the stored 100 formatted anew, not the "1" that was
  // typed.
  InDialog([&](HWND d) {
    left = Text(d, IDC_LEFTMARGIN);
    harness().pressButton(d, IDCANCEL);
  });
  Run();
  EXPECT_EQ(left, "1.00\"");
}

TEST_F(LayoutDialogTest, BadMarginsAreRefusedAndTheDialogStays) {
  Type(IDC_BOTTOMMARGIN, "0");
  Press(IDOK);
  Type(IDC_BOTTOMMARGIN, "wide");
  Press(IDOK);
  // The bottom margin is valid now, so the third refusal is due to the top margin alone. That the
  // bottom still reads 50 afterwards shows the margins are stored together or not at all.
  Type(IDC_BOTTOMMARGIN, "2");
  Type(IDC_TOPMARGIN, "400");  // past 327.67 inches
  Press(IDOK);
  Press(IDCANCEL);
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(boxes(), Texts(3, "Image Layout: All margins values must be valid positive numbers."));
  EXPECT_EQ(settings.bottomMargin, 50) << "nothing of a refused OK is stored";
  EXPECT_EQ(settings.topMargin, 50);
}

TEST_F(LayoutDialogTest, ScaleModeSwapsTheEnabledControlsAndChecksTheScales) {
  std::vector<bool> enabled;
  std::string why;
  bool matched = false;
  Press(IDC_SCALE);
  // Scale mode places the image from the top-left margin, so right and bottom are switched off and
  // the scale fields on, the reverse of best fit.
  InDialog([&](HWND d) {
    for (int id : {IDC_RIGHTMARGIN, IDC_RIGHTLABEL, IDC_BOTTOMMARGIN, IDC_BOTTOMLABEL, IDC_XSCALE,
                   IDC_XSCALELABEL, IDC_YSCALE, IDC_YSCALELABEL})
      enabled.push_back(Enabled(d, id));
    enabled.push_back(IsDlgButtonChecked(d, IDC_SCALE) && !IsDlgButtonChecked(d, IDC_BESTFIT));
    // The picture is taken before anything is typed, so it shows the default texts. A mismatch is
    // explained in why, which is reported after the dialog has closed.
    matched = w16::testing::Harness::matchesPng(harness().windowImage(d),
                                                PRINTOUT_TEST_DATA_DIR "/imagelayout_scale.png",
                                                &why);
  });
  Type(IDC_XSCALE, "0");
  Press(IDOK);  // refused: X
  Type(IDC_XSCALE, "50");
  Type(IDC_YSCALE, "abc");
  Press(IDOK);  // refused: Y, with X kept
  Type(IDC_YSCALE, "200");
  Type(IDC_LEFTMARGIN, "-1");
  Press(IDOK);  // refused: the margin, with both scales kept
  Press(IDCANCEL);
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(enabled, (std::vector<bool>{false, false, false, false, true, true, true, true, true}));
  EXPECT_TRUE(matched) << why;
  EXPECT_EQ(boxes(),
            (Texts{"Image Layout: The X axis scaling factor must be a valid number greater than zero.",
                   "Image Layout: The Y axis scaling factor must be a valid number greater than zero.",
                   "Image Layout: All margins values must be valid positive numbers."}));
  // No OK was accepted in this run, yet the mode and both scales have changed: each scale is
  // stored as soon as it passes, ahead of the margin check. The left margin keeps its default of
  // 50.
  EXPECT_EQ(settings.fitMode, printout::kScale);
  EXPECT_EQ(settings.xScale, 50);
  EXPECT_EQ(settings.yScale, 200);
  EXPECT_EQ(settings.leftMargin, 50);
}

TEST_F(LayoutDialogTest, OutsideScaleModeTheScalesAreNotRead) {
  // In scale mode this 0 would be refused, as the test above shows. Under best fit the field is
  // ignored and the stored 100 survives.
  Type(IDC_XSCALE, "0");  // disabled, but set anyway
  Press(IDOK);
  EXPECT_EQ(Run(), 1);
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(settings.xScale, 100);
}

// The spooler's cancel box: made from its template, and its Cancel stops
// the abort procedure.
TEST_F(LayoutDialogTest, TheSpoolBoxCancelsItsAbortProcedure) {
  HWND owner = CreateWindow("STATIC", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                            HWND(), HMENU(), HINSTANCE(), nullptr);
  // CreateDialog does not disable the owner as a modal dialog would, so the test does it to stand
  // in for the caller. The box's Cancel has to undo it.
  EnableWindow(owner, FALSE);
  HWND box = CreateDialog(printout::Instance(), "PRINTDLGBOX", owner, &PRINTDLGPROC);
  ASSERT_TRUE(box);
  harness().runUntilIdle();
  char caption[64] = "";
  GetWindowText(box, caption, sizeof caption);
  EXPECT_STREQ(caption, "Image Printing");
  EXPECT_TRUE(harness().find({.text = "Sending Image to Print Spooler", .parent = box}));
  EXPECT_TRUE(GetMenuState(GetSystemMenu(box, FALSE), SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED);
  // TRUE tells the printing side to go on. The cancel flag was cleared when the box handled
  // WM_INITDIALOG.
  EXPECT_TRUE(SpoolAbortProc(HDC(), 0));
  harness().pressButton(box, IDCANCEL);
  EXPECT_FALSE(IsWindow(box));
  EXPECT_TRUE(IsWindowEnabled(owner)) << "the owner is given back its input";
  // The flag outlives the box and stays set until another box is initialised, so the job sees the
  // cancel even though the window is gone.
  EXPECT_FALSE(SpoolAbortProc(HDC(), 0));
  DestroyWindow(owner);
}

}  // namespace
