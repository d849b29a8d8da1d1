/*
 * Tests the message queue: the order in which messages are handed out, filtering, merging of mouse
 * moves, the limits on posting and on nested sending, broadcasts, and what happens when a loop has
 * nothing to wait for. Tests post or inject input, then fetch it with PeekMessage or GetMessage,
 * or let h.runUntilIdle() dispatch it and look at Records(). Time comes from w16::clock, which the
 * tests move forward themselves, so timers fall due without real waiting.
 */
#include "user_fixture.h"

#include "user/user_system.h"

#include <w16/clock.h>
#include <w16/testing/debug_capture.h>

#include <gtest/gtest-spi.h>

using namespace usertest;

namespace {

class QueueTest : public UserTest {};

// Takes out messages until none match and returns their numbers in order. Each is also dispatched,
// because WM_PAINT keeps coming back until its window has been validated.
std::vector<UINT> DrainOrder(HWND filter = HWND(), UINT min = 0, UINT max = 0) {
  std::vector<UINT> order;
  MSG m;
  while (PeekMessage(&m, filter, min, max, PM_REMOVE)) {
    order.push_back(m.message);
    DispatchMessage(&m);
  }
  return order;
}

TEST_F(QueueTest, RetrievalOrderIsPostedInputPaintTimer) {
  // Created hidden, so that ShowWindow decides when painting becomes due. The sources are then
  // raised roughly in reverse, timer first and posted messages last, so the expected order cannot
  // be mere order of arrival.
  HWND w = Frame(0, 0, 300, 200, "f", HWND(), WS_OVERLAPPEDWINDOW);
  SetTimer(w, 1, 10, nullptr);
  w16::clock::Advance(10);
  ShowWindow(w, SW_SHOW);  // needs painting now
  w16::user::System().input.MouseMove(50, 50);
  PostMessage(w, WM_USER, 0, 0);
  PostQuitMessage(3);
  PostMessage(w, WM_USER + 1, 0, 0);
  // WM_QUIT keeps its place between the two posted messages.
  EXPECT_EQ(DrainOrder(),
            (std::vector<UINT>{WM_USER, WM_QUIT, WM_USER + 1, WM_MOUSEMOVE, WM_PAINT, WM_TIMER}));
}

TEST_F(QueueTest, FiltersByWindowAndRangeAndNoRemoveLeavesTheMessage) {
  HWND a = Frame(0, 0, 100, 100);
  HWND b = Frame(0, 0, 100, 100);
  h.runUntilIdle();
  // The wParam values 1, 2 and 3 tell the messages apart below.
  PostMessage(a, WM_USER, 1, 0);
  PostMessage(b, WM_USER + 5, 2, 0);
  PostMessage(a, WM_COMMAND, 3, 0);
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, b, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.wParam, 2u);
  ASSERT_TRUE(PeekMessage(&m, b, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.wParam, 2u) << "PM_NOREMOVE leaves it";
  // The range filter fetches the message posted last ahead of the two older ones.
  ASSERT_TRUE(PeekMessage(&m, HWND(), WM_COMMAND, WM_COMMAND, PM_REMOVE));
  EXPECT_EQ(m.wParam, 3u);
  // Each filter would let something through alone: a still has WM_USER, and b's WM_USER + 5 is in
  // the range. Together they match nothing.
  EXPECT_FALSE(PeekMessage(&m, a, WM_USER + 1, WM_USER + 9, PM_REMOVE));
  ASSERT_TRUE(PeekMessage(&m, HWND(), WM_USER, WM_USER + 9, PM_REMOVE));
  EXPECT_EQ(m.wParam, 1u);
  ASSERT_TRUE(GetMessage(&m, HWND(), 0, 0));
  EXPECT_EQ(m.wParam, 2u);
  EXPECT_FALSE(PeekMessage(&m, HWND(), 0, 0, PM_REMOVE));
  EXPECT_FALSE(PeekMessage(nullptr, HWND(), 0, 0, PM_REMOVE));
}

TEST_F(QueueTest, GetMessageReturnsFalseForQuitWithItsCode) {
  PostQuitMessage(7);
  MSG m;
  EXPECT_FALSE(GetMessage(&m, HWND(), 0, 0));
  EXPECT_EQ(m.message, UINT(WM_QUIT));
  EXPECT_EQ(m.wParam, 7u);
}

TEST_F(QueueTest, ConsecutiveMouseMovesCoalesce) {
  HWND w = Frame(0, 0, 300, 200);
  h.runUntilIdle();
  auto& in = w16::user::System().input;
  in.MouseMove(10, 40);
  in.MouseMove(20, 50);
  in.MouseMove(30, 60);
  // The button press stands between the third and fourth moves and keeps them from merging, so two
  // moves arrive: one for the first three, and one after the press.
  in.MouseButton(w16::user::MouseButton::Left, true, 30, 60);
  in.MouseMove(40, 70);
  Records().clear();
  h.runUntilIdle();
  auto moves = Of(WM_MOUSEMOVE);
  ASSERT_EQ(moves.size(), 2u);
  // The merged move carries the last position, (30,60). The client area starts 4 to the right and
  // 24 down from the window's corner at (0,0), which gives (26,36).
  EXPECT_EQ(short(LOWORD(moves[0].lParam)), 30 - 4);
  EXPECT_EQ(short(HIWORD(moves[0].lParam)), 60 - 24);
  EXPECT_EQ(moves[1].wParam & MK_LBUTTON, WPARAM(MK_LBUTTON));
  EXPECT_EQ(moves[0].hwnd, w);
}

TEST_F(QueueTest, NothingIsLostBelowTheCapAndPostingFailsBeyondIt) {
  HWND w = Frame(0, 0, 100, 100);
  h.runUntilIdle();
  const WPARAM cap = 65536;
  for (WPARAM i = 0; i < cap; ++i) ASSERT_TRUE(PostMessage(w, WM_USER, i, 0)) << i;
  {
    w16::testing::DebugCapture capture;
    // The queue holds exactly cap messages, so this post is the first that must fail, and it
    // leaves a line in the debug output.
    EXPECT_FALSE(PostMessage(w, WM_USER, cap, 0));
    EXPECT_NE(capture.text().find("PostMessage"), std::string::npos);
  }
  MSG m;
  for (WPARAM i = 0; i < cap; ++i) {
    ASSERT_TRUE(PeekMessage(&m, HWND(), 0, 0, PM_REMOVE));
    // Each message carries its number, so one lost, doubled or out of order shows up at once.
    ASSERT_EQ(m.wParam, i);
  }
  EXPECT_FALSE(PeekMessage(&m, HWND(), WM_USER, WM_USER, PM_REMOVE));
}

// Each level adds one to the result of the level below, and a refused send returns 0, so the final
// result is the number of calls that ran.
LRESULT Recurse(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_USER) return 1 + SendMessage(hwnd, WM_USER, wParam + 1, lParam);
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

TEST_F(QueueTest, SendMessageIsDirectAndTheDepthGuardStopsRunawayRecursion) {
  HWND w = Frame(0, 0, 100, 100);
  SetWindowLong(w, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&Recurse));
  w16::testing::DebugCapture capture;
  // 1,000 nested calls run, the next one is refused with 0.
  EXPECT_EQ(SendMessage(w, WM_USER, 0, 0), 1000);
  auto lines = capture.lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("nested more than 1000"), std::string::npos);
  // After unwinding, sending works again at full depth.
  EXPECT_EQ(SendMessage(w, WM_USER, 0, 0), 1000);
  EXPECT_EQ(SendMessage(HWND(), WM_USER, 0, 0), 0);
}

TEST_F(QueueTest, BroadcastReachesEveryTopLevelWindow) {
  HWND a = Frame(0, 0, 100, 100);
  HWND b = Frame(0, 0, 100, 100);
  // A child must not get the broadcast, which is why two deliveries are expected and not three.
  HWND c = Child(a, 1, 0, 0, 10, 10);
  Records().clear();
  SendMessage(HWND_BROADCAST, WM_USER + 3, 0, 0);
  auto got = Of(WM_USER + 3);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_TRUE(PostMessage(HWND_BROADCAST, WM_USER + 4, 0, 0));
  // Posted messages wait in the queue, so clearing here loses none of them.
  Records().clear();
  h.runUntilIdle();
  got = Of(WM_USER + 4);
  ASSERT_EQ(got.size(), 2u);
  for (auto& r : got) EXPECT_TRUE(r.hwnd == a || r.hwnd == b);
  (void)c;
}

TEST_F(QueueTest, RegisteredMessagesAreTheNamesGlobalAtoms) {
  // Named atoms start at 0xC000, and their names compare without regard to case, so both spellings
  // give the same number.
  UINT m = RegisterWindowMessage("commdlg_help");
  EXPECT_GE(m, 0xC000u);
  EXPECT_EQ(RegisterWindowMessage("COMMDLG_HELP"), m);
  EXPECT_EQ(GlobalFindAtom("commdlg_help"), m);
  EXPECT_EQ(RegisterWindowMessage(""), 0u);
  EXPECT_EQ(RegisterWindowMessage(nullptr), 0u);
}

TEST_F(QueueTest, MessageTimeAndPositionAreThoseOfTheLastRetrieved) {
  HWND w = Frame(0, 0, 300, 200);
  h.runUntilIdle();
  w16::clock::Advance(1234);
  h.mouseMove(40, 60);
  EXPECT_EQ(GetMessageTime(), LONG(h.now()));
  EXPECT_EQ(GetMessagePos(), DWORD(MAKELONG(40, 60)));
  (void)w;
  EXPECT_FALSE(InSendMessage());
}

TEST_F(QueueTest, DestroyedWindowsLoseTheirPostedMessages) {
  HWND a = Frame(0, 0, 100, 100);
  HWND b = Frame(0, 0, 100, 100);
  h.runUntilIdle();
  PostMessage(a, WM_USER, 0, 0);
  PostMessage(b, WM_USER, 1, 0);
  DestroyWindow(a);
  // Filtered to WM_USER, so paints and other messages do not count; the single one left is b's.
  EXPECT_EQ(DrainOrder(HWND(), WM_USER, WM_USER), (std::vector<UINT>{WM_USER}));
}

TEST_F(QueueTest, IdleStepsRunWhenALoopWaits) {
  // The queue is empty, so GetMessage has to wait, and that runs this step, which posts the very
  // message it returns. The step is then used up, so WaitMessage reports a test failure, which the
  // macro expects and absorbs.
  h.whenIdle(nullptr, [] { PostMessage(HWND(), WM_USER, 9, 0); });
  MSG m;
  ASSERT_TRUE(GetMessage(&m, HWND(), 0, 0));
  EXPECT_EQ(m.wParam, 9u);
  EXPECT_NONFATAL_FAILURE(WaitMessage(), "waits with no step left");
}

}  // namespace
