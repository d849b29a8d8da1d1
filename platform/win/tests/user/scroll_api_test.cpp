// Ranges, positions, showing and enabling of window bars and scroll-bar
// controls, and the room window bars take in the frame.
#include "user_fixture.h"

#include <climits>

namespace {

using namespace usertest;

class ScrollApiTest : public UserTest {
 protected:
  static RECT Client(HWND w) {
    RECT r{};
    GetClientRect(w, &r);
    return r;
  }
  static bool HasStyle(HWND w, DWORD bits) {
    return (DWORD(GetWindowLong(w, GWL_STYLE)) & bits) == bits;
  }
  static std::pair<int, int> Range(HWND w, int bar) {
    int lo = -1, hi = -1;
    GetScrollRange(w, bar, &lo, &hi);
    return {lo, hi};
  }
};

TEST_F(ScrollApiTest, WindowBarsStartAtZeroToHundredAndControlsAtZeroToZero) {
  HWND w = Frame(10, 10, 300, 200, "f", HWND(), WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_VSCROLL);
  HWND sb = CreateWindow("SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 0, 0, 17, 100, w,
                         HMENU(WORD(3)), TestInstance(), nullptr);
  ASSERT_TRUE(sb);
  EXPECT_EQ(Range(w, SB_VERT), std::make_pair(0, 100));
  EXPECT_EQ(Range(sb, SB_CTL), std::make_pair(0, 0));
  // Never painted, a hidden window's bars start the same.
  HWND hidden = Frame(10, 10, 300, 200, "h", HWND(), WS_OVERLAPPEDWINDOW | WS_HSCROLL);
  EXPECT_EQ(Range(hidden, SB_HORZ), std::make_pair(0, 100));
  EXPECT_EQ(GetScrollPos(w, SB_VERT), 0);
  // A control's range is its own, not a window bar's.
  EXPECT_EQ(Range(sb, SB_VERT), std::make_pair(0, 0));
  EXPECT_EQ(SetScrollPos(sb, SB_CTL, 5, TRUE), 0);
  EXPECT_EQ(GetScrollPos(sb, SB_CTL), 0);  // clamped to the empty range
}

TEST_F(ScrollApiTest, RangeAndPositionRules) {
  HWND w = Frame(10, 10, 300, 200, "f", HWND(), WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_VSCROLL);
  struct Case {
    int min, max, pos;          // what is set, the position after the range
    int wantMin, wantMax, got;  // what is read back
  } cases[] = {
      {0, 50, 70, 0, 50, 50},              // the position is clamped into the range
      {-20, 20, -30, -20, 20, -20},        // negative ranges
      {-32768, -1, -5, -32768, -1, -5},    // 32,767 wide: accepted
      {0, 32767, 32767, 0, 32767, 32767},  // the widest range from 0
      {0, 32768, 9, 0, 32767, 9},          // wider than 32,767: refused, the old one kept
      {-1, 32767, 9, 0, 32767, 9},         // refused
      {0, 70000, 9, 0, 32767, 9},          // not a 16-bit value: refused
      {10, 5, 7, 10, 10, 10},              // a maximum below the minimum: an empty range
  };
  for (const Case& c : cases) {
    ShowScrollBar(w, SB_VERT, TRUE);
    SetScrollRange(w, SB_VERT, c.min, c.max, TRUE);
    SetScrollPos(w, SB_VERT, c.pos, TRUE);
    EXPECT_EQ(Range(w, SB_VERT), std::make_pair(c.wantMin, c.wantMax)) << c.min << ".." << c.max;
    EXPECT_EQ(GetScrollPos(w, SB_VERT), c.got) << c.min << ".." << c.max;
  }
  // SetScrollPos returns the position before; a narrower range pulls the
  // position in.
  SetScrollRange(w, SB_VERT, 0, 100, FALSE);
  SetScrollPos(w, SB_VERT, 80, FALSE);
  EXPECT_EQ(SetScrollPos(w, SB_VERT, 30, FALSE), 80);
  SetScrollRange(w, SB_VERT, 0, 20, FALSE);
  EXPECT_EQ(GetScrollPos(w, SB_VERT), 20);
}

TEST_F(ScrollApiTest, StaleHandlesAndBadBarsGiveTheFailureResult) {
  HWND w = Frame(10, 10, 300, 200);
  HWND gone = Frame(10, 10, 300, 200);
  DestroyWindow(gone);
  for (HWND bad : {HWND(), gone}) {
    EXPECT_EQ(SetScrollPos(bad, SB_VERT, 5, TRUE), 0);
    EXPECT_EQ(GetScrollPos(bad, SB_VERT), 0);
    SetScrollRange(bad, SB_HORZ, 0, 10, TRUE);
    int lo = 7, hi = 7;
    GetScrollRange(bad, SB_HORZ, &lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 0);
    ShowScrollBar(bad, SB_BOTH, TRUE);
    EXPECT_FALSE(EnableScrollBar(bad, SB_VERT, ESB_DISABLE_BOTH));
  }
  // SB_CTL names a control: on a plain window it fails; SB_BOTH is no bar
  // for positions.
  EXPECT_EQ(SetScrollPos(w, SB_CTL, 5, TRUE), 0);
  EXPECT_EQ(SetScrollPos(w, SB_BOTH, 5, TRUE), 0);
  EXPECT_EQ(SetScrollPos(w, 17, 5, TRUE), 0);
  GetScrollRange(w, SB_VERT, nullptr, nullptr);  // null pointers are allowed
}

TEST_F(ScrollApiTest, EmptyRangeHidesAWindowBarAndAnyOtherShowsIt) {
  const DWORD both = WS_HSCROLL | WS_VSCROLL;
  HWND w = Frame(10, 10, 300, 200, "f", HWND(), WS_OVERLAPPEDWINDOW | WS_VISIBLE | both);
  // 300 x 200 with a sizing frame and a caption: 292 x 172, less the bars.
  EXPECT_EQ(Client(w).right, 292 - 17);
  EXPECT_EQ(Client(w).bottom, 172 - 17);
  SetScrollRange(w, SB_VERT, 5, 5, TRUE);
  EXPECT_FALSE(HasStyle(w, WS_VSCROLL));
  EXPECT_EQ(Client(w).right, 292);
  EXPECT_EQ(Client(w).bottom, 172 - 17);
  Records().clear();
  SetScrollRange(w, SB_VERT, 0, 10, TRUE);
  EXPECT_TRUE(HasStyle(w, WS_VSCROLL));
  EXPECT_EQ(Client(w).right, 292 - 17);
  // The program hears of the new client size.
  auto sizes = Of(WM_SIZE);
  ASSERT_FALSE(sizes.empty());
  EXPECT_EQ(LOWORD(sizes.back().lParam), 292 - 17);
  ShowScrollBar(w, SB_BOTH, FALSE);
  EXPECT_FALSE(HasStyle(w, WS_VSCROLL) || HasStyle(w, WS_HSCROLL));
  EXPECT_EQ(Client(w).right, 292);
  EXPECT_EQ(Client(w).bottom, 172);
  // Shown again, the bar keeps its range and position.
  SetScrollPos(w, SB_VERT, 4, FALSE);
  ShowScrollBar(w, SB_VERT, TRUE);
  EXPECT_TRUE(HasStyle(w, WS_VSCROLL));
  EXPECT_EQ(Range(w, SB_VERT), std::make_pair(0, 10));
  EXPECT_EQ(GetScrollPos(w, SB_VERT), 4);
}

TEST_F(ScrollApiTest, WindowWithoutBarsGetsOneFromARange) {
  HWND w = Frame(10, 10, 300, 200);
  EXPECT_EQ(Range(w, SB_HORZ), std::make_pair(0, 0));
  EXPECT_EQ(GetScrollPos(w, SB_HORZ), 0);
  SetScrollRange(w, SB_HORZ, 0, 3, TRUE);
  EXPECT_TRUE(HasStyle(w, WS_HSCROLL));
  EXPECT_EQ(Client(w).bottom, 172 - 17);
  EXPECT_EQ(Range(w, SB_HORZ), std::make_pair(0, 3));
  // The other bar, shown without a range, starts like any window bar.
  ShowScrollBar(w, SB_VERT, TRUE);
  EXPECT_EQ(Range(w, SB_VERT), std::make_pair(0, 100));
}

TEST_F(ScrollApiTest, EnableScrollBarReportsOnlyChanges) {
  HWND w = Frame(10, 10, 300, 200, "f", HWND(), WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_VSCROLL);
  EXPECT_TRUE(EnableScrollBar(w, SB_VERT, ESB_DISABLE_LTUP));
  EXPECT_FALSE(EnableScrollBar(w, SB_VERT, ESB_DISABLE_LTUP));
  EXPECT_TRUE(EnableScrollBar(w, SB_BOTH, ESB_DISABLE_BOTH));
  EXPECT_TRUE(EnableScrollBar(w, SB_BOTH, ESB_ENABLE_BOTH));
  EXPECT_FALSE(EnableScrollBar(w, SB_BOTH, ESB_ENABLE_BOTH));
  EXPECT_FALSE(EnableScrollBar(w, SB_CTL, ESB_DISABLE_BOTH));  // no control
}

TEST_F(ScrollApiTest, ShowScrollBarOnAControlShowsAndHidesIt) {
  HWND w = Frame(10, 10, 300, 200);
  HWND sb = CreateWindow("SCROLLBAR", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 17, w, HMENU(WORD(3)),
                         TestInstance(), nullptr);
  ShowScrollBar(sb, SB_CTL, FALSE);
  EXPECT_FALSE(IsWindowVisible(sb));
  ShowScrollBar(sb, SB_CTL, TRUE);
  EXPECT_TRUE(IsWindowVisible(sb));
  // A range on a control never touches its style.
  SetScrollRange(sb, SB_CTL, 0, 0, TRUE);
  EXPECT_TRUE(IsWindowVisible(sb));
}

TEST_F(ScrollApiTest, HitTestsFindTheBarsAndTheSizeSquare) {
  HWND w = Frame(100, 100, 300, 200, "f", HWND(),
                 WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL);
  // Client area: 104..379 across, 124..279 down.
  struct Case {
    int x, y;
    LRESULT hit;
  } cases[] = {
      {200, 200, HTCLIENT},  {378, 278, HTCLIENT},  {379, 200, HTVSCROLL},
      {395, 124, HTVSCROLL}, {200, 279, HTHSCROLL}, {104, 295, HTHSCROLL},
      {379, 279, HTSIZE},    {395, 295, HTSIZE},    {397, 200, HTRIGHT},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SendMessage(w, WM_NCHITTEST, 0, MAKELPARAM(c.x, c.y)), c.hit) << c.x << "," << c.y;
}

}  // namespace
