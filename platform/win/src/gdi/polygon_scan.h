// Scan conversion of a polygon by pixel centres: pixel (x, y) is inside when
// its centre (x + 0.5, y + 0.5) is. A centre exactly on a left or top edge
// counts as inside, on a right or bottom edge as outside, so polygons that
// share an edge never share a pixel.
#ifndef W16_GDI_POLYGON_SCAN_H
#define W16_GDI_POLYGON_SCAN_H

#include "gdi/geometry.h"
#include "gdi/region.h"

#include <cstdint>
#include <functional>
#include <span>

namespace w16::gdi {

// Calls band(top, bottom, spans) for the rows top..bottom-1 that share the
// same pixels, within yFrom..yTo-1, top to bottom, with sorted disjoint
// spans; rows without pixels are left out. The polygon is closed
// implicitly. fillMode is WINDING or (anything else) ALTERNATE. Points are
// taken within +-2^27, the device coordinate range.
void scanPolygon(std::span<const Point> points, int fillMode,
                 const std::function<void(int, int, std::span<const XSpan>)>& band,
                 int yFrom = INT32_MIN, int yTo = INT32_MAX);

}  // namespace w16::gdi

#endif  // W16_GDI_POLYGON_SCAN_H
