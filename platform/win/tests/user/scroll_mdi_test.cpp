// The MDI client's bars: shown while children reach outside the client,
// scrolling moves the children, a maximised child shows none.
#include "user_fixture.h"

namespace {

using namespace usertest;

// Checks how an MDI client shows, ranges and moves its scroll bars as its children change place.
// The fixture builds a frame, a client that fills it and then children through WM_MDICREATE. The
// client's handle is kept in this static because FrameProc is a plain function that cannot see the
// fixture but must hand the handle to DefFrameProc. Tests move children or send scroll messages,
// let the harness run until idle, and then read styles, ranges and child positions.
HWND& TheClient() {
  static HWND client;
  return client;
}

// While the frame itself is being created the stored handle is still null, so its first messages
// reach DefFrameProc without a client.
LRESULT FrameProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  return DefFrameProc(h, TheClient(), m, w, l);
}
LRESULT KidProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefMDIChildProc(h, m, w, l); }

class ScrollMdiTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    WNDCLASS wc{};
    wc.lpfnWndProc = &FrameProc;
    wc.hInstance = TestInstance();
    wc.lpszClassName = "SbFrame";
    ASSERT_NE(RegisterClass(&wc), 0);
    // The same WNDCLASS is registered twice; only the procedure and the name differ between frame
    // and child.
    wc.lpfnWndProc = &KidProc;
    wc.lpszClassName = "SbKid";
    ASSERT_NE(RegisterClass(&wc), 0);
    // 640 x 480 without a menu: the client area is 632 x 452.
    frame = CreateWindow("SbFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480,
                         HWND(), HMENU(), TestInstance(), nullptr);
    CLIENTCREATESTRUCT ccs{HMENU(), 500};
    client = CreateWindow("MDICLIENT", nullptr,
                          WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, 0, 0,
                          632, 452, frame, HMENU(WORD(1)), TestInstance(), &ccs);
    ASSERT_TRUE(client);
    // Stored before any child exists, so the frame procedure already passes the right client when
    // children are made and activated.
    TheClient() = client;
    h.runUntilIdle();
  }
  // Cleared before the base class tears down, so that later frame messages, or the next test's new
  // frame, do not get this test's handle.
  void TearDown() override {
    TheClient() = HWND();
    UserTest::TearDown();
  }

  // WM_MDICREATE returns the new child's handle in the low word. Running until idle lets the
  // client bring its bars up to date before the caller looks.
  HWND NewChild(int x, int y, int cx, int cy) {
    MDICREATESTRUCT cs{"SbKid", "kid", TestInstance(), x, y, cx, cy, 0, 0};
    HWND c = HWND(WORD(SendMessage(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&cs))));
    h.runUntilIdle();
    return c;
  }
  // Showing or hiding a bar changes the client's style bits, so they tell its present state and
  // not the one it was created with.
  bool Shows(DWORD bar) const { return (DWORD(GetWindowLong(client, GWL_STYLE)) & bar) != 0; }
  std::pair<int, int> Range(int bar) const {
    int lo = 0, hi = 0;
    GetScrollRange(client, bar, &lo, &hi);
    return {lo, hi};
  }
  // The child's top left corner in client coordinates; it is negative once the child is scrolled
  // out to the left or above.
  POINT Where(HWND child) const {
    RECT r{};
    GetWindowRect(child, &r);
    POINT p{r.left, r.top};
    ScreenToClient(client, &p);
    return p;
  }

  HWND frame, client;
};

TEST_F(ScrollMdiTest, BarsShowOnlyWhileChildrenReachOutside) {
  EXPECT_FALSE(Shows(WS_HSCROLL));
  EXPECT_FALSE(Shows(WS_VSCROLL));
  HWND kid = NewChild(100, 50, 200, 150);
  ASSERT_TRUE(kid);
  EXPECT_FALSE(Shows(WS_HSCROLL) || Shows(WS_VSCROLL));
  MoveWindow(kid, 500, 50, 200, 150, TRUE);
  h.runUntilIdle();
  EXPECT_TRUE(Shows(WS_HSCROLL));
  EXPECT_FALSE(Shows(WS_VSCROLL));
  // The child's right edge is 500 + 200 = 700, which is 68 past the 632 columns of the client.
  EXPECT_EQ(Range(SB_HORZ), std::make_pair(0, 700 - 632));
  EXPECT_EQ(GetScrollPos(client, SB_HORZ), 0);
  RECT rc{};
  GetClientRect(client, &rc);
  EXPECT_EQ(rc.bottom, 452 - 17);
  // Above and to the left: both bars, with ranges below 0.
  MoveWindow(kid, -50, -30, 200, 150, TRUE);
  h.runUntilIdle();
  EXPECT_TRUE(Shows(WS_HSCROLL) && Shows(WS_VSCROLL));
  // The minimum is the child's left edge. The maximum stays 0 because its right edge, 150, is
  // within the view.
  EXPECT_EQ(Range(SB_HORZ), std::make_pair(-50, 0));
  EXPECT_EQ(Range(SB_VERT), std::make_pair(-30, 0));
  // A maximised child fills the client: nothing to scroll.
  ShowWindow(kid, SW_SHOWMAXIMIZED);
  h.runUntilIdle();
  EXPECT_FALSE(Shows(WS_HSCROLL) || Shows(WS_VSCROLL));
  ShowWindow(kid, SW_RESTORE);
  h.runUntilIdle();
  EXPECT_TRUE(Shows(WS_HSCROLL) && Shows(WS_VSCROLL));
  DestroyWindow(kid);
  h.runUntilIdle();
  EXPECT_FALSE(Shows(WS_HSCROLL) || Shows(WS_VSCROLL));
}

TEST_F(ScrollMdiTest, ScrollingMovesTheChildren) {
  HWND kid = NewChild(500, 50, 200, 150);
  HWND other = NewChild(10, 60, 100, 100);
  ASSERT_TRUE(Shows(WS_HSCROLL));
  SendMessage(client, WM_HSCROLL, SB_LINERIGHT, 0);
  h.runUntilIdle();
  EXPECT_EQ(Where(kid).x, 500 - 17);
  EXPECT_EQ(Where(other).x, 10 - 17);
  // After one 17-pixel line the children span -7..683, so the view can go 7 back and 683 - 632 =
  // 51 on. The range is measured from the present view, which is why the position is 0 again.
  EXPECT_EQ(Range(SB_HORZ), std::make_pair(-7, 700 - 17 - 632));
  EXPECT_EQ(GetScrollPos(client, SB_HORZ), 0);
  SendMessage(client, WM_HSCROLL, SB_THUMBTRACK, 40);  // the view waits for the release
  h.runUntilIdle();
  EXPECT_EQ(Where(kid).x, 500 - 17);
  SendMessage(client, WM_HSCROLL, SB_PAGELEFT, 0);  // no further than the leftmost child
  h.runUntilIdle();
  EXPECT_EQ(Where(other).x, 0);
  // The page left put the children at 0 and 490, with a range of 0..58. Position 20 therefore
  // moves both of them 20 to the left.
  SendMessage(client, WM_HSCROLL, SB_THUMBPOSITION, 20);
  h.runUntilIdle();
  EXPECT_EQ(Where(other).x, -20);
  // Goes to the maximum, 470 + 200 - 632 = 38 further, so the other child ends at -20 - 38 = -58.
  SendMessage(client, WM_HSCROLL, SB_RIGHT, 0);
  h.runUntilIdle();
  EXPECT_EQ(Where(kid).x + 200, 632);
  EXPECT_EQ(Where(other).x, -58);
  EXPECT_EQ(Range(SB_HORZ), std::make_pair(-58, 0));
}

TEST_F(ScrollMdiTest, ClickOnTheClientsArrowScrolls) {
  HWND kid = NewChild(500, 50, 200, 150);
  ASSERT_TRUE(Shows(WS_HSCROLL));
  // The client's horizontal bar is its bottom 17 rows; the right arrow
  // ends at its right edge.
  RECT r{};
  GetWindowRect(client, &r);
  const int x = int(r.right) - 8, y = int(r.bottom) - 8;
  // Released before any time passes on the clock, so the arrow scrolls one line and does not
  // repeat.
  h.whenIdle(nullptr, [&] {
    w16::user::System().input.MouseButton(w16::user::MouseButton::Left, false, x, y);
  });
  h.mouseDown(x, y);
  EXPECT_EQ(Where(kid).x, 500 - 17);
}

}  // namespace
