// Accelerator tables and TranslateAccelerator.
#include "user/accel_table.h"

#include "kernel/memory_guard.h"
#include "user/menu_object.h"
#include "user/user_system.h"

namespace w16::user {

// Turns accelerator resource bytes into entries kept in the USER handle table, and turns key
// messages into menu commands. Finding and destroying a table go back through the handle with the
// accelerator kind asked for. Translate takes a message through Match to an entry, then looks for
// the entry's id in the window's own menu and after that in its system menu. When a menu holds the
// id, the init messages go out first, and the state of the item after them decides whether a
// command follows.
HACCEL AccelFromTable(std::span<const BYTE> bytes) {
  auto t = res::AccelTable::Parse(bytes);
  if (!t) return HACCEL();
  auto a = std::make_shared<Accelerators>();
  a->entries = std::move(t->entries);
  return HACCEL(System().table.Add(UserKind::Accel, a));
}

Accelerators* FindAccel(HACCEL h) {
  return System().table.Peek<Accelerators>(WORD(h), UserKind::Accel);
}

void DestroyAccel(HACCEL h) {
  if (FindAccel(h)) System().table.Remove(WORD(h));
}

namespace {

bool Down(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

// Returns the first entry that fits, so table order decides between duplicates. A virtual-key
// entry needs exactly the held modifiers: Ctrl+Shift+S does not match an entry with FCONTROL
// alone. A character entry checks just FALT, against whether the message is WM_SYSCHAR.
const res::AccelEntry* Match(const Accelerators& t, const MSG& m) {
  bool virt = m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN;
  bool sysChar = m.message == WM_SYSCHAR;
  BYTE mods = BYTE((Down(VK_SHIFT) ? FSHIFT : 0) | (Down(VK_CONTROL) ? FCONTROL : 0) |
                   (Down(VK_MENU) ? FALT : 0));
  for (const auto& e : t.entries) {
    if (e.key != WORD(m.wParam)) continue;
    if (virt && (e.flags & FVIRTKEY)) {
      if ((e.flags & (FSHIFT | FCONTROL | FALT)) == mods) return &e;
    } else if (!virt && !(e.flags & FVIRTKEY)) {
      if (((e.flags & FALT) != 0) == sysChar) return &e;
    }
  }
  return nullptr;
}

// The top-level popup of `bar` that holds the id, with its position.
bool PopupHolding(HMENU bar, WORD id, HMENU& popup, int& pos) {
  Menu* m = FindMenu(bar);
  if (!m) return false;
  for (size_t i = 0; i < m->items.size(); ++i) {
    const MenuItem& it = m->items[i];
    if ((it.flags & MF_POPUP) && LocateItem(it.popup, id, MF_BYCOMMAND)) {
      popup = it.popup;
      pos = int(i);
      return true;
    }
  }
  return false;
}

bool Translate(HWND hwnd, HACCEL haccel, const MSG& msg) {
  auto& s = System();
  Accelerators* t = FindAccel(haccel);
  if (!t || !s.windows.Find(hwnd)) return false;
  if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN && msg.message != WM_CHAR &&
      msg.message != WM_SYSCHAR)
    return false;
  // A disabled window or a mouse capture in progress leaves the key untranslated, and the caller
  // still has the message to handle.
  if (!s.windows.ReallyEnabled(hwnd) || s.windows.Capture()) return false;
  const res::AccelEntry* e = Match(*t, msg);
  if (!e) return false;
  // The key is taken: releasing the Alt held with it opens no menu.
  s.menuKeyArmed = false;
  WORD id = e->cmd;
  // An id the window's menus hold goes through their greying first.
  for (bool sys : {false, true}) {
    Window* w = s.windows.Find(hwnd);
    bool hasSys = w && (w->style & WS_SYSMENU);
    HMENU menu = sys ? (hasSys ? SystemMenuOf(hwnd, true) : HMENU()) : WindowMenu(hwnd);
    if (!LocateItem(menu, id, MF_BYCOMMAND)) continue;
    Send(hwnd, WM_INITMENU, WPARAM(WORD(menu)), 0);
    HMENU popup;
    int pos = 0;
    if (sys) {
      RefreshSystemMenu(hwnd, menu);
      Send(hwnd, WM_INITMENUPOPUP, WPARAM(WORD(menu)), LPARAM(DWORD(1) << 16));
    } else if (PopupHolding(menu, id, popup, pos)) {
      Send(hwnd, WM_INITMENUPOPUP, WPARAM(WORD(popup)), LPARAM(DWORD(WORD(pos))));
    }
    // The handlers of the init messages may have greyed, changed or removed the item, so it is
    // looked up again instead of being remembered from above.
    ItemRef r = LocateItem(menu, id, MF_BYCOMMAND);
    if (r && r.item().Selectable())
      Send(hwnd, sys ? WM_SYSCOMMAND : WM_COMMAND, id, sys ? 0 : LPARAM(DWORD(1) << 16));
    return true;  // a greyed item takes the key and sends nothing
  }
  // Neither menu holds the id, so there is no greying to respect. The 1 in the high word of lParam
  // tells the window that an accelerator sent the command.
  Send(hwnd, WM_COMMAND, id, LPARAM(DWORD(1) << 16));
  return true;
}

}  // namespace
}  // namespace w16::user

extern "C" int TranslateAccelerator(HWND hwnd, HACCEL haccl, MSG* lpmsg) {
  if (!lpmsg) return 0;
  return w16::GuardedCall(0, [&] { return w16::user::Translate(hwnd, haccl, *lpmsg) ? 1 : 0; });
}
