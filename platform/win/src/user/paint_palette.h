// The window manager's answers to the drawing layer about palettes: which
// window DCs realise in the foreground, and WM_PALETTECHANGED to every
// top-level window when the system palette changes.
#ifndef W16_SRC_USER_PAINT_PALETTE_H
#define W16_SRC_USER_PAINT_PALETTE_H

#include <windows.h>

namespace w16::user::paint {

// Broadcasts nest at most this deep; a deeper change waits for the outer
// broadcasts to end, so windows that realise on WM_PALETTECHANGED cannot
// recurse without end.
constexpr int kPaletteNesting = 4;

void InstallScreenHooks();
void SystemPaletteChanged(HWND cause);

}  // namespace w16::user::paint

#endif  // W16_SRC_USER_PAINT_PALETTE_H
