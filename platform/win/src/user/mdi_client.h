// The MDI client: its children in id order, the active and maximised child,
// the frame's window menu, and the arranging of children.
#ifndef W16_SRC_USER_MDI_CLIENT_H
#define W16_SRC_USER_MDI_CLIENT_H

#include <windows.h>

#include "user/class_registry.h"

#include <string>
#include <vector>

namespace w16::user {

struct MdiClient {
  HWND self;
  HWND frame;
  HMENU windowMenu;
  WORD firstId = 0;
  std::vector<HWND> children;  // in id order: children[i] has id firstId + i
  HWND active;
  HWND maximized;
  bool listShown = false;  // the separator and window list are in the window menu
  size_t listCount = 0;    // items of the list after the separator
  std::string frameText;   // the frame's own caption, without the child's part
  int cascade = 0;         // the next CW_USEDEFAULT position
};

void RegisterMdiClass(ClassRegistry& classes);
// The client's data, nullptr for a window that is none.
MdiClient* FindMdiClient(HWND client);
// The client a child lives in.
MdiClient* MdiClientOf(HWND child);

void MdiActivate(MdiClient& c, HWND child);
// The child was maximised, restored or minimised: the frame's bar and
// caption follow.
void MdiChildSized(HWND child, WPARAM type);
void MdiChildTextChanged(HWND child);
void MdiChildGone(HWND child);
void MdiNext(MdiClient& c, HWND from, bool previous);
void MdiDestroy(MdiClient& c, HWND child);
void MdiFrameText(MdiClient& c, const char* text);
void MdiUpdateWindowMenu(MdiClient& c);
void RemoveWindowList(MdiClient& c);
UINT ArrangeIcons(HWND parent);

}  // namespace w16::user

#endif  // W16_SRC_USER_MDI_CLIENT_H
