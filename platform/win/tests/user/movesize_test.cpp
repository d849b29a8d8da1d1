// Moving and sizing by the frame: the mouse and keyboard forms of SC_MOVE
// and SC_SIZE, their outline, their limits and how they end.
#include "user_fixture.h"

#include <vector>

namespace {

using usertest::CurrentOverride;
using usertest::Record;
using usertest::Records;
using usertest::UserTest;
using w16::user::MouseButton;

// Raw input from inside a loop: the harness's own injection would run the
// queue in a nested loop.
void Move(int x, int y) { w16::user::System().input.MouseMove(x, y); }
void Release(int x, int y) {
  w16::user::System().input.MouseButton(MouseButton::Left, false, x, y);
}
void Key(WORD vk) {
  w16::user::System().input.Key(vk, true);
  w16::user::System().input.Key(vk, false);
}
bool Tracking() { return w16::user::InMoveSizeLoop(); }

std::vector<int> g_filterCodes;
LRESULT FilterHook(int code, WPARAM wParam, LPARAM lParam) {
  g_filterCodes.push_back(code);
  return DefHookProc(code, wParam, lParam, nullptr);
}

class MoveSizeTest : public UserTest {
 protected:
  RECT RectOf(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    return r;
  }
  // Presses at `from`, drags through `to` and releases there.
  void Drag(POINT from, POINT to) {
    h.whenIdle(Tracking, [=] { Move(to.x, to.y); });
    h.whenIdle(Tracking, [=] { Release(to.x, to.y); });
    h.mouseDown(from.x, from.y);
    h.mouseUp(to.x, to.y);
  }
  size_t PosChanges(HWND w) {
    size_t n = 0;
    for (const Record& r : Records()) n += r.hwnd == w && r.msg == WM_WINDOWPOSCHANGED;
    return n;
  }
};

TEST_F(MoveSizeTest, CaptionDragMovesTheWindowOnceThroughTheMoveFilter) {
  HWND w = Frame(100, 100, 300, 200);
  h.runUntilIdle();
  g_filterCodes.clear();
  SetWindowsHook(WH_MSGFILTER, &FilterHook);
  Records().clear();
  Drag({200, 110}, {260, 140});
  UnhookWindowsHook(WH_MSGFILTER, &FilterHook);
  RECT r = RectOf(w);
  EXPECT_EQ(r.left, 160);
  EXPECT_EQ(r.top, 130);
  EXPECT_EQ(r.right - r.left, 300);
  EXPECT_EQ(PosChanges(w), 1u);
  ASSERT_FALSE(g_filterCodes.empty());
  for (int c : g_filterCodes) EXPECT_EQ(c, MSGF_MOVE);
  EXPECT_EQ(GetCapture(), HWND());
}

TEST_F(MoveSizeTest, BordersSizeTheirEdgesWithinTheMinimumTrackingSize) {
  // 300 x 200 at (100, 100); the drags go 30 right and 20 down, or far in.
  struct Case {
    POINT from, to;
    RECT want;
  } cases[] = {
      {{101, 200}, {131, 220}, {130, 100, 400, 300}},  // left
      {{398, 200}, {428, 220}, {100, 100, 430, 300}},  // right
      {{250, 101}, {280, 121}, {100, 120, 400, 300}},  // top
      {{250, 298}, {280, 318}, {100, 100, 400, 320}},  // bottom
      {{101, 101}, {131, 121}, {130, 120, 400, 300}},  // top left
      {{398, 298}, {428, 318}, {100, 100, 430, 320}},  // bottom right
      {{398, 101}, {428, 121}, {100, 120, 430, 300}},  // top right
      {{101, 298}, {131, 318}, {130, 100, 400, 320}},  // bottom left
      {{398, 298}, {0, 0}, {100, 100, 200, 128}},      // down to 100 x 28
      {{101, 101}, {600, 600}, {300, 272, 400, 300}},  // the same from the other corner
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from.x << "," << c.from.y);
    HWND w = Frame(100, 100, 300, 200);
    h.runUntilIdle();
    g_filterCodes.clear();
    SetWindowsHook(WH_MSGFILTER, &FilterHook);
    Drag(c.from, c.to);
    UnhookWindowsHook(WH_MSGFILTER, &FilterHook);
    RECT r = RectOf(w);
    EXPECT_EQ(r.left, c.want.left);
    EXPECT_EQ(r.top, c.want.top);
    EXPECT_EQ(r.right, c.want.right);
    EXPECT_EQ(r.bottom, c.want.bottom);
    ASSERT_FALSE(g_filterCodes.empty());
    EXPECT_EQ(g_filterCodes.front(), MSGF_SIZE);
    DestroyWindow(w);
  }
}

TEST_F(MoveSizeTest, TheSizeBoxSizesASizingFrameOnly) {
  // Both bars: the box is the 17 x 17 square above the bottom-right border.
  HWND w = Frame(100, 100, 300, 200, "bars", HWND(),
                 WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL);
  HWND fixed = Frame(500, 100, 300, 200, "fixed", HWND(),
                     WS_OVERLAPPED | WS_CAPTION | WS_BORDER | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL);
  h.runUntilIdle();
  h.mouseMove(390, 290);
  h.runUntilIdle();
  EXPECT_EQ(GetCursor(), LoadCursor(HINSTANCE(), IDC_SIZENWSE));
  Drag({390, 290}, {410, 300});
  EXPECT_EQ(RectOf(w).right, 420);
  EXPECT_EQ(RectOf(w).bottom, 310);
  h.mouseMove(792, 292);
  h.runUntilIdle();
  EXPECT_EQ(GetCursor(), LoadCursor(HINSTANCE(), IDC_ARROW));
  h.click(792, 292);  // no loop starts: a waiting one would fail the test
  EXPECT_EQ(RectOf(fixed).right, 800);
}

TEST_F(MoveSizeTest, MinMaxInfoBoundsTheDrag) {
  HWND w = Frame(100, 100, 300, 200);
  h.runUntilIdle();
  CurrentOverride() = [](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
    if (m != WM_GETMINMAXINFO) return std::nullopt;
    auto* mmi = reinterpret_cast<MINMAXINFO*>(l);
    EXPECT_EQ(mmi->ptMinTrackSize.x, 100);
    EXPECT_EQ(mmi->ptMinTrackSize.y, 28);
    mmi->ptMinTrackSize = POINT{250, 150};
    mmi->ptMaxTrackSize = POINT{350, 260};
    return 0;
  };
  Drag({398, 298}, {600, 600});
  RECT r = RectOf(w);
  EXPECT_EQ(r.right - r.left, 350);
  EXPECT_EQ(r.bottom - r.top, 260);
  Drag({449, 359}, {0, 0});
  r = RectOf(w);
  EXPECT_EQ(r.right - r.left, 250);
  EXPECT_EQ(r.bottom - r.top, 150);
}

TEST_F(MoveSizeTest, EscapeCancelsAndTheOutlineLeavesNoTrace) {
  HWND w = Frame(100, 100, 300, 200);
  h.runUntilIdle();
  const auto before = h.screenshot();
  std::vector<uint8_t> during;
  Records().clear();
  h.whenIdle(Tracking, [] { Move(300, 300); });
  h.whenIdle(Tracking, [&] {
    during = h.screenshot();
    Key(VK_ESCAPE);
  });
  h.mouseDown(398, 298);
  h.mouseUp(300, 300);
  EXPECT_NE(during, before) << "the outline is drawn while dragging";
  // The outline at its last place: inverted pixels of the desktop.
  EXPECT_NE(w16::testing::Harness::pixel(during, 300, 250),
            w16::testing::Harness::pixel(before, 300, 250));
  EXPECT_EQ(h.screenshot(), before);
  RECT r = RectOf(w);
  EXPECT_EQ(r.right, 400);
  EXPECT_EQ(r.bottom, 300);
  EXPECT_EQ(PosChanges(w), 0u);
}

TEST_F(MoveSizeTest, LosingTheCaptureEndsTheDragUnchanged) {
  HWND w = Frame(100, 100, 300, 200);
  HWND other = Frame(500, 500, 100, 100);
  SetActiveWindow(w);
  h.runUntilIdle();
  h.whenIdle(Tracking, [] { Move(300, 300); });
  h.whenIdle(Tracking, [&] {
    SendMessage(w, WM_CANCELMODE, 0, 0);
    Move(200, 200);  // the loop notices at its next message
  });
  h.mouseDown(200, 110);
  h.mouseUp(300, 300);
  EXPECT_FALSE(Tracking());
  EXPECT_EQ(RectOf(w).left, 100);
  (void)other;
}

TEST_F(MoveSizeTest, KeyboardMoveAndSize) {
  HWND w = Frame(100, 100, 300, 200);
  h.runUntilIdle();
  for (WORD vk : {VK_RIGHT, VK_RIGHT, VK_DOWN, VK_RETURN}) h.whenIdle(Tracking, [vk] { Key(vk); });
  SendMessage(w, WM_SYSCOMMAND, SC_MOVE, 0);
  h.runUntilIdle();
  RECT r = RectOf(w);
  EXPECT_EQ(r.left, 116);
  EXPECT_EQ(r.top, 108);
  EXPECT_EQ(r.right - r.left, 300);

  // Sizing: the first arrow of a direction takes hold of that edge.
  for (WORD vk : {VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_UP, VK_UP, VK_RETURN})
    h.whenIdle(Tracking, [vk] { Key(vk); });
  SendMessage(w, WM_SYSCOMMAND, SC_SIZE, 0);
  h.runUntilIdle();
  r = RectOf(w);
  EXPECT_EQ(r.left, 116);
  EXPECT_EQ(r.right, 416 + 16);
  EXPECT_EQ(r.top, 108 - 8);
  EXPECT_EQ(r.bottom, 308);

  // Taking hold of a second edge after sizing the first keeps both.
  for (WORD vk : {VK_LEFT, VK_LEFT, VK_DOWN, VK_RETURN}) h.whenIdle(Tracking, [vk] { Key(vk); });
  SendMessage(w, WM_SYSCOMMAND, SC_SIZE, 0);
  h.runUntilIdle();
  r = RectOf(w);
  EXPECT_EQ(r.left, 116 - 8);
  EXPECT_EQ(r.bottom, 308);

  // Esc leaves it.
  for (WORD vk : {VK_LEFT, VK_LEFT, VK_ESCAPE}) h.whenIdle(Tracking, [vk] { Key(vk); });
  SendMessage(w, WM_SYSCOMMAND, SC_MOVE, 0);
  h.runUntilIdle();
  EXPECT_EQ(RectOf(w).left, 108);
}

TEST_F(MoveSizeTest, SystemMenuSizeStartsTheKeyboardForm) {
  HWND w = Frame(100, 100, 300, 200);
  h.runUntilIdle();
  h.whenIdle(w16::user::InMenuLoop, [] {
    w16::user::System().input.Key('S', true, 's');
    w16::user::System().input.Key('S', false);
  });
  HCURSOR during{};
  h.whenIdle(Tracking, [] { Key(VK_LEFT); });
  h.whenIdle(Tracking, [&] {
    during = GetCursor();
    Key(VK_LEFT);
  });
  h.whenIdle(Tracking, [] { Key(VK_RETURN); });
  SendMessage(w, WM_SYSCOMMAND, SC_KEYMENU, ' ');
  h.runUntilIdle();
  RECT r = RectOf(w);
  EXPECT_EQ(r.left, 92);
  EXPECT_EQ(r.right, 400);
  EXPECT_EQ(during, LoadCursor(HINSTANCE(), IDC_SIZEWE));
}

TEST_F(MoveSizeTest, MaximisedWindowsAndFixedFramesDoNotTrack) {
  HWND max = Frame(100, 100, 300, 200);
  ShowWindow(max, SW_SHOWMAXIMIZED);
  HWND fixed = Frame(100, 100, 300, 200, "fixed", HWND(),
                     WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE);
  h.runUntilIdle();
  // No loop runs: a waiting one would fail the test.
  SendMessage(max, WM_SYSCOMMAND, SC_MOVE, 0);
  SendMessage(max, WM_SYSCOMMAND, SC_SIZE, 0);
  SendMessage(fixed, WM_SYSCOMMAND, SC_SIZE, 0);
  EXPECT_TRUE(IsZoomed(max));
  // A fixed frame still moves.
  for (WORD vk : {VK_DOWN, VK_RETURN}) h.whenIdle(Tracking, [vk] { Key(vk); });
  SendMessage(fixed, WM_SYSCOMMAND, SC_MOVE, 0);
  EXPECT_EQ(RectOf(fixed).top, 108);
}

TEST_F(MoveSizeTest, ChildMovesInItsParentsCoordinates) {
  HWND p = Frame(100, 100, 400, 300);
  HWND c = Child(p, 1, 10, 10, 200, 150, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW);
  h.runUntilIdle();
  // The child's caption: client of p from (104, 124), child at +10.
  Drag({200, 124 + 10 + 10}, {220, 124 + 10 + 10 + 5});
  RECT r{};
  GetWindowRect(c, &r);
  POINT o{r.left, r.top};
  ScreenToClient(p, &o);
  EXPECT_EQ(o.x, 30);
  EXPECT_EQ(o.y, 15);
}

}  // namespace
