// The frame menu's status-bar help and the rules that grey its items.
#include "commands.h"
#include "errors.h"
#include "frame.h"
#include "state.h"
#include "status.h"
#include "tools.h"

namespace {

// LoadString counts the closing zero in the size it is given, so a help text is cut to 119
// characters.
constexpr int kHelpChars = 120;

// The image items, enabled while an image window is open.
constexpr UINT kImageItems[] = {
    1004, 2011, 2012, 2007, 3005, 3014, 3011, 3012, 3019, 3008, 10005, 10004, 3004,
    10000, 3006, 3007, 10006, 10009, 6013, 15005, 15003, 10002, 15004, 9009, 15007, 15008,
    15009, 15010, 15011, 6028, 6029, 6027, 6020, 6021, 6040, 6500, 6501, 6502, 6503, 6504,
    6505, 6506, 6507, 6508, 6509, 5999};
// The data items, enabled while the worksheet window exists.
constexpr UINT kDataItems[] = {7005, 7001, 7002, 7006, 7007, 2002, 2003, 2004};
// These ids also stand in the lists above, 2007 with the image items and the other two with the
// data items, so the latest call decides their state.
constexpr UINT kDataEditItems[] = {2007, 2002, 2003};

// Sets each item's state; TRUE when any of them changed.
template <size_t N>
BOOL EnableItems(HMENU menu, const UINT (&ids)[N], BOOL fEnable) {
  const UINT state = MF_BYCOMMAND | (fEnable ? MF_ENABLED : MF_GRAYED);
  BOOL changed = FALSE;
  for (UINT id : ids) {
    // EnableMenuItem returns the item's previous state, or -1 when the menu has no such item.
    // Missing items are passed over and don't count as a change.
    const int was = EnableMenuItem(menu, id, state);
    if (was != -1 && (UINT(was) & MF_GRAYED) != (fEnable ? 0u : UINT(MF_GRAYED))) changed = TRUE;
  }
  return changed;
}


}  // namespace

// TRUE means that a help text was put in the status bar.
extern "C" BOOL MenuSelectHelp(WPARAM wParam, LPARAM lParam) {
  const WORD flags = LOWORD(lParam);
  const HMENU menu = HMENU(HIWORD(lParam));
  // Flags of 0xFFFF with no menu handle are how Windows reports that the menu has closed.
  if (flags == 0xFFFF && !menu) {
    SetStatusText(nullptr);
    return FALSE;
  }
  if (flags & MF_SYSMENU) {
    SetStatusText(nullptr);
    return FALSE;
  }
  // A separator leaves the present text standing, so the line does not flicker as the pointer
  // crosses it.
  if (flags & MF_SEPARATOR) return FALSE;
  UINT id = UINT(wParam);
  if (flags & MF_POPUP) {
    // For a popup wParam carries a menu handle, not an id. Its help string is numbered by position
    // plus one, so the first popup uses string 1.
    const int position = PopupMenuPosition(HMENU(WORD(wParam)));
    if (position < 0) {
      SetStatusText(nullptr);
      return FALSE;
    }
    id = UINT(position + 1);
  } else if (id >= MDI_FIRSTCHILD && id < 1000) {
    // Only plain items are tested against this range; a popup's small string number does not end
    // up here.
    SetStatusText(nullptr);
    return FALSE;
  }
  char text[kHelpChars + 1];
  if (LoadString(hInst, id, text, kHelpChars) <= 0) return FALSE;
  // The text goes through "%s" so that a percent sign in it is not read as a format.
  SetStatusText("%s", static_cast<LPCSTR>(text));
  return TRUE;
}

extern "C" void UpdateImageMenus(void) {
  const BOOL any = ImageWindowCount > 0;
  // The items are set first and the frame is tested second, so the states are right even before
  // the frame exists. The bar is redrawn only after a real change.
  if (EnableItems(hMainMenu, kImageItems, any) && hWndFrame) DrawMenuBar(hWndFrame);
  EnableModeButtons(any);
}

extern "C" void UpdateDataMenus(void) {
  const BOOL any = hWndDW != HWND();
  if (EnableItems(hMainMenu, kDataItems, any) && hWndFrame) DrawMenuBar(hWndFrame);
}

extern "C" void GreyDataEditItems(BOOL fEnable) {
  if (EnableItems(hMainMenu, kDataEditItems, fEnable) && hWndFrame) DrawMenuBar(hWndFrame);
}

// Works on the top-level items by position. With fEnable off, fKeepLast leaves the last one
// usable. fWarn only shows a message; the items are set all the same.
extern "C" void EnableMenuBar(HWND hwnd, BOOL fEnable, BOOL fKeepLast, BOOL fWarn) {
  if (fWarn) SHOW_ERROR(IDS_NOTIMPLEMENTED, HWND(), 0);
  HMENU menu = GetMenu(hwnd);
  if (!menu) return;
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    const BOOL on = fEnable || (fKeepLast && i == count - 1);
    EnableMenuItem(menu, UINT(i), MF_BYPOSITION | (on ? MF_ENABLED : MF_GRAYED));
  }
  // Windows does not repaint the bar by itself when top-level items change state.
  DrawMenuBar(hwnd);
}
