/*
 * Draws through device contexts and then reads single screen pixels to see where the drawing
 * landed. Most tests create windows, run the harness until idle so that the white backgrounds are
 * painted first, fill a DC navy, release it and probe points on both sides of an expected clip
 * edge. Navy marks a pixel the DC could reach; white, black or grey marks one left to another
 * window, the frame or the desktop. The remaining tests cover failing DC requests and which
 * windows count as foreground.
 */
#include "paint_fixture.h"

#include "gdi/screen.h"

using namespace usertest;

namespace {

class WindowDcTest : public PaintTest {
 protected:
  // Fills the DC's (0, 0, 400, 400) navy: what shows is what the DC may draw.
  static void Flood(HDC dc) {
    // Larger than any window flooded here, so the edge of the navy comes from the DC's clipping
    // and not from this rectangle.
    RECT all{0, 0, 400, 400};
    FillRect(dc, &all, HBRUSH(COLOR_HIGHLIGHT + 1));
  }
};

TEST_F(WindowDcTest, ClientDcsStartAtTheClientAreaAndStayInsideWhatIsVisible) {
  HWND framed = Frame(100, 100, 200, 150, "f", HWND(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, "White");
  // Framed spans x 100 to 299 and this popup starts at 250, so the probe at (260, 150) lies in
  // both.
  HWND cover = Popup("White", 250, 100, 100, 100);  // over framed's right part
  h.runUntilIdle();
  HDC dc = GetDC(framed);
  ASSERT_TRUE(dc);
  Flood(dc);
  ReleaseDC(framed, dc);
  RECT c;
  GetClientRect(framed, &c);
  POINT o{0, 0};
  // The probes are taken relative to this converted origin, so they hold whatever the border and
  // caption sizes are.
  ClientToScreen(framed, &o);
  EXPECT_EQ(Px(o.x, o.y), kNavy);
  EXPECT_EQ(Px(o.x - 1, o.y), kBlack) << "the frame is outside the client DC";
  EXPECT_EQ(Px(260, 150), kWhite) << "the window above is not drawn on";
  // The client rectangle's bottom is exclusive: o.y + c.bottom is the first row below it.
  EXPECT_EQ(Px(o.x + 10, o.y + c.bottom), kBlack) << "below the client area: the frame";
  (void)cover;
}

TEST_F(WindowDcTest, WindowDcsCoverTheFrameAndScreenDcsEverything) {
  HWND w = Frame(100, 100, 200, 150, "f", HWND(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, "White");
  h.runUntilIdle();
  HDC dc = GetWindowDC(w);
  ASSERT_TRUE(dc);
  // One pixel at the DC's origin is enough: for a window DC it must land on the frame's corner,
  // screen (100, 100).
  RECT px{0, 0, 1, 1};
  FillRect(dc, &px, HBRUSH(COLOR_HIGHLIGHT + 1));
  ReleaseDC(w, dc);
  EXPECT_EQ(Px(100, 100), kNavy);
  EXPECT_EQ(Px(99, 99), kGrey);
  HDC screen = GetDC(HWND());
  ASSERT_TRUE(screen);
  // Inside w, which spans (100, 100) to (299, 249), so navy here means the window did not clip the
  // screen DC.
  RECT spot{150, 150, 151, 151};
  FillRect(screen, &spot, HBRUSH(COLOR_HIGHLIGHT + 1));
  ReleaseDC(HWND(), screen);
  EXPECT_EQ(Px(150, 150), kNavy) << "the screen DC draws over windows";
}

TEST_F(WindowDcTest, ClipChildrenAndClipSiblingsKeepDrawingOffOtherWindows) {
  struct Case {
    DWORD parentStyle;
    DWORD siblingStyle;
    COLORREF onChild;    // the parent floods its DC
    COLORREF onSibling;  // the lower sibling floods its DC
  } cases[] = {
      {0, 0, kNavy, kNavy},
      {WS_CLIPCHILDREN, WS_CLIPSIBLINGS, kWhite, kWhite},
  };
  for (const Case& c : cases) {
    HWND parent = Popup("White", 0, 0, 300, 300, c.parentStyle);
    HWND low = Child(parent, 1, 10, 10, 100, 100, WS_CHILD | WS_VISIBLE | c.siblingStyle, "White");
    HWND high = Child(parent, 2, 50, 50, 100, 100, WS_CHILD | WS_VISIBLE | c.siblingStyle, "White");
    // Fixes the order, so the overlap from (50, 50) to (109, 109) belongs to high. The probe at
    // (80, 80) lies in it, while (120, 120) is in high alone.
    SetWindowPos(high, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    h.runUntilIdle();
    HDC dc = GetDC(parent);
    Flood(dc);
    ReleaseDC(parent, dc);
    EXPECT_EQ(Px(20, 20), c.onChild) << std::hex << c.parentStyle;
    EXPECT_EQ(Px(200, 200), kNavy) << "the parent's own pixels";
    // Repaints everything white. In the first case the parent's flood has turned both children
    // navy, which would spoil the two probes below.
    InvalidateRect(HWND(), nullptr, TRUE);
    h.runUntilIdle();
    dc = GetDC(low);
    Flood(dc);
    ReleaseDC(low, dc);
    EXPECT_EQ(Px(80, 80), c.onSibling) << std::hex << c.siblingStyle;
    EXPECT_EQ(Px(120, 120), kWhite) << "never outside the window";
    DestroyWindow(parent);
  }
}

TEST_F(WindowDcTest, DcsFollowTheirWindowAndResetTheirAttributes) {
  HWND w = Popup("White", 0, 0, 100, 100);
  h.runUntilIdle();
  HDC dc = GetDC(w);
  SetTextColor(dc, RGB(1, 2, 3));
  MoveWindow(w, 200, 200, 100, 100, TRUE);
  h.runUntilIdle();
  RECT px{0, 0, 1, 1};
  // Uses the DC obtained before the move; its (0, 0) must now be screen (200, 200).
  FillRect(dc, &px, HBRUSH(COLOR_HIGHLIGHT + 1));
  EXPECT_EQ(Px(200, 200), kNavy) << "the DC moved with the window";
  EXPECT_EQ(ReleaseDC(w, dc), 1);
  EXPECT_EQ(ReleaseDC(w, dc), 0) << "released once";
  HDC again = GetDC(w);
  EXPECT_EQ(GetTextColor(again), RGB(0, 0, 0));
  ReleaseDC(w, again);
  // A hidden window's DC draws nothing; so does a destroyed one's.
  HDC hidden = GetDC(w);
  // The pixel at (200, 200) is still navy from the earlier fill, so grey below needs both the
  // desktop repainted and the later fill suppressed.
  ShowWindow(w, SW_HIDE);
  h.runUntilIdle();
  FillRect(hidden, &px, HBRUSH(COLOR_HIGHLIGHT + 1));
  EXPECT_EQ(Px(200, 200), kGrey);
  ReleaseDC(w, hidden);
}

TEST_F(WindowDcTest, GetDcFailsOnlyForStaleWindowsAndWhenTheHarnessSaysSo) {
  HWND w = Popup("White", 0, 0, 100, 100);
  // A nonzero handle that names no window; a null one would give the screen DC instead.
  EXPECT_FALSE(GetDC(HWND(WORD(0x7777))));
  EXPECT_FALSE(GetWindowDC(HWND(WORD(0x7777))));
  std::vector<HDC> many;
  for (int i = 0; i < 12; ++i) many.push_back(GetDC(w));
  for (HDC d : many) EXPECT_TRUE(d) << "no five-DC limit";
  // Released only after all twelve were obtained, so they are held at the same time.
  for (HDC d : many) ReleaseDC(w, d);
  h.failNextGetDC();
  EXPECT_FALSE(GetDC(w));
  HDC dc = GetDC(w);
  EXPECT_TRUE(dc);
  ReleaseDC(w, dc);
  // Armed again because the failure applies to one request, as the successful GetDC above shows.
  // BeginPaint draws on the same failure.
  h.failNextGetDC();
  PAINTSTRUCT ps;
  InvalidateRect(w, nullptr, TRUE);
  EXPECT_FALSE(BeginPaint(w, &ps));
}

TEST_F(WindowDcTest, PaintDcsAreClippedToTheUpdateRegion) {
  HWND w = Popup("White", 0, 0, 200, 200);
  h.runUntilIdle();
  // Installed after the first idle run, when the window is already white. Earlier, the initial
  // full-window paint would flood (45, 45) as well.
  CurrentOverride() = [&](HWND hw, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m != WM_PAINT) return std::nullopt;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hw, &ps);
    Flood(dc);
    EndPaint(hw, &ps);
    return 0;
  };
  RECT part{20, 20, 40, 40};
  InvalidateRect(w, &part, FALSE);
  h.runUntilIdle();
  EXPECT_EQ(Px(25, 25), kNavy);
  EXPECT_EQ(Px(45, 45), kWhite);
}

TEST_F(WindowDcTest, OnlyTheActiveWindowsDcsRealiseInTheForeground) {
  HWND a = Frame(0, 0, 100, 100);
  HWND b = Frame(200, 0, 100, 100);
  HWND kid = Child(b, 1, 0, 0, 10, 10);
  h.runUntilIdle();
  auto& screen = w16::gdi::Screen::Instance();
  SetActiveWindow(b);
  EXPECT_TRUE(screen.isForeground(b));
  // A child counts as foreground through its active top-level window, and loses that when a is
  // activated.
  EXPECT_TRUE(screen.isForeground(kid));
  EXPECT_FALSE(screen.isForeground(a));
  SetActiveWindow(a);
  EXPECT_TRUE(screen.isForeground(a));
  EXPECT_FALSE(screen.isForeground(kid));
}

}  // namespace
