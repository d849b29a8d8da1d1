/*
 * Checks popup menus as windows on the screen: their owner and place in the window order, their
 * position beside a bar item, a parent item or a tracked point, and the repaint once they close. A
 * test queues its idle callbacks first, then starts the menu with keys or TrackPopupMenu, and the
 * callbacks look at the open popups and send the keys that move on or close. What they see goes
 * into locals captured by reference, which the test body checks after the menu loop has ended.
 */
#include "menu_fixture.h"

#include "user/menu_layout.h"
#include "user/menu_object.h"

namespace {

using namespace menutest;

class MenuPopupTest : public MenuScreenTest {
 protected:
  // A 400 x 300 frame at the origin with a white client: its bar runs from
  // y 24 to 42, "File" from x 4.
  HWND AppFrame(int x = 0, int y = 0) {
    HWND w = Frame(x, y, 400, 300, "app", HWND(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, "White");
    EXPECT_TRUE(SetMenu(w, AppMenu()));
    h.runUntilIdle();
    return w;
  }
  static std::string ClassOf(HWND w) {
    char name[32];
    GetClassName(w, name, sizeof name);
    return name;
  }
  // The size is the one stored by the last layout, so the popup has to be laid out or open before
  // this is read. An unknown handle gives a zero size.
  static SIZE SizeOf(HMENU m) {
    w16::user::Menu* menu = w16::user::FindMenu(m);
    return menu ? SIZE{menu->width, menu->height} : SIZE{};
  }
};

TEST_F(MenuPopupTest, AnOpenPopupIsATopLevelWindowAboveEveryOtherAndGoesWhenItCloses) {
  HWND w = AppFrame();
  // Another window over the frame's area does not hide the popup.
  HWND other = Frame(200, 100, 300, 200, "other");
  // The second frame was created later, so w is made active again: the Alt and F keys below are
  // meant for its bar, and the callback compares the active window with it.
  SetActiveWindow(w);
  h.runUntilIdle();
  HWND seen, seenEdit;
  // This callback and the next wait for the same condition, so the test relies on their being
  // taken in turn: the first sees File's popup, and its Right key has moved the menu to Edit when
  // the second looks.
  h.whenIdle([] { return w16::user::InMenuLoop(); },
             [&] {
               auto popups = PopupWindows();
               // A failed ASSERT returns from this lambda alone; the test body still runs its own
               // checks.
               ASSERT_EQ(popups.size(), 1u);
               seen = popups[0];
               EXPECT_EQ(ClassOf(seen), "#32768");
               EXPECT_EQ(GetWindow(seen, GW_OWNER), w);
               EXPECT_EQ(w16::user::System().windows.TopLevel().front(), seen);
               EXPECT_TRUE(IsWindowVisible(seen));
               EXPECT_EQ(GetActiveWindow(), w) << "the popup takes no activation";
               SIZE s = SizeOf(file);
               RECT r = ScreenRect(seen);
               EXPECT_EQ(r.left, 4);
               EXPECT_EQ(r.top, 42);
               EXPECT_EQ(r.right - r.left, s.cx);
               EXPECT_EQ(r.bottom - r.top, s.cy);
               Key(VK_RIGHT);  // on to Edit: File's window goes, Edit's comes
             });
  h.whenIdle([] { return w16::user::InMenuLoop(); },
             [&] {
               auto popups = PopupWindows();
               ASSERT_EQ(popups.size(), 1u);
               seenEdit = popups[0];
               EXPECT_FALSE(IsWindow(seen));
               EXPECT_EQ(w16::user::PopupMenuOf(seenEdit), edit);
               w16::user::Menu* bar = w16::user::FindMenu(GetMenu(w));
               ASSERT_TRUE(bar);
               // Bar item rectangles count from the window's corner. The frame is at the origin,
               // so they equal screen coordinates here without an offset.
               EXPECT_EQ(ScreenRect(seenEdit).left, bar->items[1].rect.left);
               // The first Esc closes the popup and leaves the bar selected, the second leaves the
               // bar.
               Key(VK_ESCAPE);
               Key(VK_ESCAPE);
             });
  Key(VK_MENU);
  Key('F');
  h.runUntilIdle();
  EXPECT_TRUE(seen);
  EXPECT_FALSE(IsWindow(seenEdit));
  EXPECT_TRUE(PopupWindows().empty());
  EXPECT_TRUE(IsWindow(other));
}

TEST_F(MenuPopupTest, ASubmenuOpensItsOwnWindowBesideItsItemAndEscClosesOnlyIt) {
  HWND w = AppFrame();
  // The ids count up from 150, so "2 b.tif" is 151.
  HMENU recent = MakePopup({{MF_STRING, "&1 a.tif"}, {MF_STRING, "&2 b.tif"}}, 150);
  AppendMenu(file, MF_POPUP, UINT(WORD(recent)), "&Recent");
  size_t open = 0, afterEsc = 0;
  h.whenIdle([] { return PopupWindows().size() == 1; },
             [&] {
               Key(VK_UP);  // wraps to "Recent", the last item
               Key(VK_RIGHT);
             });
  h.whenIdle([] { return PopupWindows().size() == 2; },
             [&] {
               open = PopupWindows().size();
               // The list starts with the topmost window, so the submenu comes before its parent.
               HWND inner = PopupWindows()[0], outer = PopupWindows()[1];
               EXPECT_EQ(w16::user::PopupMenuOf(inner), recent);
               w16::user::Menu* f = w16::user::FindMenu(file);
               ASSERT_TRUE(f);
               // The item's rectangle is relative to the parent popup, so the parent's screen
               // corner is added to get the place where the submenu should start: at the item's
               // right edge, level with its top.
               RECT item = f->items.back().rect;
               RECT ro = ScreenRect(outer), ri = ScreenRect(inner);
               EXPECT_EQ(ri.left, ro.left + item.right);
               EXPECT_EQ(ri.top, ro.top + item.top);
               Key(VK_ESCAPE);
             });
  // One open popup is also the state at the start, so this must stay queued after the other two.
  h.whenIdle([] { return PopupWindows().size() == 1; },
             [&] {
               afterEsc = PopupWindows().size();
               EXPECT_EQ(w16::user::PopupMenuOf(PopupWindows()[0]), file);
               Key(VK_ESCAPE);
               Key(VK_ESCAPE);
             });
  SetFocus(w);
  Key(VK_MENU);
  Key('F');
  h.runUntilIdle();
  EXPECT_EQ(open, 2u);
  EXPECT_EQ(afterEsc, 1u);
  EXPECT_TRUE(PopupWindows().empty());
}

TEST_F(MenuPopupTest, ASubmenuThatWouldLeaveTheScreenOpensOnItsParentsLeft) {
  HWND w = AppFrame();
  HMENU recent = MakePopup({{MF_STRING, "&1 a.tif"}, {MF_STRING, "&2 b.tif"}}, 150);
  AppendMenu(file, MF_POPUP, UINT(WORD(recent)), "&Recent");
  RECT outer{}, inner{};
  h.whenIdle([] { return PopupWindows().size() == 1; },
             [&] {
               Key(VK_UP);  // "Recent"
               Key(VK_RIGHT);
             });
  h.whenIdle([] { return PopupWindows().size() == 2; },
             [&] {
               inner = ScreenRect(PopupWindows()[0]);
               outer = ScreenRect(PopupWindows()[1]);
               // One Esc for the submenu and one for the tracked popup; there is no bar to leave.
               Key(VK_ESCAPE);
               Key(VK_ESCAPE);
             });
  const int sw = GetSystemMetrics(SM_CXSCREEN);
  // A popup starting at x = sw would be wholly off the screen, so it is moved until its right edge
  // is sw. That leaves no room on its right, and the submenu has to end where the popup begins.
  EXPECT_TRUE(TrackPopupMenu(file, 0, sw, 100, 0, w, nullptr));
  h.runUntilIdle();
  EXPECT_EQ(outer.right, sw);
  EXPECT_EQ(inner.right, outer.left);
  EXPECT_GT(inner.right - inner.left, 0);
}

TEST_F(MenuPopupTest, TrackedAndSystemPopupsAreKeptOnTheScreen) {
  HWND w = AppFrame(200, 150);
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  // The table below needs the popup's size before it has been opened once, so it is laid out by
  // hand here.
  w16::user::LayoutPopup(edit);
  const SIZE s = SizeOf(edit);
  ASSERT_GT(s.cx, 0);
  // The wanted corner follows from the size: for a popup 100 wide, right alignment at 300 gives
  // 200 and centring gives 250. The last two cases would cross a screen edge and are moved back to
  // it.
  struct Case {
    int x, y;
    UINT flags;
    POINT want;
  } cases[] = {
      {300, 200, TPM_LEFTALIGN, {300, 200}},
      {300, 200, TPM_RIGHTALIGN, {300 - s.cx, 200}},
      {300, 200, TPM_CENTERALIGN, {300 - s.cx / 2, 200}},
      {sw - 5, sh - 5, TPM_LEFTALIGN, {sw - s.cx, sh - s.cy}},
      {-40, -40, TPM_LEFTALIGN, {0, 0}},
  };
  for (const Case& c : cases) {
    RECT seen{};
    h.whenIdle([] { return !PopupWindows().empty(); },
               [&] {
                 seen = ScreenRect(PopupWindows()[0]);
                 Key(VK_ESCAPE);
               });
    // TrackPopupMenu lays the popup out when it opens.
    EXPECT_TRUE(TrackPopupMenu(edit, c.flags, c.x, c.y, 0, w, nullptr));
    h.runUntilIdle();
    EXPECT_EQ(seen.left, c.want.x) << c.x << "," << c.y << " flags " << c.flags;
    EXPECT_EQ(seen.top, c.want.y) << c.x << "," << c.y << " flags " << c.flags;
    EXPECT_TRUE(PopupWindows().empty());
  }

  // Alt+Space: the system menu's popup under the system-menu box.
  HMENU sys = GetSystemMenu(w, FALSE);
  RECT seen{};
  HMENU shown;
  h.whenIdle([] { return !PopupWindows().empty(); },
             [&] {
               seen = ScreenRect(PopupWindows()[0]);
               shown = w16::user::PopupMenuOf(PopupWindows()[0]);
               Key(VK_ESCAPE);
               Key(VK_ESCAPE);
             });
  SetFocus(w);
  auto& in = w16::user::System().input;
  in.Key(VK_MENU, true);
  Key(VK_SPACE);
  in.Key(VK_MENU, false);
  h.runUntilIdle();
  EXPECT_EQ(shown, sys);
  // The frame's left edge at 200 plus its 4 pixel border.
  EXPECT_EQ(seen.left, 204);
  EXPECT_EQ(seen.top, 150 + 4 + 19);
}

TEST_F(MenuPopupTest, WhatAPopupCoveredIsRepaintedWhenItCloses) {
  HWND w = AppFrame();
  RECT was{};
  COLORREF border = 0;
  WhileOpen([&] {
    was = ScreenRect(PopupWindows()[0]);
    border = Px(was.left, was.top + 20);
  });
  SetFocus(w);
  Key(VK_MENU);
  Key('E');
  h.runUntilIdle();
  EXPECT_EQ(border, kBlack);
  // An empty rectangle would make both the area and the white count 0, and the last check would
  // pass without testing anything.
  ASSERT_FALSE(IsRectEmpty(&was));
  auto shot = h.screenshot();
  RECT inClient = was;
  inClient.top = 43;  // the bar's band ends at 42
  int area = (inClient.right - inClient.left) * (inClient.bottom - inClient.top);
  EXPECT_EQ(Count(shot, inClient, kWhite), area) << "the client is white again under the popup";
}

TEST_F(MenuPopupTest, ChooseMenuClicksThroughTheBarAndThePopups) {
  HWND w = AppFrame();
  HMENU recent = MakePopup({{MF_STRING, "&1 a.tif"}, {MF_STRING, "&2 b.tif"}}, 150);
  AppendMenu(file, MF_POPUP, UINT(WORD(recent)), "&Recent");
  Records().clear();
  EXPECT_TRUE(h.chooseMenu(w, {"Edit", "Copy"}));
  EXPECT_TRUE(h.chooseMenu(w, {"File", "Recent", "2 b.tif"}));
  auto commands = Of(WM_COMMAND);
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[0].wParam, WPARAM(202));
  EXPECT_EQ(commands[1].wParam, WPARAM(151));

  // A text that is not there closes the menu and chooses nothing; so does a
  // greyed item.
  Records().clear();
  EXPECT_FALSE(h.chooseMenu(w, {"Edit", "Delete"}));
  EXPECT_FALSE(h.chooseMenu(w, {"Tools"}));
  // The result tells that the text was found, not that a command was sent: the greyed Undo gives
  // TRUE, yet no WM_COMMAND follows.
  EXPECT_TRUE(h.chooseMenu(w, {"Edit", "Undo"}));
  h.runUntilIdle();
  EXPECT_TRUE(Of(WM_COMMAND).empty());
  EXPECT_FALSE(w16::user::InMenuLoop());
  EXPECT_TRUE(PopupWindows().empty());
  EXPECT_EQ(w16::testing::Harness::menuState(w, 200), UINT(MF_GRAYED));
  EXPECT_EQ(w16::testing::Harness::menuState(w, 204), UINT(MF_CHECKED));
}

}  // namespace
