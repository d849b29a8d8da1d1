// Tracking a window bar with the mouse: arrows and page areas repeat on the
// clock, the thumb reports where it is dragged, every action ends with
// SB_ENDSCROLL, and WM_CANCELMODE ends the loop.
#include "user_fixture.h"

#include "user/scroll_bar.h"

#include <w16/clock.h>

namespace {

using namespace usertest;
using w16::user::MouseButton;

struct Scroll {
  UINT msg;
  WORD code;
  short pos;
  DWORD time;
  bool operator==(const Scroll&) const = default;
};

class ScrollTrackTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    // At 100,100, 300 x 200: the vertical bar is drawn at 379..396 across
    // and 123..278 down; its up arrow ends on row 140, its down arrow
    // starts on row 261; the thumb box is 18 rows and travels 104.
    w = Frame(100, 100, 300, 200, "f", HWND(),
              WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL);
    h.runUntilIdle();
    Records().clear();
  }

  static std::vector<Scroll> Scrolls() {
    std::vector<Scroll> out;
    for (auto& r : Records())
      if (r.msg == WM_VSCROLL || r.msg == WM_HSCROLL) {
        EXPECT_EQ(HIWORD(r.lParam), 0) << "a window bar names no control";
        out.push_back(Scroll{r.msg, WORD(r.wParam), short(LOWORD(r.lParam)), 0});
      }
    return out;
  }
  static std::vector<WORD> Codes() {
    std::vector<WORD> out;
    for (auto& s : Scrolls()) out.push_back(s.code);
    return out;
  }
  static w16::user::Input& In() { return w16::user::System().input; }
  void Release(int x, int y) {
    h.whenIdle(nullptr, [x, y] { In().MouseButton(MouseButton::Left, false, x, y); });
  }

  HWND w;
  static constexpr int kX = 388;
};

TEST_F(ScrollTrackTest, ArrowRepeatsAfter400MsThenEvery50) {
  std::vector<DWORD> times;
  CurrentOverride() = [&](HWND, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_VSCROLL && wp == SB_LINEDOWN) times.push_back(w16::clock::Now());
    return std::nullopt;
  };
  const DWORD t0 = h.now();
  h.whenIdle(nullptr, [&] { h.advance(399); });
  h.whenIdle(nullptr, [&] {
    EXPECT_EQ(times.size(), 1u);
    h.advance(201);
  });
  Release(kX, 270);
  h.mouseDown(kX, 270);
  EXPECT_EQ(times, (std::vector<DWORD>{t0, t0 + 400, t0 + 450, t0 + 500, t0 + 550, t0 + 600}));
  auto codes = Codes();
  ASSERT_FALSE(codes.empty());
  EXPECT_EQ(codes.back(), SB_ENDSCROLL);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), SB_ENDSCROLL), 1);
  EXPECT_EQ(GetCapture(), HWND());
  // No repeat is left running after the release.
  times.clear();
  h.advance(500);
  EXPECT_TRUE(times.empty());
}

TEST_F(ScrollTrackTest, ArrowStopsRepeatingWhileThePointerIsOffIt) {
  h.whenIdle(nullptr, [&] { In().MouseMove(kX, 200); });  // off the arrow, onto the track
  h.whenIdle(nullptr, [&] { h.advance(1000); });
  h.whenIdle(nullptr, [&] { In().MouseMove(kX, 130); });  // back on
  h.whenIdle(nullptr, [&] { h.advance(50); });
  Release(kX, 130);
  h.mouseDown(kX, 130);
  EXPECT_EQ(Codes(), (std::vector<WORD>{SB_LINEUP, SB_LINEUP, SB_ENDSCROLL}));
}

TEST_F(ScrollTrackTest, PageRepeatStopsWhenTheThumbReachesThePointer) {
  // The program moves the bar by 25 a page; at 50 the thumb (rows 192..209)
  // lies under the pointer.
  CurrentOverride() = [&](HWND hw, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_VSCROLL && wp == SB_PAGEDOWN)
      SetScrollPos(hw, SB_VERT, GetScrollPos(hw, SB_VERT) + 25, TRUE);
    return std::nullopt;
  };
  h.whenIdle(nullptr, [&] { h.advance(2000); });
  Release(kX, 200);
  h.mouseDown(kX, 200);
  EXPECT_EQ(Codes(), (std::vector<WORD>{SB_PAGEDOWN, SB_PAGEDOWN, SB_ENDSCROLL}));
  EXPECT_EQ(GetScrollPos(w, SB_VERT), 50);
}

TEST_F(ScrollTrackTest, ThumbDragReportsTrackPerMoveAndPositionAtRelease) {
  h.whenIdle(nullptr, [&] { In().MouseMove(kX, 197); });  // the thumb's top 52 rows on
  h.whenIdle(nullptr, [&] { In().MouseMove(kX, 600); });  // beyond the end
  h.whenIdle(nullptr, [&] { In().MouseMove(kX, 140); });  // back past the start
  h.whenIdle(nullptr, [&] { In().MouseMove(kX, 197); });
  h.whenIdle(nullptr, [&] { h.advance(1000); });  // a held thumb does not repeat
  Release(kX, 197);
  h.mouseDown(kX, 145);
  auto s = Scrolls();
  ASSERT_EQ(s.size(), 6u);
  EXPECT_EQ(s[0], (Scroll{WM_VSCROLL, SB_THUMBTRACK, 50, 0}));
  EXPECT_EQ(s[1], (Scroll{WM_VSCROLL, SB_THUMBTRACK, 100, 0}));
  EXPECT_EQ(s[2], (Scroll{WM_VSCROLL, SB_THUMBTRACK, 0, 0}));
  EXPECT_EQ(s[3], (Scroll{WM_VSCROLL, SB_THUMBTRACK, 50, 0}));
  EXPECT_EQ(s[4], (Scroll{WM_VSCROLL, SB_THUMBPOSITION, 50, 0}));
  EXPECT_EQ(s[5].code, SB_ENDSCROLL);
  // The bar itself moves only when the program sets it.
  EXPECT_EQ(GetScrollPos(w, SB_VERT), 0);
}

TEST_F(ScrollTrackTest, HorizontalBarSendsHScroll) {
  // The horizontal bar runs 103..379 across at rows 279..296; its left
  // arrow ends on column 120.
  Release(110, 288);
  h.mouseDown(110, 288);
  auto s = Scrolls();
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].msg, UINT(WM_HSCROLL));
  EXPECT_EQ(s[0].code, SB_LINELEFT);
  EXPECT_EQ(s[1].code, SB_ENDSCROLL);
}

TEST_F(ScrollTrackTest, PressGoesThroughSysCommandAndTheMessageFilter) {
  HHOOK hook = SetWindowsHookEx(
      WH_MSGFILTER,
      [](int code, WPARAM wp, LPARAM lp) -> LRESULT {
        if (code == MSGF_SCROLLBAR) Records().push_back(Record{HWND(), 0xFFFF, 0, 0});
        return CallNextHookEx(HHOOK(), code, wp, lp);
      },
      HINSTANCE(), 0);
  Release(kX, 130);
  h.mouseDown(kX, 130);
  UnhookWindowsHookEx(hook);
  auto sys = Of(WM_SYSCOMMAND);
  ASSERT_EQ(sys.size(), 1u);
  EXPECT_EQ(sys[0].wParam & 0xFFF0, WPARAM(SC_VSCROLL));
  EXPECT_FALSE(Of(0xFFFF).empty());
}

TEST_F(ScrollTrackTest, CancelModeEndsTheLoop) {
  for (bool disable : {false, true}) {
    Records().clear();
    h.whenIdle(nullptr, [&] {
      if (disable)
        EnableWindow(w, FALSE);
      else
        SendMessage(w, WM_CANCELMODE, 0, 0);
    });
    h.mouseDown(kX, 130);
    EXPECT_FALSE(w16::user::scroll::IsTracking());
    EXPECT_EQ(Codes(), (std::vector<WORD>{SB_LINEUP, SB_ENDSCROLL})) << disable;
    EXPECT_EQ(GetCapture(), HWND());
    h.mouseUp(kX, 130);
    EnableWindow(w, TRUE);
  }
}

TEST_F(ScrollTrackTest, WindowDestroyedDuringTrackingEndsTheLoop) {
  h.whenIdle(nullptr, [&] { DestroyWindow(w); });
  h.mouseDown(kX, 270);
  EXPECT_FALSE(IsWindow(w));
  EXPECT_FALSE(w16::user::scroll::IsTracking());
  EXPECT_EQ(GetCapture(), HWND());
  h.advance(1000);  // no repeat left for a window that is gone
}

TEST_F(ScrollTrackTest, DisabledArrowsTakeNoPress) {
  EnableScrollBar(w, SB_VERT, ESB_DISABLE_LTUP);
  h.mouseDown(kX, 130);  // no loop: no step is needed
  h.mouseUp(kX, 130);
  EXPECT_TRUE(Codes().empty());
  Release(kX, 270);
  h.mouseDown(kX, 270);
  EXPECT_EQ(Codes(), (std::vector<WORD>{SB_LINEDOWN, SB_ENDSCROLL}));
  Records().clear();
  EnableScrollBar(w, SB_VERT, ESB_DISABLE_BOTH);
  h.click(kX, 200);
  h.click(kX, 270);
  EXPECT_TRUE(Codes().empty());
}

TEST_F(ScrollTrackTest, QuickSecondPressTracksAgain) {
  Release(kX, 130);
  h.mouseDown(kX, 130);
  Release(kX, 130);
  h.mouseDown(kX, 130);  // within the double-click time: WM_NCLBUTTONDBLCLK
  EXPECT_EQ(Codes(), (std::vector<WORD>{SB_LINEUP, SB_ENDSCROLL, SB_LINEUP, SB_ENDSCROLL}));
  EXPECT_EQ(Of(WM_NCLBUTTONDBLCLK).size(), 1u);
}

}  // namespace
