#include "user/iconic.h"

#include "user/nc_paint.h"
#include "user/user_system.h"

namespace w16::user {

void TextChanged(HWND hwnd) {
  Window* w = System().windows.Find(hwnd);
  if (!w) return;
  if ((w->style & WS_CAPTION) == WS_CAPTION && !(w->style & WS_MINIMIZE)) nc::RedrawFrame(hwnd);
}

}  // namespace w16::user
