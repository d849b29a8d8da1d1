// The modal "Select Window" list behind the MDI window menu's
// "More Windows..." item.
#ifndef W16_SRC_USER_MDI_SELECT_H
#define W16_SRC_USER_MDI_SELECT_H

#include <windows.h>

namespace w16::user {

// The list id in the dialog, for tests driving it.
constexpr int kSelectWindowList = 100;

// Shows every child of the MDI client in id order, the active one selected,
// modal to the frame; the child chosen, 0 when cancelled.
HWND SelectMdiWindow(HWND client);

}  // namespace w16::user

#endif  // W16_SRC_USER_MDI_SELECT_H
