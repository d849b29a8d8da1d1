// Region sets whose formats, kinds, storage, flags, geometry, steps and
// counts come from the input, over a worksheet of cells of any bytes and
// owned blocks of input-chosen sizes, driven through reads and writes by
// index, position and wrapper, grid detection and reads, conversion, mapping
// onto an axis with input segments, and the tuple's region routines. Every
// call ends; no cell of a mapped coordinate (type 20) reaches the
// worksheet; every block is gone after the sets are freed.
#include <gp_render.h>
#include <tabrin.h>

#include <cstdint>
#include <cstring>

#include "test_types.h"

namespace {

#define CHECK(ok) FuzzCheck(ok)

// Worksheet fills cells within these bounds and NoCoordinateCells scans the same area. Regions
// reach further, with columns from -5 to 5 and rows past 24, so their reads and writes may also go
// outside it.
constexpr WORD kColumns = 4;
constexpr WORD kRows = 24;

// Worksheet opens this once per process and later inputs only clear it, so Worksheet has to run
// before Region or NoCoordinateCells uses the handle.
HDW g_hdw;

QZREAL SomeReal(FuzzInput& in) {
  uint8_t mode = in.byte();
  // Modes below 200 give a signed word divided by 1 to 5: the word 0xFFF6 with mode 4 gives -10 /
  // 5 = -2. The other modes fill the real with raw bytes, so it need not be a finite number.
  if (mode < 200) return QZRealFromLongDouble((long double)int16_t(in.word()) / (1 + mode % 5));
  QZREAL r;
  for (BYTE& b : r.bytes) b = in.byte();
  return r;
}

// A number or a short text; cells of raw bytes go in only through the
// worksheet fill, never as a written value.
DWCell SomeCell(FuzzInput& in) {
  DWCell cell;
  if (in.byte() % 4) {
    QZREAL v = SomeReal(in);
    DWBUILDNUMERIC(&cell, &v);
  } else {
    DWBUILDTEXT(&cell, "t");
  }
  return cell;
}

void Worksheet(FuzzInput& in) {
  // The initializer of the static runs once per process, so the library is started and the
  // worksheet opened on the first input alone.
  static bool started = [] {
    INITDATAWS(HINSTANCE());
    g_hdw = DWOPENWORKSHEET(nullptr, 0, DWOPENFLAGS(DWF_EXCLUSIVE | DWF_MUSTBENEW, 0));
    return true;
  }();
  (void)started;
  DWCLEARWORKSHEET(g_hdw);
  for (int n = in.byte() % 40; n > 0; --n) {
    DWCell cell;
    if (in.byte() % 3) {
      QZREAL v = SomeReal(in);
      DWBUILDNUMERIC(&cell, &v);
    } else {
      for (BYTE& b : cell.value) b = in.byte();
      cell.tag = in.byte();
      // Raw bytes may hold tag 20 by chance. With those turned into blanks, a 20 found later by
      // NoCoordinateCells must have come from a region routine.
      if (cell.tag == 20) cell.tag = DWT_BLANK;
    }
    DWPUTN(g_hdw, &cell, in.byte() % kColumns, in.byte() % kRows, 1);
  }
}

bool NoCoordinateCells() {
  for (WORD c = 0; c < kColumns; ++c) {
    DWCell cells[kRows];
    // A column whose read fails is passed over, so it counts as holding no coordinate.
    if (DWGETN(g_hdw, cells, c, 0, kRows) != 0) continue;
    for (const DWCell& cell : cells)
      if (cell.tag == 20) return false;
  }
  return true;
}

void Region(FuzzInput& in, GPNumberRegion& r) {
  // This overwrites the region without freeing a block it may hold, so Region is only for regions
  // that own nothing yet.
  r = GPNumberRegion{};
  static const WORD kKinds[] = {8, 8, 8, 2, 3, 4, 5, 7, 10, 0, 11};
  r.kind = kKinds[in.byte() % 11];
  r.fixedIndex = in.byte() % 40;
  r.regionFlags = in.byte() % 4 == 0 ? in.byte() % 4 : 0;
  // The remainder keeps the sign, so the columns run from -5 to 5 and the first may lie after the
  // last; the byte 0x80 is -128 and gives -2.
  r.firstColumn = short(int8_t(in.byte()) % 6);
  r.lastColumn = short(int8_t(in.byte()) % 6);
  r.columnCount = in.byte() % 5;
  r.columnStep = short(int8_t(in.byte()) % 3);
  // Half the choices start within rows 0 to 29, the others at 0xFFF0 to 0xFFFF, where adding rows
  // passes the end of a 16-bit word: 0xFFF8 + 20 comes out as 12.
  r.firstRow = in.byte() % 2 ? in.byte() % 30 : WORD(0xFFF0 + in.byte() % 16);
  r.lastRow = in.byte() % 30;
  r.rowCount = in.byte() % 30;
  r.rowStep = short(int8_t(in.byte()) % 3);
  r.valueCount = in.byte() % 8 == 0 ? in.word() % 300 : in.byte() % 40;
  r.constant = SomeReal(in);
  // Case 0 keeps the dataMode of 0 from the reset, case 1 names a worksheet, by an arbitrary word
  // when the byte divides by 8, and the other two cases own a block.
  switch (in.byte() % 4) {
    case 0:
      break;
    case 1:
      r.dataMode = 1;
      r.dataHandle = in.byte() % 8 ? g_hdw : in.word();
      break;
    default: {
      // An owned block whose size need not agree with the geometry.
      DWORD bytes = (in.byte() % 48) * 16 + in.byte() % 3;
      // Sizes run from 0 to 47 * 16 + 2 = 754 bytes. Zero is raised to 1, since GlobalAlloc
      // answers a movable request for no bytes with a discarded block. The region owns the block
      // from here on, and GPFreeRegionSet has to release it.
      HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes ? bytes : 1);
      r.dataMode = 2;
      r.dataHandle = GPWord(h);
      break;
    }
  }
}

GPAxisRecord Axis(FuzzInput& in) {
  GPAxisRecord a;
  std::memset(static_cast<void*>(&a), 0, sizeof a);
  a.scaleType = WORD(1 + in.byte() % 6);
  for (GPAxisSegment& s : a.work.segments) {
    s.dataMinimum = (long double)int16_t(in.word());
    // The maximum lies 1 to 256 above the minimum, so the data range is never empty or reversed,
    // while the device ends below may be either.
    s.dataMaximum = s.dataMinimum + 1 + in.byte();
    QZREAL lo = QZRealFromLongDouble(s.dataMinimum), hi = QZRealFromLongDouble(s.dataMaximum), t;
    // GPScaleForward is handed the axis itself, so the scale type has to be set before this loop.
    GPScaleForward(&a, &lo, &t);
    s.transformedMinimum = QZRealToLongDouble(t);
    GPScaleForward(&a, &hi, &t);
    s.transformedMaximum = QZRealToLongDouble(t);
    s.transformedSpan = s.transformedMaximum - s.transformedMinimum;
    s.deviceStart = short(in.word());
    s.deviceEnd = short(in.word());
    s.deviceLength = s.deviceEnd - s.deviceStart;
  }
  a.work.breakActive = in.byte() % 4 == 0;
  return a;
}

bool KnownResult(WORD r) {
  return r == 0 || r == 0xFFFF || r == GPERR_NOMEMORY || r == GPERR_CORRUPT ||
         (r >= 0x8D81 && r <= 0x8D83);
}

void TupleRoutines(FuzzInput& in) {
  GPTupleRecord t;
  std::memset(static_cast<void*>(&t), 0, sizeof t);
  t.tupleType = WORD(in.byte() % 8);
  for (GPRegionSet& s : t.sets)
    for (GPNumberRegion& r : s.regions) {
      r.kind = WORD(in.byte() % 12);
      r.firstColumn = short(int8_t(in.byte()));
      r.lastColumn = short(int8_t(in.byte()));
      r.columnStep = short(int8_t(in.byte()) % 3);
    }
  // This may start at 3 or 4, past the last region index of 2, yet the check after each step still
  // wants GPTupleRegionIndex to report at most 2.
  t.currentRegion = in.word() % 5;
  for (int n = in.byte() % 8; n > 0; --n) {
    switch (in.byte() % 6) {
      case 0: GPSetTupleRegionIndex(&t, in.word() % 5); break;
      case 1: GPResetTupleRegionRows(&t, short(in.word())); break;
      case 2: GPLinkTupleRegionRows(&t, in.byte() % 4, short(in.word())); break;
      case 3: GPSetTupleRegionRowCount(&t, short(in.word())); break;
      case 4: GPMatchRegionColumns(&t, in.byte() % 4, in.byte() % 4); break;
      // A point count of 1 passes even when nothing is stored; a larger one must be covered by the
      // stored count.
      default: CHECK(GPTuplePointCount(&t) <= GPTupleStoredCount(&t) || GPTuplePointCount(&t) == 1);
    }
    CHECK(GPTupleRegionIndex(&t) <= 2);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStart(data, size);
  FuzzInput in(data, size);
  Worksheet(in);
  // Counted after the worksheet is filled and before Region allocates, so the comparison at the
  // end covers the blocks owned by the sets.
  const int before = LiveGlobalBlocks(8192);
  GPRegionSet sets[2] = {};
  for (GPRegionSet& s : sets) {
    s.setType = WORD(in.byte() % 8);
    s.pointCount = in.byte() % 8 == 0 ? in.dword() : in.byte() % 40;
    for (int k = 0; k < 3; ++k) Region(in, s.regions[k]);
  }
  for (int op = 0; op < 48 && in.more(); ++op) {
    GPRegionSet& s = sets[in.byte() % 2];
    GPNumberRegion& r = s.regions[in.byte() % 3];
    DWCell x, y, z;
    DWCell value = SomeCell(in);
    // Steps that return no code, such as TupleRoutines or an allocation that is passed over, leave
    // this at 0 and so pass KnownResult.
    WORD result = 0;
    switch (in.byte() % 14) {
      case 0: result = GPRegionRead(&r, &x, in.dword() % 100, in.byte() % 2); break;
      case 1: result = GPRegionWrite(&r, &value, in.dword() % 100, in.byte() % 2); break;
      case 2: result = GPRegionReadAt(&r, &x, in.word() % 8, in.word() % 40); break;
      case 3: result = GPRegionWriteAt(&r, &value, in.word() % 8, in.word() % 40); break;
      case 4: result = GPRegionSetRead(&s, &x, &y, &z, in.dword() % 200); break;
      case 5: result = GPRegionSetWrite(&s, &value, &value, &value, in.dword() % 200); break;
      case 6: result = GPRegionSetReadGrid(&s, &x, &y, &z, in.word() % 8, in.word() % 40); break;
      case 7: {
        DWORD c, rows, total;
        BOOL slowest;
        result = GPRegionSetGridSize(&s, &c, &rows, &total, &slowest);
        break;
      }
      case 8: {
        // Picks the set that s is not, so a conversion never has the same set as source and
        // target.
        GPRegionSet& other = &s == &sets[0] ? sets[1] : sets[0];
        result = GPRegionSetConvert(&s, &other, WORD(2 + in.byte() % 5), in.byte() % 8 ? 2 : 1);
        break;
      }
      case 9: {
        GPAxisRecord a = Axis(in);
        result = GPRegionSetMapToAxes(&s, &a, in.byte() % 2 ? &a : nullptr, &a);
        break;
      }
      case 10: {
        // Indexes run from -2 to 47, so negative ones and ones past a short region are both tried.
        long i = long(in.word() % 50) - 2;
        switch (in.byte() % 6) {
          case 0: result = GPRegionSetReadX(&s, i, &x); break;
          case 1: result = GPRegionSetWriteX(&s, i, &value); break;
          case 2: result = GPRegionSetReadY(&s, i, &x); break;
          case 3: result = GPRegionSetWriteY(&s, i, &value); break;
          case 4: result = GPRegionSetReadZAt(&s, in.byte() % 6, in.byte() % 40, &x); break;
          default: result = GPRegionSetWriteZAt(&s, in.byte() % 6, in.byte() % 40, &value);
        }
        break;
      }
      case 11: {
        DWORD a, b;
        result = GPRegionSetPointCount(&s, &a, &b);
        break;
      }
      case 12:
        // A fresh block only for a region that holds none, so no block is
        // named twice.
        if (r.dataMode != 2 && !r.constantIsList) result = GPAllocRegionData(&r);
        break;
      default:
        TupleRoutines(in);
    }
    CHECK(KnownResult(result));
    CHECK(NoCoordinateCells());
  }
  for (GPRegionSet& s : sets) GPFreeRegionSet(&s);
  CHECK(LiveGlobalBlocks(8192) == before);
  return 0;
}
