// Small pieces the 3D renderers share: the pens they make and free, the
// locked axes of a plot and their device ends.
#ifndef LORVA_RENDER3D_H
#define LORVA_RENDER3D_H

#include <gp_render.h>

#include <cstdint>
#include <vector>

namespace lorva::render3d {

// A pen this pass made, deselected (the previous one back) and deleted;
// stock pens stay.
inline void PutPenBack(GPDrawContext FAR* context, HPEN previous) {
  HPEN made = GPSelectPen(context, previous);
  if (made && made != HPEN(GetStockObject(NULL_PEN)) && made != HPEN(GetStockObject(BLACK_PEN)) &&
      made != HPEN(GetStockObject(WHITE_PEN)))
    DeleteObject(made);
}

// A 3D line with a Line object's pen; nothing for a handle that is no
// Line.
inline void Line3D(GPDrawContext FAR* context, WORD hLine, GPPoint3D from, GPPoint3D to) {
  GPObjectLock line(hLine);
  if (!line || line->type != GPOT_LINE) return;
  GPPenSpec previous{};
  HPEN old = GPSetLinePenFromRecord(context, line.as<GPLineRecord>(), &previous);
  GPMoveTo3D(context, from.a, from.b, from.c);
  GPLineTo3D(context, to.a, to.b, to.c);
  PutPenBack(context, old);
}

// A page or device coordinate held to 16 bits.
inline short Clamp16(long long v) { return short(v > 32767 ? 32767 : v < -32768 ? -32768 : v); }

inline const GPAxisRecord FAR* LockedAxis(const GPPlotRecord FAR* plot, int d) {
  return plot ? static_cast<const GPAxisRecord FAR*>(plot->clips[d].lockedAxis) : nullptr;
}

inline bool HasThreeAxes(const GPPlotRecord FAR* plot) {
  return LockedAxis(plot, 0) && LockedAxis(plot, 1) && LockedAxis(plot, 2);
}

// A type-20 cell: word 0 an axis coordinate, word 1 its range code.
inline DWCell MappedCell(int32_t coordinate, int32_t code) {
  DWCell c;
  const int32_t words[2] = {coordinate, code};
  for (int w = 0; w < 2; ++w)
    for (int b = 0; b < 4; ++b) c.value[w * 4 + b] = BYTE(uint32_t(words[w]) >> (8 * b));
  c.tag = 20;
  return c;
}

// The axis's device start (its lower segment's) and end (its upper
// segment's).
inline short DeviceStart(const GPAxisRecord FAR* axis) { return axis->work.segments[0].deviceStart; }
inline short DeviceEnd(const GPAxisRecord FAR* axis) { return axis->work.segments[1].deviceEnd; }

// The order a mesh's cells are painted in: the outer loop's indices, the
// inner loop's, and whether the outer loop runs over rows. Cell (i, j) has
// the corners (i - 1, j - 1) to (i, j), i a column and j a row.
struct MeshOrder {
  std::vector<WORD> outer, inner;
  bool rowsOuter;
};
MeshOrder MeshTraversal(short quadrant, short octant, short renderMode, DWORD columns, DWORD rows,
                        bool sampled);

// The polygon of type-20 cells cut to the box of the plot's locked axes,
// into out (room for twice the count); the number of points.
WORD ClipToBox(const GPPlotRecord FAR* plot, LPCDWCELL x, LPCDWCELL y, LPCDWCELL z, WORD count,
               GPPoint3D FAR* out);

}  // namespace lorva::render3d

#endif  // LORVA_RENDER3D_H
