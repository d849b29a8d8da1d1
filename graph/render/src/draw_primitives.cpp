// The drawing primitives: page units (or 3D coordinates) through the
// projection onto the output DC, nothing drawn while output is off.
#include <qz_memory.h>

#include <gp_render.h>

#include "point_list.h"

namespace {

// The primitives test for a null context first and return 0. When this test then fails they return
// 1, so switched-off output counts as success.
bool On(const GPDrawContext FAR* c) { return c && c->outputEnabled && c->hdc; }

}  // namespace

// Only a null context gives 0. Null text is accepted without drawing, a negative length draws no
// characters, and the outcome of TextOut is not passed on.
WORD GPTextOut(GPDrawContext FAR* context, short x, short y, LPCSTR text, short length) {
  if (!context) return 0;
  if (!On(context) || !text) return 1;
  POINT16 p = GPProjectPoint(context, x, y);
  TextOut(context->hdc, p.x, p.y, text, length < 0 ? 0 : length);
  return 1;
}

WORD GPTextOut3D(GPDrawContext FAR* context, short a, short b, short c, LPCSTR text,
                 short length) {
  if (!context) return 0;
  if (!On(context) || !text) return 1;
  POINT16 p = GPProject3DFitted(context, a, b, c);
  TextOut(context->hdc, p.x, p.y, text, length < 0 ? 0 : length);
  return 1;
}

// The working copy lives in the local heap: a polygon of any count the
// caller has, 0 when the copy cannot be had.
namespace {

// Shared by the 2D and 3D polygons: project turns an index into an output point. Callers have
// already made sure that output is on and count is above zero.
template <class Project>
WORD ProjectedPolygon(GPDrawContext FAR* context, WORD count, Project project) {
  // Counts up to 65535 fit: at 8 bytes a POINT that is 524280 bytes, beyond a WORD but not a UINT.
  auto* copy = static_cast<POINT*>(QZLocalAllocPtr(UINT(count) * sizeof(POINT)));
  if (!copy) return 0;
  for (WORD i = 0; i < count; ++i) {
    POINT16 p = project(i);
    copy[i] = {p.x, p.y};
  }
  // Polygon closes the figure itself, so callers do not repeat the first point. It outlines with
  // the DC's pen and fills with its brush.
  Polygon(context->hdc, copy, count);
  QZLocalFreePtr(copy);
  return 1;
}

}  // namespace

WORD GPPolygon(GPDrawContext FAR* context, const POINT16 FAR* points, WORD count) {
  if (!context) return 0;
  if (!On(context) || !points || count == 0) return 1;
  return ProjectedPolygon(context, count, [&](WORD i) {
    return GPProjectPoint(context, points[i].x, points[i].y);
  });
}

WORD GPPolygon3D(GPDrawContext FAR* context, const GPPoint3D FAR* points, WORD count) {
  if (!context) return 0;
  if (!On(context) || !points || count == 0) return 1;
  return ProjectedPolygon(context, count, [&](WORD i) {
    return GPProject3DFitted(context, points[i].a, points[i].b, points[i].c);
  });
}

// The corners must be given in order round the outline, because the polygon joins each one to the
// next.
WORD GPQuad3D(GPDrawContext FAR* context, short a1, short b1, short c1, short a2, short b2,
              short c2, short a3, short b3, short c3, short a4, short b4, short c4) {
  const GPPoint3D corners[4] = {{a1, b1, c1}, {a2, b2, c2}, {a3, b3, c3}, {a4, b4, c4}};
  return GPPolygon3D(context, corners, 4);
}

// Only the two corners are projected. GDI then draws an upright ellipse in the box they span on
// the output, whatever the view.
WORD GPEllipse3D(GPDrawContext FAR* context, GPPoint3D a, GPPoint3D b) {
  if (!context) return 0;
  if (!On(context)) return 1;
  POINT16 p = GPProject3DFitted(context, a.a, a.b, a.c), q = GPProject3DFitted(context, b.a, b.b, b.c);
  Ellipse(context->hdc, p.x, p.y, q.x, q.y);
  return 1;
}

WORD GPEllipse(GPDrawContext FAR* context, POINT16 a, POINT16 b) {
  if (!context) return 0;
  if (!On(context)) return 1;
  POINT16 p = GPProjectPoint(context, a.x, a.y), q = GPProjectPoint(context, b.x, b.y);
  Ellipse(context->hdc, p.x, p.y, q.x, q.y);
  return 1;
}

// Goes through GPPolygon so that each corner is projected by itself and the area is filled as well
// as outlined.
WORD GPRectangle(GPDrawContext FAR* context, short x1, short y1, short x2, short y2) {
  const POINT16 corners[4] = {{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}};
  return GPPolygon(context, corners, 4);
}

// Draws the outline only, with the line pen. There is one move at the start, so a dash pattern
// carries on round the corners, and the current point ends at the projected corner b.
WORD GPFrameRect(GPDrawContext FAR* context, POINT16 a, POINT16 b) {
  if (!context) return 0;
  GPMoveTo(context, b.x, b.y);
  GPLineTo(context, a.x, b.y);
  GPLineTo(context, a.x, a.y);
  GPLineTo(context, b.x, a.y);
  GPLineTo(context, b.x, b.y);
  return 1;
}

// The figure is closed with a line back to the first point. A list without points succeeds and
// leaves the current point alone.
WORD GPPolyline(GPDrawContext FAR* context, HGLOBAL hPointList) {
  if (!context) return 0;
  lorva::render::PointList points(hPointList);
  if (points.count() == 0) return 1;
  GPMoveTo(context, points[0].x, points[0].y);
  for (WORD i = 1; i < points.count(); ++i) GPLineTo(context, points[i].x, points[i].y);
  GPLineTo(context, points[0].x, points[0].y);
  return 1;
}
