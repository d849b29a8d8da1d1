// Number regions and region sets: walks by columns and rows over worksheet
// and owned cells, the generated kinds, bounds from disagreeing geometry,
// storage management, the bar wrappers, mesh grids, conversion, mapping
// onto axes, and the tuple's region routines and curve extremes.
#include <gp_render.h>
#include <qz_real.h>
#include <tabrin.h>
#include <w16/testing/memory_faults.h>

#include "../../model/src/testing_seams.h"
#include "../../model/tests/drawing_fixture.h"
#include "cell_values.h"
#include "segment_axis.h"

#include <cstring>
#include <cmath>
#include <deque>
#include <string>
#include <vector>

namespace {

using w16::testing::FaultHeap;
using w16::testing::MemoryFaults;

QZREAL R(long double v) { return QZRealFromLongDouble(v); }

// A cell range of cols × rows from (firstColumn, firstRow), steps +1.
GPNumberRegion Range(short firstColumn, WORD cols, WORD firstRow, WORD rows, WORD mode = 0,
                     WORD handle = 0) {
  GPNumberRegion r{};
  r.kind = 8;
  r.dataMode = mode;
  r.dataHandle = handle;
  r.firstColumn = firstColumn;
  r.lastColumn = short(firstColumn + cols - 1);
  r.columnCount = cols;
  r.columnStep = 1;
  r.firstRow = firstRow;
  r.lastRow = WORD(firstRow + rows - 1);
  r.rowCount = rows;
  r.rowStep = 1;
  r.valueCount = DWORD(cols) * rows;
  return r;
}

long double Value(const GPNumberRegion& r, DWORD i, BOOL byRows = FALSE) {
  DWCell c;
  EXPECT_EQ(GPRegionRead(&r, &c, i, byRows), 0) << "value " << i;
  return NumberOr(c, -999);
}

std::vector<long double> Values(const GPNumberRegion& r, BOOL byRows) {
  std::vector<long double> v;
  for (DWORD i = 0; i < r.valueCount; ++i) v.push_back(Value(r, i, byRows));
  return v;
}

// The owned block's cells as numbers (-1 for any other cell).
std::vector<long double> Block(const GPNumberRegion& r) {
  std::vector<long double> v;
  HGLOBAL h = GPHandle(r.dataHandle);
  auto* cells = static_cast<const DWCell*>(GlobalLock(h));
  for (DWORD i = 0; i < GlobalSize(h) / sizeof(DWCell); ++i) v.push_back(NumberOr(cells[i], -1));
  GlobalUnlock(h);
  return v;
}

GPAxisRecord Axis(WORD type, long double lo, long double hi, short d0, short d1) {
  return SegmentAxis(type, lo, hi, d0, d1);
}

class RegionTest : public DrawingTest {
 protected:
  void TearDown() override {
    for (GPRegionSet& s : sets_) GPFreeRegionSet(&s);
    DrawingTest::TearDown();
  }
  void PutNumber(WORD column, WORD row, long double v) { Put(column, row, Num(v)); }
  // A worksheet column of values from row 0.
  void PutColumn(WORD column, const std::vector<long double>& values) {
    for (size_t i = 0; i < values.size(); ++i) PutNumber(column, WORD(i), values[i]);
  }
  GPRegionSet& NewSet(WORD format) {
    sets_.push_back(GPRegionSet{});
    sets_.back().setType = format;
    return sets_.back();
  }
  // A deque keeps the sets in place as more are made.
  std::deque<GPRegionSet> sets_;
};

// 2 rows × 3 columns at columns 2..4, rows 5..6, each cell 10 × column + row.
TEST_F(RegionTest, CellRangesWalkByColumnsAndByRowsInBothStorages) {
  for (WORD c = 2; c <= 4; ++c)
    for (WORD row = 5; row <= 6; ++row) PutNumber(c, row, 10 * c + row);
  GPNumberRegion sheet = Range(2, 3, 5, 2, 1, Worksheet());
  const std::vector<long double> byColumns = {25, 26, 35, 36, 45, 46};
  const std::vector<long double> byRows = {25, 35, 45, 26, 36, 46};
  EXPECT_EQ(Values(sheet, FALSE), byColumns);
  EXPECT_EQ(Values(sheet, TRUE), byRows);

  // Reversed steps start from the last column or row.
  GPNumberRegion reversed = sheet;
  reversed.columnStep = -1;
  EXPECT_EQ(Values(reversed, FALSE), (std::vector<long double>{45, 46, 35, 36, 25, 26}));
  reversed = sheet;
  reversed.rowStep = -1;
  EXPECT_EQ(Values(reversed, TRUE), (std::vector<long double>{26, 36, 46, 25, 35, 45}));

  // The same range owned: written by rows, read back both ways; the block
  // holds it column after column.
  GPNumberRegion owned = Range(2, 3, 5, 2);
  ASSERT_EQ(GPAllocRegionData(&owned), 0);
  EXPECT_EQ(owned.dataMode, 2);
  for (DWORD i = 0; i < 6; ++i) {
    DWCell c = Num(byRows[i]);
    ASSERT_EQ(GPRegionWrite(&owned, &c, i, TRUE), 0);
  }
  EXPECT_EQ(Block(owned), byColumns);
  EXPECT_EQ(Values(owned, FALSE), byColumns);
  EXPECT_EQ(Values(owned, TRUE), byRows);
  for (WORD c = 0; c < 3; ++c)
    for (WORD row = 0; row < 2; ++row) {
      DWCell cell;
      ASSERT_EQ(GPRegionReadAt(&owned, &cell, c, row), 0);
      EXPECT_EQ(NumberOr(cell, -1), 10 * (c + 2) + row + 5);
    }
  // A borrowed write lands in the worksheet.
  DWCell seven = Num(7);
  ASSERT_EQ(GPRegionWriteAt(&sheet, &seven, 1, 1), 0);
  EXPECT_EQ(NumberOr(CellAt(Worksheet(), 3, 6), -1), 7);
  GPClearNumberRegion(&owned);
}

TEST_F(RegionTest, EveryKindReadsItsValue) {
  PutNumber(2, 1, 77);
  GPNumberRegion base = Range(7, 3, 4, 2, 1, Worksheet());
  struct Case {
    WORD kind;
    DWORD index;
    BOOL byRows;
    long double want;  // -1: no number
    WORD result;
  };
  const Case cases[] = {
      {2, 3, FALSE, 4 + 1, 0},  // row of value 3 plus the first row
      {2, 3, TRUE, 4 + 1, 0},
      {3, 3, FALSE, 7 + 1, 0},  // column plus the first column
      {3, 4, TRUE, 7 + 1, 0},
      {4, 3, FALSE, 2, 0},      // (i mod rows) + 1
      {4, 3, TRUE, 2, 0},       // (i div columns) + 1
      {5, 3, FALSE, 2, 0},      // (i div rows) + 1
      {5, 3, TRUE, 1, 0},       // (i mod columns) + 1
      {9, 0, FALSE, -1, 0x8D06},
      {8, 6, FALSE, -1, 0x8D06},  // past the count
  };
  for (const Case& c : cases) {
    GPNumberRegion r = base;
    r.kind = c.kind;
    DWCell cell = Num(-5);
    EXPECT_EQ(GPRegionRead(&r, &cell, c.index, c.byRows), c.result) << c.kind << "/" << c.index;
    EXPECT_EQ(NumberOr(cell, -1), c.want) << c.kind << "/" << c.index << "/" << c.byRows;
  }

  GPNumberRegion numbers = base;
  numbers.firstColumn = -1;
  EXPECT_EQ(Values(numbers, FALSE), (std::vector<long double>{1, 2, 3, 4, 5, 6}));

  GPNumberRegion constant = base;
  constant.kind = 7;
  constant.constant = R(2.5);
  EXPECT_EQ(Value(constant, 12345), 2.5L);
  constant.constantIsList = 1;  // a box block in its place reads missing
  DWCell cell;
  EXPECT_EQ(GPRegionRead(&constant, &cell, 0, FALSE), 0);
  EXPECT_TRUE(DWISMISSING(&cell));

  GPNumberRegion element = Range(2, 1, 0, 3, 1, Worksheet());
  element.kind = 10;
  element.fixedIndex = 1;
  EXPECT_EQ(Value(element, 0), 77);
  element.firstColumn = -1;
  EXPECT_EQ(Value(element, 0), 2);
}

// Geometry from files that disagrees with the block, the worksheet's rows
// and columns, or the storage: nothing is touched outside.
TEST_F(RegionTest, PositionsOutsideTheBlockOrTheWorksheetAreRefused) {
  GPNumberRegion r = Range(0, 2, 0, 3);
  r.valueCount = 4;  // a block of four cells for a geometry of six
  ASSERT_EQ(GPAllocRegionData(&r), 0);
  r.valueCount = 6;
  DWCell nine = Num(9), cell;
  EXPECT_EQ(GPRegionWrite(&r, &nine, 5, FALSE), 0x8D06);
  EXPECT_EQ(GPRegionRead(&r, &cell, 5, FALSE), 0x8D06);
  EXPECT_EQ(GPRegionWrite(&r, &nine, 3, FALSE), 0);
  EXPECT_EQ(Block(r), (std::vector<long double>{-1, -1, -1, 9}));
  // Both indices must lie below the column and row counts.
  EXPECT_EQ(GPRegionReadAt(&r, &cell, 2, 0), 0x8D06);
  EXPECT_EQ(GPRegionReadAt(&r, &cell, 0, 3), 0x8D06);
  EXPECT_EQ(GPRegionWriteAt(&r, &nine, 0, 3), 0x8D06);
  GPClearNumberRegion(&r);

  // Rows past 65535 and columns below 0 read blank and cannot be written.
  GPNumberRegion sheet = Range(0, 1, 65535, 2, 1, Worksheet());
  EXPECT_EQ(GPRegionRead(&sheet, &cell, 1, FALSE), 0);
  EXPECT_EQ(DWDATATYPE(&cell), DWT_BLANK);
  EXPECT_EQ(GPRegionWrite(&sheet, &nine, 1, FALSE), 0x8D06);
  sheet = Range(0, 2, 0, 1, 1, Worksheet());
  sheet.lastColumn = 0;
  sheet.columnStep = -1;
  EXPECT_EQ(GPRegionRead(&sheet, &cell, 1, FALSE), 0);
  EXPECT_EQ(DWDATATYPE(&cell), DWT_BLANK);

  // No storage, generated kinds and row numbers are not written.
  GPNumberRegion none = Range(0, 1, 0, 2);
  EXPECT_EQ(GPRegionRead(&none, &cell, 0, FALSE), 0x8D06);
  EXPECT_EQ(GPRegionWrite(&none, &nine, 0, FALSE), 0x8D06);
  GPNumberRegion rows = Range(0, 1, 0, 2, 1, Worksheet());
  rows.kind = 2;
  EXPECT_EQ(GPRegionWrite(&rows, &nine, 0, FALSE), 0x8D06);
  rows.kind = 8;
  rows.firstColumn = -1;
  EXPECT_EQ(GPRegionWrite(&rows, &nine, 0, FALSE), 0x8D06);
}

TEST_F(RegionTest, StorageIsAllocatedClearedAndCopied) {
  Worksheet();
  const int before = LiveGlobalBlocks();
  // Open regions follow their column: no block.
  for (DWORD flag : {DWORD(1), DWORD(2)}) {
    GPNumberRegion open = Range(0, 1, 0, 4, 1, Worksheet());
    open.regionFlags = flag;
    const GPNumberRegion was = open;
    EXPECT_EQ(GPAllocRegionData(&open), 0x8D06);
    EXPECT_EQ(std::memcmp(&open, &was, sizeof open), 0);
  }
  GPNumberRegion a = Range(0, 1, 0, 4, 1, Worksheet());
  ASSERT_EQ(GPAllocRegionData(&a), 0);
  EXPECT_EQ(a.dataMode, 2);
  EXPECT_GE(GlobalSize(GPHandle(a.dataHandle)), 64u);
  EXPECT_EQ(Block(a), (std::vector<long double>(GlobalSize(GPHandle(a.dataHandle)) / 16, -1)));
  ASSERT_EQ(GPAllocRegionData(&a), 0) << "a second block replaces the first";
  EXPECT_EQ(LiveGlobalBlocks(), before + 1);
  {
    MemoryFaults faults;
    faults.FailNth(1, FaultHeap::Global);
    GPNumberRegion b = Range(0, 1, 0, 4);
    EXPECT_EQ(GPAllocRegionData(&b), 0x8D05);
    EXPECT_EQ(b.dataMode, 0);
    EXPECT_EQ(b.dataHandle, 0);
  }
  EXPECT_EQ(LiveGlobalBlocks(), before + 1);

  // Copies need two owned blocks that hold the count.
  for (DWORD i = 0; i < 4; ++i) {
    DWCell c = Num(i + 1);
    GPRegionWrite(&a, &c, i, FALSE);
  }
  GPNumberRegion b = Range(0, 1, 0, 4);
  GPNumberRegion sheet = Range(0, 1, 0, 4, 1, Worksheet());
  EXPECT_EQ(GPCopyRegionData(&b, &a), 0x8D06);
  EXPECT_EQ(GPCopyRegionData(&sheet, &a), 0x8D06);
  ASSERT_EQ(GPAllocRegionData(&b), 0);
  ASSERT_EQ(GPCopyRegionData(&b, &a), 0);
  EXPECT_EQ(Values(b, FALSE), (std::vector<long double>{1, 2, 3, 4}));
  GPNumberRegion longer = a;
  longer.valueCount = 40;
  EXPECT_EQ(GPCopyRegionData(&b, &longer), 0x8D06);

  // Clearing: the worksheet is forgotten, a block and an auxiliary block
  // freed; an unknown storage is reported and its auxiliary block still
  // released.
  EXPECT_EQ(GPClearNumberRegion(&sheet), 0);
  EXPECT_EQ(sheet.dataMode, 0);
  EXPECT_EQ(sheet.dataHandle, 0);
  b.valueList = GPWord(GlobalAlloc(GMEM_MOVEABLE, 32));
  b.constantIsList = 1;
  EXPECT_EQ(GPClearNumberRegion(&b), 0);
  EXPECT_EQ(b.constantIsList, 0);
  GPNumberRegion odd = Range(0, 1, 0, 1);
  odd.dataMode = 5;
  odd.valueList = GPWord(GlobalAlloc(GMEM_MOVEABLE, 32));
  odd.constantIsList = 1;
  EXPECT_EQ(GPClearNumberRegion(&odd), 0x8D06);
  EXPECT_EQ(odd.constantIsList, 0);
  EXPECT_EQ(LiveGlobalBlocks(), before + 1);

  // A set frees every region that holds storage, whatever its format.
  GPRegionSet& set = NewSet(2);
  set.regions[0] = a;
  set.regions[2] = Range(0, 1, 0, 2);
  ASSERT_EQ(GPAllocRegionData(&set.regions[2]), 0);
  GPFreeRegionSet(&set);
  EXPECT_EQ(LiveGlobalBlocks(), before);

  // A set's blocks, each allocation failing in turn: nothing left.
  GPRegionSet& grid = NewSet(3);
  for (GPNumberRegion& r : grid.regions) r = Range(0, 1, 0, 3);
  for (unsigned n = 1; n <= 3; ++n) {
    MemoryFaults faults;
    faults.FailNth(n, FaultHeap::Global);
    EXPECT_EQ(GPAllocRegionSet(&grid), 0x8D05) << n;
    EXPECT_EQ(LiveGlobalBlocks(), before) << n;
  }
  EXPECT_EQ(GPAllocRegionSet(&grid), 0);
  EXPECT_EQ(LiveGlobalBlocks(), before + 3);
}

// The bar regions' wrappers: X's entry 0 is reached by i = -1.
TEST_F(RegionTest, WrappersReachTheBarRegions) {
  GPRegionSet& set = NewSet(3);
  set.regions[0] = Range(0, 1, 0, 4);
  set.regions[1] = Range(0, 1, 0, 3);
  set.regions[2] = Range(0, 2, 0, 3);
  ASSERT_EQ(GPAllocRegionSet(&set), 0);
  for (long i = -1; i < 3; ++i) {
    DWCell c = Num(100 + i);
    ASSERT_EQ(GPRegionSetWriteX(&set, i, &c), 0);
  }
  EXPECT_EQ(Values(set.regions[0], FALSE), (std::vector<long double>{99, 100, 101, 102}));
  DWCell cell;
  ASSERT_EQ(GPRegionSetReadX(&set, -1, &cell), 0);
  EXPECT_EQ(NumberOr(cell, 0), 99);
  EXPECT_EQ(GPRegionSetReadX(&set, -2, &cell), 0x8D06);
  EXPECT_EQ(GPRegionSetWriteX(&set, 3, &cell), 0x8D06);

  for (long i = 0; i < 3; ++i) {
    DWCell c = Num(i * 2);
    ASSERT_EQ(GPRegionSetWriteY(&set, i, &c), 0);
  }
  EXPECT_EQ(Values(set.regions[1], FALSE), (std::vector<long double>{0, 2, 4}));
  EXPECT_EQ(GPRegionSetReadY(&set, -1, &cell), 0x8D06);

  DWCell positive = Num(5), negative = Num(-5);
  ASSERT_EQ(GPRegionSetWriteZAt(&set, 0, 2, &positive), 0);
  ASSERT_EQ(GPRegionSetWriteZAt(&set, 1, 2, &negative), 0);
  ASSERT_EQ(GPRegionSetReadZAt(&set, 1, 2, &cell), 0);
  EXPECT_EQ(NumberOr(cell, 0), -5);
  EXPECT_EQ(Block(set.regions[2]), (std::vector<long double>{-1, -1, 5, -1, -1, -5}));
  EXPECT_EQ(GPRegionSetReadZAt(&set, 2, 0, &cell), 0x8D06);
}

TEST_F(RegionTest, MeshGridsAreDetected) {
  struct Case {
    std::vector<long double> x, y;  // NAN: a text cell
    WORD result;
    DWORD columns, rows;
    BOOL xSlowest;
  };
  const long double text = NAN;
  const Case cases[] = {
      {{1, 2, 3, 1, 2, 3}, {5, 5, 5, 6, 6, 6}, 0, 3, 2, FALSE},
      {{1, 1, 2, 2, 3, 3}, {5, 6, 5, 6, 5, 6}, 0, 3, 2, TRUE},
      {{1, 2, 1, 2}, {7, 7, 8, 8}, 0, 2, 2, FALSE},
      {{1, 2, 3, 1, 2, 4}, {5, 5, 5, 6, 6, 6}, 0x8D82, 0, 0, 0},
      {{1, 2, 3, 1, 2}, {5, 5, 5, 6, 6}, 0x8D82, 0, 0, 0},   // no whole period
      {{1, 2, 3, 1, 2, 3}, {5, 5, 6, 6, 7, 7}, 0x8D82, 0, 0, 0},  // runs and period disagree
      {{1, 1, 2, 2}, {5, 5, 6, 6}, 0x8D82, 0, 0, 0},  // both slowest
      {{text, 2, 3, 1}, {5, 5, 6, 6}, 0x8D81, 0, 0, 0},
      {{1}, {5}, 0x8D81, 0, 0, 0},
      {{1, 2, text, 1, 2, 3}, {5, 5, 5, 6, 6, 6}, 0x8D83, 0, 0, 0},
      {{1, 2, 3, 1, 2, 3}, {5, 5, 5, 6, text, 6}, 0x8D83, 0, 0, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n++);
    for (WORD k = 0; k < 2; ++k) {
      const auto& v = k == 0 ? c.x : c.y;
      DWSETCOLUMNSIZEABSOLUTE(Worksheet(), k, 0);
      for (size_t i = 0; i < v.size(); ++i) {
        if (v[i] != v[i]) Put(k, WORD(i), Text("abc"));
        else PutNumber(k, WORD(i), v[i]);
      }
    }
    GPRegionSet& set = NewSet(3);
    set.regions[0] = Range(0, 1, 0, WORD(c.x.size()), 1, Worksheet());
    set.regions[1] = Range(1, 1, 0, WORD(c.y.size()), 1, Worksheet());
    DWORD columns = 0, rows = 0, total = 0;
    BOOL slowest = 2;
    EXPECT_EQ(GPRegionSetGridSize(&set, &columns, &rows, &total, &slowest), c.result);
    if (c.result) continue;
    EXPECT_EQ(columns, c.columns);
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(total, c.columns * c.rows);
    EXPECT_EQ(slowest, c.xSlowest);
  }
  GPRegionSet& empty = NewSet(3);
  EXPECT_EQ(GPRegionSetGridSize(&empty, nullptr, nullptr, nullptr, nullptr), 0x8D81);
  // Pairs and single columns are one row; grids take their X and Y counts.
  GPRegionSet& pairs = NewSet(2);
  pairs.regions[0].valueCount = 7;
  DWORD columns, rows;
  EXPECT_EQ(GPRegionSetGridSize(&pairs, &columns, &rows, nullptr, nullptr), 0);
  EXPECT_EQ(columns * 10 + rows, 71u);
  pairs.setType = 5;
  pairs.regions[1].valueCount = 3;
  EXPECT_EQ(GPRegionSetGridSize(&pairs, &columns, &rows, nullptr, nullptr), 0);
  EXPECT_EQ(columns * 10 + rows, 73u);
  pairs.setType = 7;
  EXPECT_EQ(GPRegionSetGridSize(&pairs, &columns, &rows, nullptr, nullptr), 0x8D06);
}

// Triplets of a 3 × 2 mesh in columns 0..2, X varying fastest or slowest,
// into an owned grid, read back grid point by grid point.
TEST_F(RegionTest, TripletsConvertIntoAGridAndBack) {
  for (bool xSlowest : {false, true}) {
    SCOPED_TRACE(xSlowest ? "x slowest" : "x fastest");
    std::vector<long double> x, y, z;
    for (int i = 0; i < 6; ++i) {
      int c = xSlowest ? i / 2 : i % 3, r = xSlowest ? i % 2 : i / 3;
      x.push_back(c + 1);
      y.push_back(5 + r);
      z.push_back(100 + 10 * c + r);
    }
    PutColumn(0, x);
    PutColumn(1, y);
    PutColumn(2, z);
    GPRegionSet& source = NewSet(3);
    for (WORD k = 0; k < 3; ++k) source.regions[k] = Range(short(k), 1, 0, 6, 1, Worksheet());
    source.pointCount = 6;
    const int before = LiveGlobalBlocks();

    GPRegionSet& grid = NewSet(2);
    ASSERT_EQ(GPRegionSetConvert(&source, &grid, 4, 2), 0);
    EXPECT_EQ(grid.setType, 4);
    EXPECT_EQ(grid.pointCount, 6u);
    EXPECT_EQ(LiveGlobalBlocks(), before + 3);
    for (WORD c = 0; c < 3; ++c)
      for (WORD r = 0; r < 2; ++r) {
        DWCell cx, cy, cz;
        ASSERT_EQ(GPRegionSetReadGrid(&grid, &cx, &cy, &cz, c, r), 0);
        EXPECT_EQ(NumberOr(cx, 0), c + 1);
        EXPECT_EQ(NumberOr(cy, 0), 5 + r);
        EXPECT_EQ(NumberOr(cz, 0), 100 + 10 * c + r);
        // Tuple i of the grid is grid point (i div rows, i mod rows).
        DWCell tx, ty, tz;
        ASSERT_EQ(GPRegionSetRead(&grid, &tx, &ty, &tz, c * 2 + r), 0);
        EXPECT_EQ(std::memcmp(&tz, &cz, sizeof tz), 0);
        EXPECT_EQ(NumberOr(tx, 0), c + 1);
      }

    // Back into triplets: the grid's walk.
    GPRegionSet& triplets = NewSet(2);
    ASSERT_EQ(GPRegionSetConvert(&grid, &triplets, 3, 2), 0);
    EXPECT_EQ(triplets.setType, 3);
    for (DWORD i = 0; i < 6; ++i) {
      DWCell tx, ty, tz;
      ASSERT_EQ(GPRegionSetRead(&triplets, &tx, &ty, &tz, i), 0);
      EXPECT_EQ(NumberOr(tz, 0), 100 + 10 * (i / 2) + i % 2) << i;
    }
    GPFreeRegionSet(&grid);
    GPFreeRegionSet(&triplets);
    EXPECT_EQ(LiveGlobalBlocks(), before);

    // Each allocation failing in turn leaves an empty target.
    for (unsigned n = 1; n <= 3; ++n) {
      MemoryFaults faults;
      faults.FailNth(n, FaultHeap::Global);
      EXPECT_EQ(GPRegionSetConvert(&source, &grid, 4, 2), 0x8D05) << n;
      EXPECT_EQ(LiveGlobalBlocks(), before) << n;
    }
    // Formats and modes outside the tables, and data that is no grid.
    EXPECT_EQ(GPRegionSetConvert(&source, &grid, 6, 2), 0x8D06);
    EXPECT_EQ(GPRegionSetConvert(&source, &grid, 4, 1), 0x8D06);
    EXPECT_EQ(GPRegionSetConvert(&source, &source, 4, 2), 0x8D06);
    source.setType = 2;
    EXPECT_EQ(GPRegionSetConvert(&source, &grid, 3, 2), 0x8D06);
    source.setType = 3;
    source.pointCount = 70000;
    EXPECT_EQ(GPRegionSetConvert(&source, &grid, 3, 2), 0x8D06);
    PutNumber(0, 5, 9);
    EXPECT_EQ(GPRegionSetConvert(&source, &grid, 5, 2), 0x8D82);
    EXPECT_EQ(LiveGlobalBlocks(), before);
  }
}

// Values become axis coordinates in type-20 cells of owned storage only.
TEST_F(RegionTest, MappingOntoAxesWritesCoordinateCells) {
  GPRegionSet& set = NewSet(6);
  set.regions[0] = Range(0, 1, 0, 4);
  ASSERT_EQ(GPAllocRegionData(&set.regions[0]), 0);
  const DWCell cells[4] = {Num(0), Num(5), Num(10), Text("abc")};
  for (DWORD i = 0; i < 4; ++i) GPRegionWrite(&set.regions[0], &cells[i], i, FALSE);
  const GPAxisRecord linear = Axis(1, 0, 10, 0, 1000);
  ASSERT_EQ(GPRegionSetMapToAxes(&set, &linear, nullptr, nullptr), 0);
  const DWORD want[3][2] = {{0, 1}, {500, 1}, {1000, 1}};
  for (DWORD i = 0; i < 3; ++i) {
    DWCell c;
    ASSERT_EQ(GPRegionRead(&set.regions[0], &c, i, FALSE), 0);
    EXPECT_EQ(c.tag, 20);
    DWORD word[4];
    for (WORD n = 0; n < 4; ++n) ASSERT_EQ(GPCellWord(&c, n, &word[n]), 0);
    EXPECT_EQ(word[0], want[i][0]) << i;
    EXPECT_EQ(word[1], want[i][1]) << i;
    EXPECT_EQ(word[2], 0u);
    EXPECT_EQ(word[3] & 0x00FFFFFF, 0u);  // bytes 12..14
  }
  DWCell c;
  GPRegionRead(&set.regions[0], &c, 3, FALSE);
  EXPECT_EQ(TextOr(c, ""), "abc");
  DWORD word = 7;
  EXPECT_EQ(GPCellWord(&c, 0, &word), 0x8D06);
  EXPECT_EQ(word, 0u);

  // A region whose block cannot be had still fails the set.
  GPRegionSet& lost = NewSet(6);
  lost.regions[0] = Range(0, 1, 0, 2);
  lost.regions[0].dataMode = 2;
  EXPECT_NE(GPRegionSetMapToAxes(&lost, &linear, nullptr, nullptr), 0);

  // A region that borrows the worksheet is refused before a cell changes.
  PutNumber(3, 0, 5);
  GPRegionSet& sheet = NewSet(6);
  sheet.regions[0] = Range(3, 1, 0, 1, 1, Worksheet());
  EXPECT_EQ(GPRegionSetMapToAxes(&sheet, &linear, nullptr, nullptr), 0x8D06);
  EXPECT_EQ(NumberOr(CellAt(Worksheet(), 3, 0), 0), 5);
}

// Values a log axis cannot take become missing coordinates (code 0) and the
// rest of the set is still mapped, also right after such a value.
TEST_F(RegionTest, ValuesOutsideTheScaleBecomeMissingCoordinates) {
  GPRegionSet& set = NewSet(3);
  const long double values[3][4] = {{10, -1, 100, 0}, {1, 10, -5, 100}, {100, 100, 100, 1}};
  for (int k = 0; k < 3; ++k) {
    set.regions[k] = Range(WORD(k), 1, 0, 4);
    ASSERT_EQ(GPAllocRegionData(&set.regions[k]), 0);
    for (DWORD i = 0; i < 4; ++i) {
      const DWCell c = Num(values[k][i]);
      GPRegionWrite(&set.regions[k], &c, i, FALSE);
    }
  }
  const GPAxisRecord log = Axis(2, 1, 100, 0, 1000);
  ASSERT_EQ(GPRegionSetMapToAxes(&set, &log, &log, &log), 0);
  const DWORD want[3][4][2] = {{{500, 1}, {0, 0}, {1000, 1}, {0, 0}},
                               {{0, 1}, {500, 1}, {0, 0}, {1000, 1}},
                               {{1000, 1}, {1000, 1}, {1000, 1}, {0, 1}}};
  for (int k = 0; k < 3; ++k) {
    for (DWORD i = 0; i < 4; ++i) {
      DWCell c;
      ASSERT_EQ(GPRegionRead(&set.regions[k], &c, i, FALSE), 0);
      EXPECT_EQ(c.tag, 20) << k << " " << i;
      DWORD coordinate = 7, code = 7;
      ASSERT_EQ(GPCellWord(&c, 0, &coordinate), 0);
      ASSERT_EQ(GPCellWord(&c, 1, &code), 0);
      EXPECT_EQ(coordinate, want[k][i][0]) << k << " " << i;
      EXPECT_EQ(code, want[k][i][1]) << k << " " << i;
    }
  }
}

TEST_F(RegionTest, FormatsNameTheirRegionsAndPointCounts) {
  const struct {
    WORD format;
    short last;
    WORD result;
    DWORD first, second;
  } cases[] = {
      {2, 1, 0, 4, 1}, {3, 2, 0x8D06, 0, 0}, {4, 2, 0, 4, 3},
      {5, 2, 0, 4, 3}, {6, 0, 0, 4, 1},      {7, 0, 0x8D06, 0, 0},
  };
  for (const auto& c : cases) {
    GPRegionSet& set = NewSet(c.format);
    set.regions[0].rowCount = 4;
    set.regions[1].rowCount = 3;
    EXPECT_EQ(GPRegionSetLastIndex(c.format), c.last) << c.format;
    DWORD first = 0, second = 0;
    EXPECT_EQ(GPRegionSetPointCount(&set, &first, &second), c.result) << c.format;
    EXPECT_EQ(first, c.first) << c.format;
    EXPECT_EQ(second, c.second) << c.format;
  }
  // A coordinate the format does not use reads blank.
  GPRegionSet& pairs = NewSet(2);
  pairs.regions[0] = Range(-1, 1, 0, 3);
  pairs.regions[1] = Range(-1, 1, 0, 3);
  DWCell x, y, z = Num(1);
  EXPECT_EQ(GPRegionSetRead(&pairs, &x, &y, &z, 2), 0);
  EXPECT_EQ(NumberOr(x, 0) * 10 + NumberOr(y, 0), 33);
  EXPECT_EQ(DWDATATYPE(&z), DWT_BLANK);
}

// --- The tuple's region routines -------------------------------------------

GPTupleRecord NewTuple(WORD type) {
  GPTupleRecord t;
  std::memset(static_cast<void*>(&t), 0, sizeof t);
  t.tupleType = type;
  for (GPRegionSet& s : t.sets) {
    s.setType = type;
    for (GPNumberRegion& r : s.regions) {
      r.kind = 8;
      r.firstColumn = -1;
      r.lastRow = 0xFFFF;
      r.columnStep = 1;
      r.rowStep = 1;
    }
  }
  return t;
}

TEST(TupleRegions, BindingLinkingRowCountsAndPointCounts) {
  GPTupleRecord t = NewTuple(3);
  GPSetTupleRegionIndex(&t, 3);  // outside the coordinates: unchanged
  EXPECT_EQ(GPTupleRegionIndex(&t), 0);
  GPSetTupleRegionIndex(&t, 1);
  EXPECT_EQ(GPTupleRegionIndex(&t), 1);

  // Linking does nothing while set 0's first region has no column.
  GPLinkTupleRegionRows(&t, 1, 9);
  EXPECT_EQ(t.sets[1].regions[1].firstColumn, -1);

  const struct {
    WORD kind;
    WORD lastRow;
    DWORD flags;
  } kinds[] = {{2, 0x7FFF, 0}, {4, 0x7FFF, 0}, {3, 0, 0}, {5, 0, 0}, {7, 0xFFFF, 1},
               {8, 0xFFFF, 1}, {10, 0xFFFF, 1}, {9, 0xFFFF, 2}};
  for (const auto& k : kinds) {
    GPNumberRegion& r = t.sets[0].regions[1];
    r.kind = k.kind;
    r.lastRow = 0xFFFF;
    r.firstRow = 4;
    r.regionFlags = k.flags == 2 ? 2 : (k.flags ? 0 : 1);
    GPResetTupleRegionRows(&t, 5);
    EXPECT_EQ(r.firstColumn, 5);
    EXPECT_EQ(r.lastColumn, 5);
    EXPECT_EQ(r.firstRow, 0);
    EXPECT_EQ(r.lastRow, k.lastRow) << k.kind;
    EXPECT_EQ(r.regionFlags, k.flags) << k.kind;
  }
  t.sets[0].regions[0].firstColumn = 0;
  t.sets[0].regions[1].firstRow = 2;
  t.sets[0].regions[1].lastRow = 8;
  t.sets[0].regions[1].columnStep = -1;
  GPLinkTupleRegionRows(&t, 2, 9);
  const GPNumberRegion& linked = t.sets[2].regions[1];
  EXPECT_EQ(linked.firstColumn, 9);
  EXPECT_EQ(linked.firstRow, 2);
  EXPECT_EQ(linked.lastRow, 8);
  EXPECT_EQ(linked.lastColumn, 9);
  EXPECT_EQ(linked.columnStep, -1);

  // Row counts widen the range; the linked regions follow.
  GPSetTupleRegionRowCount(&t, 4);
  EXPECT_EQ(t.sets[0].regions[1].lastColumn, 8);
  EXPECT_EQ(linked.lastColumn, 12);
  t.tupleType = 5;
  t.sets[0].regions[2].firstColumn = 20;
  t.sets[0].regions[2].lastColumn = 24;
  GPSetTupleRegionRowCount(&t, 3);
  EXPECT_EQ(t.sets[0].regions[1].lastColumn, 22);
  // Formats 4 and 5 match against the Z region.
  EXPECT_EQ(linked.lastColumn, 13);

  t.sets[0].pointCount = 42;
  EXPECT_EQ(GPTuplePointCount(&t), 42u);
  EXPECT_EQ(GPTupleStoredCount(&t), 42u);
  t.sets[0].regions[2].kind = 7;
  EXPECT_EQ(GPTuplePointCount(&t), 1u);
  EXPECT_EQ(GPTupleStoredCount(&t), 42u);
  EXPECT_EQ(GPTuplePointCount(nullptr), 0u);
  EXPECT_EQ(GPTupleStoredCount(nullptr), 0u);
}

class CurveExtremes : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    lorva::testing::SetTypeEntry(GPOT_TEXT, &kGPTextType);
    lorva::testing::SetTypeEntry(GPOT_FUNCTION, &kGPFunctionType);
  }
  void TearDown() override {
    for (HGLOBAL h : slots_)
      if (h) GPDELETEOBJECTDIRECT(h);
    DrawingTest::TearDown();
  }
  // Slot i's curve runs from -10 × (i + 1) to 10 × (i + 1).
  void Make() {
    for (int i = 0; i < 5; ++i) {
      slots_[i] = GPCreateTypedObject(page_, GPOT_FUNCTION, HGLOBAL(), 0);
      ASSERT_TRUE(slots_[i]);
      auto* f = static_cast<GPFunctionRecord*>(GlobalLock(slots_[i]));
      f->minimum = R(-10.0L * (i + 1));
      f->maximum = R(10.0L * (i + 1));
      f->header.wFlags &= WORD(~GPF_NEEDSVALIDATION);
      GlobalUnlock(slots_[i]);
    }
  }
  HGLOBAL slots_[5] = {};
};

TEST_F(CurveExtremes, FlagsChooseTheCurves) {
  Make();
  const struct {
    DWORD flags;
    long double minimum, maximum;
  } cases[] = {
      {0x00, -1, 1}, {0x10, -10, 10}, {0x20, -30, 30}, {0x30, -30, 30}, {0x60, -50, 50},
  };
  for (const auto& c : cases) {
    QZREAL lo = R(-1), hi = R(1);
    GPCurvesMinimum(slots_, &lo, c.flags);
    GPCurvesMaximum(slots_, &hi, c.flags);
    EXPECT_EQ(QZRealToLongDouble(lo), c.minimum) << c.flags;
    EXPECT_EQ(QZRealToLongDouble(hi), c.maximum) << c.flags;
  }
  // 0x60: the prediction bands and not the confidence bands, even when
  // these reach further.
  auto* f = static_cast<GPFunctionRecord*>(GlobalLock(slots_[1]));
  f->minimum = R(-1000);
  GlobalUnlock(slots_[1]);
  QZREAL lo = R(0);
  GPCurvesMinimum(slots_, &lo, 0x60);
  EXPECT_EQ(QZRealToLongDouble(lo), -50);
  // Empty slots and values that are no number are skipped.
  f = static_cast<GPFunctionRecord*>(GlobalLock(slots_[3]));
  std::memset(f->minimum.bytes, 0xFF, 10);
  GlobalUnlock(slots_[3]);
  const HGLOBAL sparse[5] = {HGLOBAL(), slots_[1], slots_[2], slots_[3], HGLOBAL()};
  lo = R(0);
  GPCurvesMinimum(sparse, &lo, 0x50);
  EXPECT_EQ(QZRealToLongDouble(lo), 0);
  GPCurvesMinimum(sparse, &lo, 0x20);
  EXPECT_EQ(QZRealToLongDouble(lo), -1000);
}

}  // namespace
