// Tuple validation: the counts and ranges of the tuple's regions from the
// worksheet, the tuple's regression accumulator and its own fitted curve
// and bands, and the statistic regions.
#include <gp_regression.h>
#include <gp_render.h>

#include "validate_fit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

constexpr DWORD kFitXIsCoordinate0 = 0x4000;
constexpr DWORD kAxisSpace = 0x10000;
constexpr DWORD kAnyCurve = 0x10 | 0x20 | 0x40;
constexpr DWORD kDimensionAxisSpace = 0x20;
constexpr WORD kPlotNotices = 0x3AE;
constexpr WORD kZeroStepRows = 32767;
const long double kInf = HUGE_VALL;

using gpvalidate::Ld;
using gpvalidate::Locked;
using gpvalidate::MissingReal;
using gpvalidate::Real;

// ⌈span / |step|⌉, and a step of 0 takes the most rows a region walks.
WORD Steps(long span, short step) {
  if (span <= 0) return 0;
  if (step == 0) return kZeroStepRows;
  long s = step < 0 ? -long(step) : long(step);
  long n = (span + s - 1) / s;
  return WORD(n > 0xFFFF ? 0xFFFF : n);
}

bool Number(const DWCell& cell, long double& out) {
  QZREAL real;
  if (!DWISNUMERIC(&cell) || !DWGETNUMERIC(&cell, &real)) return false;
  out = Ld(real);
  return true;
}

// How many of a region's first n values can be had. Cells come only from
// the worksheet or the owned block, which holds no more values than its
// cells; index and constant regions compute theirs; other kinds have none.
DWORD Readable(const GPNumberRegion& r, DWORD n) {
  switch (r.kind) {
    case 8:
      // Row numbers (no first column) need no cells; worksheet cells end
      // with the region's own range, though its set gives it a larger count.
      if (r.firstColumn == -1) return n;
      if (r.dataMode == 1) return std::min<DWORD>(n, DWORD(r.columnCount) * r.rowCount);
      [[fallthrough]];
    case 10:
      if (r.dataMode == 1) return n;
      if (r.dataMode == 2 && r.dataHandle)
        return std::min<DWORD>(n, DWORD(GlobalSize(GPHandle(r.dataHandle)) / sizeof(DWCell)));
      return 0;
    case 2: case 3: case 4: case 5: case 7:
      return n;
    default:
      return 0;
  }
}

// The smallest and largest value of a region: index regions (row and
// column numbers, block indices) in closed form, since their counts from a
// file can reach 65535 × 65535; cell regions value by value.
void Ranges(GPNumberRegion& r) {
  long double lo = kInf, hi = -kInf;
  const DWORD n = r.valueCount;
  const long double rows = r.rowCount ? r.rowCount : 1;
  const long double rowValues = std::min<long double>(n, rows), columnValues = n ? (n - 1) / DWORD(rows) + 1 : 0;
  switch (n ? r.kind : 0) {
    case 2: lo = r.firstRow, hi = lo + rowValues - 1; break;
    case 3: lo = r.firstColumn, hi = lo + columnValues - 1; break;
    case 4: lo = 1, hi = rowValues; break;
    case 5: lo = 1, hi = columnValues; break;
    default: break;
  }
  const DWORD readable = r.kind == 8 || r.kind == 10 ? Readable(r, n) : 0;
  for (DWORD i = 0; i < readable; ++i) {
    DWCell cell;
    long double v;
    if (GPRegionRead(&r, &cell, i, FALSE) == 0 && Number(cell, v)) {
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
  }
  r.statistics[0] = r.statistics[2] = Real(lo);
  r.statistics[1] = r.statistics[3] = Real(hi);
}

// A column's size, 0 when the worksheet or the column cannot be had. The
// answer carries its two errors in band, so those values are taken as a
// size only when the column can be read: a column of more than 36,000
// rows keeps them.
WORD ColumnSize(HDW ws, WORD column) {
  const WORD size = DWGETCOLUMNSIZE(ws, column);
  if (size != DWERR_BADHANDLE && size != DWERR_BADCOLUMN) return size;
  DWCell probe;
  return DWGETN(ws, &probe, column, 0, 1) == 0 ? size : 0;
}

// The columns a worksheet region reads: from the first with the column
// step (from the last with a negative one), within the range, up to the
// first empty column; a step of 0 reads the first column only.
void WorksheetGeometry(GPNumberRegion& r) {
  const HDW ws = r.dataHandle;
  long first = WORD(r.firstColumn), last = WORD(r.lastColumn);
  if (r.regionFlags & 0x2) last = 0xFFFF;
  const long step = r.columnStep;
  long column = step < 0 ? last : first;
  long previous = -1;
  WORD columns = 0;
  long span = 0;
  bool openRows = r.lastRow == 0xFFFF || (r.regionFlags & 0x1);
  while (column >= first && column <= last) {
    const WORD size = ColumnSize(ws, WORD(column));
    if (size == 0) {
      if (r.regionFlags & 0x2) {
        r.lastColumn = short(previous >= 0 ? previous : first);
        r.regionFlags &= ~DWORD(0x2);
      }
      break;
    }
    ++columns;
    long lastRow = openRows ? long(size) - 1 : long(r.lastRow);
    long usable = lastRow - long(r.firstRow) + 1;
    if (usable > 0 && (span == 0 || usable < span)) span = usable;
    previous = column;
    if (step == 0) break;
    column += step;
  }
  // An open region runs to the end of its shortest column.
  if (openRows && span > 0) {
    r.lastRow = WORD(r.firstRow + span - 1);
    r.regionFlags &= ~DWORD(0x1);
  }
  r.columnCount = columns;
  r.rowCount = Steps(span, r.rowStep);
}

void RecomputeRegion(GPNumberRegion& r) {
  r.rowCount = r.columnCount = 0;
  if (!r.dataHandle || (r.firstColumn == -1 && r.lastColumn == 0)) {
    // No values: no range either.
    r.valueCount = 0;
    Ranges(r);
    return;
  }
  if (WORD(r.firstColumn) > WORD(r.lastColumn)) std::swap(r.firstColumn, r.lastColumn);
  if (r.firstRow > r.lastRow) std::swap(r.firstRow, r.lastRow);
  if (r.dataMode == 1 && (r.kind == 7 || r.kind == 8 || r.kind == 10)) {
    WorksheetGeometry(r);
  } else {
    r.columnCount = Steps(long(WORD(r.lastColumn)) - WORD(r.firstColumn) + 1, r.columnStep);
    r.rowCount = Steps(long(r.lastRow) - r.firstRow + 1, r.rowStep);
  }
  r.valueCount = r.kind == 10 ? 1 : DWORD(r.columnCount) * r.rowCount;
  // A statistic region's values are its column's while the ranges are read.
  const WORD kind = r.kind;
  if (kind == 7) r.kind = 8;
  Ranges(r);
  r.kind = kind;
}

// The last row and column that the counts reach from the first ones.
void Reshape(GPNumberRegion& r, WORD columns, WORD rows) {
  auto reach = [](long first, WORD n, short step) {
    long s = step < 0 ? -long(step) : (step ? long(step) : 0);
    return first + (n ? (long(n) - 1) * s : 0);
  };
  r.columnCount = columns;
  r.rowCount = rows;
  r.lastColumn = short(reach(WORD(r.firstColumn), columns, r.columnStep));
  r.lastRow = WORD(reach(r.firstRow, rows, r.rowStep));
  r.valueCount = r.kind == 10 ? 1 : DWORD(columns) * rows;
  Ranges(r);
}

void RecomputeSet(GPRegionSet& set) {
  const short last = GPRegionSetLastIndex(set.setType);
  for (short k = 0; k <= last; ++k) RecomputeRegion(set.regions[k]);
  if (set.setType == 4 || set.setType == 5) {
    GPNumberRegion& x = set.regions[0];
    GPNumberRegion& y = set.regions[1];
    GPNumberRegion& z = set.regions[2];
    const WORD columns = std::min(z.columnCount, x.rowCount);
    const bool yByColumns = y.kind == 3 || y.kind == 5;
    const WORD yLength = yByColumns ? y.columnCount : y.rowCount;
    const WORD rows = std::min(yLength, z.rowCount);
    if (x.rowCount != columns) Reshape(x, x.columnCount, columns);
    if (yLength != rows) {
      if (yByColumns) Reshape(y, rows, y.rowCount);
      else Reshape(y, y.columnCount, rows);
    }
    if (z.columnCount != columns || z.rowCount != rows) Reshape(z, columns, rows);
    set.pointCount = z.valueCount;
    return;
  }
  DWORD count = 0;
  for (short k = 0; k <= last; ++k) {
    const GPNumberRegion& r = set.regions[k];
    if (r.kind != 10 && r.valueCount && (!count || r.valueCount < count)) count = r.valueCount;
  }
  set.pointCount = count;
  for (short k = 0; k <= last; ++k)
    if (set.regions[k].kind != 10) set.regions[k].valueCount = count;
}

struct Axes {
  const GPAxisRecord FAR* first = nullptr;
  const GPAxisRecord FAR* second = nullptr;
  explicit operator bool() const { return first && second; }
};

bool Sum(const GPRegionSet FAR* stacks, WORD column, DWORD row, long double& out) {
  DWCell cell;
  return row <= 0xFFFF && GPRegionSetReadZAt(stacks, column, WORD(row), &cell) == 0 && Number(cell, out);
}

// A stacked point's value becomes the running sum of its point number on
// its side: positive values stack upward, negative ones downward. A point
// beyond the plot's stacks keeps its own value.
void Stack(GPRegionSet FAR* stacks, DWORD r, long double& s) {
  long double sums[2];
  if (!Sum(stacks, 0, r, sums[0]) || !Sum(stacks, 1, r, sums[1])) return;
  long double& side = s >= 0 ? sums[0] : sums[1];
  side += s;
  s = side;
  for (WORD c = 0; c < 2; ++c) {
    DWCell cell;
    const QZREAL v = Real(sums[c]);
    DWBUILDNUMERIC(&cell, &v);
    GPRegionSetWriteZAt(stacks, c, WORD(r), &cell);
  }
}

// The tuple's points into an accumulator, through the axes when given,
// stacked onto the plot's sums when given.
void Accumulate(GPTupleRecord FAR* t, const Axes& axes, RegrAccumulator& acc,
                GPRegionSet FAR* stacks = nullptr) {
  std::memset(&acc, 0, sizeof acc);
  RegrInit(&acc, WORD(t->regressionOrder));
  const DWORD settings = t->regressionFlags;
  RegrSetOptions(&acc, WORD((settings & 0x80 ? REGR_OPT_NO_CONSTANT : 0) |
                            (settings & 0x100 ? REGR_OPT_BANDS_99 : 0)),
                 -1);
  GPRegionSet& set = t->sets[0];
  WORD kinds[3];
  for (int k = 0; k < 3; ++k) {
    kinds[k] = set.regions[k].kind;
    if (kinds[k] == 7) set.regions[k].kind = 8;
  }
  // Every stored point, also where a statistic region shows one value.
  // A coordinate that cannot be read ends the walk: its points are not
  // numbers.
  const DWORD points = std::min(Readable(set.regions[0], set.pointCount), Readable(set.regions[1], set.pointCount));
  for (DWORD r = 0; r < points; ++r) {
    DWCell a, b;
    long double u, v;
    if (GPRegionRead(&set.regions[0], &a, r, FALSE) != 0 ||
        GPRegionRead(&set.regions[1], &b, r, FALSE) != 0 || !Number(a, u) || !Number(b, v))
      continue;
    if (stacks) Stack(stacks, r, settings & kFitXIsCoordinate0 ? v : u);
    if (axes) {
      QZREAL in = Real(u), out;
      if (!GPScaleForward(axes.first, &in, &out)) continue;
      u = Ld(out);
      in = Real(v);
      if (!GPScaleForward(axes.second, &in, &out)) continue;
      v = Ld(out);
    }
    if (std::isinf(u) || std::isinf(v) || u != u || v != v) continue;
    if (settings & kFitXIsCoordinate0) RegrAddPoint(&acc, u, v);
    else RegrAddPoint(&acc, v, u);
  }
  for (int k = 0; k < 3; ++k) set.regions[k].kind = kinds[k];
}

WORD XCoordinate(DWORD settings) { return settings & kFitXIsCoordinate0 ? 0 : 1; }

QZREAL Back(const GPAxisRecord FAR* axis, const QZREAL& v) {
  if (!axis) return v;
  QZREAL out;
  GPScaleInverse(axis, &v, &out);
  return out;
}

const GPAxisRecord FAR* AxisOf(const Axes& axes, WORD coordinate) {
  return coordinate == 0 ? axes.first : axes.second;
}

void StoreRanges(GPTupleRecord FAR* t, const RegrAccumulator& acc, const Axes& axes) {
  const WORD xc = XCoordinate(t->regressionFlags), yc = WORD(1 - xc);
  auto put = [&](WORD c, const QZREAL& lo, const QZREAL& hi) {
    GPNumberRegion& r = t->sets[0].regions[c];
    r.statistics[0] = r.statistics[2] = Back(AxisOf(axes, c), lo);
    r.statistics[1] = r.statistics[3] = Back(AxisOf(axes, c), hi);
  };
  put(xc, acc.minX, acc.maxX);
  put(yc, acc.minY, acc.maxY);
}

// The tuple's own fit into its five Functions. The outputs start missing,
// so a singular system hands the Functions defined curves that draw
// nothing, and the shown flags are cleared.
void Regression(GPTupleRecord FAR* t, RegrAccumulator& acc, const Axes& axes, HGLOBAL hPlot) {
  const DWORD settings = t->regressionFlags;
  WORD* shown = t->work.shown;
  bool solved = false;
  if (acc.count >= 2 && (settings & kAnyCurve)) {
    const gpvalidate::FitResult fit = gpvalidate::WriteFit(acc, t->functions, settings, shown, acc.minX, acc.maxX);
    if (fit == gpvalidate::FitResult::Failed) return;
    const WORD k = acc.order <= REGR_MAX_ORDER ? acc.order : 0;
    if (acc.count <= k && hPlot) GPSETOBJECTATTRIBUTEDIRECT(hPlot, kPlotNotices, 0x41);
    solved = fit == gpvalidate::FitResult::Solved;
  } else {
    shown[0] = shown[1] = shown[2] = 0;
  }
  // The y coordinate's second range takes in the curves the settings show.
  const WORD yc = WORD(1 - XCoordinate(settings));
  QZREAL lo = acc.minY, hi = acc.maxY;
  if (solved) {
    HGLOBAL slots[5];
    for (int f = 0; f < 5; ++f) slots[f] = GPHandle(t->functions[f]);
    GPCurvesMinimum(slots, &lo, settings);
    GPCurvesMaximum(slots, &hi, settings);
  }
  GPNumberRegion& y = t->sets[0].regions[yc];
  const GPAxisRecord FAR* axis = axes ? AxisOf(axes, yc) : nullptr;
  y.statistics[2] = Back(axis, lo);
  y.statistics[3] = Back(axis, hi);
}

WORD Report(LPGPOBJECT rec, WORD code) {
  GPReportError(reinterpret_cast<LONG_PTR>(rec), SOA_VALIDATE, code, GPOP_VALIDATE | GPOT_TUPLE);
  return 0;
}

}  // namespace

namespace {

// The owner plot and its X and Y axes, locked for one validation; a failed
// lock is reported on the tuple.
template <typename Body>
WORD WithPlotAndAxes(LPGPOBJECT rec, Body body) {
  Locked plotLock(rec->hOwner);
  auto* plot = reinterpret_cast<LPGPPLOT>(plotLock.get());
  if (!plot || plot->header.type != GPOT_PLOT) return Report(rec, GPERR_NOMEMORY);
  // A plot that has no axes at all (a pie's) works in data space only; an
  // axis that is named but cannot be had is still reported.
  const bool axisless = !plot->axes[0] && !plot->axes[1];
  Locked first(plot->axes[0]), second(plot->axes[1]);
  if (!axisless && (!first.get() || !second.get() || first.get()->type != GPOT_AXIS ||
                    second.get()->type != GPOT_AXIS))
    return Report(rec, GPERR_NOMEMORY);
  const Axes axes = axisless ? Axes{}
                             : Axes{reinterpret_cast<const GPAxisRecord FAR*>(first.get()),
                                    reinterpret_cast<const GPAxisRecord FAR*>(second.get())};
  return body(plot, axes, axisless, plotLock.handle());
}

}  // namespace

WORD GPStackTuple(LPGPOBJECT rec, GPRegionSet FAR* stacks) {
  if (!rec || !stacks) return GPERR_CORRUPT;
  auto* t = reinterpret_cast<LPGPTUPLE>(rec);
  // Only pairs have a value to stack.
  if (t->tupleType != 2) return 0;
  return WithPlotAndAxes(rec, [&](LPGPPLOT, const Axes& all, bool axisless, HGLOBAL hPlot) -> WORD {
    const bool withAxes = !axisless && (t->regressionFlags & kAxisSpace);
    const Axes axes = withAxes ? all : Axes{};
    RegrAccumulator acc;
    Accumulate(t, axes, acc, stacks);
    StoreRanges(t, acc, axes);
    Regression(t, acc, axes, hPlot);
    std::memset(t->regressionBlock, 0, sizeof t->regressionBlock);
    std::memcpy(t->regressionBlock, &acc, sizeof acc);
    return 0;
  });
}

WORD GPValidateTuple(LPGPOBJECT rec) {
  if (!rec || !(rec->wFlags & GPF_NEEDSVALIDATION)) return 1;
  GPCheckObject(rec);
  auto* t = reinterpret_cast<LPGPTUPLE>(rec);
  return WithPlotAndAxes(rec, [&](LPGPPLOT plot, const Axes& axes, bool axisless, HGLOBAL hPlot) -> WORD {
    for (GPRegionSet& set : t->sets) RecomputeSet(set);

    int statistic = -1;
    for (int k = 0; k < 2 && statistic < 0; ++k)
      if (t->sets[0].regions[k].kind == 7) statistic = k;
    bool dimensionAxisSpace = false;
    for (DWORD f : plot->dimensionFlags) dimensionAxisSpace = dimensionAxisSpace || (f & kDimensionAxisSpace);

    if (t->tupleType == 2) {
      const DWORD settings = t->regressionFlags;
      RegrAccumulator a, b;
      const bool withoutAxes = axisless || statistic >= 0 || !(settings & kAxisSpace);
      const bool withAxes = !axisless && (dimensionAxisSpace || (settings & kAxisSpace));
      if (withoutAxes) {
        Accumulate(t, Axes{}, a);
        StoreRanges(t, a, Axes{});
      }
      if (withAxes) {
        Accumulate(t, axes, b);
        if (!withoutAxes) StoreRanges(t, b, axes);
      }
      const bool fitInAxisSpace = (settings & kAxisSpace) && withAxes;
      RegrAccumulator& fit = fitInAxisSpace ? b : a;
      Regression(t, fit, fitInAxisSpace ? axes : Axes{}, hPlot);
      std::memset(t->regressionBlock, 0, sizeof t->regressionBlock);
      std::memcpy(t->regressionBlock, &fit, sizeof fit);
      if (statistic >= 0) {
        const bool inAxisSpace = plot->dimensionFlags[statistic] & kDimensionAxisSpace;
        WORD e = GPComputeStatisticRegion(&t->sets[0].regions[statistic], &t->sets[1].regions[statistic],
                                          inAxisSpace ? AxisOf(axes, WORD(statistic)) : nullptr,
                                          inAxisSpace ? &b : &a, WORD(statistic), settings);
        if (e) Report(rec, e);
      }
    }

    for (WORD fn : t->functions) {
      if (!fn) continue;
      GPSETOBJECTATTRIBUTEDIRECT(GPHandle(fn), SOA_VALIDATE, 0);
      GPSETOBJECTATTRIBUTEDIRECT(GPHandle(fn), SOA_SETCURVE, t->curveIndex);
    }
    return 0;
  });
}
