/*
 * Injects mouse input and checks which window gets which message, with what hit code, coordinates
 * and key state. The test windows log their messages in Records, which a test clears just before
 * the input it studies and then reads through Of, Messages, LastButton or FirstPress.
 * CurrentOverride lets a test answer a message in a window's place. Time is moved by hand through
 * w16::clock, so that clicks pair up or stay apart as a test needs.
 */
#include "user_fixture.h"

#include "user/user_system.h"

#include <w16/clock.h>

using namespace usertest;

namespace {

class MouseTest : public UserTest {};

// Searches from the newest record back and returns a copy, which outlives a later clear. The
// ranges span releases as well as presses, so after a full click this is the release, and after
// h.mouseDown alone it is the press. With no button message it returns an empty Record.
Record LastButton() {
  for (auto it = Records().rbegin(); it != Records().rend(); ++it)
    if ((it->msg >= WM_LBUTTONDOWN && it->msg <= WM_MBUTTONDBLCLK) ||
        (it->msg >= WM_NCLBUTTONDOWN && it->msg <= WM_NCMBUTTONDBLCLK))
      return *it;
  return Record{};
}

// Gives the earliest left press, plain or double, in the client or the frame, and 0 if there is
// none. Releases are ignored.
UINT FirstPress() {
  for (auto& r : Records())
    if (r.msg == WM_LBUTTONDOWN || r.msg == WM_LBUTTONDBLCLK || r.msg == WM_NCLBUTTONDOWN ||
        r.msg == WM_NCLBUTTONDBLCLK)
      return r.msg;
  return 0;
}

TEST_F(MouseTest, PressesGoToTheClientOrTheFramePartUnderTheCursor) {
  // 300 x 200 at 100,100: frame 4, caption 20, client from 104,124.
  HWND w = Frame(100, 100, 300, 200);
  h.runUntilIdle();
  EscapeMenus();  // the press on the system-menu box opens its menu
  // The window covers 100 to 399 across and 100 to 299 down, so (398, 298) lies in the 4-pixel
  // frame on both sides and hits the bottom right corner. (101, 290) is 10 pixels above the bottom
  // edge and still counts as a corner, so corners reach further along a border than the frame is
  // thick.
  struct Case {
    int x, y;
    UINT msg;
    int hit;
  } cases[] = {
      {150, 150, WM_LBUTTONDOWN, HTCLIENT},        {200, 110, WM_NCLBUTTONDOWN, HTCAPTION},
      {110, 110, WM_NCLBUTTONDOWN, HTSYSMENU},     {390, 110, WM_NCLBUTTONDOWN, HTMAXBUTTON},
      {372, 110, WM_NCLBUTTONDOWN, HTMINBUTTON},   {101, 200, WM_NCLBUTTONDOWN, HTLEFT},
      {398, 200, WM_NCLBUTTONDOWN, HTRIGHT},       {250, 101, WM_NCLBUTTONDOWN, HTTOP},
      {250, 298, WM_NCLBUTTONDOWN, HTBOTTOM},      {101, 101, WM_NCLBUTTONDOWN, HTTOPLEFT},
      {398, 298, WM_NCLBUTTONDOWN, HTBOTTOMRIGHT}, {101, 290, WM_NCLBUTTONDOWN, HTBOTTOMLEFT},
  };
  for (const Case& c : cases) {
    Records().clear();
    // Only the press is injected here, so LastButton cannot pick up a release. The release follows
    // after the checks.
    h.mouseDown(c.x, c.y);
    Record r = LastButton();
    EXPECT_EQ(r.hwnd, w) << c.x << "," << c.y;
    EXPECT_EQ(r.msg, c.msg) << c.x << "," << c.y;
    if (c.msg == WM_LBUTTONDOWN) {
      // Client presses carry client coordinates: (150, 150) becomes (46, 26). Frame presses, in
      // the other branch, carry the hit code in wParam and screen coordinates in lParam.
      EXPECT_EQ(short(LOWORD(r.lParam)), c.x - 104);
      EXPECT_EQ(short(HIWORD(r.lParam)), c.y - 124);
      EXPECT_EQ(r.wParam, WPARAM(MK_LBUTTON));
    } else {
      EXPECT_EQ(int(r.wParam), c.hit) << c.x << "," << c.y;
      EXPECT_EQ(short(LOWORD(r.lParam)), c.x);
    }
    auto cursor = Of(WM_SETCURSOR);
    ASSERT_FALSE(cursor.empty());
    EXPECT_EQ(short(LOWORD(cursor.back().lParam)), c.hit);
    // The high word holds the client form of the press even when the window gets WM_NCLBUTTONDOWN.
    EXPECT_EQ(HIWORD(cursor.back().lParam), WM_LBUTTONDOWN);
    h.mouseUp(c.x, c.y);
    w16::clock::Advance(1000);  // no double clicks between cases
  }
}

TEST_F(MouseTest, TheCaptureWindowGetsEveryMouseMessageWithoutSetCursor) {
  HWND a = Frame(0, 0, 200, 200, "a");
  HWND b = Frame(300, 300, 200, 200, "b");
  h.runUntilIdle();
  SetCapture(a);
  Records().clear();
  // (400, 400) lies inside b, so only the capture can bring these messages to a.
  h.mouseMove(400, 400);
  h.click(400, 400);
  EXPECT_TRUE(Of(WM_SETCURSOR).empty());
  EXPECT_TRUE(Messages({}, b).empty());
  auto moves = Of(WM_MOUSEMOVE);
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(moves[0].hwnd, a);
  EXPECT_EQ(short(LOWORD(moves[0].lParam)), 400 - 4) << "client coordinates of the capture";
  EXPECT_EQ(Of(WM_LBUTTONUP).size(), 1u);
}

TEST_F(MouseTest, TransparentWindowsPassTheMouseToWhatLiesBelow) {
  HWND p = Frame(0, 0, 400, 300);
  HWND below = Child(p, 1, 10, 10, 100, 100);
  HWND glass = Child(p, 2, 10, 10, 100, 100);  // on top of `below`
  h.runUntilIdle();
  // The override sees messages for other windows too. Returning nullopt leaves those to their
  // normal handling, so only the hit test of glass changes.
  CurrentOverride() = [glass](HWND hw, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (hw == glass && m == WM_NCHITTEST) return HTTRANSPARENT;
    return std::nullopt;
  };
  Records().clear();
  h.click(50, 60);
  // LastButton sees the release here, so this holds for the end of the click as well as its start.
  EXPECT_EQ(LastButton().hwnd, below);
  EXPECT_TRUE(Messages({WM_LBUTTONDOWN}, glass).empty());
  // Nothing beneath inside the parent: the parent gets it.
  DestroyWindow(below);
  Records().clear();
  h.click(50, 60);
  EXPECT_EQ(LastButton().hwnd, p);
}

TEST_F(MouseTest, DisabledWindowsGetHtErrorAndNoButtonsAndThePressBeeps) {
  HWND owner = Frame(0, 0, 400, 300, "owner");
  HWND dialog = Frame(500, 0, 200, 100, "dialog", owner);
  HWND disabledChild = Child(dialog, 1, 10, 10, 50, 50, WS_CHILD | WS_VISIBLE | WS_DISABLED);
  EnableWindow(owner, FALSE);
  h.runUntilIdle();
  Records().clear();
  // h.beeps() is a running total, so each click is measured against a reading taken just before
  // it.
  unsigned before = h.beeps();
  h.click(100, 100);
  EXPECT_TRUE(Messages({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEACTIVATE}, owner).empty());
  auto cursor = Of(WM_SETCURSOR);
  ASSERT_FALSE(cursor.empty());
  EXPECT_EQ(cursor[0].hwnd, owner);
  // HTERROR is negative. Without the cast to short, the unsigned low word would never equal it.
  EXPECT_EQ(short(LOWORD(cursor[0].lParam)), HTERROR);
  EXPECT_EQ(h.beeps(), before + 1) << "one beep for the press, none for the release";
  EXPECT_EQ(GetActiveWindow(), dialog);
  // A child of the disabled window: the same, and still one beep.
  HWND inside = Child(owner, 3, 100, 100, 100, 100);
  h.runUntilIdle();
  Records().clear();
  before = h.beeps();
  h.click(150, 150);
  EXPECT_TRUE(Messages({WM_LBUTTONDOWN, WM_LBUTTONUP}).empty());
  ASSERT_FALSE(Of(WM_SETCURSOR).empty());
  EXPECT_EQ(Of(WM_SETCURSOR)[0].hwnd, inside);
  EXPECT_EQ(h.beeps(), before + 1);
  // A disabled child is passed over: its parent gets the press.
  Records().clear();
  // Skips the frame of 4 and the frame plus caption of 24 to reach client point (20, 20) of the
  // dialog, which lies inside the disabled child at 10 to 59.
  h.click(500 + 4 + 20, 24 + 20);
  EXPECT_EQ(LastButton().hwnd, dialog);
  EXPECT_TRUE(Messages({}, disabledChild).empty());
}

TEST_F(MouseTest, DoubleClicksNeedTheClassStyleTimeAndPlace) {
  HWND plain = Frame(0, 0, 300, 300, "plain");
  HWND dbl = Frame(400, 0, 300, 300, "dbl", HWND(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, "RecDbl");
  h.runUntilIdle();
  EscapeMenus();  // presses on the caption start a move
  // `gap` is the time in milliseconds between two clicks and `dx` the sideways shift of the
  // second. A gap of 500 still pairs and 501 does not; a shift of 2 still pairs and 3 does not.
  // The window `plain` gets no client double click, yet its caption does, because frame double
  // clicks do not depend on the class style.
  struct Case {
    int x, y;
    DWORD gap;
    int dx;
    UINT second;
  } cases[] = {
      {500, 100, 100, 0, WM_LBUTTONDBLCLK}, {500, 100, 500, 2, WM_LBUTTONDBLCLK},
      {500, 100, 501, 0, WM_LBUTTONDOWN},   {500, 100, 100, 3, WM_LBUTTONDOWN},
      {100, 100, 100, 0, WM_LBUTTONDOWN},   {100, 10, 100, 0, WM_NCLBUTTONDBLCLK},
  };
  for (const Case& c : cases) {
    // Longer than the double-click time, so the first click of a case cannot pair with the last
    // click of the case before.
    w16::clock::Advance(2000);
    h.click(c.x, c.y);
    w16::clock::Advance(c.gap);
    // Drops the first click, so that FirstPress reports the second.
    Records().clear();
    h.click(c.x + c.dx, c.y);
    EXPECT_EQ(FirstPress(), c.second) << c.x << " gap " << c.gap << " dx " << c.dx;
  }
  // A third quick press starts over.
  w16::clock::Advance(2000);
  h.click(500, 100);
  h.click(500, 100);
  Records().clear();
  h.click(500, 100);
  EXPECT_EQ(Of(WM_LBUTTONDOWN).size(), 1u);
  (void)plain;
  (void)dbl;
}

TEST_F(MouseTest, MouseActivateAsksTheWindowAndItsParentAndCanEatThePress) {
  HWND a = Frame(0, 0, 300, 300, "a");
  HWND ca = Child(a, 1, 10, 10, 100, 100);
  HWND b = Frame(400, 0, 300, 300, "b");
  h.runUntilIdle();
  // The click below must land in an inactive window, or no WM_MOUSEACTIVATE would be sent.
  ASSERT_EQ(GetActiveWindow(), b);
  Records().clear();
  h.click(50, 60);  // inside ca
  auto ma = Of(WM_MOUSEACTIVATE);
  ASSERT_EQ(ma.size(), 2u);
  EXPECT_EQ(ma[0].hwnd, ca);
  EXPECT_EQ(ma[1].hwnd, a) << "DefWindowProc asks the parent";
  // wParam names the top-level window being activated, even in the message sent to the child.
  EXPECT_EQ(ma[0].wParam, WPARAM(WORD(a)));
  EXPECT_EQ(short(LOWORD(ma[0].lParam)), HTCLIENT);
  EXPECT_EQ(HIWORD(ma[0].lParam), WM_LBUTTONDOWN);
  EXPECT_EQ(GetActiveWindow(), a);
  auto act = Of(WM_ACTIVATE);
  ASSERT_FALSE(act.empty());
  EXPECT_EQ(act.back().wParam, WPARAM(WA_CLICKACTIVE));
  EXPECT_EQ(Of(WM_LBUTTONDOWN).size(), 1u);
  // The top-level window answering MA_ACTIVATEANDEAT: activated, press eaten.
  CurrentOverride() = [b](HWND hw, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (hw == b && m == WM_MOUSEACTIVATE) return MA_ACTIVATEANDEAT;
    return std::nullopt;
  };
  Records().clear();
  h.click(500, 100);
  EXPECT_EQ(GetActiveWindow(), b);
  EXPECT_TRUE(Of(WM_LBUTTONDOWN).empty());
  // Only the press is eaten; the release still arrives.
  EXPECT_EQ(Of(WM_LBUTTONUP).size(), 1u);
  // MA_NOACTIVATE: the press arrives, activation stays.
  CurrentOverride() = [a](HWND hw, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (hw == a && m == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
    return std::nullopt;
  };
  Records().clear();
  // This point is in the client of a but outside ca, which ends at (113, 133) on the screen, so a
  // answers for itself.
  h.click(200, 200);
  EXPECT_EQ(GetActiveWindow(), b);
  EXPECT_EQ(Of(WM_LBUTTONDOWN).size(), 1u);
  // Within the active window's own client, no WM_MOUSEACTIVATE.
  Records().clear();
  // b is still active because a declined activation, and the override answers only for a, so
  // nothing but the active state can keep the message away.
  h.click(500, 100);
  EXPECT_TRUE(Of(WM_MOUSEACTIVATE).empty());
}

TEST_F(MouseTest, KeyStateFollowsRetrievalAsyncStateFollowsInjection) {
  HWND w = Frame(0, 0, 300, 300);
  h.runUntilIdle();
  auto& in = w16::user::System().input;
  // Goes straight to the input system, because the harness's own press would also run the queue
  // and hide the moment between injection and retrieval.
  in.MouseButton(w16::user::MouseButton::Left, true, 50, 50);
  EXPECT_LT(GetAsyncKeyState(VK_LBUTTON), 0);
  EXPECT_GE(GetKeyState(VK_LBUTTON), 0) << "not retrieved yet";
  h.runUntilIdle();
  EXPECT_LT(GetKeyState(VK_LBUTTON), 0);
  h.mouseUp(50, 50);
  // h.mouseUp has already run the queue, so the retrieved state is up to date without another
  // runUntilIdle.
  EXPECT_GE(GetKeyState(VK_LBUTTON), 0);
  POINT p;
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 50);
  h.mouseMove(5000, -20);  // clamped to the screen
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 1023);
  EXPECT_EQ(p.y, 0);
  (void)w;
}

}  // namespace

namespace {

TEST_F(MouseTest, SetCursorPosQueuesAMoveAndClipCursorHoldsEveryPosition) {
  HWND w = Frame(0, 0, 300, 300);
  h.runUntilIdle();
  Records().clear();
  SetCursorPos(60, 70);
  POINT p;
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 60);
  EXPECT_TRUE(Of(WM_MOUSEMOVE).empty()) << "queued, not sent";
  h.runUntilIdle();
  ASSERT_EQ(Of(WM_MOUSEMOVE).size(), 1u);
  EXPECT_EQ(Of(WM_MOUSEMOVE)[0].hwnd, w);
  RECT clip{100, 100, 200, 150};
  ClipCursor(&clip);
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 100) << "the cursor is moved inside at once";
  EXPECT_EQ(p.y, 100);
  // The right and bottom edges of the clip rectangle are exclusive, so x is held to 100 to 199 and
  // y to 100 to 149: (500, 10) ends at (199, 100).
  h.mouseMove(500, 10);
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 199);
  EXPECT_EQ(p.y, 100);
  RECT got;
  GetClipCursor(&got);
  EXPECT_TRUE(EqualRect(&got, &clip));
  // A null rectangle lifts the limit, and the clip reported afterwards reaches the full screen
  // width of 1024.
  ClipCursor(nullptr);
  h.mouseMove(500, 10);
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 500);
  GetClipCursor(&got);
  EXPECT_EQ(got.right, 1024);
}

TEST_F(MouseTest, ShowCursorCountsFromZeroOrMinusOneWithoutAMouse) {
  EXPECT_EQ(ShowCursor(FALSE), -1);
  EXPECT_EQ(ShowCursor(TRUE), 0);
  EXPECT_EQ(ShowCursor(TRUE), 1);
  // Brings the count back to 0 before the mouse is removed. Without a mouse the count stands one
  // lower, so the next TRUE gives 0 where it gave 1 before.
  ShowCursor(FALSE);
  h.setMousePresent(false);
  EXPECT_EQ(ShowCursor(TRUE), 0);
  EXPECT_EQ(ShowCursor(FALSE), -1);
  unsigned before = h.beeps();
  MessageBeep(0);
  EXPECT_EQ(h.beeps(), before + 1);
}

}  // namespace

namespace {

TEST_F(MouseTest, FrameDoubleClicksMaximiseRestoreAndClose) {
  HWND w = Frame(100, 100, 300, 200);
  h.runUntilIdle();
  EscapeMenus();            // the first press on the caption starts a move
  h.doubleClick(250, 110);  // caption
  EXPECT_TRUE(IsZoomed(w));
  auto sc = Of(WM_SYSCOMMAND);
  ASSERT_FALSE(sc.empty());
  // The low bits of the command carry the hit code of the part that was clicked.
  EXPECT_EQ(sc.back().wParam, WPARAM(SC_MAXIMIZE | HTCAPTION));
  w16::clock::Advance(1000);
  h.doubleClick(500, 10);  // the maximised caption
  EXPECT_FALSE(IsZoomed(w));
  w16::clock::Advance(1000);
  Records().clear();
  // The system-menu box: the first press opens its menu, the second closes
  // it and the window.
  auto& in = w16::user::System().input;
  in.MouseMove(110, 110);
  // All four button events are queued before anything runs, so the menu loop that the first press
  // starts finds the release and the second press already waiting.
  for (bool down : {true, false, true, false}) in.MouseButton(w16::user::MouseButton::Left, down, 110, 110);
  h.runUntilIdle();
  sc = Of(WM_SYSCOMMAND);
  ASSERT_FALSE(sc.empty());
  EXPECT_EQ(sc[0].wParam, WPARAM(SC_MOUSEMENU | HTSYSMENU));
  EXPECT_EQ(sc.back().wParam, WPARAM(0xF063));
  EXPECT_FALSE(IsWindow(w));
}

}  // namespace
