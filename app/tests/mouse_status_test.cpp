// Task modes, the image windows' mouse handler, the status bar, the image
// cursors and the Keyboard Mouse, in the running program.
#include "mouse_recorder.h"
#include "pexal_fixture.h"

#include <w16/testing/debug_capture.h>
#include <w16/testing/harness.h>

#include <analysis.h>

#include <string>
#include <vector>

namespace {

using w16::testing::DebugCapture;
using w16::testing::Harness;

// A grey 32 x 24 image: each pixel's value is 8 x + y (y from the top), on
// a grey palette.
HWND OpenGrey(double zoom = 1.0) {
  // The mask keeps values within a byte: near the right edge 8 x + y passes 255 and wraps, so
  // (31,8) gives 256 and is stored as 0. The pixel the status bar test uses, (5,6), is well below
  // that, at 46.
  HGLOBAL dib = NewTestDib(32, 24, 8, 256, [](int x, int y) { return (8 * x + y) & 255; });
  auto* bytes = static_cast<BYTE*>(GlobalLock(dib));
  // The colour table begins directly after the info header. Entry i is set to the grey level i, so
  // a pixel's value and its intensity are the same number.
  auto* table = reinterpret_cast<RGBQUAD*>(bytes + sizeof(BITMAPINFOHEADER));
  for (int i = 0; i < 256; ++i) table[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
  GlobalUnlock(dib);
  HWND w = HWND();
  EXPECT_TRUE(CreateImageWindowFromDib(dib, 0, zoom, nullptr, "C:\\IMAGES\\grey.tif", &w));
  return w;
}

// The point is passed by value, so the caller's copy stays in client coordinates. Pointer moves
// and WM_NCHITTEST need the screen coordinates returned here.
POINT ScreenOf(HWND w, POINT client) {
  ClientToScreen(w, &client);
  return client;
}

// The tests act on the running program inside Run's lambda, save what they see in locals, and
// judge it after Run has returned. The mouse handler, g_seen and g_answer are process-wide, so
// they are reset around each test rather than left to the next one.
class MouseStatusTest : public PexalTest {
 protected:
  // Earlier runs in this process may have left a tool's handler installed.
  void SetUp() override {
    PexalTest::SetUp();
    SetMouseHandler(&DefaultMouseHandler);
  }
  void TearDown() override {
    SetMouseHandler(&DefaultMouseHandler);
    g_seen.clear();
    g_answer = 0;
    PexalTest::TearDown();
  }
};

// Checks one pointer move both as text in szStatusText and as the painted bar, then a point that
// lies in the window but off the image.
TEST_F(MouseStatusTest, MovingOverAnImageShowsThePixelInTheStatusBar) {
  std::string shown, outside;
  bool matches = false;
  std::string why;
  ASSERT_EQ(Run("", [&] {
              SendMessage(hWndFrame, WM_COMMAND, 6601, 0);
              // The half size is set directly: 2 stands for 2 + 1 + 2 = 5 pixels a side. Command
              // 6601 above makes that window round.
              CursorWindowHalfSize = 2;
              HWND w = OpenGrey();
              ASSERT_TRUE(w);
              const POINT at = ScreenOf(w, POINT{5, 6});
              // From elsewhere, so that the pointer really moves.
              harness.mouseMove(at.x + 200, at.y + 200);
              harness.mouseMove(at.x, at.y);
              // Copied at once, because the message sent further down overwrites the same buffer.
              shown = szStatusText;
              harness.runUntilIdle();
              matches = Harness::matchesPng(harness.windowImage(hWndStatus),
                                            std::string(PEXAL_TEST_DATA) + "/status_pixel_info.png",
                                            &why);
              // Sent straight to the window with client x = 40, past the last column, 31, of the
              // image.
              SendMessage(w, WM_MOUSEMOVE, 0, MAKELPARAM(40, 3));
              outside = szStatusText;
            }),
            0);
  // Pixel (5, 17) counted from the bottom: row 6 from the top, value 46,
  // and the round 5 x 5 window around it averages to the same.
  EXPECT_EQ(shown.rfind("Uncal. X: 005   Y: 017   Uncal. Inten: 046   ", 0), 0u) << shown;
  // Searching backwards from position 0 can match only at the very start, so the checks above and
  // below compare beginnings and leave the padding after the text free.
  EXPECT_GT(shown.size(), 60u) << "padded to the bar";
  EXPECT_TRUE(matches) << why;
  // The reported Y is counted from the bottom even off the image: client row 3 of 24 gives 24 - 1
  // - 3 = 20.
  EXPECT_EQ(outside.rfind("Cursor location (X: 040  Y: 020) is outside of the image "
                          "(Image dimensions: 32 x 24)", 0), 0u)
      << outside;
  // TearDown does not touch this global, so it goes back to 0 here, ahead of the later tests.
  CursorWindowHalfSize = 0;
}

// Compares the same window with the interface enabled and held: the handler's messages must stop,
// while the hit test goes on answering and the pixel box goes on being drawn.
TEST_F(MouseStatusTest, TheHandlerGetsTheMouseUnlessTheInterfaceIsHeldStill) {
  std::vector<SeenMouse> enabled, disabled, doubled;
  LRESULT hitClient = 0, hitOutside = 0;
  bool boxFollowed = false;
  ASSERT_EQ(Run("", [&] {
              HWND w = OpenGrey(4.0);
              ASSERT_TRUE(w);
              MoveWindow(w, 0, 0, 200, 160, TRUE);
              // Whatever the move of the window set off is dealt with before the recorder goes in,
              // so that the five messages sent below are the whole list.
              harness.runUntilIdle();
              SetMouseHandler(&RecordingHandler);
              // MK_SHIFT and the point (7,9) are markers: finding them unchanged in the record
              // shows that the handler gets wParam and the position as they were sent.
              for (UINT m : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN,
                             WM_RBUTTONUP})
                SendMessage(w, m, MK_SHIFT, MAKELPARAM(7, 9));
              enabled = g_seen;
              g_seen.clear();
              SendMessage(w, WM_LBUTTONDBLCLK, 0, MAKELPARAM(7, 9));
              SendMessage(w, WM_RBUTTONDBLCLK, 0, MAKELPARAM(7, 9));
              doubled = g_seen;
              // The hit test is the default procedure's, after the pixel box.
              const POINT in = ScreenOf(w, POINT{9, 9});

              // The picture from before the hit test is the reference. A difference afterwards,
              // with the interface already held, means that the test itself redrew the pixel box.
              const std::vector<uint8_t> before = harness.windowImage(w);
              SetMainWindowsEnabled(FALSE);
              hitClient = SendMessage(w, WM_NCHITTEST, 0, MAKELPARAM(in.x, in.y));
              boxFollowed = harness.windowImage(w) != before;
              SendMessage(w, WM_LBUTTONDOWN, 0, MAKELPARAM(7, 9));
              SendMessage(w, WM_MOUSEMOVE, 0, MAKELPARAM(7, 9));
              // g_seen was last cleared before the double-clicks, so this list would show a
              // message from either group; it has to be empty for both.
              disabled = g_seen;
              SetMainWindowsEnabled(TRUE);
              RECT wr;
              GetWindowRect(w, &wr);
              // 40 to the right and 5 down from the window's corner falls in the title bar, beyond
              // the system menu box, so the answer must be HTCAPTION.
              hitOutside = SendMessage(w, WM_NCHITTEST, 0, MAKELPARAM(wr.left + 40, wr.top + 5));
            }),
            0);
  ASSERT_EQ(enabled.size(), 5u);
  const UINT order[] = {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(enabled[i].msg, order[i]);
    EXPECT_EQ(enabled[i].wParam, WPARAM(MK_SHIFT));
    EXPECT_EQ(enabled[i].pt.x, 7);
    EXPECT_EQ(enabled[i].pt.y, 9);
  }
  EXPECT_TRUE(doubled.empty()) << "double-clicks never reach the handler";
  EXPECT_TRUE(disabled.empty()) << "a held interface swallows the mouse";
  EXPECT_EQ(hitClient, HTCLIENT);
  EXPECT_TRUE(boxFollowed) << "the pixel box follows the pointer all the same";
  EXPECT_EQ(hitOutside, HTCAPTION);
}

TEST_F(MouseStatusTest, TaskModesCheckTheirItemAndSetTheManualSet) {
  // -7 is a marker no mode sets. Modes 1 to 3 must replace it with their own sub-mode and select
  // the manual set; modes 4 and 5 must leave both variables as they were.
  struct Case {
    short mode;
    UINT item;
    short subMode;
    bool manualSet;
  } const cases[] = {
      {1, 6026, 2, true}, {2, 6025, 0, true}, {3, 6027, 3, true},
      {4, 9009, -7, false}, {5, 2008, -7, false},
  };
  const UINT items[] = {6026, 6025, 6027, 9009, 2008};
  std::vector<std::vector<bool>> checks;
  std::vector<short> results, subModes, modes;
  std::vector<bool> sets;
  std::vector<short> selected;
  short bad = 0, modeAfterBad = 0;
  ASSERT_EQ(Run("", [&] {
              ASSERT_TRUE(OpenGrey());
              for (const Case& c : cases) {
                // Both variables are spoiled before each change of mode, so a value left by the
                // previous case cannot pass for one set by this case.
                MeasurementSubMode = -7;
                CurrentMeasurementSet = nullptr;
                results.push_back(SetTaskMode(c.mode));
                modes.push_back(GetTaskMode());
                std::vector<bool> row;
                // All five items are read after every change, which shows that the new mode's item
                // is checked and also that the previous one's mark is gone.
                for (UINT id : items)
                  row.push_back((Harness::menuState(hWndFrame, id) & MF_CHECKED) != 0);
                checks.push_back(row);
                subModes.push_back(MeasurementSubMode);
                sets.push_back(CurrentMeasurementSet == ManualMeasurementSet);
              }
              // Marking objects turns the point measures off, nothing else.
              for (int i = 0; i < MANUAL_SET_ENTRIES; ++i) ManualMeasurementSet->entries[i].selected = 1;
              // Every entry was selected just before, so the zeros found afterwards are the work
              // of this call: entries 1 to 5 are cleared, and entry 0 and those from 6 on keep
              // their 1.
              SetTaskMode(1);
              for (int i = 0; i < MANUAL_SET_ENTRIES; ++i)
                selected.push_back(ManualMeasurementSet->entries[i].selected);
              // Leaves entry 1 as the only one selected, so that the artificial state made above
              // does not stay behind.
              for (int i = 0; i < MANUAL_SET_ENTRIES; ++i)
                ManualMeasurementSet->entries[i].selected = i == 1;
              // Mode 1 is in force at this point, so it is what GetTaskMode must still report
              // after the refusal. The call returns -1 and puts up an error box.
              bad = SetTaskMode(6);
              modeAfterBad = GetTaskMode();
            }),
            0);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(testing::Message() << "mode " << cases[i].mode);
    EXPECT_EQ(results[i], 0);
    EXPECT_EQ(modes[i], cases[i].mode);
    // items lists the commands in the order of cases, so the check marks must form a diagonal: in
    // row i only column i is set.
    for (size_t j = 0; j < 5; ++j) EXPECT_EQ(checks[i][j], j == i) << "item " << items[j];
    EXPECT_EQ(subModes[i], cases[i].subMode);
    EXPECT_EQ(sets[i], cases[i].manualSet);
  }
  for (int i = 0; i < MANUAL_SET_ENTRIES; ++i)
    EXPECT_EQ(selected[size_t(i)], i >= 1 && i <= 5 ? 0 : 1) << "entry " << i;
  EXPECT_EQ(bad, -1);
  EXPECT_EQ(modeAfterBad, 1) << "an unknown mode changes nothing";
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().text,
            "Internal Error: Unexpected index, value, or case statement test value encountered.");
}

TEST_F(MouseStatusTest, TheImageCursorFollowsTheModeAndTheCursorWindow) {
  // In mode 2 the name is built from shape and k: shape 1 gives "cr" and shape 0 gives "c",
  // followed by k, so 3 and 1 make "cr3". Two cases fall back to "c0": k = 0 even when round, and
  // k = 12. The other modes have a cursor of their own.
  struct Case {
    short mode, k, shape;
    const char* cursor;
  } const cases[] = {
      {2, 3, 1, "cr3"}, {2, 3, 0, "c3"}, {2, 0, 1, "c0"}, {2, 9, 1, "cr9"}, {2, 12, 0, "c0"},
      {1, 0, 1, "flood"}, {3, 0, 1, "auto"}, {4, 0, 1, "annotate0"}, {5, 0, 1, "edit"},
  };
  std::vector<bool> right, byCommand;
  bool missingKept = false, restored = false;
  size_t boxesBefore = 0;
  ASSERT_EQ(Run("", [&] {
              HWND w = OpenGrey();
              ASSERT_TRUE(w);
              for (const Case& c : cases) {
                SetWordSetting(SettingCursorWindowShape, c.shape);
                SetTaskMode(c.mode);
                UpdateToolCursor(c.k, TRUE);
                // The class cursor decides what later moves over the window show, and GetCursor
                // tells what is showing now; both must have changed. Comparing handles works
                // because LoadCursor returns the existing handle for a cursor that is already
                // loaded.
                right.push_back(GetClassWord(w, GCW_HCURSOR) == WORD(LoadCursor(hInst, c.cursor)) &&
                                GetCursor() == LoadCursor(hInst, c.cursor));
              }
              // The Measure menu's items in manual measurement.
              SetTaskMode(2);
              // 6601 selects the round shape and 6503 the 7 x 7 window, whose half size is 3,
              // hence "cr3". 6600 then changes just the shape, which gives "c3".
              SendMessage(hWndFrame, WM_COMMAND, 6601, 0);
              SendMessage(hWndFrame, WM_COMMAND, 6503, 0);
              byCommand.push_back(GetClassWord(w, GCW_HCURSOR) == WORD(LoadCursor(hInst, "cr3")));
              SendMessage(hWndFrame, WM_COMMAND, 6600, 0);
              byCommand.push_back(GetClassWord(w, GCW_HCURSOR) == WORD(LoadCursor(hInst, "c3")));
              // "flood" takes the place of "c3", which is remembered. The name that cannot be
              // loaded must leave both alone: "flood" stays on the window, and the restore brings
              // back "c3".
              SetToolCursor("flood");
              const WORD flood = GetClassWord(w, GCW_HCURSOR);
              boxesBefore = boxes.size();
              SetToolCursor("nosuch");
              missingKept = GetClassWord(w, GCW_HCURSOR) == flood;
              RestoreImageCursor();
              restored = GetClassWord(w, GCW_HCURSOR) == WORD(LoadCursor(hInst, "c3"));
              SetTaskMode(5);
            }),
            0);
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_TRUE(right[i]) << "mode " << cases[i].mode << " k " << cases[i].k << " shape "
                          << cases[i].shape << ": " << cases[i].cursor;
  EXPECT_EQ(byCommand, (std::vector<bool>{true, true})) << "7x7 Window, round then square";
  EXPECT_TRUE(missingKept);
  // The exact count shows that the failed load put up one box and that restoring added none.
  ASSERT_EQ(boxes.size(), boxesBefore + 1);
  EXPECT_EQ(boxes.back().text, "Software Performance Report Error:\nnosuch");
  EXPECT_TRUE(restored) << "the cursor the last tool cursor replaced comes back";
}

TEST_F(MouseStatusTest, TheStatusBarCommandHidesAndShowsIt) {
  std::vector<bool> visible, checked;
  RECT bar{}, frame{};
  ASSERT_EQ(Run("", [&] {
              for (int i = 0; i < 3; ++i) {
                // The state is noted before each command, so the three rounds record shown,
                // hidden, shown. The third command hides the bar once more, and the rectangle read
                // after the loop is that of a hidden window, which keeps its position and size.
                visible.push_back(IsWindowVisible(hWndStatus) != 0);
                checked.push_back((Harness::menuState(hWndFrame, 1022) & MF_CHECKED) != 0);
                SendMessage(hWndFrame, WM_COMMAND, 1022, 0);
              }
              GetWindowRect(hWndStatus, &bar);
              GetClientRect(hWndFrame, &frame);
              // right and bottom lie next to each other in a RECT, so they can be converted as one
              // POINT. left and top stay in client coordinates; only bottom is used below.
              ClientToScreen(hWndFrame, reinterpret_cast<POINT*>(&frame.right));
            }),
            0);
  EXPECT_EQ(visible, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(checked, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(bar.bottom, frame.bottom) << "at the bottom of the frame";
  EXPECT_EQ(bar.bottom - bar.top, StatusBarHeight);
}

}  // namespace
