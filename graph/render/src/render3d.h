// Small pieces the 3D renderers share: the pens they make and free, the
// locked axes of a plot and their device ends.
#ifndef LORVA_RENDER3D_H
#define LORVA_RENDER3D_H

#include <gp_render.h>

namespace lorva::render3d {

// A pen this pass made, deselected (the previous one back) and deleted;
// stock pens stay.
inline void PutPenBack(GPDrawContext FAR* context, HPEN previous) {
  HPEN made = GPSelectPen(context, previous);
  if (made && made != HPEN(GetStockObject(NULL_PEN)) && made != HPEN(GetStockObject(BLACK_PEN)) &&
      made != HPEN(GetStockObject(WHITE_PEN)))
    DeleteObject(made);
}

inline const GPAxisRecord FAR* LockedAxis(const GPPlotRecord FAR* plot, int d) {
  return plot ? static_cast<const GPAxisRecord FAR*>(plot->clips[d].lockedAxis) : nullptr;
}

inline bool HasThreeAxes(const GPPlotRecord FAR* plot) {
  return LockedAxis(plot, 0) && LockedAxis(plot, 1) && LockedAxis(plot, 2);
}

// The axis's device start (its lower segment's) and end (its upper
// segment's).
inline short DeviceStart(const GPAxisRecord FAR* axis) { return axis->work.segments[0].deviceStart; }
inline short DeviceEnd(const GPAxisRecord FAR* axis) { return axis->work.segments[1].deviceEnd; }

}  // namespace lorva::render3d

#endif  // LORVA_RENDER3D_H
