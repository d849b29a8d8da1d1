// A pen as the rasteriser sees it: style, width in device pixels and the
// device value it draws. The dash runs of the styled pens alternate on and
// off, starting on.
#ifndef W16_GDI_PEN_H
#define W16_GDI_PEN_H

#include <w16/gdi.h>

#include <cstdint>
#include <span>

namespace w16::gdi {

struct Pen {
  int style = PS_SOLID;
  int width = 1;  // 0 is taken as 1
  uint32_t value = 0;

  bool isNull() const { return style == PS_NULL; }
  int pixels() const { return width < 1 ? 1 : width; }
  // A styled pen wider than one pixel draws solid.
  bool isDashed() const {
    return pixels() == 1 && style >= PS_DASH && style <= PS_DASHDOTDOT;
  }
};

// The on/off runs of a dashed style, in pixels; empty for a solid one.
std::span<const int> dashRuns(int style);

}  // namespace w16::gdi

#endif  // W16_GDI_PEN_H
