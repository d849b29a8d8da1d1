// The box of a 3D graph: which walls and edges lie behind the data for a
// view, where each axis side is labelled, and the sixteen stages that paint
// far things before near ones (in reverse on a plotter).
#include <gp_render.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "hit_band.h"
#include "point_list.h"
#include "render3d.h"
#include "text_layout.h"
#include "testing_seams.h"

using lorva::render3d::Clamp16;
using lorva::render3d::DeviceEnd;
using lorva::render3d::DeviceStart;
using lorva::render3d::HasThreeAxes;
using lorva::render3d::Line3D;

// One row per edge, one code per coordinate X, Y, Z: 0 fixes it at the axis start, 1 at the axis
// end, and 2 marks the axis the edge runs along. Edges 0 to 3 run along X, 4 to 7 along Y and 8 to
// 11 along Z, so edge / 4 gives the axis throughout this code. Edge 6, {0, 2, 1}, runs along Y at
// the X start and the Z end.
const BYTE GP3DEdgeCodes[12][3] = {
    {2, 0, 0}, {2, 0, 1}, {2, 1, 0}, {2, 1, 1}, {0, 2, 0}, {1, 2, 0},
    {0, 2, 1}, {1, 2, 1}, {0, 0, 2}, {0, 1, 2}, {1, 1, 2}, {1, 0, 2},
};

namespace {

constexpr long double kPi = 3.141592653589793238462643383279502884L;
// A wall whose brush has this colour is not painted.
constexpr COLORREF kClear = 0xFF000000;
// Bits of the page flags; Skipped turns them into the stages to leave out.
constexpr DWORD kQuick = 0x2000, kCurrentOnly = 0x10000;

// [e][q - 1]: nine back edges, then the three front ones.
const BYTE kBackFront[2][4][12] = {
    {{11, 8, 9, 0, 1, 4, 6, 3, 7, 10, 5, 2},
     {10, 11, 8, 0, 1, 5, 7, 3, 6, 9, 4, 2},
     {9, 10, 11, 2, 3, 5, 7, 1, 6, 8, 4, 0},
     {8, 9, 10, 2, 3, 4, 6, 1, 7, 11, 5, 0}},
    {{11, 8, 9, 0, 1, 4, 6, 2, 5, 10, 7, 3},
     {10, 11, 8, 0, 1, 5, 7, 2, 4, 9, 6, 3},
     {9, 10, 11, 2, 3, 5, 7, 0, 4, 8, 6, 1},
     {8, 9, 10, 2, 3, 4, 6, 0, 5, 11, 7, 1}},
};

// [e][q - 1], then two edges for each of X, Y and Z, one per axis side. For e 0 and q 1, X gets
// edges 3 and 0, Y gets 7 and 4, Z gets 11 and 9. Each pair must lie on its own axis, or EachSide
// passes the side over.
const BYTE kSideEdges[2][4][6] = {
    {{3, 0, 7, 4, 11, 9}, {3, 0, 6, 5, 10, 8}, {1, 2, 6, 5, 9, 11}, {1, 2, 7, 4, 8, 10}},
    {{2, 1, 5, 6, 11, 9}, {2, 1, 4, 7, 10, 8}, {0, 3, 4, 7, 9, 11}, {0, 3, 5, 6, 8, 10}},
};

// [e][octant group][edge]
const BYTE kLabelDirection[2][4][12] = {
    {{0, 1, 0, 1, 3, 2, 3, 2, 0, 1, 1, 0},
     {3, 2, 3, 2, 1, 0, 1, 0, 1, 1, 0, 0},
     {1, 0, 1, 0, 2, 3, 2, 3, 1, 0, 0, 1},
     {2, 3, 2, 3, 0, 1, 0, 1, 0, 0, 1, 1}},
    {{0, 1, 0, 1, 2, 3, 2, 3, 0, 1, 1, 0},
     {2, 3, 2, 3, 1, 0, 1, 0, 1, 1, 0, 0},
     {1, 0, 1, 0, 3, 2, 3, 2, 1, 0, 0, 1},
     {3, 2, 3, 2, 0, 1, 0, 1, 0, 0, 1, 1}},
};

// [e][q - 1][edge]
const BYTE kOffsetDirection[2][4][12] = {
    {{1, 0, 1, 0, 1, 1, 0, 0, 0, 1, 1, 0},
     {1, 0, 1, 0, 1, 1, 0, 0, 0, 0, 1, 1},
     {1, 0, 1, 0, 1, 1, 0, 0, 1, 0, 0, 1},
     {1, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 0}},
    {{0, 1, 0, 1, 0, 0, 1, 1, 0, 1, 1, 0},
     {0, 1, 0, 1, 0, 0, 1, 1, 0, 0, 1, 1},
     {0, 1, 0, 1, 0, 0, 1, 1, 1, 0, 0, 1},
     {0, 1, 0, 1, 0, 0, 1, 1, 1, 1, 0, 0}},
};

int E(short e) { return e ? 1 : 0; }
// Limits the quadrant to a valid table index: 0 or less reads as quadrant 1, more than 4 as
// quadrant 4.
int Q(short q) { return q < 1 ? 0 : q > 4 ? 3 : q - 1; }
// Joins the octants in pairs for the label table. Octants 1 and 8 meet across the zero azimuth and
// share group 0, which also takes values out of range.
int Group(short octant) {
  switch (octant) {
    case 2: case 3: return 1;
    case 4: case 5: return 2;
    case 6: case 7: return 3;
    default: return 0;
  }
}

// --- The box -------------------------------------------------------------------

struct Frame {
  GPDrawContext FAR* context;
  GPGraphRecord FAR* graph;
  // May be null; DrawPlots then passes on neither a caller window nor a page.
  const GPRenderRequest FAR* request;
  // X, Y, Z. Borrowed from the plot's locked axes, so a Frame must not outlive GPUnlockPlotAxes.
  GPAxisRecord FAR* axes[3];
  short start[3], end[3];
  GP3DView view;
};

// Code 2 is the running coordinate and follows atEnd; codes 0 and 1 are the same at both ends of
// the edge.
short Corner(const Frame& f, int d, int code, bool atEnd) {
  if (code == 2) return atEnd ? f.end[d] : f.start[d];
  return code ? f.end[d] : f.start[d];
}

GPPoint3D EdgePoint(const Frame& f, int edge, bool atEnd) {
  const BYTE* c = GP3DEdgeCodes[edge];
  return {Corner(f, 0, c[0], atEnd), Corner(f, 1, c[1], atEnd), Corner(f, 2, c[2], atEnd)};
}

// The point on the edge at the coordinate along its axis.
GPPoint3D AlongEdge(const Frame& f, int edge, short along) {
  // Starts from either end, since the only coordinate in which they differ is the one replaced,
  // the edge's own axis.
  GPPoint3D p = EdgePoint(f, edge, false);
  short* v[3] = {&p.a, &p.b, &p.c};
  *v[edge / 4] = along;
  return p;
}

// The perpendicular coordinate a direction (0 or 1) names and which way
// is away from the box (-1 at an axis start, +1 at its end).
void Perpendicular(int edge, int direction, int& coordinate, int& away) {
  // For edge 6, {0, 2, 1}, direction 0 names X with away -1, and direction 1 names Z with away +1.
  const BYTE* c = GP3DEdgeCodes[edge];
  int seen = 0;
  for (int d = 0; d < 3; ++d) {
    if (c[d] == 2) continue;
    if (seen++ == direction) {
      coordinate = d;
      away = c[d] ? 1 : -1;
      return;
    }
  }
  // Reached only for a direction other than 0 or 1, as each edge has just two fixed coordinates.
  coordinate = 0;
  away = 1;
}

void Offset(GPPoint3D& p, int coordinate, long long amount) {
  short* v[3] = {&p.a, &p.b, &p.c};
  *v[coordinate] = Clamp16(*v[coordinate] + amount);
}

// The nine back edges are those that border the three walls WallOf picks for the same view; the
// remaining three are in front.
bool IsBack(const Frame& f, int edge) {
  const BYTE FAR* back = GP3DBackEdges(f.view.e, f.view.q);
  for (int i = 0; i < 9; ++i)
    if (back[i] == edge) return true;
  return false;
}

// --- Pens and lines ----------------------------------------------------------


// Every tick position of the axis that maps inside it, as its coordinate;
// a Probit axis iterates in probit units without a transform.
template <class F>
void EachTick(GPAxisRecord FAR* axis, bool major, F&& f) {
  const WORD type = axis->scaleType;
  if (type == 5) axis->scaleType = 0;
  if (major) GPTickStart(axis, 1);
  else GPMinorTickStart(axis, 1);
  QZREAL value;
  // A tick goes to f only when the mapping gives a positive code. Otherwise the start function is
  // called again with 0, and a zero result ends the walk.
  while (GPTickValueNext(axis, &value, major)) {
    short coordinate = 0;
    if (GPMapValueToAxis(axis, &value, &coordinate, 0) > 0) f(coordinate);
    else if (!(major ? GPTickStart(axis, 0) : GPMinorTickStart(axis, 0))) break;
  }
  // The axis record is shared, so the type must be put back on the way out. For that reason f must
  // not leave the walk early, and while it runs a type 5 axis shows type 0.
  axis->scaleType = type;
}

// --- Sides on edges ----------------------------------------------------------

struct SideOnEdge {
  int axis;  // 0 X, 1 Y, 2 Z
  // 0 or 1, the index into both the axis's sides and its work.sideEdges.
  int side;
  int edge;
};

// Calls fn for the shown sides whose edge is behind the data, or in front of it when back is
// false. The stages use it once for each, so a side is drawn either before or after the plots.
template <class F>
void EachSide(const Frame& f, bool back, F&& fn) {
  for (int d = 0; d < 3; ++d) {
    for (int s = 0; s < 2; ++s) {
      const int edge = f.axes[d]->work.sideEdges[s];
      // An edge that runs along another axis is refused too: AlongEdge would put this axis's tick
      // position into the wrong coordinate.
      if (edge < 0 || edge > 11 || edge / 4 != d) continue;
      if (!(f.axes[d]->sides[s].sideFlags & GPSF_SHOWN)) continue;
      if (IsBack(f, edge) == back) fn(SideOnEdge{d, s, edge});
    }
  }
}

// The axis line of a side drawn on the edge with its line, or 0.
WORD SideLine(const Frame& f, int edge) {
  // Both flag bits must be set on the side that sits on this edge; a side on another edge does not
  // lend its line.
  GPAxisRecord FAR* axis = f.axes[edge / 4];
  for (int s = 0; s < 2; ++s) {
    DWORD flags = axis->sides[s].sideFlags;
    if (axis->work.sideEdges[s] == edge && (flags & 0x4) && (flags & 0x8)) return axis->axisLine;
  }
  return 0;
}

bool FrameLineOn(const GPGraphRecord FAR* g, int line) {
  return line >= 2 && line <= 5 && (g->planeFlagsB & (1u << line)) && g->frameLines[line - 2];
}

// The frame line an edge is drawn with, 0 when none applies.
WORD EdgeLine(const Frame& f, int edge, bool back) {
  const GPGraphRecord FAR* g = f.graph;
  const int first = edge == 0 || edge == 4 || edge == 8 ? 2 : 3;
  if (FrameLineOn(g, first)) return g->frameLines[first - 2];
  if (FrameLineOn(g, back ? 5 : 4)) return g->frameLines[(back ? 5 : 4) - 2];
  if (WORD line = SideLine(f, edge)) return line;
  // The last resort exists for back edges only. A front edge without a line of its own gets 0 and
  // is left out, which keeps the box open towards the viewer.
  return back ? g->frameLine1 : 0;
}

// A side drawn with its line on the edge is hit along the edge as the
// page shows it. Its rectangle, which a hit must fall in before the band
// is asked, takes in the whole band: a nearly level or upright edge would
// otherwise be hit only on its own few units.
void SidesHitAlong(Frame& f, int edge) {
  GPAxisRecord FAR* axis = f.axes[edge / 4];
  for (int s = 0; s < 2; ++s) {
    GPAxisSide& side = axis->sides[s];
    if (axis->work.sideEdges[s] != edge || !(side.sideFlags & 0x4) || !(side.sideFlags & 0x8))
      continue;
    const GPPoint3D a = EdgePoint(f, edge, false), b = EdgePoint(f, edge, true);
    const POINT16 pa = GPProject3DFitted(f.context, a.a, a.b, a.c);
    const POINT16 pb = GPProject3DFitted(f.context, b.a, b.b, b.c);
    // Page y grows upwards, so top takes the larger value and bottom the smaller, here and in the
    // widening below.
    side.header.rcExtent = {std::min(pa.x, pb.x), std::max(pa.y, pb.y), std::max(pa.x, pb.x),
                            std::min(pa.y, pb.y)};
    lorva::render::HitBand(&side.header, pa, pb);
    // Only a band stored as a polygon has points by which to widen the rectangle; for another
    // shape it stays as it is.
    if (side.header.wShape != GPSHAPE_POLYGONFILLED) continue;
    lorva::render::PointList band(GPHandle(side.header.hPolygon));
    RECT16& r = side.header.rcExtent;
    for (WORD i = 0; band.valid() && i < band.count(); ++i) {
      r.left = std::min(r.left, band[i].x);
      r.right = std::max(r.right, band[i].x);
      r.top = std::max(r.top, band[i].y);
      r.bottom = std::min(r.bottom, band[i].y);
    }
  }
}

void DrawEdges(Frame& f, bool back) {
  const BYTE FAR* edges =
      back ? GP3DBackEdges(f.view.e, f.view.q) : GP3DFrontEdges(f.view.e, f.view.q);
  for (int i = 0; i < (back ? 9 : 3); ++i) {
    const int edge = edges[i];
    WORD line = EdgeLine(f, edge, back);
    // An edge without a line is passed over before SidesHitAlong, so this pass gives its sides no
    // hit area.
    if (!line) continue;
    Line3D(f.context, line, EdgePoint(f, edge, false), EdgePoint(f, edge, true));
    SidesHitAlong(f, edge);
  }
}

// --- Walls and grids ---------------------------------------------------------

// Plane 1 the XY wall, 2 the YZ wall, 3 the XZ wall: the coordinate that
// is fixed and where.
struct Wall {
  // 0 X, 1 Y, 2 Z, as in the axes array.
  int fixed;
  short at;
};

// Picks the far one of each pair of opposite walls. With e 1 and q 1 all three lie at the axis
// starts, and their borders are edges 0, 1, 2, 4, 5, 6, 8, 9 and 11, the back edges of that view.
Wall WallOf(const Frame& f, int plane) {
  const short q = f.view.q;
  switch (plane) {
    case 1: return {2, f.view.e ? f.start[2] : f.end[2]};
    case 2: return {0, q == 2 || q == 3 ? f.end[0] : f.start[0]};
    default: return {1, q == 1 || q == 2 ? f.start[1] : f.end[1]};
  }
}

void DrawWall(Frame& f, int plane, const LOGBRUSH& fill, bool enabled) {
  if (!enabled || fill.lbColor == kClear) return;
  HBRUSH brush = CreateBrushIndirect(&fill);
  if (!brush) return;
  HBRUSH oldBrush = GPSelectBrush(f.context, brush);
  // The null pen keeps the polygon from outlining the wall; the borders are drawn later as edges,
  // with their own lines.
  HPEN oldPen = GPSelectPen(f.context, HPEN(GetStockObject(NULL_PEN)));
  const Wall w = WallOf(f, plane);
  GPPoint3D corners[4];
  // The two coordinates that vary, in ascending order: a fixed X leaves Y and Z, a fixed Y leaves
  // X and Z, a fixed Z leaves X and Y.
  const int u = w.fixed == 0 ? 1 : 0, v = w.fixed == 2 ? 1 : 2;
  // Read in pairs with vs, the corners go round the wall: start-start, end-start, end-end,
  // start-end. Another order could make the outline cross itself.
  const short us[4] = {f.start[u], f.end[u], f.end[u], f.start[u]};
  const short vs[4] = {f.start[v], f.start[v], f.end[v], f.end[v]};
  for (int i = 0; i < 4; ++i) {
    short p[3];
    p[w.fixed] = w.at;
    p[u] = us[i];
    p[v] = vs[i];
    corners[i] = {p[0], p[1], p[2]};
  }
  GPPolygon3D(f.context, corners, 4);
  // Both old objects go back before the brush is deleted, because GDI does not delete a brush that
  // is selected in a DC. The stock pen needs no deleting.
  GPSelectPen(f.context, oldPen);
  GPSelectBrush(f.context, oldBrush);
  DeleteObject(brush);
}

void DrawWalls(Frame& f) {
  const GPGraphRecord FAR* g = f.graph;
  // The first wall is switched in planeFlagsA, the other two by the low bits of planeFlagsB.
  DrawWall(f, 1, g->plane1, g->planeFlagsA & 1);
  DrawWall(f, 2, g->plane2, g->planeFlagsB & 1);
  DrawWall(f, 3, g->plane3, g->planeFlagsB & 2);
}

// Grid lines of axis d across the plane's wall, parallel to its other axis.
void GridOn(Frame& f, int d, int plane, bool major, WORD hLine) {
  const Wall w = WallOf(f, plane);
  // The axis numbers 0, 1 and 2 add up to 3, so taking away the two known ones leaves the third: X
  // grid lines on the XY wall (d 0, fixed 2) run along 1, Y. This needs d to differ from the fixed
  // coordinate, which the pairs in kWalls ensure.
  const int other = 3 - d - w.fixed;
  EachTick(f.axes[d], major, [&](short at) {
    short a[3], b[3];
    a[w.fixed] = b[w.fixed] = w.at;
    a[d] = b[d] = at;
    a[other] = f.start[other];
    b[other] = f.end[other];
    Line3D(f.context, hLine, {a[0], a[1], a[2]}, {b[0], b[1], b[2]});
  });
}

void DrawGrids(Frame& f) {
  // First and second wall of each axis: X the XY and XZ walls, Y the XY
  // and YZ walls, Z the XZ and YZ walls.
  static const int kWalls[3][2] = {{1, 3}, {1, 2}, {3, 2}};
  for (int d = 0; d < 3; ++d) {
    GPAxisRecord FAR* axis = f.axes[d];
    const DWORD flags = axis->flags;
    // Bits 0x10 and 0x20 put major and minor lines on the first wall, 0x40 and 0x80 on the second,
    // each with a line object of its own.
    if (flags & 0x10) GridOn(f, d, kWalls[d][0], true, axis->majorTicks.gridLine);
    if (flags & 0x20) GridOn(f, d, kWalls[d][0], false, axis->minorTicks.gridLine);
    if (flags & 0x40) GridOn(f, d, kWalls[d][1], true, axis->majorTicks.gridLine2);
    if (flags & 0x80) GridOn(f, d, kWalls[d][1], false, axis->minorTicks.gridLine2);
  }
}

// --- Ticks ----------------------------------------------------------------------

void TicksOn(Frame& f, const SideOnEdge& s, bool outward) {
  GPAxisRecord FAR* axis = f.axes[s.axis];
  const DWORD flags = axis->sides[s.side].sideFlags;
  for (int majorPass = 1; majorPass >= 0; --majorPass) {
    const bool major = majorPass != 0;
    if (!(flags & (major ? 0x10 : 0x20))) continue;
    const GPTickSet& set = major ? axis->majorTicks : axis->minorTicks;
    for (int direction = 0; direction < 2; ++direction) {
      const DWORD base = outward ? 0x400 : 0x100;
      // Minor ticks use the bit above the major one, and the second direction lies four bits
      // higher. Inward major ticks in direction 0 test 0x100; outward minor ticks in direction 1
      // test 0x800 << 4, which is 0x8000.
      const DWORD bit = (major ? base : base << 1) << (direction ? 4 : 0);
      if (!(flags & bit)) continue;
      int coordinate, away;
      Perpendicular(s.edge, direction, coordinate, away);
      // Away is -1 at an axis start and +1 at its end, so a tick of length 50 on a start edge
      // moves by -50 outward and +50 inward.
      const long long length = static_cast<long long>(set.tickLength) * (outward ? away : -away);
      EachTick(axis, major, [&](short at) {
        GPPoint3D a = AlongEdge(f, s.edge, at), b = a;
        Offset(b, coordinate, length);
        Line3D(f.context, set.tickLine, a, b);
      });
    }
  }
}

void DrawTicks(Frame& f, bool back, bool outward) {
  EachSide(f, back, [&](const SideOnEdge& s) { TicksOn(f, s, outward); });
}

// --- Labels and titles -------------------------------------------------------

// Texts are laid out flat at their projected point.
short RenderFlat(GPDrawContext FAR* context, WORD hText, POINT16 FAR* at, LPCSTR text,
                 WORD alignment) {
  const short on3D = context->on3D;
  // Cleared only for this call and put back afterwards, as the plots and lines of later stages
  // draw through the same context.
  context->on3D = 0;
  short r = GPRenderTextObject(context, GPHandle(hText), at, text, alignment, nullptr);
  context->on3D = on3D;
  return r;
}

// The four corners the text would take at the point.
GPEndLabelQuad TextQuad(GPDrawContext FAR* context, WORD hText, POINT16 at, LPCSTR text,
                        WORD alignment) {
  // Measures without drawing. The corners stay zero when the handle does not lock as a text or the
  // measuring reports an error.
  GPEndLabelQuad quad{};
  GPObjectLock lock(hText);
  if (!lock || lock->type != GPOT_TEXT) return quad;
  RTFTextState ts;
  lorva::TextLayout layout;
  if (lorva::MeasureTextLayout(context->hdc, context->hdcInfo, lock.as<GPTextRecord>(), at, text,
                               alignment, &ts, &layout) == 0)
    for (int i = 0; i < 4; ++i) quad.corners[i] = layout.corners[i];
  return quad;
}

// The page point of a 3D point moved away from the box: in the chosen
// perpendicular coordinate, or for the Z axis horizontally on the page.
POINT16 OffsetPoint(Frame& f, GPPoint3D p, int edge, long long amount) {
  const int direction = GP3DOffsetDirection(f.view.e, f.view.q, edge);
  if (edge / 4 == 2) {
    POINT16 at = GPProject3DFitted(f.context, p.a, p.b, p.c);
    const GPDrawContext FAR* c = f.context;
    // A Z edge is offset after projection, so the amount is brought to the page by the ratio of
    // the fitted to the projected width: 200 with a target of 300 and a projected 600 moves 100. A
    // projected width of 0 gives no offset instead of a division by zero.
    long long scaled = c->projected[0] ? amount * c->target[0] / c->projected[0] : 0;
    at.x = Clamp16(at.x + (direction ? scaled : -scaled));
    return at;
  }
  int coordinate, away;
  Perpendicular(edge, direction, coordinate, away);
  // For X and Y edges the point moves in box units before it is projected, so the shift follows
  // the view.
  Offset(p, coordinate, amount * away);
  return GPProject3DFitted(f.context, p.a, p.b, p.c);
}

// The angle of the edge as it appears on the page, in tenths of a degree, turned round where the
// label direction would have the text read the wrong way.
short EdgeAngle(Frame& f, int edge) {
  GPPoint3D a = EdgePoint(f, edge, false), b = EdgePoint(f, edge, true);
  POINT16 pa = GPProject3DFitted(f.context, a.a, a.b, a.c);
  POINT16 pb = GPProject3DFitted(f.context, b.a, b.b, b.c);
  return GP3DReadableAngle(pa, pb, GP3DLabelDirection(f.view.e, f.view.o, edge));
}

bool OverlapsList(const GPGraphRecord FAR* g, const GPEndLabelQuad& quad) {
  for (WORD i = 0; i < g->endLabelCount && i < GPGRAPH_ENDLABELS; ++i)
    if (GP3DQuadsOverlap(&g->endLabels[i], &quad)) return true;
  return false;
}

void Remember(GPGraphRecord FAR* g, const GPEndLabelQuad& quad) {
  // When the list is full the quad is dropped, and later labels are not tested against it.
  if (g->endLabelCount < GPGRAPH_ENDLABELS) g->endLabels[g->endLabelCount++] = quad;
}

short LabelsOn(Frame& f, const SideOnEdge& s) {
  GPAxisRecord FAR* axis = f.axes[s.axis];
  const DWORD flags = axis->sides[s.side].sideFlags;
  const short angle = EdgeAngle(f, s.edge);
  const WORD alignment = GPLabelAlignment(angle, GP3DLabelDirection(f.view.e, f.view.o, s.edge));
  // Minor labels go first, unlike the ticks, so a minor end label is already in the list when the
  // major ones are tested.
  for (int majorPass = 0; majorPass < 2; ++majorPass) {
    const bool major = majorPass != 0;
    if (!(flags & (major ? 0x40 : 0x80))) continue;
    GPTickSet& set = major ? axis->majorTicks : axis->minorTicks;
    if (!set.labelText) continue;
    // Angle and alignment are stored in the text object before anything is measured or drawn,
    // because one object serves all labels of the set.
    GPSETOBJECTATTRIBUTEDIRECT(GPHandle(set.labelText), 0x509, GPVALUE(WORD(angle)));
    GPSETOBJECTATTRIBUTEDIRECT(GPHandle(set.labelText), 0x512, GPVALUE(alignment));
    // Only the size of the stored offset counts here; OffsetPoint decides which way is out.
    const long long amount =
        std::llabs(static_cast<long long>(set.work.labelOffset[s.side & 1])) + short(set.labelDistance);
    // Collected first, so that the first and the last label are known.
    struct Label {
      POINT16 at;
      char text[GP_TICK_LABEL_MAX];
    };
    Label labels[64];
    int count = 0;
    const WORD type = axis->scaleType;
    if (type == 5) axis->scaleType = 0;
    GPTickLabelStart(axis, 1, major);
    QZREAL value;
    // The text is written into the next free slot before its value is mapped. The count grows only
    // if the value has a place on the axis, so the slot of a rejected label is used again. At most
    // 64 labels are taken in a pass, and the last one taken counts as the end label.
    while (count < 64 && GPTickLabelNext(axis, &value, labels[count].text, major)) {
      short at = 0;
      if (GPMapValueToAxis(axis, &value, &at, 0) > 0)
        labels[count++].at = OffsetPoint(f, AlongEdge(f, s.edge, at), s.edge, amount);
      else if (!GPTickLabelStart(axis, 0, major))
        break;
    }
    // Put back before drawing, so the label texts are rendered with the axis record as it was.
    axis->scaleType = type;
    for (int i = 0; i < count; ++i) {
      const bool end = i == 0 || i == count - 1;
      if (end) {
        const GPEndLabelQuad quad =
            TextQuad(f.context, set.labelText, labels[i].at, labels[i].text, alignment);
        // Tested before it is remembered, since a label would overlap itself. A hidden label is
        // still remembered and can hide later ones. Labels between the two ends are neither tested
        // nor listed.
        const bool hidden = OverlapsList(f.graph, quad);
        Remember(f.graph, quad);
        if (hidden) continue;
      }
      if (short r = RenderFlat(f.context, set.labelText, &labels[i].at, labels[i].text, alignment))
        return r;
    }
  }
  return 0;
}

short DrawLabels(Frame& f, bool back) {
  short result = 0;
  EachSide(f, back, [&](const SideOnEdge& s) {
    // EachSide cannot be stopped, so after the first error the remaining sides are passed over and
    // that error is returned. DrawTitles does the same.
    if (!result) result = LabelsOn(f, s);
  });
  return result;
}

// Where an axis side's title goes: out from the edge's midpoint, on the
// page, the way its labels are offset, by the title distance. That distance
// is a page length (side layout measures the ticks and labels on the page);
// taken in box units it would shrink with the box's fit and put the title
// on the labels. Labels lie out by their box offset plus their base
// offset, so the title also goes at least as far as they reach.
POINT16 TitlePoint(Frame& f, const GPAxisRecord FAR* axis, int side, GPPoint3D mid, int edge) {
  long long distance = axis->work.titleDistance[side];
  const POINT16 from = GPProject3DFitted(f.context, mid.a, mid.b, mid.c);
  constexpr long long kProbe = 1000;
  const POINT16 toward = OffsetPoint(f, mid, edge, kProbe);
  // A trial offset of 1000 box units shows which way is out on the page and how long such an
  // offset appears there.
  const double dx = double(toward.x) - from.x, dy = double(toward.y) - from.y;
  const double length = std::sqrt(dx * dx + dy * dy);
  // Seen end on, the offset has no direction on the page.
  if (length < 1) return OffsetPoint(f, mid, edge, distance);
  const DWORD flags = axis->sides[side].sideFlags;
  for (const GPTickSet* set : {&axis->majorTicks, &axis->minorTicks}) {
    if (!(flags & (set == &axis->majorTicks ? 0x40 : 0x80)) || !set->labelText) continue;
    const double out = double(std::llabs(set->work.labelOffset[side]) + short(set->labelDistance));
    // Turns the labels' box offset into a page length and adds their size. An offset of 300, with
    // the probe seen as 800 long, gives 240; with a label size of 150 the reach is 390, and a
    // title distance of 350 grows to 390.
    const long long reach = std::llround(out * length / kProbe) + set->work.labelSize[side];
    if (reach > distance) distance = reach;
  }
  // The distance is laid off along the probe's direction: 390 on a probe 800 long takes 0.4875 of
  // dx and dy.
  const double scale = double(distance) / length;
  return {Clamp16(std::llround(from.x + dx * scale)), Clamp16(std::llround(from.y + dy * scale))};
}

short TitleOn(Frame& f, const SideOnEdge& s) {
  GPAxisRecord FAR* axis = f.axes[s.axis];
  const GPAxisSide& side = axis->sides[s.side];
  if (!(side.sideFlags & GPSF_TITLESHOWN) || !side.title) return 0;
  HGLOBAL hTitle = GPHandle(side.title);
  const short angle = EdgeAngle(f, s.edge);
  GPSETOBJECTATTRIBUTEDIRECT(hTitle, 0x509, GPVALUE(WORD(angle)));
  GPSETOBJECTATTRIBUTEDIRECT(
      hTitle, 0x512,
      GPVALUE(GPLabelAlignment(angle, GP3DLabelDirection(f.view.e, f.view.o, s.edge))));
  // The title is placed anew only while a layout is pending. Otherwise it keeps the position held
  // in its text object, though its angle and alignment have just been set for the present view.
  if (f.graph->state3D & GPGRAPH_LAYOUT3D) {
    GPPoint3D a = EdgePoint(f, s.edge, false), b = EdgePoint(f, s.edge, true);
    // The ends are added as long and halved before going back to short: 30000 and 20000 give
    // 25000, while their sum would not fit.
    GPPoint3D mid{short((long(a.a) + b.a) / 2), short((long(a.b) + b.b) / 2),
                  short((long(a.c) + b.c) / 2)};
    POINT16 at = TitlePoint(f, axis, s.side & 1, mid, s.edge);
    GPSETOBJECTATTRIBUTEDIRECT(hTitle, 0x513, reinterpret_cast<GPVALUE>(&at));
  }
  return RenderFlat(f.context, side.title, nullptr, nullptr, 0);
}

short DrawTitles(Frame& f, bool back) {
  short result = 0;
  EachSide(f, back, [&](const SideOnEdge& s) {
    if (!result) result = TitleOn(f, s);
  });
  return result;
}

// --- Plots -------------------------------------------------------------------

short DrawPlots(Frame& f, DWORD flags) {
  // Runs through the graph's plots in list order until GPChildAt returns 0. The first plot to
  // return an error ends the stage with it.
  for (LONG i = 0;; ++i) {
    WORD hPlot = GPChildAt(f.graph->plots, i);
    if (!hPlot) return 0;
    GP3DState state{f.context, f.graph, flags, GPHandle(hPlot)};
    if (short r = GPRender3DPlot(&state, f.request ? f.request->hwndCaller : HWND(),
                                 f.request ? f.request->lpPage : nullptr))
      return r;
  }
}

// Stages 1 to 7 draw what lies behind the data, 8 the plots, 10 to 14 what lies in front, and 15
// the graph's title. Numbers 0, 9 and 16 draw nothing. A number changed here must be changed in
// the skip lists of Skipped as well.
short Stage(Frame& f, int stage, DWORD flags) {
  switch (stage) {
    case 1: return DrawTitles(f, true);
    case 2: return DrawLabels(f, true);
    case 3: DrawTicks(f, true, true); return 0;
    case 4: DrawWalls(f); return 0;
    case 5: DrawGrids(f); return 0;
    case 6: DrawEdges(f, true); return 0;
    case 7: DrawTicks(f, true, false); return 0;
    case 8: return DrawPlots(f, flags);
    case 10: DrawTicks(f, false, false); return 0;
    case 11: DrawEdges(f, false); return 0;
    case 12: DrawTicks(f, false, true); return 0;
    case 13: return DrawLabels(f, false);
    case 14: return DrawTitles(f, false);
    case 15:
      return f.graph->title ? RenderFlat(f.context, f.graph->title, nullptr, nullptr, 0) : 0;
    default: return 0;
  }
}

bool Skipped(int stage, DWORD flags) {
  // Quick drawing keeps the walls, the edges and all titles. The list below keeps the walls, the
  // edges and the plots. With both flags set, only walls and edges are left.
  static const BYTE kQuickSkips[] = {2, 3, 5, 7, 8, 10, 12, 13};
  static const BYTE kCurrentSkips[] = {1, 2, 3, 5, 7, 10, 12, 13, 14, 15};
  if (flags & kQuick)
    for (BYTE s : kQuickSkips)
      if (s == stage) return true;
  if (flags & kCurrentOnly)
    for (BYTE s : kCurrentSkips)
      if (s == stage) return true;
  return false;
}

bool MakeFrame(Frame& f, GPDrawContext FAR* context, GPGraphRecord FAR* graph,
               const GPRenderRequest FAR* request) {
  f.context = context;
  f.graph = graph;
  f.request = request;
  // renderPlot is set by GPRender3DGraph while the plot's axes are locked; without it there is no
  // frame, and GP3DStages returns GPERR_BADVALUE.
  auto* plot = static_cast<GPPlotRecord FAR*>(graph->renderPlot);
  if (!plot || !HasThreeAxes(plot)) return false;
  for (int d = 0; d < 3; ++d) {
    f.axes[d] = static_cast<GPAxisRecord FAR*>(plot->clips[d].lockedAxis);
    f.start[d] = DeviceStart(f.axes[d]);
    f.end[d] = DeviceEnd(f.axes[d]);
  }
  f.view = GP3DViewOf(context);
  return true;
}

}  // namespace

// --- Tables --------------------------------------------------------------------

GP3DView GP3DViewOf(const GPDrawContext FAR* c) {
  if (!c) return {1, 1, 1};
  // An elevation of exactly 0 counts as a view from above. The quadrant picks edges and offsets,
  // the octant picks label directions.
  return {short(c->elevation >= 0 ? 1 : 0), GPQuadrant(c->azimuth), GPOctant(c->azimuth)};
}

const BYTE FAR* GP3DBackEdges(short e, short q) { return kBackFront[E(e)][Q(q)]; }
// The front edges follow the nine back ones in the same row; callers may read three entries from
// here, and nine from GP3DBackEdges.
const BYTE FAR* GP3DFrontEdges(short e, short q) { return kBackFront[E(e)][Q(q)] + 9; }
const BYTE FAR* GP3DSideEdges(short e, short q) { return kSideEdges[E(e)][Q(q)]; }

BYTE GP3DLabelDirection(short e, short octant, short edge) {
  // An edge number outside the twelve gives direction 0 instead of a read past the row.
  return edge < 0 || edge > 11 ? 0 : kLabelDirection[E(e)][Group(octant)][edge];
}

BYTE GP3DOffsetDirection(short e, short q, short edge) {
  return edge < 0 || edge > 11 ? 0 : kOffsetDirection[E(e)][Q(q)][edge];
}

WORD GPLabelAlignment(short angle, short code) {
  // Angles are in tenths of a degree. At the exact right angles the direction code plays no part;
  // otherwise it chooses within the half of the circle the angle lies in: 450 with code 2 gives
  // 514, 2250 with code 3 gives 1024.
  switch (angle) {
    case 900: return 258;
    case 1800: return 513;
    case 2700: return 256;
    case 0:
    case 3600: return 769;
    default: break;
  }
  if (angle < 1800 || angle > 3600) return code == 2 ? 514 : code == 3 ? 1026 : 2;
  return code == 2 ? 512 : code == 3 ? 1024 : 0;
}

short GP3DReadableAngle(POINT16 from, POINT16 to, short code) {
  const long double dx = long(to.x) - from.x, dy = long(to.y) - from.y;
  long double a;
  // An upright edge has no quotient to take. Two equal points end up here too and count as
  // pointing up, 900.
  if (dx == 0) a = dy < 0 ? 3 * kPi / 2 : kPi / 2;
  else a = std::atan(dy / dx);
  // The arctangent covers only the right half, so the other quadrants are brought into 0 to 360
  // degrees. A step of (-100, 100) gives -45 and becomes 135, or 1350; (100, -100) becomes 315, or
  // 3150.
  if (dx < 0) a += kPi;
  else if (dx > 0 && dy < 0) a += 2 * kPi;
  long angle = long(std::floor(a * 3600 / (2 * kPi) + 0.5L));
  bool reads;
  switch (code) {
    case 0: reads = angle >= 1800 && angle <= 3600; break;
    case 1: reads = angle >= 0 && angle <= 1800; break;
    case 2: reads = angle >= 900 && angle <= 2700; break;
    default: reads = angle < 900 || angle > 2700; break;
  }
  // Half a turn keeps the text parallel to the edge but reading the other way: 450 with code 0
  // lies outside 1800 to 3600 and becomes 2250.
  if (!reads) angle = (angle + 1800) % 3600;
  return short(angle);
}

BOOL GP3DQuadsOverlap(const GPEndLabelQuad FAR* a, const GPEndLabelQuad FAR* b) {
  if (!a || !b) return FALSE;
  // Inside a convex quadrilateral: the same side of all four edges.
  auto inside = [](const GPEndLabelQuad& q, POINT16 p) {
    int sign = 0;
    for (int i = 0; i < 4; ++i) {
      LONG c = GPCross(q.corners[(i + 1) % 4], p, q.corners[i]);
      // A point on the line through an edge does not decide the side; the other edges do.
      if (c == 0) continue;
      int s = c > 0 ? 1 : -1;
      if (sign && s != sign) return false;
      sign = s;
    }
    // If all four products are zero, as for a quad without area, the point is not inside.
    return sign != 0;
  };
  // Both ways are needed: a small label lying wholly within a larger one has corners inside it,
  // but the larger has none inside the small one.
  for (int i = 0; i < 4; ++i)
    if (inside(*a, b->corners[i]) || inside(*b, a->corners[i])) return TRUE;
  return FALSE;
}

// --- The renderer ----------------------------------------------------------------

short GP3DStages(GPDrawContext FAR* context, DWORD, GPGraphRecord FAR* graph,
                 const GPRenderRequest FAR* request) {
  if (!context || !graph) return short(GPERR_CORRUPT);
  Frame f{};
  if (!MakeFrame(f, context, graph, request)) return short(GPERR_BADVALUE);
  // Each pass starts with an empty list, so end labels are tested only against those placed in the
  // same drawing.
  graph->endLabelCount = 0;
  auto page = request ? static_cast<LPGPPAGE>(request->lpPage) : nullptr;
  short result = 0;
  const int mode = context->renderMode;
  // Mode 1 counts the stages up, far things first, and mode 2 counts them down. Any other mode
  // draws nothing and returns 0. A nonzero result from a stage ends the loop.
  if (mode == 1 || mode == 2) {
    for (int i = 0; i <= 16 && !result; ++i) {
      const int stage = mode == 1 ? i : 16 - i;
      // A subscriber may ask for quick drawing while the plots draw: the
      // flags are read again before every stage.
      const DWORD flags = page ? page->dwPageFlags : 0;
      if (Skipped(stage, flags)) continue;
      lorva::testing::LogRenderCall("GP3DStages stage", 0, stage);
      result = Stage(f, stage, flags);
    }
  }
  // Cleared even when a stage failed or the mode drew nothing, so the titles stay where they are
  // until a layout is asked for again.
  graph->state3D &= WORD(~GPGRAPH_LAYOUT3D);
  return result;
}

short GPRender3DGraph(GPDrawContext FAR* context, GPGraphRecord FAR* graph,
                      const GPRenderRequest FAR* request, DWORD flags) {
  if (!context || !graph) return short(GPERR_CORRUPT);
  // The plot must lock and really be a plot before its record is read as one.
  GPObjectLock plotLock(graph->currentPlot);
  if (!graph->currentPlot || !plotLock || plotLock->type != GPOT_PLOT)
    return short(GPERR_BADVALUE);
  auto* plot = plotLock.as<GPPlotRecord>();
  short result = short(GPERR_BADVALUE);
  // The axes have to be locked before HasThreeAxes and the loop below can use the lockedAxis
  // pointers.
  if (GPLockPlotAxes(plot) == 0 && HasThreeAxes(plot)) {
    graph->renderPlot = plot;
    const GP3DView view = GP3DViewOf(context);
    const BYTE FAR* edges = GP3DSideEdges(view.e, view.q);
    for (int d = 0; d < 3; ++d) {
      GPAxisWork& work = static_cast<GPAxisRecord FAR*>(plot->clips[d].lockedAxis)->work;
      // A rotation leaves the sides on the edges of the old view unless
      // they follow it.
      if ((graph->state3D & GPGRAPH_REBUILD3D) || work.edgeViewE != view.e ||
          work.edgeViewQ != view.q) {
        // The row holds two edges per axis, so axis d finds its sides at 2 * d and 2 * d + 1; Y,
        // for one, takes entries 2 and 3.
        work.sideEdges[0] = edges[2 * d];
        work.sideEdges[1] = edges[2 * d + 1];
        work.edgeViewE = view.e;
        work.edgeViewQ = view.q;
      }
    }
    // Cleared only after the loop, because each of the three axes tests it.
    graph->state3D &= WORD(~GPGRAPH_REBUILD3D);
    result = GP3DStages(context, flags, graph, request);
    // The pointer is dropped while the plot is still locked, so the graph record does not keep an
    // address that is good only during this call.
    graph->renderPlot = nullptr;
  }
  // Reached on the failing path as well, so a new early return must not be put between the locking
  // and this line.
  GPUnlockPlotAxes(plot);
  return result;
}
