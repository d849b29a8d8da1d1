// Minimised windows: the slots icons go to, the icon-title window ("#32772")
// each icon has beside it, and the icon's painting.
#ifndef W16_SRC_USER_ICONIC_H
#define W16_SRC_USER_ICONIC_H

#include <windows.h>

namespace w16::user {

// The window's text changed: its caption or its icon title shows it.
void TextChanged(HWND hwnd);

}  // namespace w16::user

#endif  // W16_SRC_USER_ICONIC_H
