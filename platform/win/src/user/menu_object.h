// Menu objects in the USER handle table: items, their states and popups,
// and the lookups the menu calls share.
#ifndef W16_SRC_USER_MENU_OBJECT_H
#define W16_SRC_USER_MENU_OBJECT_H

#include <windows.h>

#include "kernel/res_menu.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace w16::user {

struct MenuItem {
  UINT flags = 0;   // MF_ state and type bits as stored (no MF_BYPOSITION etc.)
  WORD id = 0;      // command id; 0 for popups
  HMENU popup;      // the popup of an MF_POPUP item
  WORD bitmap = 0;  // the bitmap of an MF_BITMAP item
  std::string text;
  // Where the item lies, relative to the menu's own origin (the bar's or the
  // popup's top-left), from the last layout; kept for the painter.
  RECT rect{};

  bool IsSeparator() const { return (flags & MF_SEPARATOR) != 0; }
  bool Selectable() const { return !IsSeparator() && !(flags & (MF_GRAYED | MF_DISABLED)); }
};

struct Menu {
  HMENU self;
  bool popup = false;
  bool system = false;  // a window's system menu
  std::vector<MenuItem> items;
  // Geometry of the last layout: the popup's size, or the bar's height.
  int width = 0;
  int height = 0;
  // The item drawn highlighted while the menu is tracked; -1 for none.
  int hilite = -1;
};

// How wide a text is on the menu font; the text layer supplies the real one.
using TextWidth = std::function<int(std::string_view)>;
// The measure menus use: the system font's once the menu classes are
// registered, a fixed 8 pixels a character before.
TextWidth& MenuTextWidth();

Menu* FindMenu(HMENU h);
HMENU NewMenu(bool popup);
// Destroys the menu and, depth first, its popups.
void DestroyMenuTree(HMENU h);
bool ContainsMenu(HMENU root, HMENU target);

struct ItemRef {
  Menu* menu = nullptr;  // the menu holding the item (a popup for MF_BYCOMMAND)
  int index = -1;
  explicit operator bool() const { return menu != nullptr; }
  MenuItem& item() const { return menu->items[size_t(index)]; }
};
// MF_BYPOSITION: the index in this menu; MF_BYCOMMAND: the first item with
// the id, searching popups depth first.
ItemRef LocateItem(HMENU menu, UINT idOrPos, UINT flags);

// A menu built from a parsed template; 0 when the handle table is full.
HMENU BuildMenu(const res::MenuTemplate& t);
HMENU MenuFromTemplate(std::span<const BYTE> bytes);

// The item's text without "&" and without the "\t" part.
std::string PlainText(std::string_view text);
// The mnemonic letter after "&", upper-cased; 0 when none.
char Mnemonic(std::string_view text);

// The window's menu bar and system menu, and what a window's destruction
// frees of them.
HMENU WindowMenu(HWND hwnd);
HMENU SystemMenuOf(HWND hwnd, bool create);
void FreeWindowMenus(HWND hwnd);
// Brings the standard system-menu items up to the window's state before the
// menu opens.
void RefreshSystemMenu(HWND hwnd, HMENU sys);

}  // namespace w16::user

#endif  // W16_SRC_USER_MENU_OBJECT_H
