/*
 * Checks how menus behave behind the Windows calls: item edits, templates, ownership, bar layout,
 * system menus, and the menu loop driven by keys and mouse. Input is queued on the system's input
 * object, and runUntilIdle or TrackPopupMenu then lets the loop consume it. The window procedure's
 * messages are recorded on the way, and Of, Selects and Commands read them back in order. The
 * records and the override of the window procedure are shared state, so tests clear the records
 * between phases and put the override back when done.
 */
#include "user_fixture.h"

#include "../res/res_bytes.h"
#include "user/menu_object.h"
#include "user/user_system.h"

namespace {

using namespace usertest;
using restest::Bytes;

// The test menu in the 16-bit MENU layout:
//   &File: &Open\tCtrl+O 101, &Save 102 (greyed), separator, E&xit 103
//   &Edit: &Undo 201, Cu&t 202 (checked), &Paste 203, &More: &Deep 301
//   &Help (right-justified): &About 401
std::vector<BYTE> TestTemplate() {
  Bytes b;
  // The header: a version word and a word for extra header bytes, both 0, so the items follow at
  // byte 4.
  b.u16(0).u16(0);
  // A popup entry has no id word, just flags and text, and its own items follow at once. A plain
  // item has flags, id and text.
  b.u16(MF_POPUP).sz("&File");
  b.u16(0).u16(101).sz("&Open\tCtrl+O");
  b.u16(MF_GRAYED).u16(102).sz("&Save");
  // Zero flags, a zero id and an empty text together make a separator.
  b.u16(0).u16(0).sz("");
  // MF_END marks the last item of its level, so the next entry belongs to the bar again.
  b.u16(MF_END).u16(103).sz("E&xit");
  b.u16(MF_POPUP).sz("&Edit");
  b.u16(0).u16(201).sz("&Undo");
  b.u16(MF_CHECKED).u16(202).sz("Cu&t");
  b.u16(0).u16(203).sz("&Paste");
  // MF_END here ends the Edit level, but More's own items still come first. After "&Deep" both
  // levels are closed and "&Help" is read as a bar item.
  b.u16(MF_POPUP | MF_END).sz("&More");
  b.u16(MF_END).u16(301).sz("&Deep");
  b.u16(MF_POPUP | MF_HELP | MF_END).sz("&Help");
  b.u16(MF_END).u16(401).sz("&About");
  return b.v;
}

class MenuTest : public UserTest {
 protected:
  // A 400 x 300 frame at the origin with the test menu: frame 4, caption 20,
  // so the bar runs from y 24 to 42; items are their text in the system font
  // with 8 pixels each side: "File" spans x 4..44, "Edit" starts at 44,
  // "Help" ends at 396. The File popup opens at (4, 42) with items 18 high
  // from y 43, the separator 8.
  HWND MenuFrame() {
    HWND w = Frame(0, 0, 400, 300);
    bar = MenuFromBytes();
    EXPECT_TRUE(SetMenu(w, bar));
    h.runUntilIdle();
    // Creating the frame and giving it a menu send messages too; dropping them lets a test count
    // from zero.
    Records().clear();
    return w;
  }
  static HMENU MenuFromBytes() {
    std::vector<BYTE> t = TestTemplate();
    return w16::user::MenuFromTemplate(t);
  }
  void Press(WORD vk) {
    in().Key(vk, true);
    in().Key(vk, false);
  }
  // The letter goes down and up while Alt is held, and Alt is released last. That late key-up
  // reaches the menu loop and must not be taken for a lone Alt that starts a menu again.
  void AltLetter(WORD vk) {
    in().Key(VK_MENU, true);
    Press(vk);
    in().Key(VK_MENU, false);
  }
  static w16::user::Input& in() { return w16::user::System().input; }
  void Mouse(int x, int y, bool down) {
    // The pointer is moved first, so the button event happens at a place the pointer has already
    // reached.
    in().MouseMove(x, y);
    in().MouseButton(w16::user::MouseButton::Left, down, x, y);
  }
  // The WM_MENUSELECT records as (wParam, flags, menu).
  struct Sel {
    // The item's id, or the popup's handle when the item opens one.
    WPARAM id;
    WORD flags;
    // The menu that holds the item. The record that ends a menu is {0, 0xFFFF, 0}.
    WORD menu;
    bool operator==(const Sel&) const = default;
  };
  static std::vector<Sel> Selects() {
    std::vector<Sel> out;
    for (auto& r : Of(WM_MENUSELECT))
      out.push_back(Sel{r.wParam, LOWORD(r.lParam), HIWORD(r.lParam)});
    return out;
  }
  // The ids in the order they were sent; the system menu test passes WM_SYSCOMMAND to read its
  // choices the same way.
  static std::vector<WPARAM> Commands(UINT msg = WM_COMMAND) {
    std::vector<WPARAM> out;
    for (auto& r : Of(msg)) out.push_back(r.wParam);
    return out;
  }
  // Set by MenuFrame, so a test that makes its own window must not read it. After SetMenu the menu
  // belongs to the window and is destroyed with it.
  HMENU bar;
};

TEST_F(MenuTest, ItemEditsAndStatesGiveWindowsResults) {
  HMENU m = CreateMenu();
  HMENU file = CreatePopupMenu();
  ASSERT_TRUE(m && file && m != file);
  EXPECT_TRUE(AppendMenu(file, MF_STRING, 10, "&Open"));
  EXPECT_TRUE(AppendMenu(file, MF_STRING | MF_GRAYED, 12, "&Close"));
  // By command, the new item goes in front of the one with the given id: Save lands between Open
  // and Close.
  EXPECT_TRUE(InsertMenu(file, 12, MF_BYCOMMAND | MF_STRING, 11, "&Save"));
  EXPECT_TRUE(InsertMenu(file, 0, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr));
  EXPECT_TRUE(InsertMenu(file, 99, MF_BYPOSITION | MF_STRING, 13, "E&xit"))
      << "beyond the end appends";
  EXPECT_TRUE(AppendMenu(m, MF_POPUP, UINT(WORD(file)), "&File"));
  EXPECT_TRUE(AppendMenu(m, MF_STRING | MF_HELP, 50, "&Help"));
  // Order: separator, Open, Save, Close, Exit.
  EXPECT_EQ(GetMenuItemCount(file), 5);
  EXPECT_EQ(GetMenuItemID(file, 2), 11u);
  EXPECT_EQ(GetMenuItemID(m, 0), UINT(-1)) << "a popup";
  EXPECT_EQ(GetMenuItemID(m, 9), UINT(-1));
  EXPECT_EQ(GetSubMenu(m, 0), file);
  EXPECT_EQ(GetSubMenu(m, 1), HMENU());
  // For a popup the low byte holds the flags and the high byte the number of items: 5 items give
  // 0x0510.
  EXPECT_EQ(GetMenuState(m, 0, MF_BYPOSITION), UINT(MF_POPUP | (5 << 8)));
  EXPECT_EQ(GetMenuState(m, 50, MF_BYCOMMAND), UINT(MF_HELP));
  EXPECT_EQ(GetMenuState(m, 12, MF_BYCOMMAND), UINT(MF_GRAYED)) << "found inside the popup";
  EXPECT_EQ(GetMenuState(file, 0, MF_BYPOSITION), UINT(MF_SEPARATOR));
  EXPECT_EQ(GetMenuState(m, 77, MF_BYCOMMAND), UINT(-1));
  EXPECT_EQ(GetMenuState(m, 5, MF_BYPOSITION), UINT(-1));
  // Previous states come back.
  EXPECT_EQ(CheckMenuItem(m, 10, MF_CHECKED), DWORD(MF_UNCHECKED));
  EXPECT_EQ(CheckMenuItem(m, 10, MF_UNCHECKED), DWORD(MF_CHECKED));
  EXPECT_EQ(CheckMenuItem(m, 77, MF_CHECKED), DWORD(-1));
  // The result is the state before the call, so the second call returns the MF_ENABLED that this
  // one has set.
  EXPECT_EQ(EnableMenuItem(m, 12, MF_ENABLED), BOOL(MF_GRAYED));
  EXPECT_EQ(EnableMenuItem(m, 12, MF_DISABLED), BOOL(MF_ENABLED));
  EXPECT_EQ(EnableMenuItem(m, 77, MF_GRAYED), -1);
  char buf[32];
  EXPECT_EQ(GetMenuString(m, 11, buf, sizeof buf, MF_BYCOMMAND), 5);
  EXPECT_STREQ(buf, "&Save");
  // The size includes the closing zero, so 3 leaves room for two characters.
  EXPECT_EQ(GetMenuString(m, 11, buf, 3, MF_BYCOMMAND), 2);
  EXPECT_STREQ(buf, "&S");
  EXPECT_EQ(GetMenuString(m, 77, buf, sizeof buf, MF_BYCOMMAND), 0);
  // Modify keeps the place; Delete destroys a popup, Remove keeps it.
  EXPECT_TRUE(ModifyMenu(m, 11, MF_BYCOMMAND | MF_STRING | MF_CHECKED, 14, "Save &As"));
  EXPECT_EQ(GetMenuItemID(file, 2), 14u);
  EXPECT_EQ(GetMenuState(file, 2, MF_BYPOSITION), UINT(MF_CHECKED));
  EXPECT_TRUE(DeleteMenu(m, 13, MF_BYCOMMAND));
  EXPECT_EQ(GetMenuItemCount(file), 4);
  EXPECT_FALSE(DeleteMenu(m, 13, MF_BYCOMMAND));
  // Removing takes the popup out of the bar without destroying it, which is why the same handle
  // can be appended again below. It then stands behind Help, at position 1.
  EXPECT_TRUE(RemoveMenu(m, 0, MF_BYPOSITION));
  EXPECT_EQ(GetMenuItemCount(m), 1);
  EXPECT_EQ(GetMenuItemCount(file), 4) << "a removed popup lives on";
  EXPECT_TRUE(AppendMenu(m, MF_POPUP, UINT(WORD(file)), "&File"));
  EXPECT_TRUE(DeleteMenu(m, 1, MF_BYPOSITION));
  EXPECT_EQ(GetMenuItemCount(file), -1) << "a deleted popup is destroyed";
  EXPECT_TRUE(DestroyMenu(m));
  // Stale handles.
  EXPECT_FALSE(DestroyMenu(m));
  // A destroyed menu's handle makes the calls report failure, each in its own way: FALSE, -1 or a
  // null handle.
  EXPECT_EQ(GetMenuItemCount(m), -1);
  EXPECT_FALSE(AppendMenu(m, MF_STRING, 1, "x"));
  EXPECT_EQ(GetMenuState(m, 0, MF_BYPOSITION), UINT(-1));
  EXPECT_EQ(GetSubMenu(m, 0), HMENU());
}

TEST_F(MenuTest, MenusCannotHoldThemselvesOrTheirAncestors) {
  HMENU top = CreateMenu(), mid = CreatePopupMenu(), leaf = CreatePopupMenu();
  ASSERT_TRUE(AppendMenu(top, MF_POPUP, UINT(WORD(mid)), "mid"));
  ASSERT_TRUE(AppendMenu(mid, MF_POPUP, UINT(WORD(leaf)), "leaf"));
  ASSERT_TRUE(AppendMenu(leaf, MF_STRING, 7, "seven"));
  EXPECT_FALSE(AppendMenu(mid, MF_POPUP, UINT(WORD(mid)), "self"));
  EXPECT_FALSE(AppendMenu(leaf, MF_POPUP, UINT(WORD(top)), "root"));
  // The search for id 7 goes down into leaf, so this would put mid inside its own descendant. The
  // check has to look at the menu where the item is found, not at the one passed in.
  EXPECT_FALSE(InsertMenu(top, 7, MF_BYCOMMAND | MF_POPUP, UINT(WORD(mid)), "into leaf"));
  EXPECT_FALSE(ModifyMenu(leaf, 7, MF_BYCOMMAND | MF_POPUP, UINT(WORD(mid)), "swap"));
  EXPECT_FALSE(AppendMenu(top, MF_POPUP, 0x7777, "no such menu"));
  // The refused calls must leave the menus as they were.
  EXPECT_EQ(GetMenuItemCount(leaf), 1);
  EXPECT_EQ(GetMenuState(top, 7, MF_BYCOMMAND), UINT(MF_ENABLED)) << "found two levels down";
  EXPECT_TRUE(DestroyMenu(top));
  // Destroying the top menu destroys the popups below it, here two levels down.
  EXPECT_EQ(GetMenuItemCount(leaf), -1);
}

TEST_F(MenuTest, TemplatesBuildMenusAndBrokenOnesGiveNothing) {
  HMENU m = MenuFromBytes();
  ASSERT_TRUE(m);
  EXPECT_EQ(GetMenuItemCount(m), 3);
  HMENU edit = GetSubMenu(m, 1);
  EXPECT_EQ(GetMenuItemCount(edit), 4);
  EXPECT_EQ(GetMenuState(m, 202, MF_BYCOMMAND), UINT(MF_CHECKED));
  EXPECT_EQ(GetMenuState(m, 102, MF_BYCOMMAND), UINT(MF_GRAYED));
  EXPECT_EQ(GetMenuState(GetSubMenu(m, 0), 2, MF_BYPOSITION), UINT(MF_SEPARATOR));
  EXPECT_EQ(GetMenuState(m, 301, MF_BYCOMMAND), UINT(MF_ENABLED));
  // MF_HELP is lost from this state: it lies in the high byte, where a popup reports its item
  // count.
  EXPECT_EQ(GetMenuState(m, 2, MF_BYPOSITION), UINT(MF_POPUP | (1 << 8)))
      << "a popup's flags are its low byte";
  char buf[32];
  GetMenuString(m, 101, buf, sizeof buf, MF_BYCOMMAND);
  EXPECT_STREQ(buf, "&Open\tCtrl+O");
  EXPECT_EQ(LoadMenuIndirect(TestTemplate().data()) != HMENU(), true);

  // Counted after the menus above were made, since those stay alive. Popups built before a
  // template turns out to be broken have to be destroyed again, or the count would rise.
  size_t before = w16::user::System().table.Count();
  std::vector<BYTE> t = TestTemplate();
  // The cuts leave nothing, half a header, a text broken off (4 header bytes, 2 of flags, 3 of
  // "&File"), and a template lacking just its last byte, the closing zero of "&About".
  for (size_t cut : {size_t(0), size_t(3), size_t(9), t.size() - 1}) {
    std::vector<BYTE> part(t.begin(), t.begin() + std::ptrdiff_t(cut));
    EXPECT_EQ(w16::user::MenuFromTemplate(part), HMENU()) << "cut at " << cut;
  }
  Bytes deep;
  deep.u16(0).u16(0);
  // Each entry is a popup and also the last of its level, so the 20 form a single chain, one
  // inside the other.
  for (int i = 0; i < 20; ++i) deep.u16(MF_POPUP | MF_END).sz("p");
  EXPECT_EQ(w16::user::MenuFromTemplate(deep.v), HMENU()) << "nested too deeply";
  EXPECT_EQ(w16::user::System().table.Count(), before) << "nothing left behind";
}

TEST_F(MenuTest, SetMenuMakesRoomForTheBandAndTheWindowTakesItsMenuAlong) {
  HWND w = Frame(0, 0, 400, 300);
  h.runUntilIdle();
  RECT before{}, after{};
  GetClientRect(w, &before);
  HMENU m = MenuFromBytes();
  Records().clear();
  ASSERT_TRUE(SetMenu(w, m));
  EXPECT_EQ(GetMenu(w), m);
  GetClientRect(w, &after);
  // The bar fits one row, so the client loses exactly one menu height.
  EXPECT_EQ(after.bottom, before.bottom - GetSystemMetrics(SM_CYMENU));
  EXPECT_FALSE(Of(WM_SIZE).empty());
  EXPECT_EQ(SendMessage(w, WM_NCHITTEST, 0, w16::user::PackPoint(20, 30)), HTMENU);
  EXPECT_FALSE(SetMenu(w, HMENU(WORD(0x7777)))) << "no such menu";
  HWND child = Child(w, 5, 0, 0, 10, 10);
  // Child windows have no menu bar, so the call is refused although the menu itself exists.
  EXPECT_FALSE(SetMenu(child, m));
  EXPECT_EQ(GetMenu(child), HMENU());
  // Fetched before the window goes, so that its handle can be tested afterwards.
  HMENU sys = GetSystemMenu(w, FALSE);
  ASSERT_TRUE(sys);
  // Even when the procedure keeps WM_NCDESTROY from DefWindowProc.
  CurrentOverride() = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_NCDESTROY) return 0;
    return std::nullopt;
  };
  DestroyWindow(w);
  // The override outlives this block, so it is taken off before anything else can run through it.
  CurrentOverride() = nullptr;
  EXPECT_EQ(GetMenuItemCount(m), -1) << "the bar goes with the window";
  EXPECT_EQ(GetMenuItemCount(sys), -1) << "and the system menu";
}

TEST_F(MenuTest, AltSelectsTheFirstItemAndArrowsWalkTheMenus) {
  HWND w = MenuFrame();
  HMENU file = GetSubMenu(bar, 0), edit = GetSubMenu(bar, 1);
  HMENU sys = GetSystemMenu(w, FALSE);
  // Alt pressed and released with no key between selects the first bar item without opening it.
  // All the keys are queued before the loop starts and are worked off in this order.
  in().Key(VK_MENU, true);
  in().Key(VK_MENU, false);
  for (WORD vk :
       {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_LEFT, VK_LEFT, VK_ESCAPE, VK_ESCAPE})
    Press(vk);
  h.runUntilIdle();
  auto init = Of(WM_INITMENU);
  ASSERT_EQ(init.size(), 1u) << "once per tracking";
  EXPECT_EQ(init[0].wParam, WPARAM(WORD(bar)));
  const WORD P = MF_POPUP | MF_HILITE, H = MF_HILITE;
  std::vector<Sel> want = {
      {WORD(file), P, WORD(bar)},        // Alt: the first bar item
      {101, H, WORD(file)},              // Down opens it at its first item
      {102, MF_GRAYED | H, WORD(file)},  // greyed items can be highlighted
      {103, H, WORD(file)},              // the separator is passed over
      {101, H, WORD(file)},              // and round again
      {WORD(edit), P, WORD(bar)},        // Right: the next popup, dropped
      {201, H, WORD(edit)},
      {WORD(file), P, WORD(bar)},  // Left
      {101, H, WORD(file)},
      {WORD(sys), P | MF_SYSMENU, WORD(sys)},  // Left again: the system menu
      {SC_RESTORE, MF_GRAYED | H | MF_SYSMENU, WORD(sys)},
      {WORD(sys), P | MF_SYSMENU, WORD(sys)},  // Esc closes the popup
      {0, 0xFFFF, 0},                          // Esc again ends the menu
  };
  // The whole list is compared, so a message too many, one missing or a changed order fails as
  // well.
  EXPECT_EQ(Selects(), want);
  auto popups = Of(WM_INITMENUPOPUP);
  // File, Edit, File again on the way back, then the system menu: a popup is announced each time
  // it opens.
  ASSERT_EQ(popups.size(), 4u);
  EXPECT_EQ(popups[0].wParam, WPARAM(WORD(file)));
  EXPECT_EQ(popups[0].lParam, 0);
  EXPECT_EQ(popups[1].wParam, WPARAM(WORD(edit)));
  // The low word is the popup's position in the bar; the high word is 1 for the system menu.
  EXPECT_EQ(popups[1].lParam, 1);
  EXPECT_EQ(popups[3].wParam, WPARAM(WORD(sys)));
  EXPECT_EQ(popups[3].lParam, LPARAM(1) << 16) << "the window's own system menu";
  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(GetCapture(), HWND());
}

TEST_F(MenuTest, EnterChoosesAfterTheMenuClosesAndGreyedItemsCannotBeChosen) {
  MenuFrame();
  // F10 enters the bar as a lone Alt does.
  in().Key(VK_F10, true);
  in().Key(VK_F10, false);
  // Enter opens File at Open, Down goes to Save, and the second Enter does nothing because Save is
  // greyed. The popup is still open then, so it takes two Esc to leave.
  for (WORD vk : {VK_RETURN, VK_DOWN, VK_RETURN, VK_ESCAPE, VK_ESCAPE}) Press(vk);
  h.runUntilIdle();
  EXPECT_TRUE(Commands().empty()) << "Save is greyed";
  Records().clear();
  in().Key(VK_F10, true);
  in().Key(VK_F10, false);
  for (WORD vk : {VK_DOWN, VK_RETURN}) Press(vk);
  h.runUntilIdle();
  EXPECT_EQ(Commands(), std::vector<WPARAM>{101});
  // The command comes after the closing WM_MENUSELECT.
  auto msgs = Messages({WM_MENUSELECT, WM_COMMAND});
  ASSERT_GE(msgs.size(), 2u);
  EXPECT_EQ(msgs.back(), UINT(WM_COMMAND));
  EXPECT_EQ(Selects().back(), (Sel{0, 0xFFFF, 0}));
  EXPECT_EQ(Of(WM_COMMAND)[0].lParam, 0);
}

TEST_F(MenuTest, GreyedBarItemsAreHighlightedButDoNotOpen) {
  MenuFrame();
  EnableMenuItem(bar, 1, MF_BYPOSITION | MF_GRAYED);
  // Edit is selected but stays shut, and Down does not open it either, so a single Esc leaves the
  // menu.
  AltLetter('E');
  Press(VK_DOWN);
  Press(VK_ESCAPE);
  // x 70 lies in Edit, which starts at 44. The press at (300, 200) is in the client and ends the
  // menu.
  Mouse(70, 30, true);
  Mouse(70, 30, false);
  Mouse(300, 200, true);
  Mouse(300, 200, false);
  h.runUntilIdle();
  EXPECT_TRUE(Of(WM_INITMENUPOPUP).empty());
  auto sel = Selects();
  ASSERT_FALSE(sel.empty());
  EXPECT_EQ(sel[0], (Sel{WORD(GetSubMenu(bar, 1)), MF_POPUP | MF_GRAYED | MF_HILITE, WORD(bar)}));
}

TEST_F(MenuTest, MnemonicsOpenPopupsAndChooseItemsWithoutCase) {
  MenuFrame();
  HMENU edit = GetSubMenu(bar, 1);
  // E drops Edit, M opens its submenu More, and D chooses Deep there, whose id is 301.
  AltLetter('E');
  Press('M');
  Press('D');
  h.runUntilIdle();
  EXPECT_EQ(Commands(), std::vector<WPARAM>{301});
  auto popups = Of(WM_INITMENUPOPUP);
  ASSERT_EQ(popups.size(), 2u);
  EXPECT_EQ(popups[0].wParam, WPARAM(WORD(edit)));
  EXPECT_EQ(popups[1].wParam, WPARAM(WORD(GetSubMenu(edit, 3))));
  EXPECT_EQ(popups[1].lParam, 3) << "its place in the Edit popup";
  // The Alt key-up after a mnemonic opens no second menu.
  EXPECT_EQ(Of(WM_INITMENU).size(), 1u);

  // An unmatched letter asks the owner; 0 beeps, MC_EXECUTE chooses.
  Records().clear();
  // The beep count runs on, so the test compares against its value from before.
  unsigned beeps = h.beeps();
  CurrentOverride() = [](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
    // The letter arrives in lower case although the key pressed is 'Z'. Position 3 of File is
    // Exit, counting the separator at 2, so 103 is chosen. For 'q' there is no answer here; the
    // default gives the beep and leaves the menu open.
    if (m == WM_MENUCHAR && w == 'z') return LRESULT(MAKELONG(3, MC_EXECUTE));
    return std::nullopt;
  };
  AltLetter('F');
  Press('Q');
  Press('Z');
  h.runUntilIdle();
  EXPECT_EQ(h.beeps(), beeps + 1);
  auto mc = Of(WM_MENUCHAR);
  ASSERT_EQ(mc.size(), 2u);
  EXPECT_EQ(mc[0].wParam, WPARAM('q'));
  EXPECT_EQ(LOWORD(mc[0].lParam), WORD(MF_POPUP));
  EXPECT_EQ(HIWORD(mc[0].lParam), WORD(GetSubMenu(bar, 0)));
  EXPECT_EQ(Commands(), std::vector<WPARAM>{103});
  CurrentOverride() = nullptr;
}

TEST_F(MenuTest, MouseOpensDragsAndChoosesOnRelease) {
  MenuFrame();
  HMENU file = GetSubMenu(bar, 0), edit = GetSubMenu(bar, 1);
  // Press on File, slide over Edit and back into File's Open, release.
  // Each move waits for the loop, so that none is merged into the next.
  Mouse(20, 30, true);
  // A null condition asks for no more than an idle loop. The moves come back to the starting
  // point, so if they were merged, the visit to Edit would be lost.
  h.whenIdle(nullptr, [&] { in().MouseMove(70, 30); });
  h.whenIdle(nullptr, [&] { in().MouseMove(20, 30); });
  h.whenIdle(nullptr, [&] {
    // y 52 lies in the File popup's first row, 43 to 61.
    in().MouseMove(20, 52);
    in().MouseButton(w16::user::MouseButton::Left, false, 20, 52);
  });
  h.runUntilIdle();
  EXPECT_EQ(Commands(), std::vector<WPARAM>{101});
  auto sel = Selects();
  ASSERT_GE(sel.size(), 4u);
  EXPECT_EQ(sel[0], (Sel{WORD(file), MF_POPUP | MF_HILITE | MF_MOUSESELECT, WORD(bar)}));
  EXPECT_EQ(sel[1], (Sel{WORD(edit), MF_POPUP | MF_HILITE | MF_MOUSESELECT, WORD(bar)}));
  // Index 2 is the return to File on the bar; the item inside the popup comes after it.
  EXPECT_EQ(sel[3], (Sel{101, MF_HILITE | MF_MOUSESELECT, WORD(file)}));
  EXPECT_EQ(Of(WM_INITMENU).size(), 1u);
  // File, Edit and File again: going back to a bar item opens its popup anew.
  EXPECT_EQ(Of(WM_INITMENUPOPUP).size(), 3u);

  // A click leaves the popup open for a second click; a greyed item or a
  // release outside chooses nothing, a press outside closes.
  Records().clear();
  Mouse(70, 30, true);
  Mouse(70, 30, false);
  // Two rows of 18 lie above Paste, so its row runs from 79 to 97 and y 84 is inside it.
  Mouse(60, 43 + 18 * 2 + 5, true);  // Paste
  Mouse(60, 43 + 18 * 2 + 5, false);
  h.runUntilIdle();
  EXPECT_EQ(Commands(), std::vector<WPARAM>{203});
  Records().clear();
  Mouse(20, 30, true);
  // Save's row runs from 61 to 79. Letting go there, or outside the menu on the next line, leaves
  // it open; the press outside is what closes it.
  Mouse(20, 70, false);  // Save, greyed
  Mouse(300, 200, false);
  Mouse(300, 200, true);
  Mouse(300, 200, false);
  h.runUntilIdle();
  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(Selects().back(), (Sel{0, 0xFFFF, 0}));
  EXPECT_EQ(GetCapture(), HWND());
}

TEST_F(MenuTest, HelpItemsSitAtTheRightEndOfTheBar) {
  HWND w = MenuFrame();
  // A press on Help opens its popup, a press on About in it chooses.
  Mouse(380, 30, true);
  Mouse(380, 30, false);
  Mouse(380, 52, true);
  Mouse(380, 52, false);
  h.runUntilIdle();
  EXPECT_EQ(Commands(), std::vector<WPARAM>{401});
  w16::user::Menu* m = w16::user::FindMenu(GetMenu(w));
  ASSERT_TRUE(m);
  // Bar rectangles count from the window's corner with its frame included, so the first item
  // starts at 4 and Help ends at 400 - 4.
  EXPECT_EQ(m->items[0].rect.left, 4);
  EXPECT_EQ(m->items[1].rect.left, 44);
  EXPECT_EQ(m->items[2].rect.right, 396);
  EXPECT_EQ(m->items[2].rect.top, 24);
  EXPECT_EQ(m->items[2].rect.bottom, 42);
}

TEST_F(MenuTest, ABarThatDoesNotFitWrapsAndTheClientGivesWay) {
  // 112 pixels of bar: File and Edit fit, Help goes to a second row.
  HWND w = Frame(0, 0, 120, 300);
  ASSERT_TRUE(SetMenu(w, MenuFromBytes()));
  RECT c;
  GetClientRect(w, &c);
  // The 8 is the frame above and below, the 20 the caption, and the bar takes two rows of 18,
  // which leaves 236.
  EXPECT_EQ(c.bottom, 300 - 8 - 20 - 2 * 18);
  // The second row runs from y 42 to 60, so 50 still hits the menu and 62 is in the client.
  EXPECT_EQ(SendMessage(w, WM_NCHITTEST, 0, w16::user::PackPoint(100, 50)), HTMENU);
  EXPECT_EQ(SendMessage(w, WM_NCHITTEST, 0, w16::user::PackPoint(100, 62)), HTCLIENT);
  Mouse(100, 50, true);  // Help, right-justified on the second row
  Mouse(100, 50, false);
  // The popup opens under the second row at y 60, so its first item covers 61 to 79.
  Mouse(100, 70, true);
  Mouse(100, 70, false);
  h.runUntilIdle();
  EXPECT_EQ(Commands(), std::vector<WPARAM>{401});
  // Removing an item and redrawing the bar gives the row back.
  DeleteMenu(GetMenu(w), 1, MF_BYPOSITION);
  DrawMenuBar(w);
  GetClientRect(w, &c);
  // With Edit gone, File and Help share one row, and the client grows by 18 to 254.
  EXPECT_EQ(c.bottom, 300 - 8 - 20 - 18);
}

TEST_F(MenuTest, SystemMenusFollowTheWindowKindAndKeepTheProgramsItems) {
  struct Case {
    DWORD style;
    DWORD exStyle;
    // The ids in menu order; 0 stands for a separator.
    std::vector<UINT> ids;
  } cases[] = {
      {WS_OVERLAPPEDWINDOW,
       0,
       {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, 0, SC_CLOSE, 0, SC_TASKLIST}},
      {WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME, {SC_MOVE, SC_CLOSE}},
      {WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
       0,
       {SC_RESTORE, SC_MOVE, SC_MINIMIZE, 0, SC_CLOSE, 0, SC_TASKLIST}},
  };
  for (const Case& c : cases) {
    HWND w = CreateWindowEx(c.exStyle, "Rec", "w", c.style, 0, 0, 200, 100, HWND(), HMENU(),
                            TestInstance(), nullptr);
    HMENU sys = GetSystemMenu(w, FALSE);
    ASSERT_TRUE(sys);
    // Asking again must not build a new copy, or the program's changes to the first would be lost.
    EXPECT_EQ(GetSystemMenu(w, FALSE), sys) << "the same copy";
    std::vector<UINT> ids;
    for (int i = 0; i < GetMenuItemCount(sys); ++i) ids.push_back(GetMenuItemID(sys, i));
    EXPECT_EQ(ids, c.ids) << std::hex << c.style;
    DestroyWindow(w);
  }
  HWND w = Frame(0, 0, 400, 300);
  HMENU sys = GetSystemMenu(w, FALSE);
  char buf[64];
  GetMenuString(sys, SC_TASKLIST, buf, sizeof buf, MF_BYCOMMAND);
  EXPECT_STREQ(buf, "S&witch To...\tCtrl+Esc");
  EXPECT_EQ(GetMenuState(sys, SC_TASKLIST, MF_BYCOMMAND), UINT(MF_GRAYED));
  GetMenuString(sys, SC_CLOSE, buf, sizeof buf, MF_BYCOMMAND);
  EXPECT_STREQ(buf, "&Close\tAlt+F4");
  // The program's changes: an item before Maximize, Close greyed.
  ASSERT_TRUE(InsertMenu(sys, SC_MAXIMIZE, MF_BYCOMMAND | MF_STRING, 20000, "&Fit"));
  EnableMenuItem(sys, SC_CLOSE, MF_GRAYED);
  // Maximising turns the states round: Restore becomes available, while Maximize and Move become
  // grey. The program's grey Close must not be reset along with them.
  ShowWindow(w, SW_SHOWMAXIMIZED);
  h.runUntilIdle();
  Records().clear();
  AltLetter(VK_SPACE);
  // The states are checked while the popup is open, since they are brought up to date for its
  // opening.
  h.whenIdle(nullptr, [&] {
    // Open now: the standard items follow the window's state.
    EXPECT_EQ(GetMenuState(sys, SC_RESTORE, MF_BYCOMMAND), UINT(MF_ENABLED));
    EXPECT_EQ(GetMenuState(sys, SC_MAXIMIZE, MF_BYCOMMAND), UINT(MF_GRAYED));
    EXPECT_EQ(GetMenuState(sys, SC_MOVE, MF_BYCOMMAND), UINT(MF_GRAYED));
    EXPECT_EQ(GetMenuState(sys, SC_CLOSE, MF_BYCOMMAND), UINT(MF_GRAYED)) << "kept";
    EXPECT_EQ(GetMenuItemID(sys, 4), 20000u) << "kept in its place";
    Press('C');  // Close: greyed, nothing happens
    Press('F');
  });
  h.runUntilIdle();
  auto popups = Of(WM_INITMENUPOPUP);
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(popups[0].lParam, LPARAM(1) << 16);
  EXPECT_EQ(Of(WM_INITMENU)[0].wParam, WPARAM(WORD(sys)));
  auto sc = Commands(WM_SYSCOMMAND);
  // Alt+Space itself arrives as SC_KEYMENU. The choice follows as WM_SYSCOMMAND with the program's
  // own id, not as WM_COMMAND.
  ASSERT_EQ(sc.size(), 2u);
  EXPECT_EQ(sc[0], WPARAM(SC_KEYMENU));
  EXPECT_EQ(sc[1], WPARAM(20000));
  EXPECT_EQ(GetSystemMenu(w, TRUE), HMENU());
  EXPECT_EQ(GetMenuItemCount(sys), -1) << "reverting discards the copy";
  EXPECT_NE(GetSystemMenu(w, FALSE), HMENU());
}

TEST_F(MenuTest, TheMenuLoopCallsTheMessageFilterAndNotifiesIdleness) {
  // The hook is a plain function pointer, so its lambda cannot capture a local; the counter is
  // static and is set to 0 for each run.
  static int menuFilters;
  menuFilters = 0;
  HOOKPROC proc = [](int code, WPARAM, LPARAM) -> LRESULT {
    if (code == MSGF_MENU) ++menuFilters;
    // Zero lets the menu loop handle the message; a nonzero result would make it skip the key.
    return 0;
  };
  SetWindowsHook(WH_MSGFILTER, proc);
  MenuFrame();
  in().Key(VK_MENU, true);
  in().Key(VK_MENU, false);
  // The keys are sent from an idle callback, so the loop has run out of input at least once with
  // the menu active, which is when the owner gets WM_ENTERIDLE.
  h.whenIdle(nullptr, [&] {
    Press(VK_DOWN);
    Press(VK_ESCAPE);
    Press(VK_ESCAPE);
  });
  h.runUntilIdle();
  // Taken off before the checks, so the hook does not stay on for later tests even if an ASSERT
  // ends this one early.
  UnhookWindowsHook(WH_MSGFILTER, proc);
  EXPECT_GE(menuFilters, 3);
  auto idle = Of(WM_ENTERIDLE);
  ASSERT_FALSE(idle.empty());
  EXPECT_EQ(idle[0].wParam, WPARAM(MSGF_MENU));
}

TEST_F(MenuTest, TrackPopupMenuChoosesWithTheMouseAndKeepsOnScreen) {
  HWND w = Frame(0, 0, 400, 300);
  h.runUntilIdle();
  HMENU p = CreatePopupMenu();
  AppendMenu(p, MF_STRING, 1, "One");
  AppendMenu(p, MF_STRING, 2, "Two");
  Records().clear();
  // Item "Two" at y 200 + 1 + 18 .. 200 + 37.
  Mouse(210, 225, true);
  Mouse(210, 225, false);
  EXPECT_TRUE(TrackPopupMenu(p, TPM_LEFTALIGN, 200, 200, 0, w, nullptr));
  h.runUntilIdle();
  EXPECT_EQ(Commands(), std::vector<WPARAM>{2});
  EXPECT_EQ(Of(WM_INITMENUPOPUP).size(), 1u);
  // Near the screen's corner it moves in; Esc closes.
  Records().clear();
  // Queued before the call for the same reason; without it the loop would have nothing to end it.
  Press(VK_ESCAPE);
  EXPECT_TRUE(TrackPopupMenu(p, 0, 5000, 5000, 0, w, nullptr));
  EXPECT_TRUE(Commands().empty());
  // An unknown menu is refused before any loop starts, so no closing key is queued for it.
  EXPECT_FALSE(TrackPopupMenu(HMENU(WORD(0x7777)), 0, 0, 0, 0, w, nullptr));
}

}  // namespace
