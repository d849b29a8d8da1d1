// Each drawing call through the API draws what the rasteriser draws for the
// same figure in device coordinates: the calls map their points, pass them
// in the right order and turn colours into device values.
#include "gdi_api_fixture.h"

#include "gdi/gdi_objects.h"
#include "gdi/raster.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using namespace w16::gdi;
using w16::gdi::testing::MemDC;

constexpr int kSide = 64;

// Logical (x, y) at twice the scale from window origin (-3, 4): device
// (2 * (x + 3), 2 * (y - 4)).
Point Dev(int x, int y) { return Point{2 * (x + 3), 2 * (y - 4)}; }

// One drawing call in two forms: api takes logical coordinates through a device context, raster
// takes the same figure already mapped by Dev.
struct Figure {
  const char* name;
  std::function<void(HDC)> api;
  std::function<void(Rasterizer&)> raster;
};

TEST(DrawApi, FiguresThroughTheApiMatchTheRasteriser) {
  const POINT pts[] = {{2, 6}, {20, 8}, {12, 30}, {0, 20}};
  std::vector<Point> dev;
  // For example, (2, 6) becomes (2 * 5, 2 * 2) = (10, 4).
  for (POINT p : pts) dev.push_back(Dev(p.x, p.y));
  Figure figures[] = {
      {"LineTo",
       [](HDC dc) {
         MoveTo(dc, 1, 5);
         LineTo(dc, 25, 20);
       },
       [](Rasterizer& r) { r.line(Dev(1, 5), Dev(25, 20)); }},
      {"Polyline", [&](HDC dc) { Polyline(dc, pts, 4); }, [&](Rasterizer& r) { r.polyline(dev); }},
      {"Polygon", [&](HDC dc) { Polygon(dc, pts, 4); }, [&](Rasterizer& r) { r.polygon(dev); }},
      {"Rectangle", [](HDC dc) { Rectangle(dc, 2, 6, 20, 25); },
       [](Rasterizer& r) {
         r.rectangle(Rect{Dev(2, 6).x, Dev(2, 6).y, Dev(20, 25).x, Dev(20, 25).y});
       }},
      {"Ellipse", [](HDC dc) { Ellipse(dc, 2, 6, 20, 25); },
       [](Rasterizer& r) {
         r.ellipse(Rect{Dev(2, 6).x, Dev(2, 6).y, Dev(20, 25).x, Dev(20, 25).y});
       }},
      {"Arc", [](HDC dc) { Arc(dc, 2, 6, 20, 25, 25, 10, 0, 30); },
       [](Rasterizer& r) {
         r.arc(Rect{Dev(2, 6).x, Dev(2, 6).y, Dev(20, 25).x, Dev(20, 25).y}, Dev(25, 10),
               Dev(0, 30));
       }},
      {"Pie", [](HDC dc) { Pie(dc, 2, 6, 20, 25, 0, 30, 25, 10); },
       [](Rasterizer& r) {
         // The two radial points come in the opposite order to the Arc case, so a call that put
         // them in a fixed order would fail one of the two.
         r.pie(Rect{Dev(2, 6).x, Dev(2, 6).y, Dev(20, 25).x, Dev(20, 25).y}, Dev(0, 30),
               Dev(25, 10));
       }},
      {"PatBlt", [](HDC dc) { PatBlt(dc, 1, 5, 10, 12, PATINVERT); },
       [](Rasterizer& r) { r.patBlt(Dev(1, 5).x, Dev(1, 5).y, 20, 24, PATINVERT); }},
  };
  for (const Figure& f : figures) {
    MemDC m(kSide, kSide, 24);
    // The mode has to come before the extents, because the fixed mapping modes ignore extent
    // calls.
    SetMapMode(m.dc, MM_ANISOTROPIC);
    SetWindowExtEx(m.dc, 1, 1, nullptr);
    SetViewportExtEx(m.dc, 2, 2, nullptr);
    SetWindowOrgEx(m.dc, -3, 4, nullptr);
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(10, 20, 30));
    HBRUSH brush = CreateSolidBrush(RGB(200, 100, 50));
    SelectObject(m.dc, pen);
    SelectObject(m.dc, brush);
    // Under XOR a pixel painted twice cancels out, so double painting shows as a difference as
    // well as a wrong place or colour.
    SetROP2(m.dc, R2_XORPEN);
    f.api(m.dc);

    Surface want = std::move(*Surface::create(kSide, kSide, 24));
    RasterState st;
    // The logical width 2 is 4 device pixels at this scale. Red is in the high byte here, while a
    // COLORREF keeps it in the low one.
    st.pen = Pen{PS_SOLID, 4, 0x0A141E};  // RGB(10, 20, 30) as 24-bit pixels hold it
    st.brush = Brush::solid(0xC86432);
    st.rop2 = R2_XORPEN;
    st.bkValue = 0xFFFFFF;
    Rasterizer r(want, nullptr, st);
    f.raster(r);

    // Reads the pixels straight from the bitmap's surface, so the comparison does not depend on
    // another API call.
    const Surface& got = GdiObjects::Instance().Get<BitmapObject>(WORD(m.bitmap))->surface;
    int differ = 0;
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) differ += got.pixel(x, y) != want.pixel(x, y);
    EXPECT_EQ(differ, 0) << f.name;
    int drawn = 0;
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) drawn += got.pixel(x, y) != 0;
    // Two blank surfaces would also be equal, so this makes sure the figure left marks on the
    // black background.
    EXPECT_GT(drawn, 10) << f.name;
    // The stock objects go back in first, since a pen or brush must not be deleted while it is
    // selected into a device context.
    SelectObject(m.dc, GetStockObject(BLACK_PEN));
    SelectObject(m.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(pen);
    DeleteObject(brush);
  }
}

}  // namespace
