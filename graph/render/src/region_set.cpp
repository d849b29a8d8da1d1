// Region sets: a tuple's three regions read and written together by the
// set's format, the grid of mesh data found in XYZ triplets, conversion into
// owned grid or triplet regions, and mapping every value onto the axes.
#include <gp_render.h>

#include <cstdint>

namespace {

constexpr WORD kErrNoMeshValues = 0x8D81;
constexpr WORD kErrNotAGrid = 0x8D82;
constexpr WORD kErrMissingInMesh = 0x8D83;
constexpr BYTE kAxisCellTag = 20;

void Blank(LPDWCELL cell) {
  if (cell) DWBUILDBLANK(cell);
}

bool IsGrid(WORD format) { return format == 4 || format == 5; }

// Grid rows of a grid set: the Y region holds one value per row.
DWORD GridRows(const GPRegionSet FAR* set) { return set->regions[1].valueCount; }

// The first error of a sequence of reads, the later reads still done.
struct FirstError {
  WORD code = 0;
  void operator+=(WORD c) {
    if (!code) code = c;
  }
};

// A numeric value of a region, or why there is none.
enum class Value { Number, Missing, Error };
Value ReadNumber(const GPNumberRegion FAR* r, DWORD i, long double& out) {
  DWCell cell;
  if (GPRegionRead(r, &cell, i, FALSE) != 0) return Value::Error;
  QZREAL real;
  if (!DWISNUMERIC(&cell) || !DWGETNUMERIC(&cell, &real)) return Value::Missing;
  out = QZRealToLongDouble(real);
  return Value::Number;
}

// The structure of one coordinate of mesh triplets: varying slowest (runs
// of equal values) or fastest (a period that repeats), and its length.
struct Structure {
  bool slowest;
  DWORD length;  // run length or period
};

WORD Detect(const GPNumberRegion FAR* r, DWORD count, Structure& out) {
  long double v0, v1;
  if (ReadNumber(r, 0, v0) != Value::Number || ReadNumber(r, 1, v1) != Value::Number)
    return kErrNoMeshValues;
  out.slowest = v0 == v1;
  if (out.slowest) {
    DWORD run = 1;
    long double v;
    while (run < count) {
      Value got = ReadNumber(r, run, v);
      if (got != Value::Number) return kErrMissingInMesh;
      if (v != v0) break;
      ++run;
    }
    if (count % run) return kErrNotAGrid;
    out.length = run;
    long double runValue = v0;
    for (DWORD i = 0; i < count; ++i) {
      if (ReadNumber(r, i, v) != Value::Number) return kErrMissingInMesh;
      if (i % run == 0) runValue = v;
      else if (v != runValue) return kErrNotAGrid;
    }
    return 0;
  }
  DWORD period = 1;
  long double v;
  while (period < count) {
    Value got = ReadNumber(r, period, v);
    if (got != Value::Number) return kErrMissingInMesh;
    if (v == v0) break;
    ++period;
  }
  if (count % period) return kErrNotAGrid;
  out.length = period;
  for (DWORD i = period; i < count; ++i) {
    long double first;
    if (ReadNumber(r, i, v) != Value::Number || ReadNumber(r, i % period, first) != Value::Number)
      return kErrMissingInMesh;
    if (v != first) return kErrNotAGrid;
  }
  return 0;
}

WORD MeshSize(const GPRegionSet FAR* set, DWORD& columns, DWORD& rows, BOOL& xSlowest) {
  const GPNumberRegion& x = set->regions[0];
  const GPNumberRegion& y = set->regions[1];
  if (x.valueCount == 0 || y.valueCount == 0) return kErrNoMeshValues;
  if (x.valueCount != y.valueCount) return kErrNotAGrid;
  const DWORD count = x.valueCount;
  Structure sx, sy;
  if (WORD e = Detect(&x, count, sx)) return e;
  if (WORD e = Detect(&y, count, sy)) return e;
  // One coordinate walks its values within the other's runs.
  if (sx.slowest == sy.slowest || sx.length != sy.length) return kErrNotAGrid;
  xSlowest = sx.slowest;
  if (sx.slowest) {
    columns = count / sx.length;
    rows = sy.length;
  } else {
    columns = sx.length;
    rows = count / sy.length;
  }
  return 0;
}

// An owned single-column or rectangular cell range.
WORD MakeOwned(GPNumberRegion& r, DWORD columns, DWORD rows) {
  r = GPNumberRegion{};
  r.kind = 8;
  r.firstColumn = 0;
  r.lastColumn = short(columns - 1);
  r.columnCount = WORD(columns);
  r.columnStep = 1;
  r.firstRow = 0;
  r.lastRow = WORD(rows - 1);
  r.rowCount = WORD(rows);
  r.rowStep = 1;
  r.valueCount = columns * rows;
  return GPAllocRegionData(&r);
}

}  // namespace

short GPRegionSetLastIndex(WORD format) {
  switch (format) {
    case 2:
      return 1;
    case 3:
    case 4:
    case 5:
      return 2;
    default:
      return 0;
  }
}

namespace {

// The regions a list format reads at one index: pairs two, triplets three,
// a single column one; 0 for the grids and unknown formats.
int ListRegions(WORD format) {
  switch (format) {
    case 2: return 2;
    case 3: return 3;
    case 6: return 1;
    default: return 0;
  }
}

// Grid point (i div rows, i mod rows) of tuple i of a grid set.
bool GridPoint(const GPRegionSet FAR* set, DWORD i, WORD& column, WORD& row) {
  DWORD rows = GridRows(set);
  if (!IsGrid(set->setType) || !rows || i / rows > 0xFFFF) return false;
  column = WORD(i / rows);
  row = WORD(i % rows);
  return true;
}

}  // namespace

WORD GPRegionSetRead(const GPRegionSet FAR* set, LPDWCELL x, LPDWCELL y, LPDWCELL z, DWORD i) {
  Blank(x);
  Blank(y);
  Blank(z);
  if (!set) return GPERR_CORRUPT;
  if (int used = ListRegions(set->setType)) {
    FirstError e;
    LPDWCELL cells[3] = {x, y, z};
    for (int k = 0; k < used; ++k)
      if (cells[k]) e += GPRegionRead(&set->regions[k], cells[k], i, FALSE);
    return e.code;
  }
  WORD c, row;
  if (!GridPoint(set, i, c, row)) return GPERR_CORRUPT;
  return GPRegionSetReadGrid(set, x, y, z, c, row);
}

WORD GPRegionSetWrite(GPRegionSet FAR* set, LPCDWCELL x, LPCDWCELL y, LPCDWCELL z, DWORD i) {
  if (!set) return GPERR_CORRUPT;
  FirstError e;
  GPNumberRegion* r = set->regions;
  if (int used = ListRegions(set->setType)) {
    LPCDWCELL cells[3] = {x, y, z};
    for (int k = 0; k < used; ++k)
      if (cells[k]) e += GPRegionWrite(&r[k], cells[k], i, FALSE);
    return e.code;
  }
  WORD c, row;
  if (!GridPoint(set, i, c, row)) return GPERR_CORRUPT;
  if (x) e += GPRegionWrite(&r[0], x, c, FALSE);
  if (y) e += GPRegionWrite(&r[1], y, row, FALSE);
  if (z) e += GPRegionWriteAt(&r[2], z, c, row);
  return e.code;
}

WORD GPRegionSetReadGrid(const GPRegionSet FAR* set, LPDWCELL x, LPDWCELL y, LPDWCELL z,
                         WORD column, WORD row) {
  Blank(x);
  Blank(y);
  Blank(z);
  if (!set) return GPERR_CORRUPT;
  FirstError e;
  const GPNumberRegion* r = set->regions;
  if (set->setType == 3) {
    if (x) e += GPRegionReadAt(&r[0], x, column, row);
    if (y) e += GPRegionReadAt(&r[1], y, column, row);
    if (z) e += GPRegionReadAt(&r[2], z, column, row);
    return e.code;
  }
  if (!IsGrid(set->setType)) return GPERR_CORRUPT;
  if (x) e += GPRegionRead(&r[0], x, column, FALSE);
  if (y) e += GPRegionRead(&r[1], y, row, FALSE);
  if (z) e += GPRegionReadAt(&r[2], z, column, row);
  return e.code;
}

WORD GPRegionSetGridSize(const GPRegionSet FAR* set, DWORD FAR* columns, DWORD FAR* rows,
                         DWORD FAR* total, BOOL FAR* xSlowest) {
  if (!set) return GPERR_CORRUPT;
  DWORD c = 0, r = 0;
  BOOL slowest = TRUE;
  switch (set->setType) {
    case 2:
    case 6:
      c = set->regions[0].valueCount;
      r = 1;
      break;
    case 3:
      if (WORD e = MeshSize(set, c, r, slowest)) return e;
      break;
    case 4:
    case 5:
      // Tuple i of a grid is grid point (i div rows, i mod rows).
      c = set->regions[0].valueCount;
      r = set->regions[1].valueCount;
      break;
    default:
      return GPERR_CORRUPT;
  }
  if (columns) *columns = c;
  if (rows) *rows = r;
  if (total) *total = DWORD(uint64_t(c) * r > 0xFFFFFFFFu ? 0xFFFFFFFFu : c * r);
  if (xSlowest) *xSlowest = slowest;
  return 0;
}

WORD GPRegionSetConvert(const GPRegionSet FAR* source, GPRegionSet FAR* target, WORD format,
                        WORD mode) {
  if (!source || !target || source == target) return GPERR_CORRUPT;
  GPFreeRegionSet(target);
  if (source->setType == 2 || mode != 2 || (format != 3 && !IsGrid(format)))
    return GPERR_CORRUPT;
  DWORD columns = 0, rows = 0, total = 0;
  BOOL xSlowest = TRUE;
  if (format == 3) {
    if (source->pointCount > 0xFFFF) return GPERR_CORRUPT;
    total = source->pointCount;
  } else {
    if (WORD e = GPRegionSetGridSize(source, &columns, &rows, &total, &xSlowest)) return e;
    if (columns == 0 || rows == 0 || columns > 0xFFFF || rows > 0xFFFF) return GPERR_CORRUPT;
  }
  target->setType = format;
  target->pointCount = total;
  WORD e = 0;
  for (int k = 0; k < 3 && !e; ++k) {
    if (format == 3) e = MakeOwned(target->regions[k], 1, total ? total : 1);
    else if (k == 0) e = MakeOwned(target->regions[k], 1, columns);
    else if (k == 1) e = MakeOwned(target->regions[k], 1, rows);
    else e = MakeOwned(target->regions[k], columns, rows);
    if (format == 3) target->regions[k].valueCount = total;
  }
  DWCell x, y, z;
  if (format == 3) {
    for (DWORD i = 0; i < total && !e; ++i) {
      e = GPRegionSetRead(source, &x, &y, &z, i);
      if (!e) e = GPRegionSetWrite(target, &x, &y, &z, i);
    }
  } else {
    for (DWORD c = 0; c < columns && !e; ++c) {
      for (DWORD r = 0; r < rows && !e; ++r) {
        DWORD from = xSlowest ? c * rows + r : r * columns + c;
        e = GPRegionSetRead(source, &x, &y, &z, from);
        // Each grid column's X and each grid row's Y are written once.
        if (!e) e = GPRegionSetWrite(target, r == 0 ? &x : nullptr, c == 0 ? &y : nullptr, &z,
                                     c * rows + r);
      }
    }
  }
  if (e) {
    GPFreeRegionSet(target);
    target->pointCount = 0;
  }
  return e;
}

WORD GPRegionSetMapToAxes(GPRegionSet FAR* set, const GPAxisRecord FAR* xAxis,
                          const GPAxisRecord FAR* yAxis, const GPAxisRecord FAR* zAxis) {
  if (!set) return GPERR_CORRUPT;
  const GPAxisRecord FAR* axes[3] = {xAxis, yAxis, zAxis};
  const short last = GPRegionSetLastIndex(set->setType);
  for (short k = 0; k <= last; ++k) {
    if (!axes[k]) continue;
    GPNumberRegion& r = set->regions[k];
    // Coordinates never reach a user's worksheet.
    if (r.dataMode != 2) return GPERR_CORRUPT;
    short code = 0;
    for (DWORD i = 0; i < r.valueCount; ++i) {
      DWCell cell;
      if (WORD e = GPRegionRead(&r, &cell, i, FALSE)) return e;
      QZREAL value;
      if (!DWISNUMERIC(&cell) || !DWGETNUMERIC(&cell, &value)) continue;
      short coordinate = 0;
      // A value the scale cannot take (at or below zero on a log axis, say)
      // is one missing point, not a broken set: it keeps code 0, which the
      // walks skip, and the other points are still drawn.
      code = GPMapValueToAxis(axes[k], &value, &coordinate, code);
      if (code == 0) coordinate = 0;
      DWCell mapped;
      const int32_t words[2] = {coordinate, code};
      for (int w = 0; w < 2; ++w)
        for (int b = 0; b < 4; ++b) mapped.value[w * 4 + b] = BYTE(uint32_t(words[w]) >> (8 * b));
      mapped.tag = kAxisCellTag;
      if (WORD e = GPRegionWrite(&r, &mapped, i, FALSE)) return e;
    }
  }
  return 0;
}

WORD GPAllocRegionSet(GPRegionSet FAR* set) {
  if (!set) return GPERR_CORRUPT;
  const short last = GPRegionSetLastIndex(set->setType);
  for (short k = 0; k <= last; ++k) {
    if (WORD e = GPAllocRegionData(&set->regions[k])) {
      // What this call made goes again.
      for (short made = 0; made < k; ++made) GPClearNumberRegion(&set->regions[made]);
      return e;
    }
  }
  return 0;
}

WORD GPRegionSetPointCount(const GPRegionSet FAR* set, DWORD FAR* first, DWORD FAR* second) {
  if (!set) return GPERR_CORRUPT;
  DWORD a, b;
  switch (set->setType) {
    case 2:
    case 6:
      a = set->regions[0].rowCount;
      b = 1;
      break;
    case 4:
    case 5:
      a = set->regions[0].rowCount;
      b = set->regions[1].rowCount;
      break;
    default:
      return GPERR_CORRUPT;
  }
  if (first) *first = a;
  if (second) *second = b;
  return 0;
}
