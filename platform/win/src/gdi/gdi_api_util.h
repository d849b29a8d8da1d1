// Helpers the exported calls share.
#ifndef W16_GDI_GDI_API_UTIL_H
#define W16_GDI_GDI_API_UTIL_H

#include "gdi/dc.h"
#include "gdi/gdi_objects.h"
#include "gdi/surface.h"

#include <windows.h>

#include <optional>

namespace w16::gdi {

// A bitmap's surface: 1 bit mono, 4 bits with the VGA colours, 8 bits of
// screen values, 24 bits direct; `like` gives its table to a surface of its
// depth.
std::optional<Surface> NewBitmapSurface(int width, int height, int bpp, const Surface* like);
// CreateCompatibleBitmap's format for the DC (the screen's with none).
std::optional<Surface> CompatibleSurface(DeviceContext* dc, int width, int height);
// A brush handle or (HBRUSH)(COLOR_x + 1); *ok false for neither.
BrushObject ResolveBrush(HBRUSH h, bool* ok);

}  // namespace w16::gdi

#endif  // W16_GDI_GDI_API_UTIL_H
