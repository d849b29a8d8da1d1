#include "user/movesize.h"

#include "user/user_system.h"

namespace w16::user {

namespace {

LPCSTR SizeCursorFor(int hit) {
  switch (hit) {
    case HTLEFT:
    case HTRIGHT:
      return IDC_SIZEWE;
    case HTTOP:
    case HTBOTTOM:
      return IDC_SIZENS;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
    case HTSIZE:
      return IDC_SIZENWSE;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
      return IDC_SIZENESW;
    default:
      return nullptr;
  }
}

}  // namespace

bool DefaultSetCursor(HWND hwnd, int hit) {
  UserSystem& s = System();
  Window* w = s.windows.Find(hwnd);
  if (!w) return false;
  if (hit == HTCLIENT) {
    // Without a class cursor the window sets its own.
    if (!w->cls->cursor) return false;
    SetCursor(w->cls->cursor);
    return true;
  }
  LPCSTR size = SizeCursorFor(hit);
  SetCursor(s.icons.Standard(size ? size : IDC_ARROW));
  return true;
}

}  // namespace w16::user
