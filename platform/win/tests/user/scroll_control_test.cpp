// The "SCROLLBAR" control: alignment styles, notifications to the parent
// with the control's handle, the keyboard with the focus, WM_CTLCOLOR.
#include "user_fixture.h"

#include "user/scroll_bar.h"

namespace {

using namespace usertest;
using w16::testing::Harness;
using w16::user::MouseButton;

// Drives real scroll-bar controls inside a 400 x 300 parent frame and checks where they are
// placed, what they tell the parent and which brush they paint with. Input goes in through the
// harness, and the messages that result are read back from the shared record list, filtered by
// Notes(). Tests that send several inputs clear that list between them. A mouse press on an
// enabled control runs a tracking loop inside h.mouseDown, so the moves and the release have to be
// queued with h.whenIdle before the press.
class ScrollControlTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    parent = Frame(0, 0, 400, 300);
  }
  HWND Bar(DWORD style, int x, int y, int cx, int cy, int id = 7) {
    return CreateWindow("SCROLLBAR", "", WS_CHILD | WS_VISIBLE | style, x, y, cx, cy, parent,
                        HMENU(WORD(id)), TestInstance(), nullptr);
  }
  // Shifts the screen rectangle by the screen position of the parent's client origin, so the
  // result compares directly with the x and y given to Bar().
  static RECT InParent(HWND c) {
    RECT r{};
    GetWindowRect(c, &r);
    POINT o{0, 0};
    ClientToScreen(GetParent(c), &o);
    OffsetRect(&r, -o.x, -o.y);
    return r;
  }
  // The scroll messages the parent got: message, code, and the control
  // named in the high word.
  std::vector<std::tuple<UINT, WORD, HWND>> Notes() const {
    std::vector<std::tuple<UINT, WORD, HWND>> out;
    for (auto& r : Records())
      if (r.hwnd == parent && (r.msg == WM_VSCROLL || r.msg == WM_HSCROLL))
        out.emplace_back(r.msg, WORD(r.wParam), HWND(HIWORD(r.lParam)));
    return out;
  }
  HWND parent;
};

// Each control is asked for at 10,20 with 200 x 100, which is 10..210 by 20..120. An alignment
// style cuts it to 17 pixels at the named edge: bottom-aligned gives a top of 120 - 17 = 103,
// right-aligned a left of 210 - 17 = 193. Without one the full size stays, for a size box too.
TEST_F(ScrollControlTest, AlignmentStylesGiveTheStandardThickness) {
  struct Case {
    DWORD style;
    RECT want;
  } cases[] = {
      {SBS_HORZ, {10, 20, 210, 120}},
      {SBS_HORZ | SBS_TOPALIGN, {10, 20, 210, 37}},
      {SBS_HORZ | SBS_BOTTOMALIGN, {10, 103, 210, 120}},
      {SBS_VERT | SBS_LEFTALIGN, {10, 20, 27, 120}},
      {SBS_VERT | SBS_RIGHTALIGN, {193, 20, 210, 120}},
      {SBS_SIZEBOX, {10, 20, 210, 120}},
      {SBS_SIZEBOX | SBS_SIZEBOXTOPLEFTALIGN, {10, 20, 27, 37}},
      {SBS_SIZEBOX | SBS_SIZEBOXBOTTOMRIGHTALIGN, {193, 103, 210, 120}},
  };
  for (const Case& c : cases) {
    HWND sb = Bar(c.style, 10, 20, 200, 100);
    ASSERT_TRUE(sb);
    RECT r = InParent(sb);
    EXPECT_EQ(r.left, c.want.left) << std::hex << c.style;
    EXPECT_EQ(r.top, c.want.top) << std::hex << c.style;
    EXPECT_EQ(r.right, c.want.right) << std::hex << c.style;
    EXPECT_EQ(r.bottom, c.want.bottom) << std::hex << c.style;
    DestroyWindow(sb);
  }
}

TEST_F(ScrollControlTest, KeysWithTheFocusNotifyTheParent) {
  HWND sb = Bar(SBS_VERT | WS_TABSTOP, 10, 10, 17, 150);
  SetScrollRange(sb, SB_CTL, 0, 10, TRUE);
  // Keys from the harness go to the window with the focus, so the control needs it before the loop
  // below.
  SetFocus(sb);
  EXPECT_EQ(SendMessage(sb, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
  struct Case {
    WORD vk, code;
  } cases[] = {{VK_UP, SB_LINEUP},      {VK_LEFT, SB_LINEUP},  {VK_DOWN, SB_LINEDOWN},
               {VK_RIGHT, SB_LINEDOWN}, {VK_PRIOR, SB_PAGEUP}, {VK_NEXT, SB_PAGEDOWN},
               {VK_HOME, SB_TOP},       {VK_END, SB_BOTTOM}};
  for (const Case& c : cases) {
    Records().clear();
    h.keyDown(c.vk);
    // Counted before the key goes up, which shows that SB_ENDSCROLL comes from the release and not
    // from the press.
    ASSERT_EQ(Notes().size(), 1u) << c.vk;
    h.keyUp(c.vk);
    auto n = Notes();
    ASSERT_EQ(n.size(), 2u) << c.vk;
    EXPECT_EQ(n[0], std::make_tuple(UINT(WM_VSCROLL), c.code, sb)) << c.vk;
    EXPECT_EQ(n[1], std::make_tuple(UINT(WM_VSCROLL), WORD(SB_ENDSCROLL), sb)) << c.vk;
  }
  // A letter is no scroll key: neither a scroll code nor a lone SB_ENDSCROLL may reach the parent.
  Records().clear();
  h.key('A');
  EXPECT_TRUE(Notes().empty());
}

TEST_F(ScrollControlTest, ClickOnAHorizontalControlTellsTheParentAndTakesTheFocus) {
  // 10..210 across, 50..67 down: the right arrow starts at column 193.
  HWND sb = Bar(SBS_HORZ | WS_TABSTOP, 10, 50, 200, 17);
  SetScrollRange(sb, SB_CTL, 0, 100, TRUE);
  POINT o{0, 0};
  ClientToScreen(parent, &o);
  // Parent column 200 lies inside the right arrow's 193..210, and row 58 is near the middle of
  // 50..67.
  const int x = o.x + 200, y = o.y + 58;
  // The release is queued first because h.mouseDown does not return until the button is up again.
  // Queued after it, the step would come too late to end the loop.
  h.whenIdle(nullptr,
             [&] { w16::user::System().input.MouseButton(MouseButton::Left, false, x, y); });
  h.mouseDown(x, y);
  EXPECT_EQ(GetFocus(), sb);
  auto n = Notes();
  ASSERT_EQ(n.size(), 2u);
  EXPECT_EQ(n[0], std::make_tuple(UINT(WM_HSCROLL), WORD(SB_LINERIGHT), sb));
  EXPECT_EQ(n[1], std::make_tuple(UINT(WM_HSCROLL), WORD(SB_ENDSCROLL), sb));
  EXPECT_EQ(GetCapture(), HWND());
}

TEST_F(ScrollControlTest, ThumbDragOnAControlCarriesThePosition) {
  // 10..27 across, 10..160 down; in the control the arrows end on row 16
  // and start on row 133, and the 17-row thumb box travels 101: one
  // position a row. The press lands 4 rows into the thumb.
  HWND sb = Bar(SBS_VERT, 10, 10, 17, 150);
  SetScrollRange(sb, SB_CTL, 0, 101, TRUE);
  POINT o{0, 0};
  ClientToScreen(parent, &o);
  const int x = o.x + 18;
  // Steps run in the order queued. The move gives the SB_THUMBTRACK, and the release at the same
  // point gives SB_THUMBPOSITION with no second track message.
  h.whenIdle(nullptr, [&] { w16::user::System().input.MouseMove(x, o.y + 30 + 51); });
  h.whenIdle(nullptr, [&] {
    w16::user::System().input.MouseButton(MouseButton::Left, false, x, o.y + 30 + 51);
  });
  h.mouseDown(x, o.y + 30);
  // Collected by hand because Notes() drops the low word of lParam, which holds the position.
  std::vector<std::pair<WORD, short>> got;
  for (auto& r : Records())
    if (r.hwnd == parent && r.msg == WM_VSCROLL)
      got.emplace_back(WORD(r.wParam), short(LOWORD(r.lParam)));
  EXPECT_EQ(got, (std::vector<std::pair<WORD, short>>{
                     {SB_THUMBTRACK, 51}, {SB_THUMBPOSITION, 51}, {SB_ENDSCROLL, 0}}));
  // The notifications only report the drag. The position stays 0 because nothing here answers them
  // with SetScrollPos.
  EXPECT_EQ(GetScrollPos(sb, SB_CTL), 0);
}

TEST_F(ScrollControlTest, DisabledControlTakesNoPress) {
  HWND sb = Bar(SBS_VERT, 10, 10, 17, 150);
  SetScrollRange(sb, SB_CTL, 0, 10, TRUE);
  EnableWindow(sb, FALSE);
  POINT o{0, 0};
  ClientToScreen(parent, &o);
  // Row 150 of the parent is row 140 of the control, on the down arrow that starts at row 133, so
  // an enabled control would report SB_LINEDOWN here.
  h.click(o.x + 18, o.y + 150);
  EXPECT_TRUE(Notes().empty());
}

TEST_F(ScrollControlTest, ParentChoosesTheTrackBrushThroughCtlColor) {
  HWND sb = Bar(SBS_HORZ, 10, 50, 200, 17);
  SetScrollRange(sb, SB_CTL, 0, 100, TRUE);
  SetScrollPos(sb, SB_CTL, 100, TRUE);  // the thumb out of the way, at the right
  POINT o{0, 0};
  ClientToScreen(parent, &o);
  HBRUSH brush{};
  // The brush is captured by reference, so assigning to it later changes the answer to the next
  // WM_CTLCOLOR without installing the override again. Returning nullopt leaves the other messages
  // to their usual handling.
  CurrentOverride() = [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_CTLCOLOR) return LRESULT(WORD(brush));
    return std::nullopt;
  };
  InvalidateRect(sb, nullptr, TRUE);
  h.runUntilIdle();
  auto colours = Of(WM_CTLCOLOR);
  ASSERT_FALSE(colours.empty());
  EXPECT_EQ(HWND(LOWORD(colours.back().lParam)), sb);
  EXPECT_EQ(HIWORD(colours.back().lParam), CTLCOLOR_SCROLLBAR);
  EXPECT_NE(colours.back().wParam, 0u);  // the DC it paints on
  // 0: the scroll-bar colour.
  EXPECT_EQ(Harness::pixel(h.screenshot(), o.x + 60, o.y + 58), RGB(192, 192, 192));
  // A system colour stands in for a brush handle as its index plus 1, which keeps index 0 apart
  // from a null brush.
  brush = HBRUSH(WORD(COLOR_HIGHLIGHT + 1));
  InvalidateRect(sb, nullptr, TRUE);
  h.runUntilIdle();
  EXPECT_EQ(Harness::pixel(h.screenshot(), o.x + 60, o.y + 58), RGB(0, 0, 128));
}

}  // namespace
