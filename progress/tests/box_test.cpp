// Creating, updating and destroying boxes on the headless screen.
#include <cstring>
#include <string>

#include <w16/testing/memory_faults.h>

#include "progress_fixture.h"

namespace {

using BoxTest = ProgressTest;
using Boxes = std::vector<std::string>;

// Drives progress boxes through the library's exported calls on a simulated screen and checks
// return values, error words, window states and painted pixels. A test usually creates a box
// through the fixture, sends it updates and destroys it; the fixture's boxes() gives the texts of
// the message boxes shown meanwhile. Creation flags add up from bits: 1 for the text line, 2 for
// the bar, 8 for pumping messages during updates, 16 for Cancel and 32 for disabling modeless
// windows, so the usual 27 has the first four. Several tests replace a window procedure to observe
// or disturb what an update does.
const char kBadUpdate[] = "Internal Error: Bad parameter(s) passed to UpdateProgressBox";

// Counts the WM_SETTEXT messages a control gets.
int g_setTexts = 0;
// Holds the procedure of the one control being counted; CountingProc passes every message on to
// it, so the control behaves as before.
WNDPROC g_textProc = nullptr;
LRESULT CountingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_SETTEXT) ++g_setTexts;
  return CallWindowProc(g_textProc, hwnd, msg, wParam, lParam);
}
// Call this once per control. A second call on the same control would store CountingProc as its
// own predecessor, and the next message would recurse without end.
void CountSetTexts(HWND control) {
  g_setTexts = 0;
  g_textProc = reinterpret_cast<WNDPROC>(
      SetWindowLong(control, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingProc)));
}

TEST_F(BoxTest, CreatedBoxOwnsItsRecordAndDisablesTheOwner) {
  // Starts at a value that is not success, so the check for 0 proves that creation wrote the error
  // word.
  WORD error = 99;
  HWND box = Create(27, &error);
  ASSERT_TRUE(box);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(TextOf(box), "Working");
  EXPECT_EQ(GetParent(box), owner);
  EXPECT_TRUE(IsWindowVisible(box));
  EXPECT_FALSE(IsWindowEnabled(owner));
  auto record = HLOCAL(GetProp(box, "ProgDlgInfo"));
  // The window property holds the local handle of the box's record, which must be at least 1025 +
  // 8 + 8 = 1041 bytes.
  EXPECT_GE(LocalSize(record), 1025u + 2 * 4 + 4 * 2);
  // The text line and the Cancel button show; Close is on.
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(box, 100)));
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(box, 2)));
  EXPECT_FALSE(GetMenuState(GetSystemMenu(box, FALSE), SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_EQ(DESTROYPROGRESSBOX(box), 0);
  EXPECT_FALSE(IsWindow(box));
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_TRUE(boxes().empty());
}

TEST_F(BoxTest, WithoutCancelFlagTheButtonHidesAndCloseIsGreyed) {
  HWND box = Create(0x0A);  // bar and messages only
  ASSERT_TRUE(box);
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(box, 2)));
  EXPECT_TRUE(GetMenuState(GetSystemMenu(box, FALSE), SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(box, 100))) << "the text line is off";
  DESTROYPROGRESSBOX(box);
}

TEST_F(BoxTest, BadCreationArgumentsAreRefused) {
  struct Case {
    HWND owner;
    const char* title;
  };
  // A null owner, a null title and an empty title are each refused with the same error and one
  // message, and the real owner stays enabled.
  for (Case c : {Case{HWND(), "Title"}, Case{owner, nullptr}, Case{owner, ""}}) {
    clearBoxes();
    WORD error = 0;
    EXPECT_EQ(CREATEPROGRESSBOX(c.owner, c.title, 27, &error), HWND());
    EXPECT_EQ(error, 33281);
    EXPECT_EQ(boxes(), Boxes{"Internal Error: Bad parameter(s) passed to CreateProgressBox"});
  }
  EXPECT_TRUE(IsWindowEnabled(owner));
  // A null error pointer is fine.
  EXPECT_EQ(CREATEPROGRESSBOX(HWND(), "Title", 27, nullptr), HWND());
}

TEST_F(BoxTest, OutOfLocalMemoryAndAFailedDialogLeaveNothing) {
  {
    // The first local allocation inside this block fails, which is the one creation needs for its
    // record. The owner must not be left disabled afterwards.
    w16::testing::MemoryFaults faults;
    faults.FailNth(1, w16::testing::FaultHeap::Local);
    WORD error = 0;
    EXPECT_EQ(CREATEPROGRESSBOX(owner, "Title", 27, &error), HWND());
    EXPECT_EQ(error, 33285);
  }
  EXPECT_TRUE(IsWindowEnabled(owner));
  // Fresh handles are issued in order, so the record's handle is the one
  // after a probe's.
  HLOCAL probe = LocalAlloc(LMEM_MOVEABLE, 4);
  LocalFree(probe);
  auto record = HLOCAL(HANDLE(WORD(WORD(probe) + 1)));
  WORD error = 0;
  // The owner handle names no window, so the failure comes after the record has been allocated.
  // LocalSize gives 0 for a freed handle, which shows that creation released it again.
  EXPECT_EQ(CREATEPROGRESSBOX(HWND(HANDLE(0x7FF0)), "Title", 27, &error), HWND());
  EXPECT_EQ(error, 33288);
  EXPECT_EQ(LocalSize(record), 0u) << "the record is freed";
  // The same probe finds a box's record.
  probe = LocalAlloc(LMEM_MOVEABLE, 4);
  LocalFree(probe);
  HWND box = Create(27);
  // Confirms the prediction used above: if a box's record did not get the handle after the
  // probe's, the check for a freed record would have looked at the wrong handle.
  EXPECT_EQ(WORD(HANDLE(GetProp(box, "ProgDlgInfo"))), WORD(probe) + 1);
  DESTROYPROGRESSBOX(box);
  EXPECT_TRUE(boxes().empty());
}

TEST_F(BoxTest, AnythingButALiveBoxIsAnInvalidBox) {
  HWND gone = Create(27);
  DESTROYPROGRESSBOX(gone);
  clearBoxes();
  HWND plain = MakeWindow("plain");
  // Covers a null handle, a handle that was never a window, a window that is not a box, and a box
  // already destroyed.
  for (HWND w : {HWND(), HWND(HANDLE(0x7FF1)), plain, gone}) {
    WORD error = 0;
    EXPECT_EQ(UPDATEPROGRESSBOX(w, 1, 2, "x", &error), TRUE);
    EXPECT_EQ(error, 33287);
    EXPECT_EQ(UPDATEPROGRESSBOX(w, 1, 2, "x", nullptr), TRUE);
    EXPECT_EQ(DESTROYPROGRESSBOX(w), 33287);
    EXPECT_EQ(ADJUSTPROGRESSSCALING(w, 0, 50), 33287);
    EXPECT_EQ(SETPROGRESSCOLOR(w, RGB(1, 2, 3)), CLR_INVALID);
  }
  EXPECT_TRUE(IsWindow(plain)) << "a window that is no box is left alone";
  // One message for each of the four handles, all from the destroy call; updating, scaling and
  // colouring report the bad handle through their results alone.
  EXPECT_EQ(
      boxes(),
      Boxes(4, "Internal Error: DestroyProgressBox called with NULL or invalid window handle"));
}

TEST_F(BoxTest, BadUpdatesWarnAndStopTheCaller) {
  HWND box = Create(27);
  struct Case {
    short done, total;
    const char* text;
  };
  // A zero total is caught before it divides.
  for (Case c : {Case{11, 10, "t"}, Case{-1, 10, "t"}, Case{5, 0, "t"}, Case{0, 0, "t"},
                 Case{1, 2, nullptr}, Case{32767, 1, "t"}}) {
    clearBoxes();
    WORD error = 0;
    EXPECT_EQ(UPDATEPROGRESSBOX(box, c.done, c.total, c.text, &error), TRUE)
        << c.done << "/" << c.total;
    EXPECT_EQ(error, 33281);
    EXPECT_EQ(boxes(), Boxes{kBadUpdate});
  }
  clearBoxes();
  WORD error = 99;
  // Negative done of a negative total is a fraction like any other.
  EXPECT_EQ(UPDATEPROGRESSBOX(box, -5, -10, "t", &error), FALSE);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(UPDATEPROGRESSBOX(box, 10, 10, "t", &error), FALSE);
  DESTROYPROGRESSBOX(box);
  // Without the text line a null text is fine.
  box = Create(0x0A);
  EXPECT_EQ(UPDATEPROGRESSBOX(box, 1, 2, nullptr, &error), FALSE);
  EXPECT_EQ(error, 0);
  DESTROYPROGRESSBOX(box);
  EXPECT_TRUE(boxes().empty());
}

TEST_F(BoxTest, BarFollowsTheUpdatesAndTheColour) {
  HWND box = Create(27);
  // Setting a colour returns the previous one, and CLR_INVALID reads it without changing it. The
  // tests use this to learn which colour to look for on the bar.
  COLORREF colour = SETPROGRESSCOLOR(box, CLR_INVALID);
  EXPECT_EQ(colour, GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(SETPROGRESSCOLOR(box, CLR_INVALID), colour) << "-1 only asks";
  EXPECT_EQ(FilledColumns(box, colour), 0) << "0% at first";
  UPDATEPROGRESSBOX(box, 1, 4, "quarter", nullptr);
  // The expected columns come from the whole percentage, 1 of 4 being 25, with the division last
  // so that it truncates once.
  EXPECT_EQ(FilledColumns(box, colour), 25 * InnerWidth(box) / 100);
  EXPECT_EQ(TextOf(GetDlgItem(box, 100)), "quarter");
  EXPECT_EQ(SETPROGRESSCOLOR(box, RGB(255, 0, 0)), colour);
  EXPECT_EQ(SETPROGRESSCOLOR(box, CLR_INVALID), RGB(255, 0, 0));
  UPDATEPROGRESSBOX(box, 3, 4, "three quarters", nullptr);
  EXPECT_EQ(FilledColumns(box, RGB(255, 0, 0)), 75 * InnerWidth(box) / 100);
  // A repaint of the box paints the stored percentage.
  InvalidateRect(box, nullptr, TRUE);
  h().runUntilIdle();
  EXPECT_EQ(FilledColumns(box, RGB(255, 0, 0)), 75 * InnerWidth(box) / 100);
  DESTROYPROGRESSBOX(box);
}

TEST_F(BoxTest, TextOnlyBoxKeepsItsBarAtZero) {
  // 25 is 27 without the bar bit. Updates still change the text and succeed, but the percentage
  // stays at 0, even through a full repaint.
  HWND box = Create(25);
  COLORREF colour = SETPROGRESSCOLOR(box, CLR_INVALID);
  for (short done : {3, 7, 10}) {
    std::string text = "step " + std::to_string(done);
    EXPECT_EQ(UPDATEPROGRESSBOX(box, done, 10, text.c_str(), nullptr), FALSE);
    EXPECT_EQ(TextOf(GetDlgItem(box, 100)), text);
    EXPECT_EQ(FilledColumns(box, colour), 0);
  }
  InvalidateRect(box, nullptr, TRUE);
  h().runUntilIdle();
  EXPECT_EQ(FilledColumns(box, colour), 0);
  EXPECT_EQ(DESTROYPROGRESSBOX(box), 0);
}

TEST_F(BoxTest, ScalingMapsUpdatesIntoItsInterval) {
  HWND box = Create(27);
  COLORREF colour = SETPROGRESSCOLOR(box, CLR_INVALID);
  int width = InnerWidth(box);
  // Maps later updates into 35 to 100, so 0 of 10 shows 35% and 10 of 10 shows 100%.
  EXPECT_EQ(ADJUSTPROGRESSSCALING(box, 35, 100), 0);
  UPDATEPROGRESSBOX(box, 0, 10, "phase two", nullptr);
  EXPECT_EQ(FilledColumns(box, colour), 35 * width / 100);
  UPDATEPROGRESSBOX(box, 10, 10, "phase two", nullptr);
  EXPECT_EQ(FilledColumns(box, colour), width);
  struct Range {
    short low, high;
  };
  // Equal bounds, a bound below 0, one above 100 and reversed bounds are refused, and the interval
  // set earlier stays in force.
  for (Range r : {Range{50, 50}, Range{-1, 10}, Range{0, 101}, Range{60, 40}}) {
    clearBoxes();
    EXPECT_EQ(ADJUSTPROGRESSSCALING(box, r.low, r.high), 33281) << r.low << ".." << r.high;
    EXPECT_EQ(boxes(), Boxes{"Internal Error: Bad parameter(s) passed to AdjustProgressScaling"});
  }
  // Still 35..100: half way is 35 + 65 / 2.
  UPDATEPROGRESSBOX(box, 5, 10, "phase two", nullptr);
  // 65 * 5 / 10 truncates to 32, so the bar stands at 67%.
  EXPECT_EQ(FilledColumns(box, colour), (35 + 32) * width / 100);
  DESTROYPROGRESSBOX(box);
}

TEST_F(BoxTest, UnchangedUpdatePaintsNothing) {
  HWND box = Create(27);
  COLORREF colour = SETPROGRESSCOLOR(box, CLR_INVALID);
  CountSetTexts(GetDlgItem(box, 100));
  UPDATEPROGRESSBOX(box, 5, 10, "same", nullptr);
  EXPECT_EQ(g_setTexts, 1);
  // A mark over the bar shows whether it is painted again.
  HWND bar = Bar(box);
  // Painting through GetDC does not invalidate the window, so the black mark stays until an update
  // paints the bar again.
  HDC dc = GetDC(bar);
  RECT rc;
  GetClientRect(bar, &rc);
  HBRUSH black = HBRUSH(HGDIOBJ(GetStockObject(BLACK_BRUSH)));
  FillRect(dc, &rc, black);
  ReleaseDC(bar, dc);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(UPDATEPROGRESSBOX(box, 5, 10, "same", nullptr), FALSE);
  EXPECT_EQ(g_setTexts, 1);
  EXPECT_EQ(FilledColumns(box, RGB(0, 0, 0)), InnerWidth(box)) << "the mark is still there";
  // Another fraction giving the same percentage paints nothing either.
  UPDATEPROGRESSBOX(box, 1, 2, "same", nullptr);
  EXPECT_EQ(FilledColumns(box, RGB(0, 0, 0)), InnerWidth(box));
  UPDATEPROGRESSBOX(box, 6, 10, "other", nullptr);
  EXPECT_EQ(g_setTexts, 2);
  EXPECT_EQ(FilledColumns(box, colour), 60 * InnerWidth(box) / 100);
  DESTROYPROGRESSBOX(box);
}

TEST_F(BoxTest, LongTextIsCutAndComparedAsStored) {
  HWND box = Create(27);
  CountSetTexts(GetDlgItem(box, 100));
  std::string text(2000, 'a');
  UPDATEPROGRESSBOX(box, 1, 10, text.c_str(), nullptr);
  // The stored text holds 1023 characters, indices 0 to 1022. The change at 1500 below therefore
  // goes unnoticed, while the one at 1022 hits the last stored character and sets the text again.
  EXPECT_EQ(TextOf(GetDlgItem(box, 100)), std::string(1023, 'a'));
  // Beyond what is stored the text is the same text.
  text[1500] = 'b';
  UPDATEPROGRESSBOX(box, 1, 10, text.c_str(), nullptr);
  EXPECT_EQ(g_setTexts, 1);
  text[1022] = 'b';
  UPDATEPROGRESSBOX(box, 1, 10, text.c_str(), nullptr);
  EXPECT_EQ(g_setTexts, 2);
  DESTROYPROGRESSBOX(box);
}

TEST_F(BoxTest, NoDeviceContextForTheBarIsAnError) {
  HWND box = Create(27);
  COLORREF colour = SETPROGRESSCOLOR(box, CLR_INVALID);
  // Makes the next request for a device context fail, which is the one the update needs to paint
  // the bar.
  h().failNextGetDC();
  WORD error = 0;
  EXPECT_EQ(UPDATEPROGRESSBOX(box, 5, 10, "t", &error), TRUE);
  EXPECT_EQ(error, 33289);
  // The percentage was not taken: the next update paints it.
  EXPECT_EQ(UPDATEPROGRESSBOX(box, 5, 10, "t", &error), FALSE);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(FilledColumns(box, colour), InnerWidth(box) / 2);
  DESTROYPROGRESSBOX(box);
}

TEST_F(BoxTest, EscapeCancelsThroughThePumpEvenWithoutTheButton) {
  HWND box = Create(0x0B);  // text, bar, messages; no Cancel
  ASSERT_FALSE(IsWindowVisible(GetDlgItem(box, 2)));
  EXPECT_EQ(UPDATEPROGRESSBOX(box, 1, 10, "t", nullptr), FALSE);
  // The key is posted, not sent, so it waits in the queue until the next update pumps messages.
  PostMessage(box, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(UPDATEPROGRESSBOX(box, 2, 10, "t", nullptr), TRUE);
  EXPECT_EQ(UPDATEPROGRESSBOX(box, 3, 10, "t", nullptr), TRUE) << "cancelled stays";
  DESTROYPROGRESSBOX(box);
  // Without the pump the key waits for the caller's own loop.
  box = Create(0x03);
  PostMessage(box, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(UPDATEPROGRESSBOX(box, 2, 10, "t", nullptr), FALSE);
  MSG msg;
  // PM_NOREMOVE just looks: the key is still queued, so the update dispatched nothing.
  EXPECT_TRUE(PeekMessage(&msg, box, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE));
  DESTROYPROGRESSBOX(box);
}

TEST_F(BoxTest, CancelButtonCancels) {
  HWND box = Create(27);
  RECT r;
  GetWindowRect(GetDlgItem(box, 2), &r);
  // GetWindowRect gives screen coordinates, so the click lands in the middle of the button.
  h().click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  EXPECT_EQ(UPDATEPROGRESSBOX(box, 1, 10, "t", nullptr), TRUE);
  DESTROYPROGRESSBOX(box);
}

TEST_F(BoxTest, PumpLeavesTheQuitToTheProgramLoop) {
  HWND box = Create(27);
  PostQuitMessage(3);
  // A pending quit is not a cancel, so the update returns FALSE. The message must still reach the
  // program's loop with its exit code 3, or the program would never end.
  EXPECT_EQ(UPDATEPROGRESSBOX(box, 1, 10, "t", nullptr), FALSE);
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, UINT(WM_QUIT));
  EXPECT_EQ(msg.wParam, 3u);
  DESTROYPROGRESSBOX(box);
}

// A message the final update's pump dispatches: it records what the bar
// showed at that moment.
struct Probe {
  static constexpr UINT kMessage = WM_USER + 7;
  static inline bool seen = false;
  // Stays -1 when the message never arrives or the box is already gone on arrival.
  static inline int filled = -1;
  static inline HWND box = HWND();
  // Proc is static and has no fixture of its own, so the running test leaves a pointer here before
  // the message is posted.
  static inline const ProgressTest* test = nullptr;
  static inline COLORREF colour = 0;
  static LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kMessage) {
      seen = true;
      filled = IsWindow(box) ? test->FilledColumns(box, colour) : -1;
      return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
  }
};

TEST_F(BoxTest, DestroyEndsAtTheTopOfTheScalingUnlessCancelled) {
  HWND probe = MakeWindow("probe", 500, 400);
  SetWindowLong(probe, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&Probe::Proc));
  Probe::test = this;
  for (bool cancel : {false, true}) {
    Probe::seen = false;
    Probe::filled = -1;
    HWND box = Create(27);
    Probe::box = box;
    Probe::colour = SETPROGRESSCOLOR(box, CLR_INVALID);
    // With 0 to 50 as the interval, the final update on destruction has to stop at 50%, not at
    // 100%.
    ADJUSTPROGRESSSCALING(box, 0, 50);
    int width = InnerWidth(box);
    UPDATEPROGRESSBOX(box, 1, 10, "t", nullptr);
    if (cancel) SendMessage(box, WM_COMMAND, IDCANCEL, 0);
    // Posted after the ordinary update, whose pump would otherwise dispatch it. The next pump to
    // run is then the one inside the destroy call.
    PostMessage(probe, Probe::kMessage, 0, 0);
    EXPECT_EQ(DESTROYPROGRESSBOX(box), 0);
    EXPECT_FALSE(IsWindow(box));
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(Probe::seen, !cancel) << "the final update pumps only when not cancelled";
    if (!cancel) {
      EXPECT_EQ(Probe::filled, 50 * width / 100) << "ends at 50%";
    }
    // Clears the queue; after the cancelled pass the probe's message is still waiting there.
    h().runUntilIdle();
  }
  clearBoxes();
  HWND box = Create(27);
  EXPECT_EQ(DESTROYPROGRESSBOX(box), 0);
  EXPECT_EQ(DESTROYPROGRESSBOX(box), 33287);
  EXPECT_EQ(boxes(),
            Boxes{"Internal Error: DestroyProgressBox called with NULL or invalid window handle"});
}

TEST_F(BoxTest, ModelessWindowsAreDisabledOnlyWithTheirFlag) {
  HWND modeless = MakeWindow("modeless", 300, 50);
  HWND other = MakeWindow("other", 320, 70);
  // This property marks a window as modeless; the window named "other" lacks it and must stay
  // enabled throughout.
  SetProp(modeless, "IsModeless", HANDLE(WORD(1)));
  // 59 is 27 + 32, the added bit being the one that disables marked windows as well.
  for (DWORD flags : {DWORD(27), DWORD(59)}) {
    HWND box = Create(flags);
    EXPECT_FALSE(IsWindowEnabled(owner));
    EXPECT_EQ(IsWindowEnabled(modeless), flags != 59) << flags;
    EXPECT_TRUE(IsWindowEnabled(other));
    EXPECT_TRUE(IsWindowEnabled(box));
    DESTROYPROGRESSBOX(box);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_TRUE(IsWindowEnabled(modeless));
  }
  EXPECT_EQ(ENABLEMODELESSDIALOGS(FALSE), TRUE);
  EXPECT_FALSE(IsWindowEnabled(modeless));
  EXPECT_TRUE(IsWindowEnabled(other));
  // The low word 1 means enable and the high word is ignored. Returning TRUE lets a window
  // enumeration continue.
  EXPECT_EQ(ENUMWINDOWFUNC(modeless, MAKELPARAM(1, 0xFFFF)), TRUE) << "the low word decides";
  EXPECT_TRUE(IsWindowEnabled(modeless));
}

}  // namespace

namespace {

// Set before the message is posted, because DestroyingProc destroys whichever box is named here.
HWND g_boxToDestroy;
LRESULT DestroyingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_USER + 9) {
    DESTROYPROGRESSBOX(g_boxToDestroy);
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

TEST_F(BoxTest, BoxDestroyedByWhatThePumpDispatchesStopsTheCaller) {
  HWND other = MakeWindow("other", 500, 400);
  SetWindowLong(other, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&DestroyingProc));
  g_boxToDestroy = Create(27);
  PostMessage(other, WM_USER + 9, 0, 0);
  WORD error = 0;
  // The box disappears while its own update is pumping. The update must check the window again
  // after the pump instead of using the freed record, and it returns TRUE so that the caller
  // stops.
  EXPECT_EQ(UPDATEPROGRESSBOX(g_boxToDestroy, 1, 10, "t", &error), TRUE);
  EXPECT_EQ(error, 33287);
  EXPECT_FALSE(IsWindow(g_boxToDestroy));
  EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(BoxTest, BoxWhoseRecordIsGoneIsDestroyedWithAnError) {
  HWND box = Create(27);
  // Frees the record behind the box's back while the property still holds its handle. Destruction
  // must cope with the stale handle, remove the window and report the error without a message box.
  LocalFree(HLOCAL(GetProp(box, "ProgDlgInfo")));
  EXPECT_EQ(DESTROYPROGRESSBOX(box), 33288);
  EXPECT_FALSE(IsWindow(box));
  EXPECT_TRUE(boxes().empty());
}

}  // namespace
