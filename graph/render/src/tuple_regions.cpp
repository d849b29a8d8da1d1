// A tuple's current region and the binding of its regions to worksheet
// columns, the points the renderers walk, and the extremes of the fit's
// curves that the plot's ranges take in.
#include <gp_render.h>

namespace {

// Keeps a tuple's region sets in step and supplies counts and curve extremes. Set 0 is the
// reference: its current region receives the column, rows and column count, and sets 1 and 2 take
// their rows and column span from it. GPTupleRegionIndex picks the current region for these steps,
// and GPMatchRegionColumns does the final span copy. Separately, the curve functions widen a
// caller's running minimum or maximum, which must hold a starting value.
constexpr WORD kFunctionMinimum = 0xA10;
constexpr WORD kFunctionMaximum = 0xA11;

GPNumberRegion& CurrentRegion(GPTupleRecord FAR* t, WORD set) {
  return t->sets[set].regions[GPTupleRegionIndex(t)];
}

// The regression flags' curves: the fit, then the prediction bands in
// place of the confidence bands.
template <typename Better>
void CurvesExtreme(const HGLOBAL FAR* slots, LPQZREAL value, DWORD flags, WORD attribute,
                   Better better) {
  if (!slots || !value) return;
  auto take = [&](int slot) {
    if (!slots[slot]) return;
    QZREAL extreme;
    GPGETOBJECTATTRIBUTEDIRECT(slots[slot], attribute, &extreme);
    long double v = QZRealToLongDouble(extreme), current = QZRealToLongDouble(*value);
    // Only NaN differs from itself; a NaN or missing extreme leaves the running value alone.
    if (v != v || QZIsRealMissing(extreme)) return;
    if (better(v, current)) *value = extreme;
  };
  if (flags & 0x10) take(0);
  // With flags 0x70, slots 0, 3 and 4 are read and 1 and 2 are skipped. An empty slot is passed
  // over.
  if (flags & 0x40) {
    take(3);
    take(4);
  } else if (flags & 0x20) {
    take(1);
    take(2);
  }
}

}  // namespace

void GPSetTupleRegionIndex(GPTupleRecord FAR* t, WORD index) {
  // Only the three coordinates can be current.
  if (t && index <= 2) t->currentRegion = index;
}

WORD GPTupleRegionIndex(const GPTupleRecord FAR* t) {
  // Null or a stored index above 2 falls back to 0, which keeps CurrentRegion's indexing within
  // the three coordinates.
  return t && t->currentRegion <= 2 ? t->currentRegion : 0;
}

void GPResetTupleRegionRows(GPTupleRecord FAR* t, short column) {
  if (!t) return;
  GPNumberRegion& r = CurrentRegion(t, 0);
  r.firstColumn = r.lastColumn = column;
  r.firstRow = 0;
  // Kinds 2 and 4 run to row 0x7FFF and kinds 3 and 5 stay on row 0, both with bit 1 cleared.
  // Kinds 7, 8 and 10 set that bit and keep their lastRow, as do unlisted kinds.
  switch (r.kind) {
    case 2:
    case 4:
      r.lastRow = 0x7FFF;
      r.regionFlags &= ~DWORD(1);
      break;
    case 3:
    case 5:
      r.lastRow = 0;
      r.regionFlags &= ~DWORD(1);
      break;
    case 7:
    case 8:
    case 10:
      r.regionFlags |= 1;
      break;
  }
}

void GPLinkTupleRegionRows(GPTupleRecord FAR* t, WORD set, short column) {
  if (!t || (set != 1 && set != 2) || t->sets[0].regions[0].firstColumn == -1) return;
  const GPNumberRegion& primary = CurrentRegion(t, 0);
  GPNumberRegion& r = CurrentRegion(t, set);
  r.firstColumn = column;
  r.firstRow = primary.firstRow;
  r.lastRow = primary.lastRow;
  // Needs the new firstColumn already in place, since lastColumn is computed from it.
  GPMatchRegionColumns(t, set, GPTupleRegionIndex(t));
}

void GPSetTupleRegionRowCount(GPTupleRecord FAR* t, short count) {
  if (!t) return;
  GPNumberRegion& r = CurrentRegion(t, 0);
  if (r.firstColumn == -1) return;
  // A count of 3 from first column 5 ends at column 7. Type 5 counts from region 2's first column
  // instead, and other types keep their lastColumn.
  if (t->tupleType == 3 || t->tupleType == 4)
    r.lastColumn = short(count + r.firstColumn - 1);
  else if (t->tupleType == 5)
    r.lastColumn = short(count + t->sets[0].regions[2].firstColumn - 1);
  GPMatchRegionColumns(t, 1, GPTupleRegionIndex(t));
  GPMatchRegionColumns(t, 2, GPTupleRegionIndex(t));
}

void GPMatchRegionColumns(GPTupleRecord FAR* t, WORD set, WORD region) {
  if (!t || set < 1 || set > 2 || region > 2) return;
  GPNumberRegion& r = t->sets[set].regions[region];
  if (r.firstColumn == -1) return;
  WORD ref = region;
  // Types 4 and 5 measure against region 2 and type 6 against region 0, whichever region is being
  // matched.
  if (t->tupleType == 4 || t->tupleType == 5) ref = 2;
  if (t->tupleType == 6) ref = 0;
  const GPNumberRegion& reference = t->sets[0].regions[ref];
  // Gives both regions the same span: a reference of columns 2 to 6 and a firstColumn of 10 yield
  // 6 + 10 - 2 = 14.
  r.lastColumn = short(reference.lastColumn + r.firstColumn - reference.firstColumn);
  r.columnStep = reference.columnStep;
}

DWORD GPTuplePointCount(const GPTupleRecord FAR* t) {
  if (!t) return 0;
  for (int i = 0; i < 3; ++i)
    if (t->sets[0].regions[i].kind == 7) return 1;
  return t->sets[0].pointCount;
}

DWORD GPTupleStoredCount(const GPTupleRecord FAR* t) { return t ? t->sets[0].pointCount : 0; }

void GPCurvesMinimum(const HGLOBAL FAR* slots, LPQZREAL value, DWORD flags) {
  CurvesExtreme(slots, value, flags, kFunctionMinimum,
                [](long double v, long double current) { return v < current; });
}

void GPCurvesMaximum(const HGLOBAL FAR* slots, LPQZREAL value, DWORD flags) {
  CurvesExtreme(slots, value, flags, kFunctionMaximum,
                [](long double v, long double current) { return v > current; });
}
