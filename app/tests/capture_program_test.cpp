// Frame-grabber capture in the running program, with the simulated boards:
// the driver checks, the capture dialog's controls, grabs into new and
// active windows, the continuous grab and the set-up dialog.
#include "pexal_fixture.h"

#include <capture.h>
#include <dib_lock.h>
#include <pixor.h>
#include <w16/testing/debug_capture.h>
#include <w16/testing/harness.h>

#include <string>

namespace {

using w16::testing::Harness;

// Drives the capture dialog and the frame-grabber set-up dialog inside Run and compares what was
// recorded once the run is over. A modal dialog holds the line that opens it, so the tests queue
// their steps with harness.whenIdle beforehand and rely on them running in the order queued, when
// their conditions hold. Locals captured by reference carry the results out of the run. The
// answers list feeds the message boxes, and boxes records what they said. RoundCounter keeps its
// state in statics, so it can follow one window at a time and has to be released before that
// window goes.
std::string Title(HWND w) {
  char text[260] = "";
  GetWindowText(w, text, sizeof text);
  return text;
}

int ImageWindows() {
  int n = 0;
  // The MDI client may have children that aren't images, such as the titles of minimised windows,
  // so each child is tested before it counts.
  for (HWND w = GetWindow(hWndMDIClient, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) n += IsImageWindow(w) ? 1 : 0;
  return n;
}

int DisplayBits(HWND w) {
  BITMAPINFOHEADER bi{};
  // The window info comes back as a wide number with the DIB handle in its low word, hence the
  // narrowing before the handle is made.
  DIBINFO(HGLOBAL(WORD(GetImageWindowInfo(w, IWI_HDIB))), &bi);
  return bi.biBitCount;
}

bool Enabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != 0; }

// Counts the paints of an image window and, after n, queues a click on the
// capture dialog's Capture: the continuous grab repaints the window each
// round and dispatches the queue between rounds.
class RoundCounter {
 public:
  static void Watch(HWND image, HWND dialog, int rounds) {
    // The counters are set before the procedure is swapped, so the first paint that reaches Proc
    // already counts from zero against the right limit.
    dialog_ = dialog;
    left_ = rounds;
    paints_ = 0;
    previous_ = reinterpret_cast<WNDPROC>(SetWindowLong(image, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc)));
    image_ = image;
  }
  static void Release() {
    // The window may have been destroyed in the meantime, and then there is no procedure to put
    // back. The paint count is left alone, so paints() still answers after the release.
    if (IsWindow(image_)) SetWindowLong(image_, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
    image_ = HWND();
  }
  static int paints() { return paints_; }

 private:
  static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    // Equality, not at least, so the click is queued once: with 4 rounds, paints 1 to 3 are just
    // counted, the fourth posts, and later ones pass through.
    if (m == WM_PAINT && ++paints_ == left_) {
      HWND capture = GetDlgItem(dialog_, CAP_CAPTURE);
      // Posted rather than sent, so that the grab picks the click up when it next dispatches the
      // queue, not in the middle of a paint. A button needs both the press and the release, inside
      // its client area, to count as clicked.
      PostMessage(capture, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
      PostMessage(capture, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    }
    // Paints must go on to the window's own procedure as well; without that the window would stay
    // invalid and be asked to paint again and again.
    return CallWindowProc(previous_, h, m, w, l);
  }
  // A window procedure gets no object pointer, so what Proc needs has to be static.
  static inline HWND image_, dialog_;
  static inline WNDPROC previous_;
  static inline int left_, paints_;
};

class CaptureTest : public PexalTest {
 protected:
  // Blocks until the dialog ends and returns its result. The tests below expect 1 when the driver
  // is refused and 2 after Close.
  int OpenCapture() {
    return RunModalDialog(hInst, "CAPTURE", hWndMDIClient, CAPTUREDLGPROC, LPARAM(WORD(hWndMDIClient)));
  }
};

// Each setting gets a run of its own and must give result 1, exactly one new message box, and
// neither TARGA nor NOPUT left in memory.
TEST_F(CaptureTest, DriversThatAreMissingMisplacedOldOrIncompleteCloseTheDialog) {
  struct Case {
    const char* setting;
    std::string message;  // the start of the one box shown
  };
  const Case cases[] = {
      {"<None>", "The configuration file indicates that no frame grabber has been installed."},
      {"C:\\ELSEWHERE\\TARGA.DLL", "Unable to load frame grabber DLL: C:\\ELSEWHERE\\TARGA.DLL"},
      {"..\\TARGA.DLL", "Unable to load frame grabber DLL: ..\\TARGA.DLL"},
      {"OLDGRAB.DLL", "OLDGRAB.DLL"},
      {"NOPUT.DLL", "An unspecified internal error"},
  };
  for (const Case& c : cases) {
    // Start values that would fail the checks, so a run in which the dialog didn't get as far as
    // returning can't pass by chance.
    int result = -5;
    bool loaded = true;
    size_t before = 0;
    ASSERT_EQ(Run("", [&] {
                SetTextSetting(SettingFrameGrabber, c.setting);
                // Boxes from earlier cases or from the program's start are left out by noting the
                // count just before the dialog opens; the new box is then at index before.
                before = boxes.size();
                result = OpenCapture();
                loaded = GetModuleHandle("TARGA") != HINSTANCE() || GetModuleHandle("NOPUT") != HINSTANCE();
              }),
              0);
    EXPECT_EQ(result, 1) << c.setting;
    EXPECT_FALSE(loaded) << c.setting << ": nothing stays loaded";
    // Stops here if the count is off, because the next line indexes the new box.
    ASSERT_EQ(boxes.size(), before + 1) << c.setting;
    EXPECT_NE(boxes[before].text.find(c.message), std::string::npos) << c.setting << ": " << boxes[before].text;
  }
}

TEST_F(CaptureTest, TheControlsFollowTheBoardAndTheMonitors) {
  struct Case {
    const char* board;
    short screens;
    bool modesEnabled, liveEnabled, mono, liveCalled;
  };
  // One screen with the Mono board: mode buttons disabled, Live enabled, mono checked, no FGLive
  // call. Two screens with the Both board: mode buttons enabled, Live disabled, and FGLive called.
  const Case cases[] = {{"Mono", 1, false, true, true, false}, {"Both", 2, true, false, false, true}};
  for (const Case& c : cases) {
    // Each flag starts as the opposite of what is expected, so the test fails if the step that
    // reads the controls didn't run.
    bool modes = !c.modesEnabled, live = !c.liveEnabled, mono = !c.mono;
    std::string status;
    // Declared outside the run, so the driver's debug text can still be read after it, and anew
    // for each case, so one board's calls don't show up in the other's.
    w16::testing::DebugCapture debug;
    ASSERT_EQ(Run("", [&] {
                WriteProfileString("PCVP Frame Grabber", "Board", c.board);
                SetTextSetting(SettingFrameGrabber, "pcvp.dll");
                // The board and the settings are written before OpenCapture, so they are in place
                // when the dialog starts up.
                SetWordSetting(SettingNumFGScreens, c.screens);
                harness.whenIdle([] { return TopDialogIs("Image Capture"); }, [&] {
                  HWND dlg = TopDialog();
                  // Joined with or: expecting false demands that both mode buttons are disabled,
                  // while expecting true is met by one enabled button.
                  modes = Enabled(dlg, CAP_COLOUR) || Enabled(dlg, CAP_MONO);
                  live = Enabled(dlg, CAP_LIVE);
                  mono = IsDlgButtonChecked(dlg, CAP_MONO) != 0;
                  status = szStatusText;
                  if (c.screens == 1) {
                    // Lets outstanding paints finish first, or the saved picture could show a
                    // half-drawn dialog. It is saved for viewing and not compared.
                    harness.runUntilIdle();
                    Harness::savePng(harness.screenshot(), std::string(PEXAL_SCREENSHOT_DIR) + "/capture_dialog.png");
                  }
                  harness.pressButton(dlg, CAP_CLOSE);
                });
                EXPECT_EQ(OpenCapture(), 2);
              }),
              0);
    EXPECT_EQ(modes, c.modesEnabled) << c.board;
    EXPECT_EQ(live, c.liveEnabled) << c.board;
    // The mono check mark is compared just for the single-screen case, whatever the table says for
    // the other.
    if (c.screens == 1) {
      EXPECT_EQ(mono, c.mono) << c.board;
    }
    // rfind with position 0 tests for a prefix, so the driver may add more text after its name.
    EXPECT_EQ(status.rfind("Simulated frame grabber (PCVP)", 0), 0u) << status;
    EXPECT_EQ(debug.text().find("PCVP: FGLive") != std::string::npos, c.liveCalled) << c.board;
    EXPECT_NE(debug.text().find("PCVP: FGShutDown"), std::string::npos);
  }
}

TEST_F(CaptureTest, CapturesOpenNumberedUntitledWindowsMarkedModifiedAtTheClose) {
  std::string title;
  double zoom = 0;
  int bits = 0, windowsAfterCancel = 0;
  // Again the values a missed step would leave are the failing ones: titled and modifiedWhileOpen
  // must turn false, the other two true.
  bool titled = true, modifiedWhileOpen = true, modifiedAfter = false, keptAfterCancel = false;
  ASSERT_EQ(Run("", [&] {
              SetTextSetting(SettingFrameGrabber, "TARGA.DLL");
              SetWordSetting(SettingNumFGScreens, 1);
              HWND captured = HWND();
              harness.whenIdle([] { return TopDialogIs("Image Capture"); }, [&] {
                harness.check(TopDialog(), CAP_NEWWINDOW);
                harness.check(TopDialog(), CAP_COLOUR);
                harness.pressButton(TopDialog(), CAP_CAPTURE);
              });
              // The dialog's title matches before the capture too; the window count is what shows
              // that the capture has been made.
              harness.whenIdle([&] { return TopDialogIs("Image Capture") && ImageWindows() == 1; }, [&] {
                // The handle is kept, because the later steps and the check after the close must
                // look at this very window.
                captured = ActiveImageWindow;
                title = Title(captured);
                // The record is read between lock and unlock, and the values are copied out, as
                // the pointer isn't to be used after the unlock.
                LPIMAGEPRIVDATA p = LockImageRecord(captured);
                zoom = p->zoom;
                titled = p->titled != 0;
                modifiedWhileOpen = p->modified != 0;
                UnlockImageRecord(captured);
                bits = DisplayBits(captured);
                // A fixed size and place give the same pixels on each run, which the comparison
                // with the stored picture needs.
                MoveWindow(captured, 0, 0, 660, 520, TRUE);
                // The dialog out of the picture's way.
                MoveWindow(TopDialog(), 700, 500, 250, 150, TRUE);
                harness.runUntilIdle();
                std::string why;
                if (!Harness::matchesPng(harness.windowImage(captured),
                                         std::string(PEXAL_TEST_DATA) + "/capture_pattern.png", &why))
                  ADD_FAILURE() << why;
                // Into the same window, which is modified: Cancel in the
                // save question leaves everything as it was.
                SetImageWindowInfo(captured, 1, IWI_MODIFIED);
                harness.check(TopDialog(), CAP_SAMEWINDOW);
                // The save question takes this answer from the list, and the next step waits for
                // the list to be empty as its sign that the question has been asked.
                answers = {IDCANCEL};
                harness.pressButton(TopDialog(), CAP_CAPTURE);
              });
              harness.whenIdle([&] { return TopDialogIs("Image Capture") && answers.empty(); }, [&] {
                windowsAfterCancel = ImageWindows();
                keptAfterCancel = IsWindow(captured) && GetImageWindowInfo(captured, IWI_MODIFIED) != 0;
                // Cleared again, so that a mark found after the close can come from nothing but
                // the close.
                SetImageWindowInfo(captured, 0, IWI_MODIFIED);
                harness.check(TopDialog(), CAP_NEWWINDOW);
                harness.pressButton(TopDialog(), CAP_CLOSE);
              });
              EXPECT_EQ(OpenCapture(), 2);
              modifiedAfter = GetImageWindowInfo(captured, IWI_MODIFIED) != 0;
              // Meant for the save questions as the program shuts down; No lets it end without
              // writing files.
              answers = {IDNO, IDNO};
            }),
            0);
  EXPECT_EQ(title.rfind("Image", 0), 0u) << title;
  EXPECT_DOUBLE_EQ(zoom, 1.0);
  EXPECT_FALSE(titled);
  EXPECT_EQ(bits, 8) << "a colour frame is reduced for the window";
  EXPECT_FALSE(modifiedWhileOpen) << "captures are marked only when the dialog closes";
  EXPECT_EQ(windowsAfterCancel, 1);
  EXPECT_TRUE(keptAfterCancel);
  EXPECT_TRUE(modifiedAfter);
}

TEST_F(CaptureTest, ACaptureKeepsTheCalibrationOfTheImageActiveAtTheOpeningWhenAsked) {
  // Both settings go through the same steps: 1 must hand the unit on to the captured image, 0 must
  // not.
  for (short retain : {1, 0}) {
    std::string unit;
    ASSERT_EQ(Run("", [&] {
                SetTextSetting(SettingFrameGrabber, "TARGA.DLL");
                SetWordSetting(SettingRetainCalibrations, retain);
                // Opened before the dialog, so this is the active image at the moment the dialog
                // starts.
                HWND source = OpenDibWindow(NewTestDib(8, 8, 8, 16), "C:\\IMAGES\\CAL.TIF");
                LPIMAGEPRIVDATA p = LockImageRecord(source);
                // A unit planted by the test, so that finding it in the captured image proves the
                // calibration was carried over.
                lstrcpy(p->calibration.lengthUnit, "microns");
                UnlockImageRecord(source);
                harness.whenIdle([] { return TopDialogIs("Image Capture"); }, [&] {
                  harness.check(TopDialog(), CAP_NEWWINDOW);
                  harness.pressButton(TopDialog(), CAP_CAPTURE);
                });
                // The source already counts as one, so two image windows mean the capture has
                // arrived and is the active one.
                harness.whenIdle([&] { return TopDialogIs("Image Capture") && ImageWindows() == 2; }, [&] {
                  LPIMAGEPRIVDATA q = LockImageRecord(ActiveImageWindow);
                  unit = q->calibration.lengthUnit;
                  UnlockImageRecord(ActiveImageWindow);
                  harness.pressButton(TopDialog(), CAP_CLOSE);
                });
                EXPECT_EQ(OpenCapture(), 2);
                answers = {IDNO, IDNO, IDNO};
              }),
              0);
    // Compares two truths: with the setting at 0, whatever other unit the new image has will pass.
    EXPECT_EQ(unit == "microns", retain == 1) << "RetainCalibrations " << retain << ": " << unit;
  }
}

TEST_F(CaptureTest, LiveRunsAContinuousGrabOfReducedFramesUntilCapture) {
  int paints = 0, bits = 0, windows = 0;
  bool returned = false;
  ASSERT_EQ(Run("", [&] {
              SetTextSetting(SettingFrameGrabber, "TARGA.DLL");
              SetWordSetting(SettingNumFGScreens, 1);
              harness.whenIdle([] { return TopDialogIs("Image Capture"); }, [&] {
                HWND dlg = TopDialog();
                harness.check(dlg, CAP_NEWWINDOW);
                harness.check(dlg, CAP_COLOUR);
                // An ordinary capture first, so that the continuous grab has a window to replace
                // and the counter has something to watch.
                harness.pressButton(dlg, CAP_CAPTURE);
              });
              harness.whenIdle([&] { return TopDialogIs("Image Capture") && ImageWindows() == 1; }, [&] {
                HWND dlg = TopDialog();
                harness.check(dlg, CAP_SAMEWINDOW);
                // Watching must begin before Live is pressed, since the fourth paint queues the
                // click that ends the grab; begun later, rounds would be missed.
                RoundCounter::Watch(ActiveImageWindow, dlg, 4);
                harness.pressButton(dlg, CAP_LIVE);
              });
              // The dialog's title matches during the grab as well, so the paint count is needed
              // to tell that the rounds are done.
              harness.whenIdle([&] { return TopDialogIs("Image Capture") && RoundCounter::paints() >= 4; }, [&] {
                returned = true;
                paints = RoundCounter::paints();
                // Puts the window's own procedure back while the window still exists, before
                // closing the dialog and the program.
                RoundCounter::Release();
                bits = DisplayBits(ActiveImageWindow);
                windows = ImageWindows();
                harness.pressButton(TopDialog(), CAP_CLOSE);
              });
              EXPECT_EQ(OpenCapture(), 2);
              answers = {IDNO, IDNO};
            }),
            0);
  EXPECT_TRUE(returned) << "Capture ended the continuous grab";
  // At least four, since the window may be painted again between the queued click and the end of
  // the grab.
  EXPECT_GE(paints, 4);
  EXPECT_EQ(bits, 8) << "every frame of the continuous grab is reduced too";
  EXPECT_EQ(windows, 1) << "the grab replaces the active image";
}

TEST_F(CaptureTest, TheSetUpDialogChoosesADeviceAndRunsItsSetUpFirst) {
  std::string selected;
  bool setupOnNone = true, setupOnRow = false, cancelGreyed = false;
  int cancelled = 0, chosen = -1, second = -1;
  bool setupFirst = false, stayed = false;
  std::string stored, afterCancel;
  short screens = 0;
  ASSERT_EQ(Run("", [&] {
              // Written in lower case on purpose: the matching row must still be found and
              // selected.
              SetTextSetting(SettingFrameGrabber, "targa.dll");
              SetWordSetting(SettingNumFGScreens, 1);
              harness.whenIdle([] { return TopDialogIs("Frame Grabbers"); }, [&] {
                HWND dlg = TopDialog();
                char text[100] = "";
                GetDlgItemText(dlg, FGS_DEVICE, text, sizeof text);
                selected = text;
                setupOnRow = Enabled(dlg, FGS_SETUP);
                harness.pressButton(dlg, FGS_CANCEL);
              });
              // The first opening just reads the selected row and cancels, which must return
              // IDS_FGCANCELLED.
              cancelled = RunModalDialog(hInst, "FG_SETUP", hWndMDIClient, FGSETUPDLGPROC, 0);
              harness.whenIdle([] { return TopDialogIs("Frame Grabbers"); }, [&] {
                HWND dlg = TopDialog();
                SendDlgItemMessage(dlg, FGS_DEVICE, CB_SETCURSEL, 0, 0);
                // CB_SETCURSEL doesn't notify the parent, so the change message is sent by hand;
                // without it the dialog wouldn't learn of the new row and Setup would keep its old
                // state.
                SendMessage(dlg, WM_COMMAND, FGS_DEVICE, MAKELPARAM(0, CBN_SELCHANGE));
                setupOnNone = Enabled(dlg, FGS_SETUP);
                // Row 3 is the one whose driver is expected in the settings afterwards as
                // DT2855.DLL.
                SendDlgItemMessage(dlg, FGS_DEVICE, CB_SETCURSEL, 3, 0);
                SendMessage(dlg, WM_COMMAND, FGS_DEVICE, MAKELPARAM(0, CBN_SELCHANGE));
                harness.runUntilIdle();
                Harness::savePng(harness.windowImage(dlg), std::string(PEXAL_SCREENSHOT_DIR) + "/fg_setup.png");
                // Opens the board's own dialog on top of this one; the next queued step answers it
                // by its title.
                harness.pressButton(dlg, FGS_SETUP);
              });
              // Setup on the chosen row: two monitors there.
              harness.whenIdle([] { return TopDialogIs("Simulated Frame Grabber Setup"); }, [&] {
                harness.check(TopDialog(), 108);
                harness.pressButton(TopDialog(), IDOK);
              });
              harness.whenIdle([] { return TopDialogIs("Frame Grabbers"); }, [&] {
                // Once the set-up has been run, Cancel must be disabled, so OK is the way out.
                cancelGreyed = !Enabled(TopDialog(), FGS_CANCEL);
                harness.pressButton(TopDialog(), FGS_OK);
              });
              chosen = RunModalDialog(hInst, "FG_SETUP", hWndMDIClient, FGSETUPDLGPROC, 0);
              // Read at once, before the third opening gets a chance to change the settings.
              stored = GetTextSetting(SettingFrameGrabber);
              screens = GetWordSetting(SettingNumFGScreens);
              harness.whenIdle([] { return TopDialogIs("Frame Grabbers"); }, [&] {
                HWND dlg = TopDialog();
                // A row other than the stored one, so that OK has to go through the set-up first;
                // its cancel then leads back to this dialog.
                SendDlgItemMessage(dlg, FGS_DEVICE, CB_SETCURSEL, 2, 0);
                SendMessage(dlg, WM_COMMAND, FGS_DEVICE, MAKELPARAM(0, CBN_SELCHANGE));
                harness.pressButton(dlg, FGS_OK);
              });
              harness.whenIdle([] { return TopDialogIs("Simulated Frame Grabber Setup"); }, [&] {
                setupFirst = true;
                harness.pressButton(TopDialog(), IDCANCEL);
              });
              harness.whenIdle([] { return TopDialogIs("Frame Grabbers"); }, [&] {
                stayed = true;
                harness.pressButton(TopDialog(), FGS_CANCEL);
              });
              second = RunModalDialog(hInst, "FG_SETUP", hWndMDIClient, FGSETUPDLGPROC, 0);
              // Still the earlier driver: picking another row and cancelling must not store it.
              afterCancel = GetTextSetting(SettingFrameGrabber);
            }),
            0);
  EXPECT_EQ(selected, "TrueVision TARGA+") << "the row by the setting, without case";
  EXPECT_TRUE(setupOnRow);
  EXPECT_EQ(cancelled, IDS_FGCANCELLED);
  EXPECT_FALSE(setupOnNone);
  EXPECT_TRUE(cancelGreyed);
  EXPECT_EQ(chosen, 0);
  EXPECT_EQ(stored, "DT2855.DLL");
  EXPECT_EQ(screens, 2) << "the board's set-up wrote the setting through the dialog and the frame";
  EXPECT_TRUE(setupFirst) << "OK on a new device runs its set-up first";
  EXPECT_TRUE(stayed) << "a set-up cancelled keeps the dialog";
  EXPECT_EQ(second, IDS_FGCANCELLED);
  EXPECT_EQ(afterCancel, "DT2855.DLL");
}

}  // namespace
