// What the tests of menus on the screen share: a frame with a menu bar, an
// MDI frame with its client, pixel reads and the open popup windows.
#ifndef W16_TESTS_USER_MENU_FIXTURE_H
#define W16_TESTS_USER_MENU_FIXTURE_H

#include "paint_fixture.h"

#include "user/menu_popup.h"
#include "user/menu_track.h"

#include <string>
#include <vector>

namespace menutest {

using namespace usertest;

constexpr COLORREF kGreyText = RGB(128, 128, 128);
constexpr UINT kFirstChild = 20000 - 100;

inline HWND& MdiClientWindow() {
  static HWND client;
  return client;
}

inline LRESULT MdiFrameProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  Records().push_back(Record{h, m, w, l});
  return DefFrameProc(h, MdiClientWindow(), m, w, l);
}

inline LRESULT MdiChildProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  return DefMDIChildProc(h, m, w, l);
}

class MenuScreenTest : public PaintTest {
 protected:
  void SetUp() override {
    PaintTest::SetUp();
    WNDCLASS wc{};
    wc.lpfnWndProc = &MdiFrameProc;
    wc.hInstance = TestInstance();
    wc.hbrBackground = HBRUSH(WORD(COLOR_WINDOW + 1));
    wc.lpszClassName = "MenuMdiFrame";
    ASSERT_NE(RegisterClass(&wc), 0);
    wc.lpfnWndProc = &MdiChildProc;
    wc.lpszClassName = "MenuMdiChild";
    ASSERT_NE(RegisterClass(&wc), 0);
  }

  static HMENU MakePopup(std::initializer_list<std::pair<UINT, const char*>> items, UINT firstId) {
    HMENU p = CreatePopupMenu();
    UINT id = firstId;
    for (auto [flags, text] : items) AppendMenu(p, flags, (flags & MF_SEPARATOR) ? 0 : id++, text);
    return p;
  }

  // "&File" (New, Open..., separator, Exit), "&Edit" (Undo greyed, a
  // separator, Cut, Copy, Paste with their keys, Word Wrap checked),
  // "&Window" (Tile, Cascade), "&Help" (About).
  HMENU AppMenu() {
    HMENU bar = CreateMenu();
    file = MakePopup({{MF_STRING, "&New"},
                      {MF_STRING, "&Open..."},
                      {MF_SEPARATOR, nullptr},
                      {MF_STRING, "E&xit"}},
                     100);
    edit = MakePopup({{MF_GRAYED, "&Undo\tCtrl+Z"},
                      {MF_SEPARATOR, nullptr},
                      {MF_STRING, "Cu&t\tCtrl+X"},
                      {MF_STRING, "&Copy\tCtrl+C"},
                      {MF_STRING, "&Paste\tCtrl+V"},
                      {MF_SEPARATOR, nullptr},
                      {MF_CHECKED, "&Word Wrap"}},
                     200);
    windowMenu = MakePopup({{MF_STRING, "&Tile"}, {MF_STRING, "&Cascade"}}, 300);
    HMENU help = MakePopup({{MF_STRING, "&About..."}}, 400);
    AppendMenu(bar, MF_POPUP, UINT(WORD(file)), "&File");
    AppendMenu(bar, MF_POPUP, UINT(WORD(edit)), "&Edit");
    AppendMenu(bar, MF_POPUP, UINT(WORD(windowMenu)), "&Window");
    AppendMenu(bar, MF_POPUP, UINT(WORD(help)), "&Help");
    return bar;
  }

  // An MDI frame with the application menu at (x, y), its client filling it.
  HWND MdiFrame(int x, int y, int cx, int cy, const char* text = "App") {
    frame = CreateWindow("MenuMdiFrame", text, WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, cx, cy,
                         HWND(), AppMenu(), TestInstance(), nullptr);
    RECT rc;
    GetClientRect(frame, &rc);
    CLIENTCREATESTRUCT ccs{windowMenu, kFirstChild};
    client = CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0,
                          rc.right, rc.bottom, frame, HMENU(WORD(1)), TestInstance(), &ccs);
    MdiClientWindow() = client;
    h.runUntilIdle();
    return frame;
  }
  HWND NewChild(const char* title, DWORD style = 0) {
    MDICREATESTRUCT cs{"MenuMdiChild", title,         TestInstance(),
                       CW_USEDEFAULT,  CW_USEDEFAULT, CW_USEDEFAULT,
                       CW_USEDEFAULT,  style,         0};
    HWND c = HWND(WORD(SendMessage(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&cs))));
    h.runUntilIdle();
    return c;
  }
  HWND ActiveChild() { return HWND(LOWORD(SendMessage(client, WM_MDIGETACTIVE, 0, 0))); }

  // The popup windows on the screen, topmost first.
  static std::vector<HWND> PopupWindows() {
    std::vector<HWND> out;
    for (HWND w : w16::user::System().windows.TopLevel())
      if (w16::user::PopupMenuOf(w)) out.push_back(w);
    return out;
  }
  static RECT ScreenRect(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    return r;
  }
  static void Key(WORD vk) {
    w16::user::System().input.Key(vk, true);
    w16::user::System().input.Key(vk, false);
  }
  static void Mouse(int x, int y, bool down) {
    auto& in = w16::user::System().input;
    in.MouseMove(x, y);
    in.MouseButton(w16::user::MouseButton::Left, down, x, y);
  }
  // Runs `look` once the menu loop waits, then closes the menu.
  void WhileOpen(std::function<void()> look) {
    h.whenIdle([] { return w16::user::InMenuLoop(); },
               [look, this] {
                 look();
                 EscapeMenus();
               });
  }
  // Counts the pixels of a colour in a screen rectangle.
  int Count(const std::vector<uint8_t>& shot, RECT r, COLORREF c) const {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (w16::testing::Harness::pixel(shot, x, y) == c) ++n;
    return n;
  }

  HWND frame, client;
  HMENU file, edit, windowMenu;
};

}  // namespace menutest

#endif  // W16_TESTS_USER_MENU_FIXTURE_H
