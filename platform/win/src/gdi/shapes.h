// The pixel sets of the outlined and filled figures, as regions. The
// rasteriser paints these once each, so an XOR pen never touches a pixel
// twice within one figure. `limit` bounds the rows worked on (the clip's
// bounding box); pixels outside it may be left out.
#ifndef W16_GDI_SHAPES_H
#define W16_GDI_SHAPES_H

#include "gdi/geometry.h"
#include "gdi/region.h"

#include <span>

namespace w16::gdi {

// Pixels left..right of one row, both inclusive.
struct RowRange {
  int left;
  int right;
};
// Row y (r.top <= y < r.bottom) of the ellipse inscribed in the non-empty r.
RowRange ellipseRow(const Rect& r, int y);

// The pixels of the ellipse inscribed in r: centres inside it, every row and
// column of r holding at least one pixel, symmetric about both axes.
Region ellipseRegion(const Rect& r, const Rect& limit);
// The ellipse's one-pixel outline: its pixels with a 4-neighbour outside.
Region ellipseOutline(const Rect& r, const Rect& limit);

// The outer and inner boxes of a frame of `width` pixels centred on the
// one-pixel outline of r (r's edge pixels), or inside r for an inside frame.
struct FrameBoxes {
  Rect outer;
  Rect inner;
};
FrameBoxes frameBoxes(const Rect& r, int width, bool insideFrame);

// The pixels of r's ellipse whose centres lie in the sector running
// counter-clockwise as seen on the device from the radial through `start`
// to the radial through `end`, around the centre of r. Equal radials give
// everything.
Region sectorOf(const Region& shape, const Rect& r, Point start, Point end);

// Where the radial through p meets the outline of r's ellipse.
Point radialEnd(const Rect& r, Point p);

// The pixels within width / 2 of the polyline through the pixel centres of
// pts: round caps and joins.
Region widePolyline(std::span<const Point> pts, int width, const Rect& limit);

// The pixels a one-pixel line from a to b sets, b included when withEnd.
void linePixels(Point a, Point b, bool withEnd, std::vector<RowSpan>& out);

}  // namespace w16::gdi

#endif  // W16_GDI_SHAPES_H
