#include "menu_fixture.h"

#include "user/menu_layout.h"
#include "user/menu_object.h"

#include <set>

namespace {

using namespace menutest;
using w16::testing::Harness;

class MenuPaintTest : public MenuScreenTest {
 protected:
  // A 400 x 300 white frame at (x, y) with a bar; its band runs from y + 24.
  HWND BarFrame(HMENU bar, int x = 0, int y = 0, int cx = 400) {
    HWND w = Frame(x, y, cx, 300, "f", HWND(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, "White");
    EXPECT_TRUE(SetMenu(w, bar));
    h.runUntilIdle();
    return w;
  }
  static RECT ItemRect(HWND w, HMENU m, int index) {
    w16::user::Menu* menu = w16::user::FindMenu(m);
    if (!menu || size_t(index) >= menu->items.size()) return RECT{};
    RECT r = menu->items[size_t(index)].rect, win = ScreenRect(w);
    OffsetRect(&r, win.left, win.top);
    return r;
  }
  // The leftmost column of a colour in a screen rectangle, -1 for none.
  static int LeftmostOf(const std::vector<uint8_t>& shot, RECT r, COLORREF c) {
    for (int x = r.left; x < r.right; ++x)
      for (int y = r.top; y < r.bottom; ++y)
        if (Harness::pixel(shot, x, y) == c) return x;
    return -1;
  }
  // Opens the Edit popup of the application menu with the keyboard, moves
  // down `downs` items and hands the screen and the popup's rectangle over.
  void WithEditOpen(HWND w, int downs,
                    std::function<void(const std::vector<uint8_t>&, RECT)> look) {
    h.whenIdle([] { return !PopupWindows().empty(); },
               [this, downs, look] {
                 for (int i = 0; i < downs; ++i) Key(VK_DOWN);
                 h.whenIdle([] { return !PopupWindows().empty(); },
                            [this, look] {
                              look(h.screenshot(), ScreenRect(PopupWindows()[0]));
                              EscapeMenus();
                            });
               });
    SetFocus(w);
    auto& in = w16::user::System().input;
    in.Key(VK_MENU, true);
    Key('E');
    in.Key(VK_MENU, false);
    h.runUntilIdle();
  }
  // Tracks a popup at (100, 100) over w, takes the screen and the popup's
  // rectangle while it shows, and closes it.
  void TrackAndShoot(HMENU popup, HWND w, std::vector<uint8_t>& shot, RECT& r) {
    h.whenIdle([] { return !PopupWindows().empty(); },
               [&] {
                 shot = h.screenshot();
                 r = ScreenRect(PopupWindows()[0]);
                 Key(VK_ESCAPE);
               });
    TrackPopupMenu(popup, 0, 100, 100, 0, w, nullptr);
    h.runUntilIdle();
  }
};

TEST_F(MenuPaintTest, TheBarIsInTheMenuColourWithABlackLineUnderItAndItsTexts) {
  HWND w = BarFrame(AppMenu());
  auto shot = h.screenshot();
  EXPECT_EQ(Count(shot, RECT{4, 41, 396, 42}, kBlack), 392) << "the line under the bar";
  EXPECT_EQ(Count(shot, RECT{4, 24, 396, 41}, kNavy), 0);
  // Every item shows its text in black on the menu colour.
  for (int i = 0; i < 4; ++i) {
    RECT r = ItemRect(w, GetMenu(w), i);
    r.bottom = 41;
    int black = Count(shot, r, kBlack), white = Count(shot, r, kWhite);
    EXPECT_GT(black, 20) << "item " << i;
    EXPECT_EQ(black + white, (r.right - r.left) * (r.bottom - r.top)) << "item " << i;
  }
  // The client below starts white.
  EXPECT_EQ(Px(200, 42), kWhite);
}

TEST_F(MenuPaintTest, AMnemonicIsUnderlinedOnOneRowUnderItsLetterOnly) {
  HMENU with = CreateMenu(), without = CreateMenu();
  AppendMenu(with, MF_STRING, 1, "&Images");
  AppendMenu(without, MF_STRING, 1, "Images");
  AppendMenu(with, MF_STRING, 2, "Fil&ter");
  AppendMenu(without, MF_STRING, 2, "Filter");
  HWND a = BarFrame(with, 0, 0), b = BarFrame(without, 0, 320);
  auto shot = h.screenshot();
  std::set<int> rows;
  std::vector<int> columns;
  for (int y = 24; y < 42; ++y)
    for (int x = 4; x < 396; ++x)
      if (Harness::pixel(shot, x, y) != Harness::pixel(shot, x, 320 + y)) {
        rows.insert(y);
        columns.push_back(x);
        EXPECT_EQ(Harness::pixel(shot, x, y), kBlack) << x << "," << y;
      }
  ASSERT_EQ(rows.size(), 1u) << "the underline is one row";
  // Under the "I" of the first item and the "t" of the second, nowhere else.
  RECT first = ItemRect(a, with, 0), second = ItemRect(a, with, 1);
  int inFirst = 0, inSecond = 0;
  for (int x : columns) {
    if (x >= first.left + 8 && x < first.left + 8 + 8) ++inFirst;
    if (x >= second.left + 8 + 3 * 4 && x < second.right - 8) ++inSecond;
  }
  EXPECT_GT(inFirst, 0);
  EXPECT_GT(inSecond, 0);
  EXPECT_EQ(inFirst + inSecond, int(columns.size()));
  EXPECT_TRUE(IsWindow(b));
}

TEST_F(MenuPaintTest, AnOpenPopupShowsBorderGreyCheckSeparatorsTabColumnAndHighlight) {
  HWND w = BarFrame(AppMenu());
  RECT popup{};
  std::vector<uint8_t> shot;
  WithEditOpen(w, 1, [&](const std::vector<uint8_t>& s, RECT r) {
    shot = s;
    popup = r;
  });
  ASSERT_FALSE(shot.empty());
  const int pw = popup.right - popup.left, ph = popup.bottom - popup.top;
  // The black border all round.
  EXPECT_EQ(Count(shot, RECT{popup.left, popup.top, popup.right, popup.top + 1}, kBlack), pw);
  EXPECT_EQ(Count(shot, RECT{popup.left, popup.bottom - 1, popup.right, popup.bottom}, kBlack), pw);
  EXPECT_EQ(Count(shot, RECT{popup.left, popup.top, popup.left + 1, popup.bottom}, kBlack), ph);
  EXPECT_EQ(Count(shot, RECT{popup.right - 1, popup.top, popup.right, popup.bottom}, kBlack), ph);

  w16::user::Menu* m = w16::user::FindMenu(edit);
  ASSERT_TRUE(m);
  auto item = [&](int i) {
    RECT r = m->items[size_t(i)].rect;
    OffsetRect(&r, popup.left, popup.top);
    return r;
  };
  // Undo is greyed: grey text, nothing black.
  EXPECT_GT(Count(shot, item(0), kGreyText), 20);
  EXPECT_EQ(Count(shot, item(0), kBlack), 0);
  // The separator is one black line across its middle.
  RECT sep = item(1);
  int mid = sep.top + (sep.bottom - sep.top) / 2;
  EXPECT_EQ(Count(shot, RECT{sep.left + 1, mid, sep.right - 1, mid + 1}, kBlack),
            sep.right - sep.left - 2);
  EXPECT_EQ(Count(shot, RECT{sep.left, sep.top, sep.right, mid}, kBlack), 0);
  // Cut, chosen by the Down key, is highlighted: navy with white text.
  RECT cut = item(2);
  int area = (cut.right - cut.left) * (cut.bottom - cut.top);
  EXPECT_EQ(Count(shot, cut, kNavy) + Count(shot, cut, kWhite), area);
  EXPECT_GT(Count(shot, cut, kWhite), 20);
  EXPECT_EQ(Count(shot, item(3), kNavy), 0);
  // Word Wrap's check mark is in the check column; unchecked items have none.
  auto checkColumn = [&](int i) {
    RECT r = item(i);
    r.right = r.left + w16::user::kPopupCheckSpace;
    return r;
  };
  EXPECT_GT(Count(shot, checkColumn(6), kBlack), 5);
  EXPECT_EQ(Count(shot, checkColumn(3), kBlack), 0);
  // The "\t" parts start in one column, after the widest text.
  int tabX = item(0).left + w16::user::kPopupCheckSpace + w16::user::MenuTextWidth()("Word Wrap") +
             w16::user::kTabGap;
  auto tabStart = [&](int i, COLORREF c) {
    RECT r = item(i);
    // Past the longest of these texts.
    r.left = item(i).left + w16::user::kPopupCheckSpace + w16::user::MenuTextWidth()("Paste") + 2;
    return LeftmostOf(shot, r, c);
  };
  EXPECT_EQ(tabStart(0, kGreyText), tabStart(3, kBlack));
  EXPECT_EQ(tabStart(2, kWhite), tabStart(3, kBlack));
  EXPECT_EQ(tabStart(4, kBlack), tabStart(3, kBlack));
  EXPECT_GE(tabStart(3, kBlack), tabX);
  EXPECT_LT(tabStart(3, kBlack), tabX + 3);

  // While open, the bar item is highlighted; afterwards no longer.
  RECT bar = ItemRect(w, GetMenu(w), 1);
  bar.bottom = 41;
  EXPECT_GT(Count(shot, bar, kNavy), 100);
  EXPECT_EQ(Count(h.screenshot(), bar, kNavy), 0);
}

TEST_F(MenuPaintTest, BarBreaksDrawALineBetweenColumnsAndMenuBreaksDoNot) {
  HWND w = BarFrame(AppMenu());
  struct Case {
    UINT flags;
    int lines;
  } cases[] = {{MF_MENUBARBREAK, 1}, {MF_MENUBREAK, 0}};
  for (const Case& c : cases) {
    HMENU p = CreatePopupMenu();
    AppendMenu(p, MF_STRING, 1, "One");
    AppendMenu(p, MF_STRING, 2, "Two");
    AppendMenu(p, MF_STRING | c.flags, 3, "Three");
    AppendMenu(p, MF_STRING, 4, "Four");
    std::vector<uint8_t> shot;
    RECT r{};
    TrackAndShoot(p, w, shot, r);
    w16::user::Menu* m = w16::user::FindMenu(p);
    ASSERT_TRUE(m);
    int x = r.left + m->items[2].rect.left;
    EXPECT_EQ(m->items[2].rect.top, 1) << "the third item heads a second column";
    int full = r.bottom - r.top - 2;
    EXPECT_EQ(Count(shot, RECT{x, r.top + 1, x + 1, r.bottom - 1}, kBlack) == full ? 1 : 0, c.lines)
        << c.flags;
    DestroyMenu(p);
  }
}

TEST_F(MenuPaintTest, AWrappedBarHasItsLineUnderTheLastRowOnly) {
  // 150 wide: File and Edit fit the first row, Window and Help wrap.
  HWND w = BarFrame(AppMenu(), 0, 0, 150);
  RECT win = ScreenRect(w);
  RECT band = w16::user::BarBand(w);
  ASSERT_EQ(band.bottom - band.top, 2 * 18);
  auto shot = h.screenshot();
  int width = band.right - band.left;
  EXPECT_EQ(Count(shot, RECT{band.left, band.bottom - 1, band.right, band.bottom}, kBlack), width);
  EXPECT_LT(Count(shot, RECT{band.left, band.top + 17, band.right, band.top + 18}, kBlack), width);
  // The second row's items are drawn.
  RECT second{band.left, band.top + 18, band.right, band.bottom - 1};
  EXPECT_GT(Count(shot, second, kBlack), 40);
  EXPECT_EQ(win.left, 0);
}

TEST_F(MenuPaintTest, ATextLongerThanTheBarIsCutAtTheBand) {
  HMENU bar = CreateMenu();
  AppendMenu(bar, MF_STRING, 1, "&Short");
  AppendMenu(bar, MF_STRING, 2, "A very long item text that no narrow window can show");
  HWND w = BarFrame(bar, 0, 0, 150);
  RECT band = w16::user::BarBand(w);
  ASSERT_EQ(band.right, 146);
  char text[80];
  GetMenuString(bar, 2, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "A very long item text that no narrow window can show") << "kept whole";
  auto shot = h.screenshot();
  // The sizing frame beside the band keeps its colour; the text reaches the
  // band's last column.
  for (int y = band.top; y < band.bottom; ++y) {
    EXPECT_EQ(Harness::pixel(shot, 147, y), kGrey) << y;
    EXPECT_EQ(Harness::pixel(shot, 146, y), kBlack) << y;
  }
  EXPECT_GT(Count(shot, RECT{band.right - 20, band.top + 18, band.right, band.bottom - 1}, kBlack),
            0);
}

TEST_F(MenuPaintTest, TheMaximisedChildsBoxAndRestoreButtonSitAtTheBarsEndsAndInvertWhenSelected) {
  MdiFrame(0, 0, 400, 300);
  HWND child = NewChild("Image1");
  ShowWindow(child, SW_SHOWMAXIMIZED);
  h.runUntilIdle();
  HMENU bar = GetMenu(frame);
  ASSERT_EQ(GetMenuItemCount(bar), 6);
  RECT box = ItemRect(frame, bar, 0), restore = ItemRect(frame, bar, 5);
  EXPECT_EQ(box.left, 4);
  EXPECT_EQ(box.right - box.left, GetSystemMetrics(SM_CXSIZE));
  EXPECT_EQ(restore.right, 396);
  auto shot = h.screenshot();
  EXPECT_EQ(Harness::pixel(shot, box.left + 2, box.top + 2), kGrey);
  EXPECT_EQ(Harness::pixel(shot, restore.right - 4, restore.top + 2), kGrey);
  EXPECT_EQ(Harness::pixel(shot, restore.left + 9, restore.top + 3), kBlack) << "the arrow up";

  // Alt alone selects the first bar item: the child's box, drawn inverted.
  COLORREF selected = 0;
  WhileOpen([&] { selected = Px(box.left + 2, box.top + 2); });
  SetFocus(child);
  Key(VK_MENU);
  h.runUntilIdle();
  EXPECT_NE(selected, kGrey);
  EXPECT_NE(selected, COLORREF(0));
  EXPECT_EQ(Px(box.left + 2, box.top + 2), kGrey) << "and plain again once the menu closes";
}

TEST_F(MenuPaintTest, BitmapItemsShowTheirBitmap) {
  HWND w = BarFrame(AppMenu());
  HDC screen = GetDC(HWND());
  // Taller than a row: its item grows to hold it.
  HBITMAP bm = CreateCompatibleBitmap(screen, 12, 30);
  HDC mem = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(mem, bm);
  RECT all{0, 0, 12, 30};
  FillRect(mem, &all, HBRUSH(WORD(COLOR_HIGHLIGHT + 1)));
  SelectObject(mem, old);
  DeleteDC(mem);
  ReleaseDC(HWND(), screen);
  HMENU p = CreatePopupMenu();
  AppendMenu(p, MF_STRING, 1, "Text");
  AppendMenu(p, MF_BITMAP, 2, reinterpret_cast<LPCSTR>(uintptr_t(WORD(bm))));
  AppendMenu(p, MF_STRING, 3, "After");
  std::vector<uint8_t> shot;
  RECT r{};
  TrackAndShoot(p, w, shot, r);
  w16::user::Menu* m = w16::user::FindMenu(p);
  ASSERT_TRUE(m);
  RECT item = m->items[1].rect;
  OffsetRect(&item, r.left, r.top);
  EXPECT_EQ(Count(shot, item, kNavy), 12 * 30);
  EXPECT_EQ(item.bottom - item.top, 30);
  EXPECT_EQ(m->items[2].rect.top, m->items[1].rect.bottom);
  EXPECT_EQ(Harness::pixel(shot, item.left + w16::user::kPopupCheckSpace, item.top), kNavy);
  DestroyMenu(p);
  DeleteObject(bm);
}

TEST_F(MenuPaintTest, DrawMenuBarShowsAChangedBarAtOnce) {
  HWND w = BarFrame(AppMenu());
  RECT r = ItemRect(w, GetMenu(w), 0);
  r.bottom = 41;
  int before = Count(h.screenshot(), r, kBlack);
  ModifyMenu(GetMenu(w), 0, MF_BYPOSITION | MF_POPUP, UINT(WORD(file)), "&I");
  DrawMenuBar(w);
  RECT after = ItemRect(w, GetMenu(w), 0);
  after.bottom = 41;
  int now = Count(h.screenshot(), after, kBlack);
  EXPECT_GT(now, 0);
  EXPECT_LT(now, before);
}

}  // namespace
