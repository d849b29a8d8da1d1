/*
 * Shows menus that are already laid out in popup windows, each holding its menu's handle in its
 * first window word. RegisterMenuClasses has to run before a PopupWindow is made; it also installs
 * the bar painter and the real text measure. PopupWindow owns one such window: construction shows
 * it, a move hands it on, and destruction or assignment closes it and clears the menu's highlight.
 */
#include "user/menu_popup.h"

#include "kernel/memory_guard.h"
#include "user/menu_object.h"
#include "user/menu_paint.h"
#include "user/nc_paint.h"
#include "user/user_system.h"

#include <utility>

namespace w16::user {
namespace {

constexpr char kPopupClass[] = "#32768";

LRESULT PopupProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      if (dc) PaintPopupMenu(HMENU(WORD(GetWindowWord(hwnd, 0))), dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;  // the painter covers every pixel
    case WM_MOUSEACTIVATE:
      // The window tracking the menu keeps the activation and the keyboard.
      return MA_NOACTIVATE;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

// Its address doubles as the mark by which PopupMenuOf recognises these windows.
LRESULT GuardedPopupProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return GuardedCall(LRESULT(0), [&] { return PopupProc(hwnd, msg, wParam, lParam); });
}

}  // namespace

void RegisterMenuClasses(ClassRegistry& classes) {
  WNDCLASS wc{};
  wc.style = CS_SAVEBITS;
  wc.lpfnWndProc = &GuardedPopupProc;
  wc.cbWndExtra = 2;  // the menu shown
  wc.lpszClassName = kPopupClass;
  classes.Register(wc, true);
  nc::SetMenuBarPainter(&PaintMenuBar);
  // Items are laid out in the font they are drawn in, measured on a DC of
  // their own so that no window DC is taken for it.
  MenuTextWidth() = [](std::string_view text) {
    HDC dc = CreateCompatibleDC(HDC());
    if (!dc) return int(text.size()) * 8;
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    // The low word of the extent is the width, the high word the height.
    int w = LOWORD(GetTextExtent(dc, text.data(), int(text.size())));
    DeleteDC(dc);
    return w;
  };
}

HMENU PopupMenuOf(HWND hwnd) {
  Window* w = System().windows.Find(hwnd);
  if (!w || !w->cls || w->cls->proc != &GuardedPopupProc) return HMENU();
  return HMENU(WORD(GetWindowWord(hwnd, 0)));
}

PopupWindow::PopupWindow(HMENU menu, HWND owner, POINT pos) : menu_(menu) {
  Menu* m = FindMenu(menu);
  if (!m) return;
  m->hilite = -1;
  hwnd_ = CreateWindowEx(WS_EX_TOPMOST, kPopupClass, "", WS_POPUP, pos.x, pos.y, m->width,
                         m->height, owner, HMENU(), HINSTANCE(), nullptr);
  if (!hwnd_) return;
  // Stored while the window is still hidden, since WM_PAINT reads the menu from this word.
  SetWindowWord(hwnd_, 0, WORD(menu));
  SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  UpdateWindow(hwnd_);
}

PopupWindow::~PopupWindow() { Close(); }

// The source is left with null handles, so its destructor has no window to destroy.
PopupWindow::PopupWindow(PopupWindow&& other) noexcept
    : hwnd_(std::exchange(other.hwnd_, HWND())), menu_(std::exchange(other.menu_, HMENU())) {}

PopupWindow& PopupWindow::operator=(PopupWindow&& other) noexcept {
  if (this != &other) {
    Close();
    hwnd_ = std::exchange(other.hwnd_, HWND());
    menu_ = std::exchange(other.menu_, HMENU());
  }
  return *this;
}

void PopupWindow::Close() {
  if (Menu* m = FindMenu(menu_)) m->hilite = -1;
  menu_ = HMENU();
  // The member is cleared before DestroyWindow, which sends messages. The IsWindow test covers a
  // window that is already gone, as when its owner was destroyed first.
  HWND h = std::exchange(hwnd_, HWND());
  if (h && IsWindow(h)) DestroyWindow(h);
}

void PopupWindow::Redraw() const {
  if (!hwnd_ || !IsWindow(hwnd_)) return;
  // No erase is asked for, because the painter fills the whole popup.
  InvalidateRect(hwnd_, nullptr, FALSE);
  UpdateWindow(hwnd_);
}

void PopupWindow::MoveTo(POINT pos) const {
  if (hwnd_ && IsWindow(hwnd_))
    SetWindowPos(hwnd_, HWND(), pos.x, pos.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace w16::user
