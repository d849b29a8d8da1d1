// A tuple block of XYZ triplets in owned cells, marked so that its mapped
// set is built on first drawing, for the 3D tests, fuzz target and
// benchmarks; and a number cell (NaN: a missing one).
#ifndef LORVA_TRIPLET_TUPLE_H
#define LORVA_TRIPLET_TUPLE_H

#include <gp_render.h>
#include <qz_real.h>

#include <array>
#include <cmath>
#include <vector>

inline DWCell NumberCell(long double v) {
  DWCell cell;
  QZREAL real = QZRealFromLongDouble(v);
  if (std::isnan(v)) DWBUILDMISSING(&cell);
  else DWBUILDNUMERIC(&cell, &real);
  return cell;
}

// 0 when a block cannot be had.
inline HGLOBAL TripletTuple(const std::vector<std::array<DWCell, 3>>& points) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(GPTupleRecord));
  if (!h) return h;
  auto* t = static_cast<GPTupleRecord*>(GlobalLock(h));
  t->header.type = GPOT_TUPLE;
  t->header.hEgo = GPWord(h);
  t->header.wFlags = GPTUPLE_DATACHANGED;
  GPRegionSet& set = t->sets[0];
  const DWORD n = DWORD(points.size());
  set.setType = 3;
  set.pointCount = n;
  for (int d = 0; d < 3; ++d) {
    GPNumberRegion& r = set.regions[d];
    r.kind = 8;
    r.columnCount = 1;
    r.columnStep = 1;
    r.lastRow = WORD(n ? n - 1 : 0);
    r.rowCount = WORD(n ? n : 1);
    r.rowStep = 1;
    r.valueCount = n ? n : 1;
    if (GPAllocRegionData(&r)) continue;
    for (DWORD k = 0; k < n; ++k) GPRegionWrite(&r, &points[k][d], k, FALSE);
  }
  GlobalUnlock(h);
  return h;
}

inline void FreeTripletTuple(HGLOBAL h) {
  if (!h) return;
  auto* t = static_cast<GPTupleRecord*>(GlobalLock(h));
  for (GPRegionSet& s : t->sets) GPFreeRegionSet(&s);
  GlobalUnlock(h);
  GlobalFree(h);
}

#endif  // LORVA_TRIPLET_TUPLE_H
