// Bar geometry: the plot-owned regions of widths, position order and
// stacking sums that the bar and box renderers read.
#include "validate_bars.h"

#include <gp_model.h>
#include <tabrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "validate_fit.h"

namespace gpvalidate {

namespace {

constexpr DWORD kPositionIsCoordinate0 = 0x20;  // data format trait
constexpr WORD kStacksRegion = 2;
const long double kInf = HUGE_VALL;

DWCell NumberCell(long double v) {
  DWCell cell;
  const QZREAL real = Real(v);
  DWBUILDNUMERIC(&cell, &real);
  return cell;
}

bool CellNumber(const DWCell& cell, long double& out) {
  QZREAL real;
  if (!DWISNUMERIC(&cell) || !DWGETNUMERIC(&cell, &real)) return false;
  out = Ld(real);
  return true;
}

// Every value of an owned region the number 0, so that a bar without a
// usable position reads a width of 0 and the sums start from 0.
WORD FillZero(GPNumberRegion& r) {
  HGLOBAL block = GPHandle(r.dataHandle);
  if (r.dataMode != 2 || !block) return GPERR_NOMEMORY;
  auto* cells = static_cast<DWCell FAR*>(GlobalLock(block));
  if (!cells) return GPERR_NOMEMORY;
  const DWCell zero = NumberCell(0);
  const DWORD n = DWORD(GlobalSize(block) / sizeof(DWCell));
  for (DWORD i = 0; i < n; ++i) cells[i] = zero;
  GlobalUnlock(block);
  return 0;
}

WORD PositionCoordinate(const GPPlotRecord FAR* p) {
  return GPDataFormatTraits(p->dataFormat) & kPositionIsCoordinate0 ? 0 : 1;
}

// The reference tuple locked for the geometry pass, its record in the
// plot's field while it is.
class ReferenceLock {
 public:
  ReferenceLock(GPPlotRecord FAR* p, WORD tuple) : plot_(p), lock_(tuple) {
    if (lock_.get() && lock_.get()->type == GPOT_TUPLE) plot_->referenceTuple = lock_.get();
  }
  ~ReferenceLock() { plot_->referenceTuple = nullptr; }
  ReferenceLock(const ReferenceLock&) = delete;
  ReferenceLock& operator=(const ReferenceLock&) = delete;
  const GPTupleRecord FAR* get() const { return static_cast<const GPTupleRecord FAR*>(plot_->referenceTuple); }

 private:
  GPPlotRecord FAR* plot_;
  Locked lock_;
};

// The reference tuple's positions of points 0 … count − 1 as cells.
std::vector<DWCell> Positions(const GPTupleRecord FAR* t, WORD coordinate, DWORD count) {
  std::vector<DWCell> cells(count);
  const GPNumberRegion& region = t->sets[0].regions[coordinate];
  for (DWORD r = 0; r < count; ++r)
    if (GPRegionRead(&region, &cells[r], r, FALSE) != 0) DWBUILDBLANK(&cells[r]);
  return cells;
}

// The point numbers in ascending order of their positions, sorted on the
// library's scratch worksheet: the positions in column 0, their point
// numbers beside them in column 1. Each point's own position is written,
// whatever rows and steps its region reads.
WORD SortPositions(const std::vector<DWCell>& positions, std::vector<DWORD>& order) {
  const WORD count = WORD(positions.size());
  order.clear();
  if (count == 0) return 0;
  // One point is in order as it stands: no worksheet is needed for it.
  if (count == 1) {
    order.push_back(0);
    return 0;
  }
  const HDW scratch = GPScratchWorksheet();
  if (!scratch) return GPERR_NOMEMORY;
  std::vector<DWCell> numbers(count);
  for (WORD r = 0; r < count; ++r) numbers[r] = NumberCell(r);
  if (DWSETCOLUMNSIZEABSOLUTE(scratch, 0, 0) != 0 || DWSETCOLUMNSIZEABSOLUTE(scratch, 1, 0) != 0 ||
      DWPUTN(scratch, positions.data(), 0, 0, count) != 0 || DWPUTN(scratch, numbers.data(), 1, 0, count) != 0 ||
      DWSORTRECT(scratch, 0, 0, 0, 1, WORD(count - 1), 0) != 0 ||
      DWGETN(scratch, numbers.data(), 1, 0, count) != 0)
    return GPERR_NOMEMORY;
  order.reserve(count);
  for (const DWCell& cell : numbers) {
    long double r;
    // Only numbers written above come back; anything else marks no point.
    order.push_back(CellNumber(cell, r) && r >= 0 && r < count && r == std::floor(r) ? DWORD(r) : count);
  }
  return 0;
}

WORD WriteOrder(GPRegionSet& set, const std::vector<DWORD>& order) {
  for (size_t i = 0; i < order.size(); ++i) {
    const DWCell cell = NumberCell(order[i]);
    if (WORD e = GPRegionSetWriteY(&set, long(i), &cell)) return e;
  }
  return 0;
}

// A bound moved by a distance in the axis's scale space; kept when either
// transform fails.
long double Shifted(const GPAxisRecord FAR* axis, long double bound, long double by) {
  const QZREAL in = Real(bound);
  QZREAL scaled, back;
  if (!GPScaleForward(axis, &in, &scaled)) return bound;
  const QZREAL moved = Real(Ld(scaled) + by);
  if (!GPScaleInverse(axis, &moved, &back)) return bound;
  return Ld(back);
}

// The widths in position order by the bar width mode: 1 the gap to the
// next position, 3 the gap to the previous one, 2 the smaller of both.
WORD Widths(GPPlotRecord FAR* p, const GPAxisRecord FAR* axis, const std::vector<DWCell>& positions,
            const std::vector<DWORD>& order, WORD coordinate, PlotRanges& ranges) {
  GPRegionSet& set = p->regions;
  const WORD mode = p->barAlignment >= 1 && p->barAlignment <= 3 ? p->barAlignment : 1;
  auto width = [&](DWORD r, long double w) {
    const DWCell cell = NumberCell(w);
    return GPRegionSetWriteX(&set, long(r), &cell);
  };
  long double x0 = 0, x1 = 0, x2 = 0, smallest = kInf, first = 0, last = 0;
  DWORD r0 = 0, r1 = 0;
  DWORD usable = 0;
  WORD e = 0;
  for (DWORD r : order) {
    if (!axis || r >= positions.size()) continue;
    long double v;
    if (!CellNumber(positions[r], v)) continue;
    const QZREAL in = Real(v);
    QZREAL out;
    if (!GPScaleForward(axis, &in, &out)) continue;
    const long double a = Ld(out);
    // An infinite position has no gap to any other.
    if (!std::isfinite(a)) continue;
    x2 = x1, x1 = x0, x0 = a;
    r1 = r0, r0 = r;
    if (++usable < 2) continue;
    long double gap;
    if (mode == 2) {
      if (usable == 2) x2 = x1 - (x0 - x1);
      gap = std::min(x0 - x1, x1 - x2);
      e = e ? e : width(r1, gap);
    } else {
      gap = x0 - x1;
      e = e ? e : width(mode == 3 ? r0 : r1, gap);
      if (usable == 2 && mode == 3) e = e ? e : width(r1, gap);
    }
    if (usable == 2) first = gap;
    last = gap;
    smallest = std::min(smallest, gap);
  }
  if (usable >= 2) {
    if (mode == 1) e = e ? e : width(r0, last);
    if (mode == 2) {
      last = x0 - x1;
      smallest = std::min(smallest, last);
      e = e ? e : width(r0, last);
    }
    long double& lo = ranges.dataMin[coordinate];
    long double& hi = ranges.dataMax[coordinate];
    if (mode != 1) lo = Shifted(axis, lo, -first);
    if (mode != 3) hi = Shifted(axis, hi, last);
    ranges.extMin[coordinate] = std::min(ranges.extMin[coordinate], lo);
    ranges.extMax[coordinate] = std::max(ranges.extMax[coordinate], hi);
  } else if (usable == 1) {
    e = e ? e : width(r0, kInf);
  }
  if (e) return e;
  const DWCell gap = NumberCell(smallest);
  return GPRegionSetWriteX(&set, -1, &gap);
}

WORD Geometry(GPPlotRecord FAR* p, WORD referenceTuple, DWORD count, PlotRanges& ranges) {
  if (count > 0xFFFF) return GPERR_NOMEMORY;
  const WORD coordinate = PositionCoordinate(p);
  ReferenceLock reference(p, referenceTuple);
  if (referenceTuple && !reference.get()) return GPERR_NOMEMORY;
  std::vector<DWCell> positions;
  std::vector<DWORD> order;
  if (reference.get()) positions = Positions(reference.get(), coordinate, count);
  if (WORD e = SortPositions(positions, order)) return e;
  if (WORD e = WriteOrder(p->regions, order)) return e;

  // Without an axis no position can be placed.
  const WORD hAxis = p->axes[coordinate];
  Locked axisLock(hAxis);
  if (hAxis && (!axisLock.get() || axisLock.get()->type != GPOT_AXIS)) return GPERR_NOMEMORY;
  const auto* axis = reinterpret_cast<const GPAxisRecord FAR*>(axisLock.get());
  return Widths(p, axis, positions, order, coordinate, ranges);
}

}  // namespace

void ReleaseBarRegions(GPPlotRecord FAR* p) {
  GPFreeRegionSet(&p->regions);
  std::memset(&p->regions, 0, sizeof p->regions);
}

WORD AllocateBarRegions(GPPlotRecord FAR* p, DWORD count) {
  ReleaseBarRegions(p);
  if (count > 0xFFFF) return GPERR_NOMEMORY;
  static constexpr WORD kColumns[3] = {1, 1, 2};
  for (WORD k = 0; k < 3; ++k) {
    GPNumberRegion& r = p->regions.regions[k];
    r.kind = 8;
    r.columnCount = kColumns[k];
    r.firstColumn = 0;
    r.lastColumn = short(kColumns[k] - 1);
    r.columnStep = r.rowStep = 1;
    // count + 1 rows; with 65,535 points the last value lies one past what
    // the row fields hold and is reached by its index.
    r.firstRow = 0;
    r.rowCount = WORD(std::min<DWORD>(count + 1, 0xFFFF));
    r.lastRow = WORD(r.rowCount - 1);
    r.valueCount = (count + 1) * kColumns[k];
    WORD e = GPAllocRegionData(&r);
    if (!e) e = FillZero(r);
    if (e) {
      ReleaseBarRegions(p);
      return e;
    }
  }
  return 0;
}

WORD StackTuples(GPPlotRecord FAR* p, const std::vector<WORD>& tuples) {
  WORD e = FillZero(p->regions.regions[kStacksRegion]);
  for (size_t i = 0; !e && i < tuples.size(); ++i) {
    Locked tuple(tuples[i]);
    if (!tuple.get() || tuple.get()->type != GPOT_TUPLE) e = GPERR_NOMEMORY;
    else e = GPStackTuple(tuple.get(), &p->regions);
  }
  if (e) ReleaseBarRegions(p);
  return e;
}

WORD ComputeBarGeometry(LPGPOBJECT rec, WORD referenceTuple, DWORD count, PlotRanges& ranges) {
  auto* p = reinterpret_cast<LPGPPLOT>(rec);
  const WORD e = Geometry(p, referenceTuple, count, ranges);
  if (e) ReleaseBarRegions(p);
  return e;
}

}  // namespace gpvalidate
