/*
 * Tests the helpers that dialogs and windows share: modal dialogs, placement of one window by
 * another, nested enabling, checks of numbers typed into a field, drawing helpers and global
 * memory. The tests use real windows and dialogs on a screen of 1024 by 768 and compare positions,
 * pixels, focus and lock counts. Failures are expected as message boxes, which ExpectBoxes counts
 * while its callback runs and whose texts collect in boxes. A modal dialog blocks its caller, so
 * those tests queue their action with whenIdle before they open it.
 */
#include "workspace_fixture.h"

#include <w16/testing/memory_faults.h>

#include <cstring>
#include <vector>

namespace {

// These ids must match the controls of TESTDIALOG, and the message below must be a string in the
// resources, "Out of range".
constexpr int kEdit = 101;
constexpr int kOther = 102;
constexpr UINT kRangeMessage = 30001;

BOOL CALLBACK EndsWithTheButton(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    // Keeps the caller's parameter with the dialog, so the result can show that it arrived: 40
    // with the OK button gives 40 + IDOK.
    SetWindowLong(dlg, DWL_USER, LONG(lParam));
    return TRUE;
  }
  if (msg == WM_COMMAND && (wParam == IDOK || wParam == IDCANCEL)) {
    EndDialog(dlg, int(GetWindowLong(dlg, DWL_USER)) + int(wParam));
    return TRUE;
  }
  return FALSE;
}

// TRUE for WM_INITDIALOG lets the dialog manager set the first focus; FALSE for the rest leaves
// the default handling in place.
BOOL CALLBACK Modeless(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

std::string Caption(HWND w) {
  char text[100] = "";
  GetWindowText(w, text, sizeof text);
  return text;
}

class UtilitiesTest : public WorkspaceTest {
 protected:
  static RECT Rect(HWND w) {
    RECT r;
    GetWindowRect(w, &r);
    return r;
  }
  HWND Popup(int x, int y, int cx, int cy) {
    // A popup without a border has screen coordinates and exactly the size asked for, which the
    // placement tables depend on.
    HWND w = CreateWindow("TestFrame", "popup", WS_POPUP | WS_VISIBLE, x, y, cx, cy, HWND(),
                          HMENU(), hInst, nullptr);
    EXPECT_TRUE(w);
    return w;
  }
  // A modeless test dialog with the edit's text.
  HWND DialogWith(const char* text) {
    HWND d = CreateDialog(hInst, "TESTDIALOG", HWND(), &Modeless);
    EXPECT_TRUE(d);
    SetDlgItemText(d, kEdit, text);
    return d;
  }
};

TEST_F(UtilitiesTest, ModalDialogHoldsTheToolWindowsStillAndClearsTheStatusText) {
  hWndFrame = NewFrame();
  ASSERT_EQ(ShowToolbar(), 0);
  ASSERT_EQ(ShowToolbox(), 0);
  SetStatusText("Busy %d", 5);
  EXPECT_STREQ(szStatusText, "Busy 5");
  // Starts as TRUE, so the check below fails if the queued action never ran.
  BOOL enabledDuring = TRUE;
  // One template is found by its name and the other by a number packed into the pointer, and
  // RunModalDialog has to pass both through.
  for (LPCSTR name : {LPCSTR("TESTDIALOG"), LPCSTR(MAKEINTRESOURCE(450))}) {
    // Queued first, because RunModalDialog returns only after the dialog has ended; the action
    // runs inside the dialog's own message loop.
    harness.whenIdle(
        [] {
          HWND d = GetActiveWindow();
          return d && (Caption(d) == "Test Dialog" || Caption(d) == "Numbered Dialog");
        },
        [&] {
          // With the "or" the value is TRUE if either window is still enabled, so FALSE means that
          // both are held.
          enabledDuring = IsWindowEnabled(KBWINDOW(ToolbarHandle())) ||
                          IsWindowEnabled(KBWINDOW(ToolboxHandle()));
          PostMessage(GetActiveWindow(), WM_COMMAND, IDOK, 0);
        });
    EXPECT_EQ(RunModalDialog(hInst, name, HWND(), &EndsWithTheButton, 40), 40 + IDOK);
    EXPECT_FALSE(enabledDuring) << "tool windows disabled while the dialog runs";
  }
  EXPECT_TRUE(IsWindowEnabled(KBWINDOW(ToolbarHandle())));
  EXPECT_TRUE(IsWindowEnabled(KBWINDOW(ToolboxHandle())));
  EXPECT_STREQ(szStatusText, "");
}

TEST_F(UtilitiesTest, AMissingTemplateGivesMinusOneAfterTheDialogErrorWithToolsBack) {
  hWndFrame = NewFrame();
  ASSERT_EQ(ShowToolbar(), 0);
  BOOL enabledDuring = TRUE;
  // Any active window other than the frame must be the error box here, since the dialog itself is
  // never made.
  harness.whenIdle([] { return GetActiveWindow() && GetActiveWindow() != hWndFrame; },
                   [&] { enabledDuring = IsWindowEnabled(KBWINDOW(ToolbarHandle())); });
  int result = 0;
  ExpectBoxes(1, [&] {
    result = RunModalDialog(hInst, "NOSUCHDIALOG", HWND(), &EndsWithTheButton, 0);
  });
  EXPECT_EQ(result, -1);
  EXPECT_EQ(boxes[0].text,
            "Internal Error: A dialog has failed.  Please contact the technical support "
            "department.");
  EXPECT_FALSE(enabledDuring) << "held still while the error shows";
  EXPECT_TRUE(IsWindowEnabled(KBWINDOW(ToolbarHandle())));
}

TEST_F(UtilitiesTest, RelativePlacementTable) {
  // The screen is 1024 x 768; the window is 100 x 60.
  struct Case {
    RECT ref;
    WORD flags;
    RECT want;
  } cases[] = {
      {{200, 200, 400, 300}, 0x0070, {400, 200, 500, 260}},  // to the right, tops aligned
      {{200, 200, 400, 300}, 0x0010, {100, 200, 200, 260}},  // to the left
      {{200, 200, 400, 300}, 0x0007, {200, 300, 300, 360}},  // below, left edges aligned
      {{200, 200, 400, 300}, 0x0031, {200, 140, 300, 200}},  // above (0x30 aligns left)
      {{200, 200, 400, 300}, 0x0044, {250, 220, 350, 280}},  // centred on the reference
      {{200, 200, 400, 300}, 0x3000, {200, 200, 400, 300}},  // its width and height
      {{980, 700, 1020, 760}, 0x0044, {924, 700, 1024, 760}},  // centred, back on screen
      {{0, 10, 50, 40}, 0x0011, {0, 0, 100, 60}},               // off the top left: clamped
      {{900, 100, 1000, 200}, 0x0070, {924, 100, 1024, 160}},   // off the right edge
  };
  HWND ref = Popup(0, 0, 10, 10);
  HWND w = Popup(0, 0, 100, 60);
  for (const Case& c : cases) {
    SetWindowPos(ref, HWND(), c.ref.left, c.ref.top, c.ref.right - c.ref.left,
                 c.ref.bottom - c.ref.top, SWP_NOZORDER | SWP_NOACTIVATE);
    // The row with 0x3000 changes the window's size, so each row starts again from 100 x 60.
    SetWindowPos(w, HWND(), 0, 0, 100, 60, SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(PlaceWindowRelative(ref, w, c.flags));
    const RECT r = Rect(w);
    EXPECT_EQ(r.left, c.want.left) << std::hex << c.flags;
    EXPECT_EQ(r.top, c.want.top) << std::hex << c.flags;
    EXPECT_EQ(r.right, c.want.right) << std::hex << c.flags;
    EXPECT_EQ(r.bottom, c.want.bottom) << std::hex << c.flags;
  }
  EXPECT_FALSE(PlaceWindowRelative(HWND(), w, 0));
  // The digit 2 names no placement: it is reported with a message, yet the call still returns
  // TRUE.
  ExpectBoxes(1, [&] { EXPECT_TRUE(PlaceWindowRelative(ref, w, 0x0020)); });
  EXPECT_EQ(boxes[0].text,
            "An unspecified internal error has occurred.  Please contact the technical support "
            "department.");
}

TEST_F(UtilitiesTest, PlacementBesideTakesTheFirstSideWithRoom) {
  // The sides are tried in the order right, left, below, above. At a reference of 900 to 1000 the
  // right has 24 pixels, fewer than the 100 needed, so the window goes to 900 - 100 = 800. With no
  // room at all the larger rest wins: for the reference of 50 to 1000 that is 50 on the left
  // against 24, and below 28 against 20, so the top is 768 - 60 = 708.
  struct Case {
    RECT ref;
    POINT want;  // the window's top left; it is 100 x 60
  } cases[] = {
      {{200, 200, 400, 300}, {400, 200}},   // room on the right
      {{900, 200, 1000, 300}, {800, 200}},  // only on the left
      {{0, 100, 1024, 300}, {0, 300}},      // neither: below
      {{0, 700, 1024, 740}, {0, 640}},      // only above
      // No side has room: the wider and the taller side, right and below on a tie.
      {{0, 0, 1024, 768}, {924, 708}},
      {{50, 20, 1000, 740}, {0, 708}},  // more room left and below
      {{60, 40, 990, 730}, {0, 0}},     // more room left and above
  };
  HWND ref = Popup(0, 0, 10, 10);
  HWND w = Popup(0, 0, 100, 60);
  for (const Case& c : cases) {
    SetWindowPos(ref, HWND(), c.ref.left, c.ref.top, c.ref.right - c.ref.left,
                 c.ref.bottom - c.ref.top, SWP_NOZORDER | SWP_NOACTIVATE);
    // Success is 0 here, unlike PlaceWindowRelative, which answers TRUE.
    EXPECT_EQ(PlaceWindowBeside(ref, w, HWND()), 0);
    EXPECT_EQ(Rect(w).left, c.want.x) << c.ref.left << "," << c.ref.top;
    EXPECT_EQ(Rect(w).top, c.want.y) << c.ref.left << "," << c.ref.top;
  }
  // Within a bounds window that leaves no room to the right of the reference.
  HWND bounds = Popup(100, 100, 400, 300);
  // The bounds end at 500 and the reference at 480, so only 20 pixels are left on the right and
  // the window goes to 380 - 100 = 280, although the screen itself has room on the right.
  SetWindowPos(ref, HWND(), 380, 150, 100, 100, SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(PlaceWindowBeside(ref, w, bounds), 0);
  EXPECT_EQ(Rect(w).left, 280);
  ExpectBoxes(1, [&] { EXPECT_EQ(PlaceWindowBeside(HWND(), w, HWND()), IDS_INTERNALERROR); });
  EXPECT_EQ(boxes[0].text, Internal("Invalid or NULL parameters passed to function"));
}

TEST_F(UtilitiesTest, MainWindowsComeBackWithTheLastOfNestedEnables) {
  hWndFrame = NewFrame();
  ASSERT_EQ(ShowToolbar(), 0);
  // A click on the Open button posts its command to the frame unless the
  // button is greyed.
  static std::vector<WPARAM> commands;
  // Static, because a lambda used as a window procedure cannot capture anything.
  static WNDPROC previous;
  previous = reinterpret_cast<WNDPROC>(SetWindowLong(
      hWndFrame, GWL_WNDPROC,
      reinterpret_cast<LONG_PTR>(+[](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_COMMAND) commands.push_back(wp);
        return CallWindowProc(previous, w, m, wp, lp);
      })));
  auto openPosted = [&] {
    commands.clear();
    RECT r;
    // The button's place is asked for at each click, so the click works through the same path as a
    // user's.
    GetWindowRect(KBBUTTONWINDOW(ToolbarHandle(), 100), &r);
    harness.click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    harness.runUntilIdle();
    return commands == std::vector<WPARAM>{1025};
  };
  hWndMDIClient = CreateWindow("TestFrame", "", WS_CHILD | WS_VISIBLE, 0, 50, 100, 100, hWndFrame,
                               HMENU(), hInst, nullptr);
  EnableMainWindows(FALSE);
  // The second disable raises the count to 2, so the first enable below may not yet give the
  // windows back.
  EnableMainWindows(FALSE);
  EXPECT_FALSE(IsUIEnabled());
  EXPECT_FALSE(IsWindowEnabled(hWndFrame));
  EXPECT_FALSE(IsWindowEnabled(hWndMDIClient));
  EXPECT_TRUE(IsWindowEnabled(KBWINDOW(ToolbarHandle()))) << "only its buttons are greyed";
  EXPECT_FALSE(openPosted());
  EnableMainWindows(TRUE);
  EXPECT_FALSE(IsUIEnabled()) << "one disable still holds";
  EXPECT_FALSE(IsWindowEnabled(hWndFrame));
  EnableMainWindows(TRUE);
  EXPECT_TRUE(IsUIEnabled());
  EXPECT_TRUE(IsWindowEnabled(hWndFrame));
  EXPECT_TRUE(IsWindowEnabled(hWndMDIClient));
  EXPECT_TRUE(openPosted());
  EnableMainWindows(TRUE);  // one too many: the count stays at 0
  EnableMainWindows(FALSE);
  // Had the extra enable taken the count to -1, this disable would only bring it to 0 and the
  // windows would stay enabled.
  EXPECT_FALSE(IsUIEnabled());
  EnableMainWindows(TRUE);
  EXPECT_TRUE(IsUIEnabled());
}

TEST_F(UtilitiesTest, RangeChecksTakeTheBoundsInEitherOrder) {
  // The last row uses the smallest 32-bit number as value and bound, where a check by subtraction
  // would overflow.
  struct Case {
    LONG value, a, b;
    bool in;
  } cases[] = {
      {5, 10, 1, true},  {11, 1, 10, false}, {1, 1, 10, true},  {10, 10, 1, true},
      {0, 1, 10, false}, {-5, -1, -10, true}, {LONG(0x80000000), LONG(0x80000000), 0, true},
  };
  // A message id of 0 asks quietly; with an id the same failure also shows that string.
  for (const Case& c : cases) EXPECT_EQ(bool(IsLongInRange(c.value, c.a, c.b, 0)), c.in) << c.value;
  ExpectBoxes(1, [] { EXPECT_FALSE(IsLongInRange(11, 1, 10, kRangeMessage)); });
  EXPECT_EQ(boxes[0].text, "Out of range");
}

TEST_F(UtilitiesTest, DialogIntegerChecksWarnAndFocusTheField) {
  // Blanks around a number are accepted, "-3" passes only as a signed number, and 70000 fails in
  // all three because it needs more than 16 bits. The range is given as 10 and 1, in reverse
  // order.
  struct Case {
    const char* text;
    bool inRange;   // ValidateDlgIntRange 1 .. 10
    bool isSigned;  // CheckDlgInteger signed
    bool isUnsigned;
  } cases[] = {
      {"5", true, true, true},    {" 10 ", true, true, true}, {"11", false, true, true},
      {"-3", false, true, false}, {"abc", false, false, false}, {"", false, false, false},
      {"70000", false, false, false},
  };
  for (const Case& c : cases) {
    HWND d = DialogWith(c.text);
    EXPECT_EQ(bool(ValidateDlgIntRange(d, kEdit, 10, 1, 0)), c.inRange) << c.text;
    EXPECT_EQ(bool(CheckDlgInteger(d, kEdit, TRUE, 0)), c.isSigned) << c.text;
    EXPECT_EQ(bool(CheckDlgInteger(d, kEdit, FALSE, 0)), c.isUnsigned) << c.text;
    DestroyWindow(d);
  }
  HWND d = DialogWith("12");
  // The focus is first put on another control, so finding it on the edit afterwards proves that
  // the failed check moved it.
  SetFocus(GetDlgItem(d, kOther));
  ExpectBoxes(1, [&] { EXPECT_FALSE(ValidateDlgIntRange(d, kEdit, 1, 10, kRangeMessage)); });
  EXPECT_EQ(GetFocus(), GetDlgItem(d, kEdit));
  SetDlgItemText(d, kEdit, "x");
  SetFocus(GetDlgItem(d, kOther));
  ExpectBoxes(1, [&] { EXPECT_FALSE(CheckDlgInteger(d, kEdit, TRUE, kRangeMessage)); });
  EXPECT_EQ(GetFocus(), GetDlgItem(d, kEdit));
}

TEST_F(UtilitiesTest, NumberCheckTakesANonZeroValueOrOnlyNumberCharacters) {
  // A text passes if it converts to something other than 0, or if it is not empty and has only
  // number characters. So "7 apples" passes by its 7, "0e0" and even "e" pass by their characters,
  // and "0x" fails both ways.
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {
      {"0e0", true},   {"0D0", true},  {"  5", true},  {"-0.0", true}, {"1.5e3", true},
      {"7 apples", true},  // the conversion reads the 7
      {"", false},     {"abc", false}, {"0x", false},  {"0f", false},  {"e", true},
  };
  for (const Case& c : cases) {
    HWND d = DialogWith(c.text);
    EXPECT_EQ(bool(CheckDlgNumber(d, kEdit, 0)), c.ok) << c.text;
    DestroyWindow(d);
  }
  for (char ch : std::string("0123456789 \t+-.dDeE")) EXPECT_TRUE(IsNumberChar(ch)) << ch;
  for (char ch : std::string("afxX,/")) EXPECT_FALSE(IsNumberChar(ch)) << ch;
  HWND d = DialogWith("q");
  SetFocus(GetDlgItem(d, kOther));
  ExpectBoxes(1, [&] { EXPECT_FALSE(CheckDlgNumber(d, kEdit, kRangeMessage)); });
  EXPECT_EQ(GetFocus(), GetDlgItem(d, kEdit));
}

TEST_F(UtilitiesTest, CloseReplacesCancel) {
  HWND d = DialogWith("");
  ShowWindow(GetDlgItem(d, kOther), SW_HIDE);
  EXPECT_EQ(ShowCloseInsteadOfCancel(d, kOther), 0);
  // Reads the control's own style bit: IsWindowVisible would also depend on whether the dialog
  // around it is shown.
  auto shown = [&](int id) { return (GetWindowLong(GetDlgItem(d, id), GWL_STYLE) & WS_VISIBLE) != 0; };
  EXPECT_FALSE(shown(IDCANCEL));
  EXPECT_TRUE(shown(kOther));
  // No control has the id 999, so the call returns the error's string id and also shows a message.
  ExpectBoxes(1, [&] { EXPECT_EQ(ShowCloseInsteadOfCancel(d, 999), IDS_BADCONTROLID); });
  EXPECT_EQ(boxes[0].text, Internal("Invalid or non-existent dialog control ID."));
  EXPECT_TRUE(IsDirectChild(d, GetDlgItem(d, kOther)));
  EXPECT_FALSE(IsDirectChild(GetDlgItem(d, kOther), d));
  EXPECT_FALSE(IsDirectChild(HWND(), d));
}

TEST_F(UtilitiesTest, ThreeDFrameIsLightAboveLeftAndDarkBelowRight) {
  WNDCLASS wc{};
  wc.lpfnWndProc = &DefWindowProc;
  wc.hInstance = hInst;
  // A grey that is neither of the frame's colours, so the erased inside can be told from the
  // lines.
  wc.hbrBackground = HBRUSH(GetStockObject(LTGRAY_BRUSH));
  wc.lpszClassName = "TestPanel";
  ASSERT_TRUE(RegisterClass(&wc));
  HWND w = CreateWindow("TestPanel", "", WS_POPUP | WS_VISIBLE, 50, 50, 40, 30, HWND(), HMENU(),
                        hInst, nullptr);
  harness.runUntilIdle();
  const COLORREF white = RGB(255, 255, 255), black = RGB(0, 0, 0), grey = RGB(192, 192, 192);
  for (BOOL raised : {TRUE, FALSE}) {
    // The last two arguments are the insets across and down. In a window of 40 x 30 the lines lie
    // at x = 5 and 40 - 5 - 1 = 34, and at y = 4 and 30 - 4 - 1 = 25.
    Draw3DFrame(w, TRUE, raised, 1, 5, 4);
    HDC dc = GetDC(w);
    // A sunken frame is the raised one with the two colours exchanged.
    const COLORREF light = raised ? white : black, dark = raised ? black : white;
    EXPECT_EQ(GetPixel(dc, 5, 15), light) << "left edge";
    EXPECT_EQ(GetPixel(dc, 20, 4), light) << "top edge";
    EXPECT_EQ(GetPixel(dc, 34, 15), dark) << "right edge";
    EXPECT_EQ(GetPixel(dc, 20, 25), dark) << "bottom edge";
    EXPECT_EQ(GetPixel(dc, 20, 15), grey) << "erased inside";
    EXPECT_EQ(GetPixel(dc, 2, 2), grey) << "outside the inset";
    ReleaseDC(w, dc);
  }
  DestroyWindow(w);
  UnregisterClass("TestPanel", hInst);
  Draw3DFrame(HWND(), TRUE, TRUE, 1, 0, 0);  // nothing for no window
}

TEST_F(UtilitiesTest, PenPairSelectsAndRestores) {
  HDC dc = CreateCompatibleDC(HDC());
  const HGDIOBJ stock = SelectObject(dc, GetStockObject(BLACK_PEN));
  PenPair pair{dc, HPEN(), HPEN()};
  // The new pen is made and selected, and the one it replaces is kept in the pair for RestorePen.
  EXPECT_EQ(SelectNewPen(&pair, PS_SOLID, 3, RGB(255, 0, 0)), 0);
  EXPECT_EQ(HGDIOBJ(pair.hpenOld), GetStockObject(BLACK_PEN));
  const HPEN made = pair.hpenNew;
  LOGPEN lp{};
  ASSERT_TRUE(GetObject(made, sizeof lp, &lp));
  EXPECT_EQ(lp.lopnWidth.x, 3);
  EXPECT_EQ(lp.lopnColor, RGB(255, 0, 0));
  // The old pen is selected back before the new one is deleted, since a pen must not be deleted
  // while a device context uses it.
  EXPECT_EQ(RestorePen(&pair), 0);
  EXPECT_EQ(pair.hpenNew, HPEN());
  EXPECT_FALSE(GetObject(made, sizeof lp, &lp)) << "the pen made is deleted";
  // SelectObject returns what was selected until now, which both checks the pen and puts the
  // context back as it was made.
  EXPECT_EQ(SelectObject(dc, stock), GetStockObject(BLACK_PEN)) << "the kept pen is back";
  DeleteDC(dc);

  PenPair none{HDC(), HPEN(), HPEN()};
  // Without a device context nothing is selected, and the pair is left without a pen that someone
  // would have to delete.
  ExpectBoxes(1, [&] { EXPECT_EQ(SelectNewPen(&none, PS_SOLID, 1, 0), -1); });
  EXPECT_EQ(none.hpenNew, HPEN());
}

TEST_F(UtilitiesTest, GlobalHelpersFreeOnlyWhatNobodyHolds) {
  HGLOBAL h = GlobalAlloc(GHND, 16);
  GlobalLock(h);
  EXPECT_EQ(GetGlobalLockCount(h), 1);
  HGLOBAL kept = h;
  // The block is still locked, so it is reported and kept, and the caller's handle stays valid.
  // Only a successful free sets the handle to 0, which is why the function takes its address.
  ExpectBoxes(1, [&] { FreeGlobalHandle(&kept); });
  EXPECT_EQ(boxes[0].text, "Can't unlock memory");
  EXPECT_EQ(kept, h);
  EXPECT_TRUE(IsLiveBlock(h));
  GlobalUnlock(h);
  FreeGlobalHandle(&kept);
  EXPECT_EQ(kept, HGLOBAL());
  EXPECT_FALSE(IsLiveBlock(h));
  HGLOBAL none = HGLOBAL();
  FreeGlobalHandle(&none);  // nothing for 0

  HGLOBAL twice = GlobalAlloc(GHND, 16);
  GlobalLock(twice);
  GlobalLock(twice);
  // The call gives back one lock of its caller and frees the block only if none is left. Here the
  // count goes from 2 to 1, so the block stays; the second call takes it to 0 and frees it.
  ExpectBoxes(1, [&] { UnlockAndFreeGlobal(twice); });
  // Index 1, because box 0 is the one from the locked block above.
  EXPECT_EQ(boxes[1].text,
            "An unspecified internal error has occurred.  Please contact the technical support "
            "department.");
  EXPECT_TRUE(IsLiveBlock(twice)) << "still held by the other lock";
  EXPECT_EQ(GetGlobalLockCount(twice), 1);
  UnlockAndFreeGlobal(twice);
  EXPECT_FALSE(IsLiveBlock(twice));
  UnlockAndFreeGlobal(HGLOBAL());

  auto* p = static_cast<char*>(GlobalAllocLock(GHND, 8));
  ASSERT_TRUE(p);
  std::strcpy(p, "kept");
  // GlobalHandle returns the handle in its low word, so the upper half has to be cut off.
  HGLOBAL block = HGLOBAL(LOWORD(GlobalHandle(p)));
  EXPECT_EQ(GetGlobalLockCount(block), 1);
  // Takes and returns a locked pointer. The block may move when it grows, so the old pointer must
  // be replaced by the result.
  p = static_cast<char*>(GlobalReAllocLock(p, 100000, GMEM_MOVEABLE));
  ASSERT_TRUE(p);
  EXPECT_STREQ(p, "kept");
  EXPECT_EQ(GlobalSize(HGLOBAL(LOWORD(GlobalHandle(p)))), 100000u);
  EXPECT_EQ(GlobalReAllocLock(nullptr, 10, GMEM_MOVEABLE), nullptr);
  {
    w16::testing::MemoryFaults faults;
    // From the first allocation on, global requests fail until the scope ends.
    faults.FailFrom(1, w16::testing::FaultHeap::Global);
    EXPECT_EQ(GlobalAllocLock(GHND, 8), nullptr);
    // The result is not stored in p: a failure gives null, and the pointer to the block that still
    // exists would be lost.
    EXPECT_EQ(GlobalReAllocLock(p, 200000, GMEM_MOVEABLE), nullptr);
  }
  EXPECT_STREQ(p, "kept") << "a failed reallocation leaves the block as it was";
  HGLOBAL last = HGLOBAL(LOWORD(GlobalHandle(p)));
  EXPECT_EQ(GetGlobalLockCount(last), 1) << "and locked, as the caller had it";
  // Gives back the one lock that the reallocation kept, so that the block can be freed.
  GlobalUnlock(last);
  GlobalFree(last);
}

}  // namespace
