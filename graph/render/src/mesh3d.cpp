// 3D mesh plots: a grid of quadrilateral cells painted from the far corner
// of the grid to the near one, each cut to the box of the plot's axes.
#include <gp_render.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "render3d.h"
#include "testing_seams.h"

using lorva::render3d::Clamp16;
using lorva::render3d::DeviceEnd;
using lorva::render3d::DeviceStart;
using lorva::render3d::HasThreeAxes;
using lorva::render3d::LockedAxis;
using lorva::render3d::MeshOrder;

namespace {

constexpr DWORD kSampled = 0x10000;
constexpr WORD kMappedSet = 3;
constexpr int kMaxCorners = 8;

struct Vertex {
  long long v[3];
  int code;  // out-code: 1, 2 X below, above; 4, 8 Y; 16, 32 Z
};

int OutCode(const short range[3]) {
  int code = 0;
  for (int d = 0; d < 3; ++d) {
    if (range[d] == -3) code |= 1 << (2 * d);
    if (range[d] == -2) code |= 2 << (2 * d);
  }
  return code;
}

struct Box {
  long long face[3][2];  // lower and upper face of each axis
  long long lo[3], hi[3];
};

// The crossing of the segment p1 -> p2 with the first face beyond which the
// outside vertex lies that lands inside the box. Out-codes come from range
// codes, so the coordinates may not straddle the face at all: a zero
// denominator or a fraction outside 0 .. 1 rejects the face. 64 bits hold
// the products of far coordinates.
bool Crossing(const Vertex& p1, const Vertex& p2, int outside, const Box& box, Vertex& out) {
  for (int d = 0; d < 3; ++d) {
    for (int side = 0; side < 2; ++side) {
      if (!(outside & ((1 << side) << (2 * d)))) continue;
      const long long f = box.face[d][side];
      const long long den = p1.v[d] - p2.v[d];
      if (den == 0) continue;
      const long long t = ((p1.v[d] - f) * 1024) / den;
      if (t < 0 || t > 1024) continue;
      Vertex c{};
      bool within = true;
      for (int k = 0; k < 3; ++k) {
        c.v[k] = k == d ? f : p1.v[k] + ((p2.v[k] - p1.v[k]) * t) / 1024;
        if (k != d && (c.v[k] < box.lo[k] || c.v[k] > box.hi[k])) within = false;
      }
      if (within) {
        out = c;
        return true;
      }
    }
  }
  return false;
}

// The indices a loop visits: 1 upward by the step, or the same in reverse.
std::vector<WORD> Indices(DWORD size, bool sampled, bool reversed) {
  std::vector<WORD> out;
  DWORD step = sampled && size > 5 ? size / 5 : 1;
  for (DWORD i = 1; i < size; i += step) out.push_back(WORD(i));
  if (reversed) std::reverse(out.begin(), out.end());
  return out;
}

bool AnyMissing(const DWCell cells[], int n) {
  for (int i = 0; i < n; ++i) {
    DWORD code = 0;
    if (GPCellWord(&cells[i], 1, &code) || code == 0) return true;
  }
  return false;
}

}  // namespace

namespace lorva::render3d {

WORD ClipToBox(const GPPlotRecord FAR* plot, LPCDWCELL x, LPCDWCELL y, LPCDWCELL z, WORD count,
               GPPoint3D FAR* points) {
  if (!plot || !x || !y || !z || !points || count < 3 || count > kMaxCorners) return 0;
  if (!HasThreeAxes(plot)) return 0;
  Box box{};
  for (int d = 0; d < 3; ++d) {
    const GPAxisRecord FAR* axis = LockedAxis(plot, d);
    box.face[d][0] = DeviceStart(axis);
    box.face[d][1] = DeviceEnd(axis);
    box.lo[d] = box.face[d][0] < box.face[d][1] ? box.face[d][0] : box.face[d][1];
    box.hi[d] = box.face[d][0] < box.face[d][1] ? box.face[d][1] : box.face[d][0];
  }
  Vertex vertices[kMaxCorners];
  LPCDWCELL cells[3] = {x, y, z};
  for (WORD i = 0; i < count; ++i) {
    short range[3];
    for (int d = 0; d < 3; ++d) {
      DWORD word0 = 0, word1 = 0;
      GPCellWord(&cells[d][i], 0, &word0);
      GPCellWord(&cells[d][i], 1, &word1);
      vertices[i].v[d] = int32_t(word0);
      range[d] = short(int32_t(word1));
    }
    vertices[i].code = OutCode(range);
  }
  WORD n = 0;
  auto add = [&](const Vertex& v) {
    points[n++] = {Clamp16(v.v[0]), Clamp16(v.v[1]), Clamp16(v.v[2])};
  };
  for (WORD i = 0; i < count; ++i) {
    const Vertex& prev = vertices[i == 0 ? count - 1 : i - 1];
    const Vertex& cur = vertices[i];
    Vertex cross{};
    if (!prev.code && !cur.code) {
      add(cur);
    } else if (!prev.code) {
      if (Crossing(prev, cur, cur.code, box, cross)) add(cross);
    } else if (!cur.code) {
      if (Crossing(prev, cur, prev.code, box, cross)) add(cross);
      add(cur);
    }
  }
  return n >= 3 ? n : 0;
}

MeshOrder MeshTraversal(short q, short o, short renderMode, DWORD columns, DWORD rows,
                        bool sampled) {
  // The far corner of the grid first: X is far at its end in quadrants 2
  // and 3 and Y in 3 and 4 (where the walls stand), and the plotter's pass
  // runs the screen's backward.
  bool reverseColumns = q == 1 || q == 4, reverseRows = q == 1 || q == 2;
  if (renderMode == 1) {
    reverseColumns = !reverseColumns;
    reverseRows = !reverseRows;
  }
  MeshOrder order;
  order.rowsOuter = o == 1 || o == 4 || o == 5 || o == 8;
  std::vector<WORD> cols = Indices(columns, sampled, reverseColumns);
  std::vector<WORD> rws = Indices(rows, sampled, reverseRows);
  order.outer = order.rowsOuter ? rws : cols;
  order.inner = order.rowsOuter ? cols : rws;
  return order;
}

}  // namespace lorva::render3d

void GP3DClipPolygon(GPDrawContext FAR* context, const GPPlotRecord FAR* plot, LPCDWCELL x,
                     LPCDWCELL y, LPCDWCELL z, WORD count) {
  if (!context) return;
  GPPoint3D points[2 * kMaxCorners];
  if (WORD n = lorva::render3d::ClipToBox(plot, x, y, z, count, points))
    GPPolygon3D(context, points, n);
}

short GPRender3DMesh(GPDrawContext FAR* context, const GPRenderRequest FAR* request,
                     GPPlotRecord FAR* plot) {
  if (!context || !plot) return short(GPERR_CORRUPT);
  if (!HasThreeAxes(plot)) return short(GPERR_BADVALUE);
  auto page = request ? static_cast<LPGPPAGE>(request->lpPage) : nullptr;
  const DWORD flags = page ? page->dwPageFlags : 0;
  WORD hTuple = plot->currentTuple ? plot->currentTuple : GPChildAt(plot->tuples, 0);
  GPObjectLock lock(hTuple);
  if (!lock || lock->type != GPOT_TUPLE) return short(GPERR_CORRUPT);
  auto* tuple = lock.as<GPTupleRecord>();
  GPValidateTuple(lock.get());
  if (short e = GPPrepareMappedTuple(plot, tuple, page)) return e;
  const GPRegionSet& grid = tuple->sets[kMappedSet];
  DWORD columns = 0, rows = 0;
  if (GPRegionSetPointCount(&grid, &columns, &rows)) return short(GPERR_CORRUPT);
  const MeshOrder order =
      lorva::render3d::MeshTraversal(GPQuadrant(context->azimuth), GPOctant(context->azimuth),
                                     context->renderMode, columns, rows, (flags & kSampled) != 0);
  const bool rowsOuter = order.rowsOuter;

  HGLOBAL hSolid = GPHandle(plot->solid);
  // A mesh without a Solid is drawn with null pen and brush; its absent
  // handle is not locked (which would be reported as a fault).
  std::optional<GPObjectLock> solidLock;
  if (hSolid) solidLock.emplace(hSolid, __FILE__, __LINE__);
  const GPSolidRecord FAR* solid = solidLock && *solidLock && (*solidLock)->type == GPOT_SOLID
                                       ? solidLock->as<GPSolidRecord>()
                                       : nullptr;
  // A Solid changed since its last drawing (a new one too) works out its
  // colours first: the drawing objects are made from them.
  if (solid) {
    GPSETOBJECTATTRIBUTEDIRECT(hSolid, SOA_VALIDATE, 0);
    GPSETOBJECTATTRIBUTEDIRECT(hSolid, SOA_MAKEDRAWOBJECTS, 0);
  }
  HPEN oldPen = GPSelectPen(context, solid && solid->framePen ? solid->framePen
                                                             : HPEN(GetStockObject(NULL_PEN)));
  HBRUSH oldBrush = GPSelectBrush(context, solid && solid->fillBrush
                                               ? solid->fillBrush
                                               : HBRUSH(GetStockObject(NULL_BRUSH)));
  short result = 0;
  for (WORD a : order.outer) {
    if (page) {
      if (GPVALUE answer = GPRenderCheck(page, context)) {
        result = short(answer);
        break;
      }
    }
    for (WORD b : order.inner) {
      const WORD i = rowsOuter ? b : a, j = rowsOuter ? a : b;
      const WORD at[4][2] = {{WORD(i - 1), WORD(j - 1)}, {i, WORD(j - 1)}, {i, j}, {WORD(i - 1), j}};
      DWCell cx[4], cy[4], cz[4];
      bool bad = false;
      for (int k = 0; k < 4 && !bad; ++k)
        bad = GPRegionSetReadGrid(&grid, &cx[k], &cy[k], &cz[k], at[k][0], at[k][1]) != 0;
      // A corner without a number would sit at the axis origin and spike
      // the cell to the middle of the box.
      if (bad || AnyMissing(cx, 4) || AnyMissing(cy, 4) || AnyMissing(cz, 4)) continue;
      lorva::testing::LogRenderCall("GPRender3DMesh cell", 0, i, j);
      GP3DClipPolygon(context, plot, cx, cy, cz, 4);
    }
  }
  GPSelectPen(context, oldPen);
  GPSelectBrush(context, oldBrush);
  if (solid) GPSETOBJECTATTRIBUTEDIRECT(hSolid, SOA_FREEDRAWOBJECTS, 0);
  if (plot->symbol) GPSETOBJECTATTRIBUTEDIRECT(GPHandle(plot->symbol), SOA_NEXTCURVE, 1);
  return result;
}
