// Menus, the menu bar, popups, system menus and accelerator tables.
#ifndef W16_USER_MENU_H
#define W16_USER_MENU_H

#include <w16/types.h>
#include <w16/user_message.h>

// Item flags.
#define MF_INSERT 0x0000
#define MF_CHANGE 0x0080
#define MF_APPEND 0x0100
#define MF_DELETE 0x0200
#define MF_REMOVE 0x1000
#define MF_BYCOMMAND 0x0000
#define MF_BYPOSITION 0x0400
#define MF_SEPARATOR 0x0800
#define MF_ENABLED 0x0000
#define MF_GRAYED 0x0001
#define MF_DISABLED 0x0002
#define MF_UNCHECKED 0x0000
#define MF_CHECKED 0x0008
#define MF_USECHECKBITMAPS 0x0200
#define MF_STRING 0x0000
#define MF_BITMAP 0x0004
#define MF_OWNERDRAW 0x0100
#define MF_POPUP 0x0010
#define MF_MENUBARBREAK 0x0020
#define MF_MENUBREAK 0x0040
#define MF_UNHILITE 0x0000
#define MF_HILITE 0x0080
#define MF_SYSMENU 0x2000
#define MF_HELP 0x4000
#define MF_MOUSESELECT 0x8000
#define MF_END 0x0080

// TrackPopupMenu flags.
#define TPM_LEFTBUTTON 0x0000
#define TPM_RIGHTBUTTON 0x0002
#define TPM_LEFTALIGN 0x0000
#define TPM_CENTERALIGN 0x0004
#define TPM_RIGHTALIGN 0x0008

// WM_MENUCHAR answers (high word).
#define MC_ABORT 1
#define MC_EXECUTE 2
#define MC_SELECT 3

// Accelerator flags.
#define FVIRTKEY 0x01
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10

#ifndef RC_INVOKED

extern "C" {

HMENU CreateMenu(void);
HMENU CreatePopupMenu(void);
// Destroys the menu and its popups.
BOOL DestroyMenu(HMENU hmenu);
// A menu from template bytes in the 16-bit MENU layout; 0 when malformed.
// The template carries no size: it is read up to its closing MF_END.
HMENU LoadMenuIndirect(const void* lpmt);
// A menu or an accelerator table from a module's resources; 0 when the
// resource is missing or malformed.
HMENU LoadMenu(HINSTANCE hInstance, LPCSTR lpszMenuName);
HACCEL LoadAccelerators(HINSTANCE hInstance, LPCSTR lpszTableName);
// Text items take a string; MF_BITMAP items a bitmap handle in the low word;
// MF_POPUP items the popup's handle as their id.
BOOL AppendMenu(HMENU hmenu, UINT fuFlags, UINT idNewItem, LPCSTR lpNewItem);
BOOL InsertMenu(HMENU hmenu, UINT idItem, UINT fuFlags, UINT idNewItem, LPCSTR lpNewItem);
BOOL ModifyMenu(HMENU hmenu, UINT idItem, UINT fuFlags, UINT idNewItem, LPCSTR lpNewItem);
// DeleteMenu destroys a removed popup; RemoveMenu leaves it to the caller.
BOOL DeleteMenu(HMENU hmenu, UINT idItem, UINT fuFlags);
BOOL RemoveMenu(HMENU hmenu, UINT idItem, UINT fuFlags);
// The previous state (MF_ENABLED/GRAYED/DISABLED or MF_CHECKED), -1 when
// absent.
BOOL EnableMenuItem(HMENU hmenu, UINT idEnableItem, UINT uEnable);
DWORD CheckMenuItem(HMENU hmenu, UINT idCheckItem, UINT uCheck);
// -1 when absent; for a popup, the item count in the high byte.
UINT GetMenuState(HMENU hmenu, UINT idItem, UINT fuFlags);
int GetMenuString(HMENU hmenu, UINT idItem, LPSTR lpsz, int cbMax, UINT fuFlags);
int GetMenuItemCount(HMENU hmenu);
// -1 for a popup or a position beyond the count.
UINT GetMenuItemID(HMENU hmenu, int pos);
HMENU GetSubMenu(HMENU hmenu, int nPos);
// FALSE: the window's own copy (made on first use); TRUE: the copy is
// discarded and 0 returned.
HMENU GetSystemMenu(HWND hwnd, BOOL fRevert);
HMENU GetMenu(HWND hwnd);
BOOL SetMenu(HWND hwnd, HMENU hmenu);
void DrawMenuBar(HWND hwnd);
BOOL TrackPopupMenu(HMENU hmenu, UINT fuFlags, int x, int y, int nReserved, HWND hwnd,
                    const RECT* lprc);

int TranslateAccelerator(HWND hwnd, HACCEL haccl, MSG* lpmsg);

}  // extern "C"

#endif  // RC_INVOKED

#endif  // W16_USER_MENU_H
