/*
 * Creates, fills, searches and frees menus in the USER handle table, and reads display text and
 * mnemonics out of item texts. Menus refer to each other by handle, so the code resolves a handle
 * with FindMenu and takes null to mean no such menu. A resource goes through the template parser
 * to BuildMenu, which fills the tree recursively and destroys it again on failure. A window keeps
 * its bar in `id` and its system menu in `sysMenu`, which is built on request and brought up to
 * date from the window's style.
 */
#include "user/menu_object.h"

#include "kernel/strings_charset.h"
#include "user/user_system.h"

#include <cctype>

namespace w16::user {

// Hands out a reference to one shared function, so assigning to the result changes the measure for
// later callers. Until then a four-letter text counts as 32 pixels.
TextWidth& MenuTextWidth() {
  static TextWidth measure = [](std::string_view s) { return int(s.size()) * 8; };
  return measure;
}

Menu* FindMenu(HMENU h) { return System().table.Peek<Menu>(WORD(h), UserKind::Menu); }

// `self` is filled in once the table has given out a handle. If it gives none, the new object is
// dropped and the caller gets 0.
HMENU NewMenu(bool popup) {
  auto m = std::make_shared<Menu>();
  m->popup = popup;
  WORD h = System().table.Add(UserKind::Menu, m);
  if (!h) return HMENU();
  m->self = HMENU(h);
  return m->self;
}

void DestroyMenuTree(HMENU h) {
  Menu* m = FindMenu(h);
  if (!m) return;
  // The popup handles are copied and the menu leaves the table before the recursion. A menu met a
  // second time is then no longer found, so shared or circular popups end the recursion.
  std::vector<HMENU> popups;
  for (auto& it : m->items)
    if (it.flags & MF_POPUP) popups.push_back(it.popup);
  m->items.clear();
  System().table.Remove(WORD(h));
  for (HMENU p : popups) DestroyMenuTree(p);
}

bool ContainsMenu(HMENU root, HMENU target) {
  if (root == target) return true;
  Menu* m = FindMenu(root);
  if (!m) return false;
  for (auto& it : m->items)
    if ((it.flags & MF_POPUP) && ContainsMenu(it.popup, target)) return true;
  return false;
}

namespace {

ItemRef ByCommand(Menu* m, WORD id, int depth) {
  // The depth limit stops a menu that contains itself from recursing without end.
  if (!m || depth > 32) return {};
  for (size_t i = 0; i < m->items.size(); ++i) {
    MenuItem& it = m->items[i];
    if (it.flags & MF_POPUP) {
      if (ItemRef r = ByCommand(FindMenu(it.popup), id, depth + 1)) return r;
    } else if (it.id == id && !it.IsSeparator()) {
      return ItemRef{m, int(i)};
    }
  }
  return {};
}

void AddItems(Menu& m, const std::vector<res::MenuTemplateItem>& items, bool& ok) {
  for (const auto& t : items) {
    MenuItem it;
    it.flags = t.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_MENUBARBREAK |
                          MF_MENUBREAK | MF_HELP | MF_SEPARATOR);
    it.text = t.text;
    if (t.IsSeparator()) it.flags |= MF_SEPARATOR;
    if (t.flags & MF_POPUP) {
      it.popup = NewMenu(true);
      Menu* p = FindMenu(it.popup);
      if (!p) {
        ok = false;
        return;
      }
      AddItems(*p, t.popup, ok);
    } else {
      it.id = t.id;
    }
    // Appended even when the nested call failed, so that the half-built popup hangs in the tree
    // and BuildMenu's DestroyMenuTree reaches it.
    m.items.push_back(std::move(it));
    if (!ok) return;
  }
}

}  // namespace

ItemRef LocateItem(HMENU h, UINT idOrPos, UINT flags) {
  Menu* m = FindMenu(h);
  if (!m) return {};
  if (flags & MF_BYPOSITION) {
    if (idOrPos >= m->items.size()) return {};
    return ItemRef{m, int(idOrPos)};
  }
  return ByCommand(m, WORD(idOrPos), 0);
}

HMENU BuildMenu(const res::MenuTemplate& t) {
  HMENU h = NewMenu(false);
  Menu* m = FindMenu(h);
  if (!m) return HMENU();
  bool ok = true;
  AddItems(*m, t.items, ok);
  if (!ok) {
    DestroyMenuTree(h);
    return HMENU();
  }
  return h;
}

HMENU MenuFromTemplate(std::span<const BYTE> bytes) {
  auto t = res::MenuTemplate::Parse(bytes);
  if (!t) return HMENU();
  return BuildMenu(*t);
}

std::string PlainText(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\t') break;
    // A doubled "&&" stands for one ampersand and both characters are used up here; a single one
    // is dropped. "&Save && Exit\tF2" gives "Save & Exit".
    if (c == '&') {
      if (i + 1 < text.size() && text[i + 1] == '&') {
        out += '&';
        ++i;
      }
      continue;
    }
    out += c;
  }
  return out;
}

char Mnemonic(std::string_view text) {
  // The bound leaves out the last character, so text[i + 1] exists and a trailing "&" names no
  // letter.
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == '\t') break;
    if (text[i] == '&') {
      if (text[i + 1] == '&') {
        ++i;
        continue;
      }
      return char(std::toupper(static_cast<unsigned char>(text[i + 1])));
    }
  }
  return 0;
}

HMENU WindowMenu(HWND hwnd) {
  Window* w = System().windows.Find(hwnd);
  // A child window's `id` is its control id, not a menu handle, so it must not be read as one.
  if (!w || w->IsChild() || !w->id) return HMENU();
  return HMENU(w->id);
}

namespace {

bool IsMdiChildWindow(const Window& w) {
  if (!w.IsChild()) return false;
  Window* p = System().windows.Find(w.parent);
  return p && p->cls && cp1252::CompareNoCase(p->cls->name, "MDICLIENT") == 0;
}

void Add(Menu& m, WORD id, const char* text, UINT flags = 0) {
  MenuItem it;
  it.id = id;
  it.flags = flags;
  if (text) it.text = text;
  m.items.push_back(std::move(it));
}

void AddSeparator(Menu& m) { Add(m, 0, nullptr, MF_SEPARATOR); }

void FillSystemMenu(Menu& m, const Window& w) {
  bool thick = (w.style & WS_THICKFRAME) != 0;
  bool minBox = (w.style & WS_MINIMIZEBOX) != 0, maxBox = (w.style & WS_MAXIMIZEBOX) != 0;
  if (IsMdiChildWindow(w)) {
    if (minBox || maxBox) Add(m, SC_RESTORE, "&Restore");
    Add(m, SC_MOVE, "&Move");
    if (thick) Add(m, SC_SIZE, "&Size");
    if (minBox) Add(m, SC_MINIMIZE, "Mi&nimize");
    if (maxBox) Add(m, SC_MAXIMIZE, "Ma&ximize");
    AddSeparator(m);
    Add(m, SC_CLOSE, "&Close\tCtrl+F4");
    AddSeparator(m);
    Add(m, SC_NEXTWINDOW, "Nex&t\tCtrl+F6");
    return;
  }
  bool dialogFrame = !thick && ((w.exStyle & WS_EX_DLGMODALFRAME) ||
                                (w.style & WS_CAPTION) == WS_DLGFRAME || !(minBox || maxBox));
  // Without a sizing border and without either box there is nothing to restore, size, minimise or
  // maximise, so Move and Close are the whole menu.
  if (dialogFrame && !minBox && !maxBox) {
    Add(m, SC_MOVE, "&Move");
    Add(m, SC_CLOSE, "&Close\tAlt+F4");
    return;
  }
  if (minBox || maxBox) Add(m, SC_RESTORE, "&Restore");
  Add(m, SC_MOVE, "&Move");
  if (thick) Add(m, SC_SIZE, "&Size");
  if (minBox) Add(m, SC_MINIMIZE, "Mi&nimize");
  if (maxBox) Add(m, SC_MAXIMIZE, "Ma&ximize");
  AddSeparator(m);
  Add(m, SC_CLOSE, "&Close\tAlt+F4");
  AddSeparator(m);
  // No task list here: the item is shown but cannot be chosen.
  Add(m, SC_TASKLIST, "S&witch To...\tCtrl+Esc", MF_GRAYED);
}

}  // namespace

HMENU SystemMenuOf(HWND hwnd, bool create) {
  Window* w = System().windows.Find(hwnd);
  if (!w) return HMENU();
  // A stored handle whose menu is gone counts as none: with `create` a new menu is built, without
  // it the answer is 0.
  if (FindMenu(w->sysMenu) || !create) return FindMenu(w->sysMenu) ? w->sysMenu : HMENU();
  HMENU h = NewMenu(true);
  Menu* m = FindMenu(h);
  if (!m) return HMENU();
  m->system = true;
  FillSystemMenu(*m, *w);
  w->sysMenu = h;
  return h;
}

void RefreshSystemMenu(HWND hwnd, HMENU sys) {
  Window* w = System().windows.Find(hwnd);
  Menu* m = FindMenu(sys);
  if (!w || !m) return;
  bool minimized = (w->style & WS_MINIMIZE) != 0, maximized = (w->style & WS_MAXIMIZE) != 0;
  for (auto& it : m->items) {
    if (it.flags & (MF_POPUP | MF_SEPARATOR)) continue;
    bool enable;
    switch (it.id) {
      case SC_RESTORE:
        enable = minimized || maximized;
        break;
      case SC_MOVE:
        enable = !maximized;
        break;
      case SC_SIZE:
        enable = !minimized && !maximized && (w->style & WS_THICKFRAME);
        break;
      case SC_MINIMIZE:
        enable = !minimized && (w->style & WS_MINIMIZEBOX);
        break;
      case SC_MAXIMIZE:
        enable = !maximized && (w->style & WS_MAXIMIZEBOX);
        break;
      default:
        continue;
    }
    // Both disabling bits are cleared first, so an earlier state cannot linger. A maximised window
    // with a sizing border and both boxes ends with Restore and Minimize enabled, and Move, Size
    // and Maximize greyed.
    it.flags = (it.flags & ~UINT(MF_GRAYED | MF_DISABLED)) | (enable ? 0 : MF_GRAYED);
  }
}

void FreeWindowMenus(HWND hwnd) {
  Window* w = System().windows.Find(hwnd);
  if (!w) return;
  HMENU sys = w->sysMenu;
  // The window lets go of the handle before the menu is destroyed, so no lookup through the window
  // meets a dying menu.
  w->sysMenu = HMENU();
  DestroyMenuTree(sys);
  if (!w->IsChild() && w->id) {
    HMENU bar{w->id};
    w->id = 0;
    DestroyMenuTree(bar);
  }
}

}  // namespace w16::user
