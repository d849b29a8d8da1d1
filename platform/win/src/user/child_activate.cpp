#include "user/child_activate.h"

#include "user/mdi_client.h"
#include "user/user_system.h"

namespace w16::user {

void ChildActivateOnPress(HWND target) {
  WindowManager& wm = System().windows;
  for (HWND h = target; Window* w = wm.Find(h); h = w->parent) {
    if (!w->IsChild()) return;
    MdiClient* c = FindMdiClient(w->parent);
    if (!c) continue;
    // An icon title stands for its icon, which is the MDI child.
    if (c->active != h && !w->owner) Send(h, WM_CHILDACTIVATE, 0, 0);
    return;
  }
}

void ShowDesktopCursor() { SetCursor(System().icons.Standard(IDC_ARROW)); }

}  // namespace w16::user
