// What the text calls share: the DC's font realised for its scale, lengths
// between logical and device units, and one run of text drawn on a surface.
#ifndef W16_GDI_TEXT_RUN_H
#define W16_GDI_TEXT_RUN_H

#include "gdi/dc.h"
#include "gdi/font_engine.h"

#include <windows.h>

#include <optional>
#include <string_view>

namespace w16::gdi {

// The DC's selected font for its device and mapping; null on a metafile DC
// or when memory ran out.
RealizedFontPtr DcFont(DeviceContext& dc);

// Lengths (not positions) between logical units and device pixels, by the
// magnitude of the mapping's scale on each axis.
int LogicalToDeviceX(const DeviceContext& dc, int v);
int LogicalToDeviceY(const DeviceContext& dc, int v);
int DeviceToLogicalX(const DeviceContext& dc, int v);
int DeviceToLogicalY(const DeviceContext& dc, int v);

// The unturned width of a string in logical units.
int TextWidth(DeviceContext& dc, const RealizedFont& font, std::string_view text);

// Draws a run with its reference point at (x, y) logical and the given
// alignment, optionally clipped to a logical rectangle and with a cell
// filled first. `dx` holds logical advances, one per byte. Returns where the
// pen ended, from its start, in device pixels along the baseline.
struct TextRun {
  int x = 0, y = 0;
  UINT align = 0;
  std::string_view text;
  const int* dx = nullptr;
  const RECT* clipRect = nullptr;    // logical
  const RECT* opaqueRect = nullptr;  // logical, filled in the background colour
  bool opaqueCell = false;           // fill the text's cell in the background colour
};
POINT DrawRun(DeviceContext& dc, const RealizedFont& font, const TextRun& run);

// Fills a logical rectangle with a device value, under the clip, ignoring ROP2.
void FillLogicalRect(DeviceContext& dc, const RECT& r, COLORREF colour, const RECT* clipRect);

}  // namespace w16::gdi

#endif  // W16_GDI_TEXT_RUN_H
