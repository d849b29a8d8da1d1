// Update regions and the order windows are painted in. Regions are kept
// relative to each window's rectangle, so moving a window keeps them.
#ifndef W16_SRC_USER_PAINT_UPDATE_H
#define W16_SRC_USER_PAINT_UPDATE_H

#include "gdi/region.h"
#include "user/window.h"

#include <windows.h>

namespace w16::user::paint {

// Adds the screen area to the window's update region (the client area only
// unless `frame`), and to its children's where they overlap it: all of them
// with `allChildren`, else unless the window has WS_CLIPCHILDREN.
void InvalidateScreenArea(HWND h, const gdi::Region& screen, bool erase, bool frame,
                          bool allChildren);
// The whole window with its frame, and every descendant.
void InvalidateWhole(HWND h);
// Removes the client-relative area (all of the update region when null).
void ValidateClient(HWND h, const gdi::Region* client);

// The update region in client coordinates, inside the client area.
gdi::Region ClientUpdate(const Window& w);
// Client coordinates to window-relative ones.
POINT ClientOffset(const Window& w);

// What SetWindowPos changed: the area the window left is repainted below
// it, and the window itself when it is visible now.
void AfterPosChange(HWND h, const RECT& oldScreen, bool wasVisible);

// Draws a frame that still waits for it (WM_NCPAINT).
void PaintFrameIfNeeded(HWND h);
// After a WM_PAINT handler returned: a window that neither began painting
// nor validated is validated here, or it would be sent WM_PAINT forever.
void CheckValidated(HWND h, unsigned validationsBefore);
// Sends WM_PAINT with that check.
void SendPaint(HWND h);

// The caret's part in painting: BeginPaint hides it in the window and
// EndPaint shows it again; ScrollWindow hides it, moves its position with
// the pixels and shows it.
struct CaretHooks {
  void (*hide)(HWND) = nullptr;
  void (*show)(HWND) = nullptr;
  void (*scroll)(HWND, int dx, int dy) = nullptr;
};
void SetCaretHooks(const CaretHooks& hooks);
const CaretHooks& Caret();

}  // namespace w16::user::paint

#endif  // W16_SRC_USER_PAINT_UPDATE_H
