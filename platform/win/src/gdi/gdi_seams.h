// What the window manager and the display backend use of the GDI.
#ifndef W16_GDI_GDI_SEAMS_H
#define W16_GDI_GDI_SEAMS_H

#include "gdi/palette_system.h"
#include "gdi/region.h"
#include "gdi/surface.h"

#include <windows.h>

#include <cstdint>
#include <vector>

namespace w16::gdi {

// A DC on the screen for a window: device (0, 0) lies at `origin` in screen
// pixels, and drawing stays inside `visRgn` (screen pixels). GetDC and
// BeginPaint hand these out; DeleteDC releases one.
HDC CreateWindowDC(POINT origin, const Region& visRgn, HWND hwnd);
// Moves a window DC and changes what it may draw on, as windows move.
BOOL SetWindowDCGeometry(HDC hdc, POINT origin, const Region& visRgn);

// Whether a window is in front for palette realisation (the active top-level
// window's DCs); without a query every DC realises in the foreground.
void SetForegroundQuery(bool (*query)(HWND));
// Called when a realisation changed the system palette, with the window whose
// DC realised (0 when none).
void OnSystemPaletteChanged(void (*hook)(HWND));

// The screen's size from the window manager's setting, before the screen
// is first used; false afterwards or outside 640x480..4096x4096.
bool ConfigureScreenSize(int width, int height);

// The screen for the backend: its pixels (system palette indices), the
// palette to present them through, and what was drawn since the last look.
Surface& ScreenSurface();
const SystemPalette& ScreenPalette();
Region TakeScreenDirty();

// The screen as a packed 8-bit DIB (header, 256 colours, bottom-up rows).
std::vector<uint8_t> SnapshotScreen();

}  // namespace w16::gdi

#endif  // W16_GDI_GDI_SEAMS_H
