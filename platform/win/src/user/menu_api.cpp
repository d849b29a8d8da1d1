// The menu calls: objects, items and their states, a window's menu bar.
#include <windows.h>

#include "kernel/memory_guard.h"
#include "user/menu_layout.h"
#include "user/menu_object.h"
#include "user/menu_paint.h"
#include "user/user_system.h"

#include <algorithm>
#include <cstring>

using namespace w16::user;
using w16::GuardedCall;

namespace {

// The flags an item keeps. Bits that only steer a call, such as MF_BYPOSITION, are left out so
// they never reach a stored item.
constexpr UINT kStateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_MENUBARBREAK | MF_MENUBREAK |
                            MF_HELP | MF_SEPARATOR | MF_BITMAP | MF_POPUP | MF_OWNERDRAW;

// An item as InsertMenu, AppendMenu and ModifyMenu describe it; false when
// it cannot be made (a popup that is no menu, or would hold its parent).
bool MakeItem(HMENU parent, UINT flags, UINT idNew, LPCSTR text, MenuItem& out) {
  // MF_OWNERDRAW is dropped here, so an item asked for as owner-drawn is stored without that mark.
  out.flags = flags & kStateBits & ~UINT(MF_OWNERDRAW);
  out.text.clear();
  out.bitmap = 0;
  out.id = 0;
  out.popup = HMENU();
  if (flags & MF_POPUP) {
    HMENU p{WORD(idNew)};
    if (!FindMenu(p)) return false;
    // A menu inside itself would make every walk over it endless.
    if (ContainsMenu(p, parent)) return false;
    // A menu made by CreateMenu becomes a popup once it is hung below another one.
    FindMenu(p)->popup = true;
    out.popup = p;
  } else {
    out.id = WORD(idNew);
  }
  if (flags & MF_SEPARATOR) {
    // MF_SEPARATOR wins over MF_POPUP: the item ends up with neither id nor submenu.
    out.flags &= ~UINT(MF_POPUP);
    out.id = 0;
    out.popup = HMENU();
  } else if (flags & MF_BITMAP) {
    // For a bitmap item the text argument is no pointer but a bitmap handle in its low word.
    out.bitmap = WORD(reinterpret_cast<uintptr_t>(text));
  } else if (text) {
    out.text = text;
  }
  return true;
}

// Builds the item first and touches the menu only when that worked, so a failed call leaves the
// items as they were. Appending ignores the position; otherwise the new item goes in front of the
// one found by position or by command id.
bool Insert(HMENU hmenu, UINT where, UINT flags, UINT idNew, LPCSTR text, bool append) {
  Menu* m = FindMenu(hmenu);
  if (!m) return false;
  MenuItem it;
  if (!MakeItem(hmenu, flags, idNew, text, it)) return false;
  if (append) {
    m->items.push_back(std::move(it));
    return true;
  }
  Menu* target = m;
  size_t at = m->items.size();
  if (flags & MF_BYPOSITION) {
    // A position beyond the end appends, as -1 does.
    if (where < m->items.size()) at = where;
  } else if (ItemRef r = LocateItem(hmenu, where, MF_BYCOMMAND)) {
    // A search by command can find the item in a submenu, and the new item then goes into that
    // submenu, not into hmenu.
    target = r.menu;
    at = size_t(r.index);
  } else {
    return false;
  }
  // MakeItem checked the popup only against hmenu. When the target is a submenu the same test is
  // needed for it, or a popup could be inserted somewhere below itself.
  if (target != m && (it.flags & MF_POPUP) && ContainsMenu(it.popup, target->self)) return false;
  target->items.insert(target->items.begin() + std::ptrdiff_t(at), std::move(it));
  return true;
}

// Takes an item out, along with its whole submenu when destroyPopup is set. Without it the submenu
// stays alive and belongs to the caller, which is the difference between DeleteMenu and
// RemoveMenu.
bool Remove(HMENU hmenu, UINT where, UINT flags, bool destroyPopup) {
  ItemRef r = LocateItem(hmenu, where, flags);
  if (!r) return false;
  // Read before the erase, after which r no longer refers to this item.
  HMENU popup = (r.item().flags & MF_POPUP) ? r.item().popup : HMENU();
  r.menu->items.erase(r.menu->items.begin() + r.index);
  if (destroyPopup && popup) DestroyMenuTree(popup);
  return true;
}

// The previous state bits, or -1.
DWORD ChangeState(HMENU hmenu, UINT which, UINT flags, UINT mask) {
  ItemRef r = LocateItem(hmenu, which, flags);
  if (!r) return DWORD(-1);
  MenuItem& it = r.item();
  DWORD old = it.flags & mask;
  // Only the bits in mask change. Enabling an item that is grayed and checked (flags 0x9, mask
  // 0x3) returns 1 and leaves 0x8, so the check mark survives.
  it.flags = (it.flags & ~mask) | (flags & mask);
  return old;
}

}  // namespace

extern "C" {

HMENU CreateMenu(void) {
  return GuardedCall(HMENU(), [] { return NewMenu(false); });
}

HMENU CreatePopupMenu(void) {
  return GuardedCall(HMENU(), [] { return NewMenu(true); });
}

BOOL DestroyMenu(HMENU hmenu) {
  return GuardedCall(FALSE, [&] {
    if (!FindMenu(hmenu)) return FALSE;
    DestroyMenuTree(hmenu);
    return TRUE;
  });
}

HMENU LoadMenuIndirect(const void* lpmt) {
  if (!lpmt) return HMENU();
  return GuardedCall(HMENU(), [&] {
    // The template carries no size of its own: it is bounded by the end
    // marks it holds, within the largest resource a module can have.
    auto* p = static_cast<const BYTE*>(lpmt);
    return MenuFromTemplate(std::span<const BYTE>(p, 0xFFFF));
  });
}

BOOL AppendMenu(HMENU hmenu, UINT fuFlags, UINT idNewItem, LPCSTR lpNewItem) {
  return GuardedCall(
      FALSE, [&] { return Insert(hmenu, 0, fuFlags, idNewItem, lpNewItem, true) ? TRUE : FALSE; });
}

BOOL InsertMenu(HMENU hmenu, UINT idItem, UINT fuFlags, UINT idNewItem, LPCSTR lpNewItem) {
  return GuardedCall(FALSE, [&] {
    return Insert(hmenu, idItem, fuFlags, idNewItem, lpNewItem, false) ? TRUE : FALSE;
  });
}

BOOL ModifyMenu(HMENU hmenu, UINT idItem, UINT fuFlags, UINT idNewItem, LPCSTR lpNewItem) {
  return GuardedCall(FALSE, [&] {
    // The item may be found in a submenu, which is why MakeItem gets r.menu->self as the parent
    // for its containment test.
    ItemRef r = LocateItem(hmenu, idItem, fuFlags);
    if (!r) return FALSE;
    MenuItem it;
    if (!MakeItem(r.menu->self, fuFlags, idNewItem, lpNewItem, it)) return FALSE;
    MenuItem& old = r.item();
    // A popup replaced by another item is destroyed with it.
    if ((old.flags & MF_POPUP) && old.popup != it.popup) DestroyMenuTree(old.popup);
    // The place from the last layout is carried over, so the item keeps a usable rectangle until
    // the next one.
    it.rect = old.rect;
    old = std::move(it);
    return TRUE;
  });
}

BOOL DeleteMenu(HMENU hmenu, UINT idItem, UINT fuFlags) {
  return GuardedCall(FALSE, [&] { return Remove(hmenu, idItem, fuFlags, true) ? TRUE : FALSE; });
}

BOOL RemoveMenu(HMENU hmenu, UINT idItem, UINT fuFlags) {
  return GuardedCall(FALSE, [&] { return Remove(hmenu, idItem, fuFlags, false) ? TRUE : FALSE; });
}

BOOL EnableMenuItem(HMENU hmenu, UINT idEnableItem, UINT uEnable) {
  return GuardedCall(BOOL(-1), [&] {
    // A missing item gives -1, not FALSE, because 0 is a valid answer: the item was enabled
    // before.
    return BOOL(int(ChangeState(hmenu, idEnableItem, uEnable, MF_GRAYED | MF_DISABLED)));
  });
}

DWORD CheckMenuItem(HMENU hmenu, UINT idCheckItem, UINT uCheck) {
  return GuardedCall(DWORD(-1),
                     [&] { return ChangeState(hmenu, idCheckItem, uCheck, MF_CHECKED); });
}

// Returns the stored flags, or -1 if there is no such item. For a popup the low byte holds flags
// and the next byte the number of items in the submenu.
UINT GetMenuState(HMENU hmenu, UINT idItem, UINT fuFlags) {
  return GuardedCall(UINT(-1), [&]() -> UINT {
    ItemRef r = LocateItem(hmenu, idItem, fuFlags);
    if (!r) return UINT(-1);
    const MenuItem& it = r.item();
    UINT state = it.flags & (kStateBits & ~UINT(MF_OWNERDRAW));
    if (it.flags & MF_POPUP) {
      Menu* p = FindMenu(it.popup);
      size_t n = p ? std::min<size_t>(p->items.size(), 0xFF) : 0;
      // A plain popup with 3 items gives 0x0310. The count stops at 255 because it has only one
      // byte, and flags above the low byte are dropped to make room.
      state = (state & 0xFF) | UINT(n << 8);
    }
    return state;
  });
}

// Copies the text, cut to the buffer and always terminated when there is one, and returns the
// length without the terminator. "Options" with cbMax 5 gives "Opti" and 4.
int GetMenuString(HMENU hmenu, UINT idItem, LPSTR lpsz, int cbMax, UINT fuFlags) {
  return GuardedCall(0, [&] {
    ItemRef r = LocateItem(hmenu, idItem, fuFlags);
    if (!r || !lpsz || cbMax <= 0) return 0;
    const MenuItem& it = r.item();
    if (it.flags & (MF_BITMAP | MF_SEPARATOR)) {
      lpsz[0] = '\0';
      return 0;
    }
    size_t n = std::min(it.text.size(), size_t(cbMax) - 1);
    std::memcpy(lpsz, it.text.data(), n);
    lpsz[n] = '\0';
    return int(n);
  });
}

int GetMenuItemCount(HMENU hmenu) {
  return GuardedCall(-1, [&] {
    Menu* m = FindMenu(hmenu);
    // An empty menu gives 0 and an invalid handle -1, so the two can be told apart.
    return m ? int(m->items.size()) : -1;
  });
}

UINT GetMenuItemID(HMENU hmenu, int pos) {
  return GuardedCall(UINT(-1), [&]() -> UINT {
    Menu* m = FindMenu(hmenu);
    if (!m || pos < 0 || size_t(pos) >= m->items.size()) return UINT(-1);
    const MenuItem& it = m->items[size_t(pos)];
    // A popup item has no command id, so it answers as a position out of range does.
    if (it.flags & MF_POPUP) return UINT(-1);
    return it.id;
  });
}

HMENU GetSubMenu(HMENU hmenu, int nPos) {
  return GuardedCall(HMENU(), [&] {
    Menu* m = FindMenu(hmenu);
    if (!m || nPos < 0 || size_t(nPos) >= m->items.size()) return HMENU();
    const MenuItem& it = m->items[size_t(nPos)];
    return (it.flags & MF_POPUP) ? it.popup : HMENU();
  });
}

HMENU GetSystemMenu(HWND hwnd, BOOL fRevert) {
  return GuardedCall(HMENU(), [&] {
    Window* w = System().windows.Find(hwnd);
    if (!w) return HMENU();
    if (fRevert) {
      HMENU old = w->sysMenu;
      // The window lets go of the handle before the menu is destroyed, so it never refers to a
      // dead menu. The call returns null after a reset.
      w->sysMenu = HMENU();
      DestroyMenuTree(old);
      return HMENU();
    }
    return SystemMenuOf(hwnd, true);
  });
}

HMENU GetMenu(HWND hwnd) {
  return GuardedCall(HMENU(), [&] {
    Window* w = System().windows.Find(hwnd);
    // The id field has two uses: a child window keeps its control id there, any other window its
    // menu handle. Without this test a control id would be returned as a menu.
    if (!w || w->IsChild()) return HMENU();
    return HMENU(w->id);
  });
}

BOOL SetMenu(HWND hwnd, HMENU hmenu) {
  return GuardedCall(FALSE, [&] {
    auto& wm = System().windows;
    Window* w = wm.Find(hwnd);
    if (!w || w->IsChild() || hwnd == wm.Desktop()) return FALSE;
    if (hmenu && !FindMenu(hmenu)) return FALSE;
    // The previous menu is only detached, not destroyed, so the caller still owns it. A null hmenu
    // takes the bar away.
    w->id = WORD(hmenu);
    // The client shrinks or grows by the band; WM_SIZE follows.
    SetWindowPos(hwnd, HWND(), 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return TRUE;
  });
}

void DrawMenuBar(HWND hwnd) {
  GuardedCall(0, [&] {
    auto& wm = System().windows;
    Window* w = wm.Find(hwnd);
    if (!w || !wm.HasMenuBar(*w)) return 0;
    // The items are placed first, so a redraw below uses rectangles that match the current items.
    LayoutBar(hwnd);
    // Items added or removed may change the rows the bar needs.
    RECT c = w->window;
    // The rectangle goes in as the window's and comes back as the client area it should have now.
    // If the bar grew from one row to two, it differs from the stored client area.
    Send(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&c));
    // The window is looked up again because its procedure has just run. On a difference the frame
    // change is left to SetWindowPos, and only an unchanged client area takes the direct redraw
    // below.
    if ((w = wm.Find(hwnd)) && !EqualRect(&c, &w->client)) {
      SetWindowPos(hwnd, HWND(), 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
      return 0;
    }
    RedrawMenuBar(hwnd);
    return 0;
  });
}

}  // extern "C"
