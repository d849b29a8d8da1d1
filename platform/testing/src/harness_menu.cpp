// Choosing menu items the way a user does: clicks on the bar and on the
// popups as they open on the screen.
#include <w16/testing/harness.h>

#include "user/menu_layout.h"
#include "user/menu_object.h"
#include "user/menu_popup.h"
#include "user/menu_track.h"
#include "user/user_system.h"

#include <memory>

namespace w16::testing {
namespace {

// The centre of the item whose text (without "&" and the "\t" part) is
// `text`, in screen coordinates; false when the menu has none.
bool ItemCentre(HMENU menu, const std::string& text, POINT origin, POINT& at) {
  user::Menu* m = user::FindMenu(menu);
  if (!m) return false;
  for (const user::MenuItem& it : m->items) {
    if (it.IsSeparator() || user::PlainText(it.text) != text) continue;
    at = POINT{origin.x + (it.rect.left + it.rect.right) / 2,
               origin.y + (it.rect.top + it.rect.bottom) / 2};
    return true;
  }
  return false;
}

// The innermost open popup window.
HWND InnermostPopup() {
  for (HWND h : user::System().windows.TopLevel())
    if (user::PopupMenuOf(h) && IsWindowVisible(h)) return h;
  return HWND();
}

void Click(POINT p) {
  auto& in = user::System().input;
  in.MouseMove(p.x, p.y);
  in.MouseButton(user::MouseButton::Left, true, p.x, p.y);
  in.MouseButton(user::MouseButton::Left, false, p.x, p.y);
}

void Escape() {
  auto& in = user::System().input;
  // A press outside every menu closes them all.
  in.MouseButton(user::MouseButton::Left, true, -1, -1);
  in.MouseButton(user::MouseButton::Left, false, -1, -1);
}

}  // namespace

bool Harness::chooseMenu(HWND window, const std::vector<std::string>& path) {
  if (path.empty()) return false;
  HMENU bar = GetMenu(window);
  RECT win{};
  if (!bar) return false;
  GetWindowRect(window, &win);
  user::LayoutBar(window);
  POINT at;
  if (!ItemCentre(bar, path[0], POINT{win.left, win.top}, at)) return false;
  auto found = std::make_shared<bool>(true);
  // The steps count only during this call; one left over never fires.
  auto alive = std::make_shared<bool>(true);
  auto open = [alive] { return *alive && user::InMenuLoop() && InnermostPopup(); };
  // Each further text is clicked in the popup the click before opened; a
  // menu still open after the last click (a greyed item) is closed.
  auto step = std::make_shared<std::function<void(size_t)>>();
  *step = [this, path, found, step, open, alive](size_t i) {
    if (i >= path.size()) {
      whenIdle([alive] { return *alive && user::InMenuLoop(); }, [] { Escape(); });
      return;
    }
    whenIdle(open, [path, found, step, i] {
      HWND popup = InnermostPopup();
      RECT r{};
      GetWindowRect(popup, &r);
      POINT p;
      if (!ItemCentre(user::PopupMenuOf(popup), path[i], POINT{r.left, r.top}, p)) {
        *found = false;
        Escape();
        return;
      }
      Click(p);
      (*step)(i + 1);
    });
  };
  (*step)(1);
  click(at.x, at.y);
  runUntilIdle();
  *alive = false;
  *step = nullptr;  // breaks the step's hold on itself
  return *found;
}

UINT Harness::menuState(HWND window, UINT id) {
  return GetMenuState(GetMenu(window), id, MF_BYCOMMAND);
}

}  // namespace w16::testing
