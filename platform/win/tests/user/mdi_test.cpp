/*
 * Drives the MDI client, frame and child default procedures through real windows and checks what
 * they leave behind: rectangles, ids, styles, menus, captions and the messages received. The
 * fixture builds a frame with a three-popup menu bar and an empty MDICLIENT, and the tests add
 * children by message and act on them by message, API call, mouse or keyboard. Both window
 * procedures log a message before handling it, so a test clears the log, acts, then reads back
 * what arrived. Input is queued first and takes effect when a message loop runs, which is why the
 * helpers pump until idle before anything is checked.
 */
#include "user_fixture.h"

#include "user/user_system.h"

#include <w16/clock.h>

#include <algorithm>
#include <random>

namespace {

using namespace usertest;

// The first child gets this id, 19900, and later ones count up from it. The same numbers are the
// command ids of the window list, so child and menu item can be matched directly.
constexpr UINT kFirstChild = 20000 - 100;

// A window procedure gets no pointer to the test object, yet DefFrameProc needs the client's
// handle. SetUp stores it here once the client exists.
HWND& ClientWindow() {
  static HWND client;
  return client;
}

LRESULT FrameProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  // Logged before the override is asked, so a message that an override answers itself still shows
  // up in the records.
  Records().push_back(Record{h, m, w, l});
  if (auto& o = CurrentOverride())
    if (auto r = o(h, m, w, l)) return *r;
  // Reached when there is no override or it returns no value. DefFrameProc does the frame's share
  // of the MDI work, such as acting on commands that carry a child's id.
  return DefFrameProc(h, ClientWindow(), m, w, l);
}

LRESULT KidProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  Records().push_back(Record{h, m, w, l});
  if (m == WM_CREATE) {
    // What the children read at creation: the MDICREATESTRUCT's lParam.
    auto* cs = reinterpret_cast<const CREATESTRUCT*>(l);
    // The client passes its own MDICREATESTRUCT as the creation parameter, so the caller's value
    // is one step further in than with a plain CreateWindow.
    auto* mcs = static_cast<const MDICREATESTRUCT*>(cs->lpCreateParams);
    // Offset 0 lies in the window's extra bytes, so this depends on the class having cbWndExtra of
    // at least 2.
    SetWindowWord(h, 0, WORD(mcs->lParam));
  }
  if (auto& o = CurrentOverride())
    if (auto r = o(h, m, w, l)) return *r;
  return DefMDIChildProc(h, m, w, l);
}

// Holds the handles the tests share. The frame owns the bar and the bar its popups, so destroying
// the frame takes the menus with it.
class MdiTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    WNDCLASS wc{};
    wc.lpfnWndProc = &FrameProc;
    wc.hInstance = TestInstance();
    wc.lpszClassName = "MdiFrame";
    ASSERT_NE(RegisterClass(&wc), 0);
    wc.lpfnWndProc = &KidProc;
    // Room for the one word KidProc stores at creation. The frame class was registered from the
    // same structure before this was set and has no extra bytes.
    wc.cbWndExtra = 2;
    wc.lpszClassName = "MdiKid";
    ASSERT_NE(RegisterClass(&wc), 0);
    bar = CreateMenu();
    HMENU file = CreatePopupMenu(), edit = CreatePopupMenu();
    // Kept as a member, unlike File and Edit, because the client appends its list of children to
    // this popup and the tests read it back.
    windowMenu = CreatePopupMenu();
    AppendMenu(file, MF_STRING, 1, "&New");
    AppendMenu(edit, MF_STRING, 2, "&Copy");
    AppendMenu(windowMenu, MF_STRING, 3, "&Tile");
    AppendMenu(bar, MF_POPUP, UINT(WORD(file)), "&File");
    AppendMenu(bar, MF_POPUP, UINT(WORD(edit)), "&Edit");
    AppendMenu(bar, MF_POPUP, UINT(WORD(windowMenu)), "&Window");
    // 640 x 480 with a menu: the client area is 632 x 434.
    frame = CreateWindow("MdiFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480,
                         HWND(), bar, TestInstance(), nullptr);
    // Tells the client which popup receives the window list and where child ids begin. It must be
    // filled in before the client is created, as it is read through the creation parameter.
    CLIENTCREATESTRUCT ccs{windowMenu, kFirstChild};
    client = CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 632,
                          434, frame, HMENU(WORD(1)), TestInstance(), &ccs);
    ASSERT_TRUE(client);
    ClientWindow() = client;
    h.runUntilIdle();
    // Drops the messages of the set-up itself, so that counts in a test start from zero.
    Records().clear();
  }

  HWND NewChild(const char* title, int x = CW_USEDEFAULT, int y = CW_USEDEFAULT,
                int cx = CW_USEDEFAULT, int cy = CW_USEDEFAULT, DWORD style = 0) {
    // The trailing 77 is an arbitrary marker that KidProc copies into the window's extra word,
    // where the placement test looks for it.
    MDICREATESTRUCT cs{"MdiKid", title, TestInstance(), x, y, cx, cy, style, 77};
    // The structure is a local, which is enough because SendMessage returns after the child has
    // been created. The handle comes back as a 16-bit value in the result.
    HWND c = HWND(WORD(SendMessage(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&cs))));
    h.runUntilIdle();
    return c;
  }
  // WM_MDIGETACTIVE packs two answers in one result: the active child in the low word, and in the
  // high word whether it is maximised.
  HWND Active() { return HWND(LOWORD(SendMessage(client, WM_MDIGETACTIVE, 0, 0))); }
  bool ActiveMaximised() { return HIWORD(SendMessage(client, WM_MDIGETACTIVE, 0, 0)) != 0; }
  static RECT InParent(HWND w) {
    RECT r;
    GetWindowRect(w, &r);
    // A RECT has the layout of two POINTs, so both corners are converted from screen to parent
    // coordinates in one call.
    MapWindowPoints(HWND(), GetParent(w), reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  std::vector<std::string> WindowList() {
    std::vector<std::string> out;
    char buf[64];
    // Starts at 1 to skip the program's own "&Tile" item. The first entry returned is therefore
    // normally the separator, which reads as an empty string.
    for (int i = 1; i < GetMenuItemCount(windowMenu); ++i) {
      GetMenuString(windowMenu, UINT(i), buf, sizeof buf, MF_BYPOSITION);
      UINT state = GetMenuState(windowMenu, UINT(i), MF_BYPOSITION);
      // The check mark of the active child is shown as a trailing " *", so one string comparison
      // covers both text and state.
      out.push_back(std::string(buf) + ((state & MF_CHECKED) ? " *" : ""));
    }
    return out;
  }
  std::string Caption(HWND w) {
    char buf[128];
    GetWindowText(w, buf, sizeof buf);
    return buf;
  }
  // Presses Ctrl, optionally Shift, and the key, then runs its own message loop the way an MDI
  // program would, with the accelerator call ahead of translation and dispatch. The result for the
  // key is left in sysAccel.
  void CtrlKey(WORD vk, bool shift = false) {
    auto& in = w16::user::System().input;
    in.Key(VK_CONTROL, true);
    if (shift) in.Key(VK_SHIFT, true);
    in.Key(vk, true);
    // Cleared first so that a result from an earlier call cannot be mistaken for this one when no
    // matching key-down arrives.
    sysAccel = FALSE;
    MSG m;
    while (PeekMessage(&m, HWND(), 0, 0, PM_REMOVE)) {
      // Just the key under test is offered. The key-downs of Ctrl and Shift would otherwise
      // overwrite the result with their own FALSE.
      if ((m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) && m.wParam == vk) {
        sysAccel = TranslateMDISysAccel(client, &m);
        // A translated key has been consumed and must not be dispatched as well.
        if (sysAccel) continue;
      }
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
    in.Key(vk, false);
    if (shift) in.Key(VK_SHIFT, false);
    in.Key(VK_CONTROL, false);
    h.runUntilIdle();
  }

  HWND frame, client;
  HMENU bar, windowMenu;
  BOOL sysAccel = FALSE;
};

TEST_F(MdiTest, DefaultPlacesCascadeAndTheNewChildIsActivated) {
  HWND a = NewChild("A");
  HWND b = NewChild("B");
  HWND c = NewChild("C", 10, 20, 200, 100);
  // The default marker written out as a plain 0x8000 has to be recognised too, for the size as
  // well as the position.
  HWND d = NewChild("D", 0x8000, 0x8000, 0x8000, 0x8000);
  ASSERT_TRUE(a && b && c && d);
  // The default size is the client less 96 in each direction, 536 x 338 here. Default places step
  // by 24: A at 0, B at 24, D at 48. C has an explicit place and uses up no step, though it does
  // use up an id.
  const int sx = 632 - 96, sy = 434 - 96;
  struct Case {
    HWND w;
    RECT r;
    WORD id;
  } cases[] = {
      {a, {0, 0, sx, sy}, WORD(kFirstChild)},
      {b, {24, 24, 24 + sx, 24 + sy}, WORD(kFirstChild + 1)},
      {c, {10, 20, 210, 120}, WORD(kFirstChild + 2)},
      {d, {48, 48, 48 + sx, 48 + sy}, WORD(kFirstChild + 3)},
  };
  for (const Case& k : cases) {
    RECT r = InParent(k.w);
    EXPECT_EQ(r.left, k.r.left) << Caption(k.w);
    EXPECT_EQ(r.top, k.r.top) << Caption(k.w);
    EXPECT_EQ(r.right, k.r.right) << Caption(k.w);
    EXPECT_EQ(r.bottom, k.r.bottom) << Caption(k.w);
    EXPECT_EQ(GetWindowWord(k.w, GWW_ID), k.id);
    EXPECT_EQ(GetWindowWord(k.w, 0), 77) << "lpCreateParams is the MDICREATESTRUCT";
    EXPECT_EQ(HINSTANCE(GetWindowWord(k.w, GWW_HINSTANCE)), TestInstance());
    LONG style = LONG(GetWindowLong(k.w, GWL_STYLE));
    // NewChild passed style 0, so these bits were added by the client.
    EXPECT_EQ(DWORD(style) & (WS_CHILD | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX |
                              WS_MAXIMIZEBOX | WS_VISIBLE),
              DWORD(WS_CHILD | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX |
                    WS_MAXIMIZEBOX | WS_VISIBLE));
  }
  EXPECT_EQ(Active(), d);
  EXPECT_EQ(GetFocus(), d);
  EXPECT_FALSE(ActiveMaximised());
  HWND icon = NewChild("E", CW_USEDEFAULT, 0, 0, 0, WS_MINIMIZE);
  EXPECT_TRUE(IsIconic(icon));
}

// The child losing activation hears of it first with FALSE, then the new one with TRUE. Both get
// the same lParam, activated child in the low word and deactivated in the high word, so either can
// tell who the other is.
TEST_F(MdiTest, ActivationTellsTheOldChildFirstAndPacksBothHandles) {
  HWND a = NewChild("A");
  HWND b = NewChild("B");
  Records().clear();
  SendMessage(client, WM_MDIACTIVATE, WPARAM(WORD(a)), 0);
  std::vector<Record> act = Of(WM_MDIACTIVATE);
  ASSERT_EQ(act.size(), 2u);
  EXPECT_EQ(act[0].hwnd, b);
  EXPECT_EQ(act[0].wParam, WPARAM(FALSE));
  EXPECT_EQ(act[1].hwnd, a);
  EXPECT_EQ(act[1].wParam, WPARAM(TRUE));
  for (const Record& r : act) {
    EXPECT_EQ(HWND(LOWORD(r.lParam)), a) << "activated";
    EXPECT_EQ(HWND(HIWORD(r.lParam)), b) << "deactivated";
  }
  EXPECT_EQ(Active(), a);
  EXPECT_EQ(GetFocus(), a);
  EXPECT_EQ(GetWindow(client, GW_CHILD), a) << "on top";
  // WM_CHILDACTIVATE and a click in an inactive child activate it too.
  SendMessage(b, WM_CHILDACTIVATE, 0, 0);
  EXPECT_EQ(Active(), b);
  RECT r;
  GetWindowRect(a, &r);
  // A sits at the origin and B is 24 further right and down, so a point 10 from A's left edge is
  // not covered by B although B is on top.
  h.click(r.left + 10, r.bottom - 10);
  EXPECT_EQ(Active(), a);
}

TEST_F(MdiTest, TheWindowMenuListsChildrenInIdOrder) {
  HWND a = NewChild("Alpha");
  HWND b = NewChild("Beta");
  HWND c = NewChild("Gamma");
  EXPECT_EQ(WindowList(), (std::vector<std::string>{"", "&1 Alpha", "&2 Beta", "&3 Gamma *"}));
  SendMessage(client, WM_MDIDESTROY, WPARAM(WORD(b)), 0);
  EXPECT_FALSE(IsWindow(b));
  // Gamma had kFirstChild + 2 and moves down by one when Beta goes. An id is thus a position in
  // the list, not a lasting name for a child.
  EXPECT_EQ(GetWindowWord(c, GWW_ID), WORD(kFirstChild + 1)) << "ids stay contiguous";
  SetWindowText(a, "Zeta");
  EXPECT_EQ(WindowList(), (std::vector<std::string>{"", "&1 Zeta", "&2 Gamma *"}));
  // An item the program adds after the list stays when the list changes.
  AppendMenu(windowMenu, MF_STRING, 4, "&Own");
  // A title change takes the list out and appends it again at the end. "&Own" was after the list
  // and now comes before it, right behind "&Tile".
  SetWindowText(c, "Delta");
  EXPECT_EQ(WindowList(), (std::vector<std::string>{"&Own", "", "&1 Zeta", "&2 Delta *"}));
  DeleteMenu(windowMenu, 4, MF_BYCOMMAND);
  // Choosing a listed window activates it.
  SendMessage(frame, WM_COMMAND, kFirstChild, 0);
  EXPECT_EQ(Active(), a);
  // Two children are left, so nine more make eleven. The list stops at nine names: with the
  // separator and "&More Windows..." that is 11 entries, and the last sits at position 11 because
  // "&Tile" holds position 0.
  for (int i = 0; i < 9; ++i) NewChild("n");
  auto list = WindowList();
  ASSERT_EQ(list.size(), 11u);
  EXPECT_EQ(list.back(), "&More Windows...");
  EXPECT_EQ(GetMenuItemID(windowMenu, 11), kFirstChild + 9);
  // WM_MDISETMENU moves the list to another menu.
  HMENU other = CreatePopupMenu();
  AppendMenu(other, MF_STRING, 9, "&Arrange");
  // The window menu travels in the high word. The low word, for the frame's bar, is zero. The old
  // popup keeps just "&Tile", and the new one has its own item plus the 11 of the list.
  SendMessage(client, WM_MDISETMENU, 0, MAKELONG(0, WORD(other)));
  EXPECT_EQ(GetMenuItemCount(windowMenu), 1);
  EXPECT_EQ(GetMenuItemCount(other), 12);
}

TEST_F(MdiTest, AMaximisedChildPutsItsMenuAndRestoreButtonInTheFramesBar) {
  HWND a = NewChild("A");
  HWND b = NewChild("B");
  EscapeMenus();  // the first press on the caption starts a move
  enum How { SysCommand, MdiMaximize, ShowMax, CaptionDoubleClick };
  // Four ways to maximise must end in the same state, and each round restores the child so that
  // the next starts from a bar of three items.
  for (How how : {SysCommand, MdiMaximize, ShowMax, CaptionDoubleClick}) {
    switch (how) {
      case SysCommand:
        SendMessage(b, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
        break;
      case MdiMaximize:
        SendMessage(client, WM_MDIMAXIMIZE, WPARAM(WORD(b)), 0);
        break;
      case ShowMax:
        ShowWindow(b, SW_SHOWMAXIMIZED);
        break;
      case CaptionDoubleClick: {
        RECT r;
        GetWindowRect(b, &r);
        h.doubleClick(r.left + 100, r.top + 10);
        break;
      }
    }
    h.runUntilIdle();
    ASSERT_TRUE(IsZoomed(b)) << how;
    EXPECT_TRUE(ActiveMaximised());
    // The three popups plus the child's system menu in front and the restore button at the end.
    ASSERT_EQ(GetMenuItemCount(bar), 5) << how;
    // For an item with a submenu the high byte of the state is the number of items in it, so it is
    // masked off before the flags are compared.
    EXPECT_EQ(GetMenuState(bar, 0, MF_BYPOSITION) & 0xFF, UINT(MF_POPUP | MF_BITMAP));
    EXPECT_EQ(GetSubMenu(bar, 0), GetSystemMenu(b, FALSE));
    EXPECT_EQ(GetMenuState(bar, 4, MF_BYPOSITION), UINT(MF_BITMAP | MF_HELP));
    EXPECT_EQ(GetMenuItemID(bar, 4), UINT(SC_RESTORE));
    EXPECT_EQ(Caption(frame), "Frame - [B]");
    // Frame and caption lie outside the client.
    RECT r = InParent(b), cr;
    GetClientRect(b, &cr);
    EXPECT_EQ(cr.right, 632);
    EXPECT_EQ(cr.bottom, 434);
    // The child's caption must lie wholly above the client's top edge, which puts its window top
    // at minus the caption height or higher.
    EXPECT_LT(r.top, -GetSystemMetrics(SM_CYCAPTION) + 1);
    if (how == SysCommand) {
      // The frame's size reaches the client and the maximised child.
      MoveWindow(frame, 0, 0, 700, 500, TRUE);
      GetClientRect(b, &cr);
      // The frame takes 8 off the width and 46 off the height, so 700 x 500 leaves 692 x 454, as
      // 640 x 480 leaves 632 x 434.
      EXPECT_EQ(cr.right, 692);
      EXPECT_EQ(cr.bottom, 454);
      MoveWindow(frame, 0, 0, 640, 480, TRUE);
    }
    SendMessage(client, WM_MDIRESTORE, WPARAM(WORD(b)), 0);
    EXPECT_FALSE(IsZoomed(b));
    EXPECT_EQ(GetMenuItemCount(bar), 3);
    EXPECT_EQ(Caption(frame), "Frame");
    w16::clock::Advance(1000);
  }
  // The frame's own caption changes keep the child's part; the child's
  // title follows.
  ShowWindow(b, SW_SHOWMAXIMIZED);
  SetWindowText(frame, "App");
  SetWindowText(b, "B2");
  EXPECT_EQ(Caption(frame), "App - [B2]");
  // Another child activated is maximised in its place.
  SendMessage(client, WM_MDINEXT, 0, 0);
  EXPECT_EQ(Active(), a);
  EXPECT_TRUE(IsZoomed(a));
  EXPECT_FALSE(IsZoomed(b));
  EXPECT_EQ(GetSubMenu(bar, 0), GetSystemMenu(a, FALSE));
  EXPECT_EQ(GetMenuItemCount(bar), 5);
  EXPECT_EQ(Caption(frame), "App - [A]");
  // A new child comes maximised when the active one is.
  HWND c = NewChild("C");
  EXPECT_TRUE(IsZoomed(c));
  EXPECT_EQ(GetMenuItemCount(bar), 5);
  // Destroying it undoes the bar; the next one takes over, maximised.
  SendMessage(client, WM_MDIDESTROY, WPARAM(WORD(c)), 0);
  EXPECT_EQ(GetMenuItemCount(bar), 5);
  EXPECT_NE(Active(), c);
  // Which child takes over is not fixed here, so the expected caption is built from whichever one
  // is active.
  EXPECT_EQ(Caption(frame), "App - [" + Caption(Active()) + "]");
  SendMessage(client, WM_MDIRESTORE, WPARAM(WORD(Active())), 0);
  EXPECT_EQ(GetMenuItemCount(bar), 3);
}

TEST_F(MdiTest, PopupPositionsCountTheMaximisedChildsMenu) {
  HWND a = NewChild("A");
  ShowWindow(a, SW_SHOWMAXIMIZED);
  h.runUntilIdle();
  Records().clear();
  EscapeMenus();
  auto& in = w16::user::System().input;
  in.Key(VK_MENU, true);
  in.Key('E', true);
  in.Key('E', false);
  in.Key(VK_MENU, false);
  h.runUntilIdle();
  auto popups = Of(WM_INITMENUPOPUP);
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(popups[0].hwnd, frame);
  // The low word is the popup's position in the bar: the child's menu is 0, &File 1 and &Edit 2.
  // Without a maximised child &Edit would be 1.
  EXPECT_EQ(LOWORD(popups[0].lParam), 2) << "&Edit after the child's menu and &File";
  EXPECT_EQ(HIWORD(popups[0].lParam), 0);
  // Alt+hyphen: the maximised child's menu at the bar's start.
  Records().clear();
  in.Key(VK_MENU, true);
  in.Key(0xBD, true, '-');
  in.Key(0xBD, false);
  in.Key(VK_MENU, false);
  h.runUntilIdle();
  popups = Of(WM_INITMENUPOPUP);
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(popups[0].wParam, WPARAM(WORD(GetSystemMenu(a, FALSE))));
  // Position 0 with a zero high word: the frame treats the child's menu as an ordinary item of its
  // bar.
  EXPECT_EQ(popups[0].lParam, 0);
  // Not maximised: Alt+hyphen opens the child's own system menu.
  ShowWindow(a, SW_RESTORE);
  h.runUntilIdle();
  Records().clear();
  in.Key(VK_MENU, true);
  in.Key(0xBD, true, '-');
  in.Key(0xBD, false);
  in.Key(VK_MENU, false);
  h.runUntilIdle();
  popups = Of(WM_INITMENUPOPUP);
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(popups[0].hwnd, a);
  // Now the high word is 1, which marks a system menu, and the message goes to the child instead
  // of the frame.
  EXPECT_EQ(popups[0].lParam, LPARAM(1) << 16);
}

TEST_F(MdiTest, TheFrameRoutesSystemCommandsToTheMaximisedChild) {
  HWND a = NewChild("A");
  HWND b = NewChild("B");
  ShowWindow(b, SW_SHOWMAXIMIZED);
  h.runUntilIdle();
  // System command ids arrive here as WM_COMMAND, because the child's menu and restore button are
  // items of the frame's bar. The frame has to pass them on to the maximised child.
  SendMessage(frame, WM_COMMAND, SC_NEXTWINDOW, 0);
  EXPECT_EQ(Active(), a);
  EXPECT_TRUE(IsZoomed(a));
  SendMessage(frame, WM_COMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(IsZoomed(a));
  ShowWindow(a, SW_SHOWMAXIMIZED);
  SendMessage(frame, WM_COMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(IsIconic(a));
  EXPECT_EQ(Active(), b) << "minimising the active child activates the next one";
  EXPECT_EQ(GetMenuItemCount(bar), 3);
  ShowWindow(b, SW_SHOWMAXIMIZED);
  SendMessage(frame, WM_COMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(IsWindow(b));
  // The child that remains is an icon, so nothing is maximised and the bar and caption go back to
  // the frame's own.
  EXPECT_EQ(GetMenuItemCount(bar), 3);
  EXPECT_EQ(Caption(frame), "Frame");
}

// Tiling divides in whole pixels and leaves the remainder unused: 632 / 3 gives 210 and two spare
// columns. Five windows tiled vertically make two columns of 316, the first with two windows of
// 217 and the second with three of 144. In the cascade of six, the fifth at 96 just fits, as 96 +
// 536 = 632; the sixth would reach 656 and returns to the origin.
TEST_F(MdiTest, TileAndCascadeGeometry) {
  struct Case {
    UINT msg;
    WPARAM how;
    int n;
    std::vector<RECT> want;  // in Z order, topmost first
  } cases[] = {
      {WM_MDITILE, MDITILE_VERTICAL, 3, {{0, 0, 210, 434}, {210, 0, 420, 434}, {420, 0, 630, 434}}},
      {WM_MDITILE,
       MDITILE_HORIZONTAL,
       3,
       {{0, 0, 632, 144}, {0, 144, 632, 288}, {0, 288, 632, 432}}},
      {WM_MDITILE,
       MDITILE_VERTICAL,
       5,
       {{0, 0, 316, 217},
        {0, 217, 316, 434},
        {316, 0, 632, 144},
        {316, 144, 632, 288},
        {316, 288, 632, 432}}},
      {WM_MDITILE,
       MDITILE_VERTICAL,
       4,
       {{0, 0, 316, 217}, {0, 217, 316, 434}, {316, 0, 632, 217}, {316, 217, 632, 434}}},
      {WM_MDICASCADE,
       0,
       3,
       {{48, 48, 48 + 536, 48 + 338}, {24, 24, 24 + 536, 24 + 338}, {0, 0, 536, 338}}},
      {WM_MDICASCADE,
       0,
       6,
       // Bottom first; the sixth would leave the client and starts over.
       {{0, 0, 536, 338},
        {96, 96, 632, 434},
        {72, 72, 608, 410},
        {48, 48, 584, 386},
        {24, 24, 560, 362},
        {0, 0, 536, 338}}},
  };
  for (const Case& c : cases) {
    std::vector<HWND> kids;
    for (int i = 0; i < c.n; ++i) kids.push_back(NewChild("k", 5, 5, 50, 50));
    ShowWindow(kids[0], SW_SHOWMAXIMIZED);  // restored first
    // Activation hands the maximised state to the last child, so the arranging message starts with
    // a maximised window on top.
    SendMessage(client, WM_MDIACTIVATE, WPARAM(WORD(kids.back())), 0);
    SendMessage(client, c.msg, c.how, 0);
    h.runUntilIdle();
    std::vector<HWND> z;
    for (HWND k = GetWindow(client, GW_CHILD); k; k = GetWindow(k, GW_HWNDNEXT)) z.push_back(k);
    // Must stop the test on a mismatch, since the loop below indexes the expected rectangles by Z
    // position.
    ASSERT_EQ(z.size(), size_t(c.n));
    EXPECT_EQ(z[0], kids.back()) << "the active child stays on top";
    for (size_t i = 0; i < z.size(); ++i) {
      RECT r = InParent(z[i]);
      EXPECT_TRUE(EqualRect(&r, &c.want[i])) << c.msg << "/" << c.n << " #" << i << ": " << r.left
                                             << "," << r.top << "," << r.right << "," << r.bottom;
    }
    // The next case counts the client's children and expects just its own.
    for (HWND k : kids) SendMessage(client, WM_MDIDESTROY, WPARAM(WORD(k)), 0);
  }
}

TEST_F(MdiTest, IconsLineUpAtTheBottomAndTilingLeavesTheirRowFree) {
  HWND a = NewChild("A");
  HWND b = NewChild("B");
  HWND c = NewChild("C");
  ShowWindow(a, SW_MINIMIZE);
  ShowWindow(b, SW_MINIMIZE);
  h.runUntilIdle();
  // Pulls one icon out of the row so that arranging has something to put back.
  SetWindowPos(a, HWND(), 300, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  const int sx = GetSystemMetrics(SM_CXICONSPACING), sy = GetSystemMetrics(SM_CYICONSPACING);
  EXPECT_EQ(ArrangeIconicWindows(client), UINT(sy));
  std::vector<int> xs;
  for (HWND k : {a, b}) {
    RECT r = InParent(k);
    // The icon is centred in a cell of the bottom row. If the spacing were 72, the margin would be
    // (72 - 32) / 2 = 20 and the left edges 20 and 92.
    EXPECT_EQ(r.top, 434 - sy + (sy - 32) / 2);
    xs.push_back(r.left);
  }
  // Either icon may take the first cell, so the positions are compared without regard to which is
  // which.
  std::sort(xs.begin(), xs.end());
  EXPECT_EQ(xs, (std::vector<int>{(sx - 32) / 2, sx + (sx - 32) / 2}));
  SendMessage(client, WM_MDITILE, MDITILE_VERTICAL, 0);
  RECT r = InParent(c);
  EXPECT_EQ(r.bottom, 434 - sy);
  // A child without icons of its own reports a row height of zero.
  EXPECT_EQ(ArrangeIconicWindows(c), 0u) << "no icons";
}

TEST_F(MdiTest, TranslateMdiSysAccelSendsCloseAndNextToTheActiveChild) {
  CtrlKey(VK_F6);
  EXPECT_FALSE(sysAccel) << "no child";
  HWND a = NewChild("A");
  HWND b = NewChild("B");
  Records().clear();
  CtrlKey(VK_F6);
  EXPECT_TRUE(sysAccel);
  EXPECT_EQ(Active(), a);
  CtrlKey(VK_TAB);
  EXPECT_EQ(Active(), b);
  // With two children, next and previous lead to the same window. The direction shows up in the
  // recorded WM_SYSCOMMAND, which is why those are compared below.
  CtrlKey(VK_F6, true);
  EXPECT_EQ(Active(), a);
  auto sc = Of(WM_SYSCOMMAND);
  ASSERT_EQ(sc.size(), 3u);
  EXPECT_EQ(sc[0].wParam, WPARAM(SC_NEXTWINDOW));
  EXPECT_EQ(sc[1].wParam, WPARAM(SC_NEXTWINDOW));
  EXPECT_EQ(sc[2].wParam, WPARAM(SC_PREVWINDOW));
  EnableWindow(a, FALSE);
  CtrlKey(VK_F4);
  EXPECT_FALSE(sysAccel) << "the active child is disabled";
  EnableWindow(a, TRUE);
  CtrlKey(VK_F4);
  EXPECT_TRUE(sysAccel);
  EXPECT_FALSE(IsWindow(a));
  EXPECT_EQ(Active(), b);
  // Built by hand after CtrlKey has released Ctrl, so the key alone must not be taken for the
  // close accelerator.
  MSG m{client, WM_KEYDOWN, VK_F4, 0, 0, {}};
  EXPECT_FALSE(TranslateMDISysAccel(client, &m)) << "no Ctrl";
  EXPECT_FALSE(TranslateMDISysAccel(frame, &m)) << "not a client";
}

TEST_F(MdiTest, RandomInputOverMenusAndChildrenNeitherCrashesNorLeaks) {
  // The system's cursors, loaded once and shared, are not leaks.
  auto objects = [] {
    return w16::user::System().table.Count() - w16::user::System().icons.Count();
  };
  // Taken after the set-up and before any child exists, so it includes the frame, its client and
  // the menus.
  size_t baseline = objects();
  EscapeMenus();
  // A fixed seed gives the same sequence on each run, so the step number in a failure message is
  // enough to find it again.
  std::mt19937 rng(7);
  auto rnd = [&](int n) { return int(rng() % unsigned(n)); };
  auto& in = w16::user::System().input;
  const WORD keys[] = {VK_MENU, VK_F10, VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_RETURN, VK_ESCAPE,
                       'F',     'E',    'W',     'T',      'N',   'C',     VK_SPACE,  0xBD};
  int last = -1;
  for (int step = 0; step < 1500; ++step) {
    switch (last = rnd(8)) {
      case 0:
        if (GetMenuItemCount(windowMenu) < 20) NewChild("k");
        break;
      case 1: {
        WORD k = keys[rnd(int(std::size(keys)))];
        bool alt = rnd(3) == 0;
        if (alt) in.Key(VK_MENU, true);
        in.Key(k, true);
        in.Key(k, false);
        if (alt) in.Key(VK_MENU, false);
        h.runUntilIdle();
        break;
      }
      case 2:
        // Limited to the top 120 rows, to hit the caption, the menu bar and open popups far more
        // often than clicks over the whole frame would.
        h.click(rnd(640), rnd(120));
        break;
      case 3:
        h.click(rnd(640), rnd(480));
        break;
      case 4:
        CtrlKey(rnd(2) ? VK_F6 : VK_F4, rnd(2) == 0);
        break;
      case 5: {
        const UINT msgs[] = {WM_MDITILE, WM_MDICASCADE, WM_MDIICONARRANGE, WM_MDINEXT};
        SendMessage(client, msgs[rnd(4)], WPARAM(rnd(3)), 0);
        break;
      }
      case 6:
        // Earlier steps may have closed the last child, in which case there is nothing to show or
        // destroy.
        if (HWND a = Active()) {
          const int cmds[] = {SW_SHOWMAXIMIZED, SW_MINIMIZE, SW_RESTORE};
          ShowWindow(a, cmds[rnd(3)]);
        }
        break;
      case 7:
        if (HWND a = Active()) SendMessage(client, WM_MDIDESTROY, WPARAM(WORD(a)), 0);
        break;
    }
    h.runUntilIdle();
    ASSERT_TRUE(IsWindow(frame)) << step;
    // The bar holds the child's items exactly while one is maximised.
    ASSERT_EQ(GetMenuItemCount(bar), ActiveMaximised() ? 5 : 3) << step << " last " << last;
  }
  // Children still open go down with the client. Anything they left behind would make the count
  // below too high.
  DestroyWindow(frame);
  // The desktop is what is left of the set-up's frame, client, MDI data
  // and four menus.
  EXPECT_EQ(objects(), baseline - 7) << "the frame, its menus and the client are gone";
  EXPECT_EQ(GetCapture(), HWND());
}

}  // namespace
