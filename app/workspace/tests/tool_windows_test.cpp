// The tool bar, the tool box and the annotation tool box: their buttons,
// the commands they give the frame, enabling and failures.
#include "workspace_fixture.h"

#include <w16/testing/memory_faults.h>

#include <string>
#include <vector>

namespace {

using w16::testing::Harness;

// The wParam of the WM_COMMAND messages that reached the frame, in order of arrival; both sent and
// posted ones end up here.
std::vector<WPARAM> g_commands;
WNDPROC g_framePrevious;

// Records first and then passes the message on, so the frame still behaves as usual.
LRESULT FrameRecorder(HWND w, UINT m, WPARAM wParam, LPARAM lParam) {
  if (m == WM_COMMAND) g_commands.push_back(wParam);
  return CallWindowProc(g_framePrevious, w, m, wParam, lParam);
}

// The text expected in the message boxes of the allocation test at the end.
const std::string kFallback =
    "There is insufficient memory for this operation, or an invalid error code was encountered.";

// Runs the real tool windows on a frame with the main menu and records the commands that arrive,
// so a test can follow a button from the click to its command id.
class ToolWindowsTest : public WorkspaceTest {
 protected:
  void SetUp() override {
    WorkspaceTest::SetUp();
    ResetSettings();
    hWndFrame = NewFrame();
    // Wide enough for the whole tool bar.
    MoveWindow(hWndFrame, 0, 0, 1000, 400, TRUE);
    hMainMenu = LoadMenu(hInst, "MainMenu");
    // From here the menu belongs to the frame and is destroyed with it, so TearDown only clears
    // the global handle.
    SetMenu(hWndFrame, hMainMenu);
    g_commands.clear();
    // Installed after the frame has its size and menu, so that the recording starts with a frame
    // that is ready.
    g_framePrevious = reinterpret_cast<WNDPROC>(
        SetWindowLong(hWndFrame, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&FrameRecorder)));
    ImageWindowCount = 0;
  }
  void TearDown() override {
    ImageWindowCount = 0;
    ActiveImageWindow = HWND();
    WorkspaceTest::TearDown();
    hMainMenu = HMENU();
  }
  // A real click in the middle of the button; the commands it gave.
  std::vector<WPARAM> Click(DWORD tool, WORD button) {
    // Commands of an earlier click are dropped, so the result belongs to this click alone.
    g_commands.clear();
    RECT r;
    GetWindowRect(KBBUTTONWINDOW(tool, button), &r);
    harness.click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    // Buttons may post their command, and a posted one is recorded only once the message loop has
    // run.
    harness.runUntilIdle();
    return g_commands;
  }
  // The id must exist in the main menu: GetMenuState answers -1 for an absent one, which has the
  // flag bits set and would read as checked.
  static bool Checked(UINT id) { return (GetMenuState(hMainMenu, id, MF_BYCOMMAND) & MF_CHECKED) != 0; }
  static bool Greyed(UINT id) { return (GetMenuState(hMainMenu, id, MF_BYCOMMAND) & MF_GRAYED) != 0; }
};

TEST_F(ToolWindowsTest, TheToolBarHasTwelveButtonsAndExclusiveModeButtonsSetApart) {
  ASSERT_EQ(ShowToolbar(), 0);
  const DWORD t = ToolbarHandle();
  ASSERT_NE(t, 0u);
  EXPECT_TRUE(Checked(1023));
  for (WORD id = 100; id <= 111; ++id) EXPECT_TRUE(KBBUTTONWINDOW(t, id)) << id;
  RECT a, b;
  GetWindowRect(KBBUTTONWINDOW(t, 108), &a);
  GetWindowRect(KBBUTTONWINDOW(t, 109), &b);
  // The left edges are 92 pixels apart: the button's own 32, the group's gap of 20 and the extra
  // 40.
  EXPECT_EQ(b.left - a.left, 32 + 20 + 40) << "a group's gap and 40 pixels more";
  RECT bar;
  GetWindowRect(KBWINDOW(t), &bar);
  EXPECT_EQ(bar.bottom - bar.top, TOOLBAR_HEIGHT);
  // Takes the mode's command id and not the button's: 2008 belongs to button 111 and 6025 to
  // button 109.
  SetToolbarModeButton(2008);
  // The second argument picks the state asked for: 2 tells whether the button is down, 1 whether
  // it is enabled.
  EXPECT_TRUE(KBGETBUTTONSTATE(t, 2, 111));
  SetToolbarModeButton(6025);
  EXPECT_TRUE(KBGETBUTTONSTATE(t, 2, 109));
  EXPECT_FALSE(KBGETBUTTONSTATE(t, 2, 111)) << "the mode buttons are exclusive";
  // Setting the same mode again must not act as a toggle and release the button.
  SetToolbarModeButton(6025);
  EXPECT_TRUE(KBGETBUTTONSTATE(t, 2, 109)) << "a button that is down stays down";
  HideToolbar();
  EXPECT_EQ(ToolbarHandle(), 0u);
  EXPECT_FALSE(Checked(1023));
}

TEST_F(ToolWindowsTest, ModeButtonsNeedAnImageAndSomeButtonsActivateItFirst) {
  ASSERT_EQ(ShowToolbar(), 0);
  const DWORD t = ToolbarHandle();
  // ImageWindowCount is still 0 from SetUp, so the button's procedure answers with a message box
  // and returns 0.
  ExpectBoxes(1, [&] { EXPECT_EQ(DEFTOOLBARPROC(t, 109), 0); });
  EXPECT_EQ(boxes.back().text, "You may only change mode when at least one image window is present.");
  // Without this a command that had been posted would still sit in the queue and the empty list
  // would prove nothing.
  harness.runUntilIdle();
  EXPECT_TRUE(g_commands.empty());
  ImageWindowCount = 1;
  EnableModeButtons(TRUE);
  EXPECT_EQ(Click(t, 109), std::vector<WPARAM>{6025});
  // Without an MDI client there is no image to activate: the flag's call
  // forgets the active image, the others leave it.
  ActiveImageWindow = NewImageWindow();
  // Click works by screen position, so the image window is moved away from the bar; on top of a
  // button it would take the click.
  MoveWindow(ActiveImageWindow, 500, 500, 100, 100, TRUE);
  EXPECT_EQ(Click(t, 100), std::vector<WPARAM>{1025});
  EXPECT_TRUE(ActiveImageWindow);
  // Unlike button 100 this one goes through the activation first, and the cleared
  // ActiveImageWindow is the trace it leaves.
  EXPECT_EQ(Click(t, 102), std::vector<WPARAM>{3006});
  EXPECT_FALSE(ActiveImageWindow);
}

TEST_F(ToolWindowsTest, ModeButtonsAndTheirMenuItemsAreEnabledTogether) {
  ASSERT_EQ(ShowToolbar(), 0);
  const DWORD t = ToolbarHandle();
  ImageWindowCount = 1;
  EnableModeButtons(FALSE);
  // One call has to change both the buttons and the menu items 6025, 9009 and 2008, so that a mode
  // cannot be chosen in one place while it is barred in the other.
  for (UINT id : {6025u, 9009u, 2008u}) EXPECT_TRUE(Greyed(id)) << id;
  EXPECT_TRUE(Click(t, 110).empty());
  EnableModeButtons(TRUE);
  for (UINT id : {6025u, 9009u, 2008u}) EXPECT_FALSE(Greyed(id)) << id;
  EXPECT_EQ(Click(t, 110), std::vector<WPARAM>{9009});
}

TEST_F(ToolWindowsTest, EnablingTheBarAndTheBoxByWindowOrButtons) {
  ASSERT_EQ(ShowToolbar(), 0);
  ASSERT_EQ(ShowToolbox(), 0);
  // With buttonsOnly the window stays enabled and its buttons are greyed; without it the window
  // itself is disabled. Clicks are lost either way. The rows come in pairs, the second undoing the
  // first, so their order matters.
  struct Case {
    BOOL enable, buttonsOnly;
    bool window, clicks;
  } const cases[] = {
      {FALSE, TRUE, true, false},
      {TRUE, TRUE, true, true},
      {FALSE, FALSE, false, false},
      {TRUE, FALSE, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "enable " << c.enable << " buttons only " << c.buttonsOnly);
    EnableToolbar(c.enable, c.buttonsOnly);
    EnableToolbox(c.enable, c.buttonsOnly);
    EXPECT_EQ(IsWindowEnabled(KBWINDOW(ToolbarHandle())) != 0, c.window);
    EXPECT_EQ(IsWindowEnabled(KBWINDOW(ToolboxHandle())) != 0, c.window);
    EXPECT_EQ(!Click(ToolbarHandle(), 100).empty(), c.clicks);
    EXPECT_EQ(!Click(ToolboxHandle(), 103).empty(), c.clicks);
  }
  // Buttons greyed on their own (a mode holding the commands still) stay
  // greyed when a modal dialog hands the windows back.
  EnableToolbar(FALSE, TRUE);
  EnableToolbox(FALSE, TRUE);
  // This switches the windows only. If it enabled the buttons as well, a mode that had greyed them
  // would lose its hold after the first dialog.
  EnableToolWindows(FALSE);
  EnableToolWindows(TRUE);
  EXPECT_TRUE(IsWindowEnabled(KBWINDOW(ToolbarHandle())));
  EXPECT_FALSE(KBGETBUTTONSTATE(ToolbarHandle(), 1, 100));
  EXPECT_FALSE(KBGETBUTTONSTATE(ToolboxHandle(), 1, 103));
  EnableToolbar(TRUE, TRUE);
  EnableToolbox(TRUE, TRUE);
  EXPECT_TRUE(KBGETBUTTONSTATE(ToolbarHandle(), 1, 100));
  EXPECT_TRUE(KBGETBUTTONSTATE(ToolboxHandle(), 1, 103));
  // Around modal work every tool window and the Keyboard Mouse hold still.
  ShowKeyboardMouse(TRUE);
  ASSERT_TRUE(KeyMouseDialog);
  // The Keyboard Mouse is open by now, so the one call has to reach it along with the bar and the
  // box.
  EnableToolWindows(FALSE);
  EXPECT_FALSE(IsWindowEnabled(KBWINDOW(ToolbarHandle())));
  EXPECT_FALSE(IsWindowEnabled(KBWINDOW(ToolboxHandle())));
  EXPECT_FALSE(IsWindowEnabled(KeyMouseDialog));
  EnableToolWindows(TRUE);
  EXPECT_TRUE(IsWindowEnabled(KBWINDOW(ToolboxHandle())));
  EXPECT_TRUE(IsWindowEnabled(KeyMouseDialog));
  ShowKeyboardMouse(FALSE);
}

TEST_F(ToolWindowsTest, TheToolBoxSendsOrPostsAndSkipsDisabledItems) {
  ASSERT_EQ(ShowToolbox(), 0);
  const DWORD t = ToolboxHandle();
  EXPECT_TRUE(Checked(10010));
  g_commands.clear();
  // No message loop runs between this call and the check, so a command already recorded must have
  // been sent and not posted.
  EXPECT_EQ(DEFTOOLBOXPROC(t, 101), 1);
  EXPECT_EQ(g_commands, std::vector<WPARAM>{3005}) << "sent at once";
  g_commands.clear();
  EXPECT_EQ(DEFTOOLBOXPROC(t, 103), 1);
  EXPECT_TRUE(g_commands.empty()) << "posted";
  harness.runUntilIdle();
  EXPECT_EQ(g_commands, std::vector<WPARAM>{2011});
  // The item is greyed in the menu and not in the box: the box looks at the menu's state before it
  // gives the command.
  EnableMenuItem(hMainMenu, 3005, MF_BYCOMMAND | MF_DISABLED | MF_GRAYED);
  g_commands.clear();
  DEFTOOLBOXPROC(t, 101);
  // Lets a posted command arrive too, so the empty list rules out both ways of giving it.
  harness.runUntilIdle();
  EXPECT_TRUE(g_commands.empty()) << "a disabled item's command is not given";
  // Closed with its own Close, it is forgotten and the next toggle makes
  // a new one.
  SendMessage(KBWINDOW(t), WM_CLOSE, 0, 0);
  EXPECT_EQ(ToolboxHandle(), 0u);
  EXPECT_FALSE(Checked(10010));
  ASSERT_EQ(ShowToolbox(), 0);
  // The old handle died with its window, so the new box must have another one and not a reused
  // record of the closed window.
  EXPECT_NE(ToolboxHandle(), t);
  EXPECT_TRUE(IsWindow(KBWINDOW(ToolboxHandle())));
}

TEST_F(ToolWindowsTest, AnnotationToolsSetTheirCodeAndHandler) {
  ASSERT_EQ(ShowAnnotationToolbox(TRUE), 0);
  EXPECT_TRUE(IsAnnotationToolboxOpen());
  const DWORD t = AnnotationToolboxHandle();
  // Buttons 211 and 212 share FillToolHandler and are told apart only by DrawingToolCode, 5 or 8.
  // Most drawing tools start a new figure and set the click count to 0; the eraser, text, grid and
  // fill tools leave it.
  struct Case {
    WORD button;
    short code;
    MouseHandler handler;
    bool resetsClicks;
  } const cases[] = {
      {203, 0, &FreehandToolHandler, true}, {204, 7, &EraserToolHandler, false},
      {205, 6, &TextToolHandler, false},     {206, 2, &ArrowToolHandler, true},
      {208, 1, &LineToolHandler, true},      {207, 9, &GridToolHandler, false},
      {209, 4, &RectangleToolHandler, true}, {210, 3, &EllipseToolHandler, true},
      {211, 5, &FillToolHandler, false},     {212, 8, &FillToolHandler, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // 7 and -1 are values that no row expects a tool to set, so a count or code that stays
    // untouched can be told from one that was written.
    FigureClickCount = 7;
    DrawingToolCode = -1;
    EXPECT_EQ(DEFANNTOOLBOXPROC(t, c.button), 1);
    EXPECT_EQ(DrawingToolCode, c.code);
    // Null only asks, so reading the handler here does not disturb the next row.
    EXPECT_EQ(SetMouseHandler(nullptr), c.handler);
    EXPECT_EQ(FigureClickCount, c.resetsClicks ? 0 : 7);
  }
  // The last tool's handler is still in the global slot and would otherwise reach later tests.
  SetMouseHandler(&DefaultMouseHandler);
  // 213 lies just past the last tool button, so it falls through to the branch for unknown ids.
  ExpectBoxes(1, [&] { DEFANNTOOLBOXPROC(t, 213); });
  EXPECT_EQ(boxes.back().text, "Unknown switch case encountered.");
  // The pen size cycles and the box's hiding puts it back to the first.
  EXPECT_EQ(GetAnnotationPenSize(), 0);
  // One press moves the size from 0 to 1, so the 0 after hiding comes from the hiding and not from
  // the start.
  DEFANNTOOLBOXPROC(t, 202);
  EXPECT_EQ(GetAnnotationPenSize(), 1);
  ShowAnnotationToolbox(FALSE);
  EXPECT_FALSE(IsAnnotationToolboxOpen());
  EXPECT_EQ(AnnotationToolboxHandle(), 0u);
  EXPECT_EQ(GetAnnotationPenSize(), 0);
}

TEST_F(ToolWindowsTest, TheOverlayAndPenButtonsShowTheirState) {
  ActiveImageWindow = NewImageWindow();
  ASSERT_EQ(ShowAnnotationToolbox(TRUE), 0);
  const DWORD t = AnnotationToolboxHandle();
  // A point of the plane's colour in the overlay picture, and one that only
  // the widest pen covers.
  auto face = [&](WORD id, int y) {
    // The button has to be repainted before the picture is taken, or the pixel would still show
    // the old state.
    harness.runUntilIdle();
    RECT r;
    GetWindowRect(KBBUTTONWINDOW(t, id), &r);
    return Harness::pixel(harness.screenshot(), r.left + 16, r.top + y);
  };
  // Both pixels are read before any press; the later comparisons need only a change or no change,
  // not an exact colour.
  const COLORREF overlayBefore = face(201, 12), penBefore = face(202, 14);
  DEFANNTOOLBOXPROC(t, 201);
  EXPECT_NE(face(201, 12), overlayBefore) << "the next plane's colour";
  DEFANNTOOLBOXPROC(t, 202);
  // The middle pen does not reach this point, so the first press shows nothing here; only the
  // second gives the widest pen.
  EXPECT_EQ(face(202, 14), penBefore);
  DEFANNTOOLBOXPROC(t, 202);
  EXPECT_NE(face(202, 14), penBefore) << "the widest pen";
  DEFANNTOOLBOXPROC(t, 202);
  EXPECT_EQ(face(202, 14), penBefore) << "three presses come round again";
  ShowAnnotationToolbox(FALSE);
}

TEST_F(ToolWindowsTest, AnnotatingAZoomedImageSaysSoAndUnzoomsIt) {
  // Off after ResetSettings, so it is switched on before the explaining message is expected.
  SetWordSetting(SettingNoviceWarnings, 1);
  ActiveImageWindow = NewImageWindow();
  // The zoom is written straight into the image's record, and the lock is given back before the
  // tool box works with the same image.
  LPIMAGEPRIVDATA p = LockImageRecord(ActiveImageWindow);
  p->zoom = 2.0;
  UnlockImageRecord(ActiveImageWindow);
  ExpectBoxes(1, [&] { EXPECT_EQ(ShowAnnotationToolbox(TRUE), 0); });
  EXPECT_EQ(boxes.back().text,
            "Image annotations may be only performed at a zoom level of 1X.\n\nThe zoom level will "
            "now be automatically changed to magnification one.");
  EXPECT_DOUBLE_EQ(*GetZoom(ActiveImageWindow), 1.0);
}

// Every allocation of the making fails in turn: each failure is said once
// (22525 when the window cannot be made, 17011 or 17012 when it cannot be
// built) and nothing stays half made.
TEST_F(ToolWindowsTest, ToolWindowsThatCannotBeMadeOrBuiltAreSaid) {
  // Both windows offer the same show, hide and handle calls, so one loop can test them through
  // these pointers.
  struct Window {
    const char* what;
    WORD (*show)();
    void (*hide)();
    DWORD (*handle)();
  } const windows[] = {{"tool bar", &ShowToolbar, &HideToolbar, &ToolbarHandle},
                       {"tool box", &ShowToolbox, &HideToolbox, &ToolboxHandle}};
  for (const Window& win : windows) {
    SCOPED_TRACE(win.what);
    unsigned allocations = 0;
    {
      w16::testing::MemoryFaults count;
      // No size lies above the largest size_t, so nothing fails in this run and the object only
      // counts the allocations.
      count.FailAbove(size_t(-1));
      ASSERT_EQ(win.show(), 0);
      allocations = count.seen();
    }
    win.hide();
    bool created = false, built = false;
    // For each n the window is made from the start with another allocation failing, until the
    // counted number is reached.
    for (unsigned n = 1; n <= allocations; ++n) {
      SCOPED_TRACE(n);
      WORD result = 0;
      const size_t before = boxes.size();
      AnswerBoxes(2);
      {
        w16::testing::MemoryFaults faults;
        // Only the global heap is made to fail, and only for this one call.
        faults.FailNth(n, w16::testing::FaultHeap::Global);
        result = win.show();
      }
      // The faults have ended with their scope, so messages left over from the making run with
      // memory available again.
      harness.runUntilIdle();
      // Two outcomes are allowed. When the window itself cannot be made there is no handle and
      // exactly one message; otherwise show returns 0 and the window stays, even if its buttons
      // could not be built.
      if (result == IDS_TOOLCREATE) {
        created = true;
        EXPECT_EQ(win.handle(), 0u);
        EXPECT_EQ(boxes.size(), before + 1);
      } else {
        EXPECT_EQ(result, 0);
        EXPECT_NE(win.handle(), 0u) << "a window that could not be built is kept";
        if (boxes.size() > before) built = true;
      }
      // Starts at the count taken before this round, so messages of earlier rounds are not checked
      // again.
      for (size_t i = before; i < boxes.size(); ++i) EXPECT_EQ(boxes[i].text, kFallback);
      // Needed in both outcomes, so that the next round starts with no window.
      win.hide();
    }
    // Shows that the loop met both kinds of failure; without these two checks it could pass with
    // one of them never tried.
    EXPECT_TRUE(created) << "22525";
    EXPECT_TRUE(built) << "17011 or 17012";
  }
}

}  // namespace
