// Minimised windows: the slots icons go to, the icon-title window ("#32772")
// each icon has beside it, and the icon's painting.
#ifndef W16_SRC_USER_ICONIC_H
#define W16_SRC_USER_ICONIC_H

#include <windows.h>

namespace w16::user {

struct Window;

// The window's text changed: its caption or its icon title shows it.
void TextChanged(HWND hwnd);

// Where a window being minimised goes (its parent's client coordinates):
// the first slot of the parent's bottom rows that no other icon takes,
// slots counted as ArrangeIconicWindows lays them out.
POINT NextIconSlot(HWND parent, HWND minimising);

// After the window moved, was shown or hidden, minimised or restored: its
// icon title is made, moved, redrawn or destroyed to match.
void SyncIconTitle(HWND hwnd);
// An icon title: it never takes activation.
bool IsIconTitle(const Window& w);
// The icon title of an icon (a sibling it owns), none when it has none.
HWND IconTitleOf(HWND icon);

// DefWindowProc's WM_PAINT for an icon with a class icon: draws it. False
// when the window is not such an icon.
bool PaintClassIcon(HWND hwnd);

}  // namespace w16::user

#endif  // W16_SRC_USER_ICONIC_H
