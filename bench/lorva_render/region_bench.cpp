// Number regions: a 65,535-row column read through a borrowed and an owned
// region against one-cell DWGETN, box statistics of 65,535 numbers with the
// copy and the sort apart, and a 256 × 256 mesh detected, converted into a
// grid and mapped onto an axis.
#include <gp_regression.h>
#include <gp_render.h>
#include <tabrin.h>

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

constexpr WORD kRows = 65535;

// Column 0: 65,535 numbers in a shuffled order; columns 1..3 a 256 × 256
// mesh as triplets in two columns of 32,768 rows each.
HDW Sheet() {
  static HDW hdw = [] {
    INITDATAWS(HINSTANCE());
    GPOpenWorksheetSession(HINSTANCE());
    HDW h = DWOPENWORKSHEET(nullptr, 0, DWOPENFLAGS(DWF_EXCLUSIVE | DWF_MUSTBENEW, 0));
    for (DWORD i = 0; i < kRows; ++i) {
      DWCell c;
      QZREAL v = QZRealFromLongDouble((i * 7919) % kRows);
      DWBUILDNUMERIC(&c, &v);
      DWPUTN(h, &c, 0, WORD(i), 1);
    }
    for (DWORD i = 0; i < 65536; ++i) {
      const long double values[3] = {(long double)(i % 256), (long double)(i / 256),
                                     (long double)(i % 13)};
      for (WORD k = 0; k < 3; ++k) {
        DWCell c;
        QZREAL v = QZRealFromLongDouble(values[k]);
        DWBUILDNUMERIC(&c, &v);
        DWPUTN(h, &c, WORD(1 + 2 * k + i / 32768), WORD(i % 32768), 1);
      }
    }
    return h;
  }();
  return hdw;
}

GPNumberRegion Column(HDW hdw, short column, WORD columns, WORD rows) {
  GPNumberRegion r{};
  r.kind = 8;
  r.dataMode = 1;
  r.dataHandle = hdw;
  r.firstColumn = column;
  r.lastColumn = short(column + columns - 1);
  r.columnCount = columns;
  r.columnStep = 1;
  r.lastRow = WORD(rows - 1);
  r.rowCount = rows;
  r.rowStep = 1;
  r.valueCount = DWORD(columns) * rows;
  return r;
}

void BM_DWGETNOneCellColumn(benchmark::State& state) {
  HDW h = Sheet();
  DWCell c;
  for (auto _ : state)
    for (WORD i = 0; i < kRows; ++i) {
      DWGETN(h, &c, 0, i, 1);
      benchmark::DoNotOptimize(c);
    }
}
BENCHMARK(BM_DWGETNOneCellColumn)->Unit(benchmark::kMillisecond);

void BM_RegionReadBorrowedColumn(benchmark::State& state) {
  GPNumberRegion r = Column(Sheet(), 0, 1, kRows);
  DWCell c;
  for (auto _ : state)
    for (DWORD i = 0; i < kRows; ++i) {
      GPRegionRead(&r, &c, i, FALSE);
      benchmark::DoNotOptimize(c);
    }
}
BENCHMARK(BM_RegionReadBorrowedColumn)->Unit(benchmark::kMillisecond);

void BM_RegionReadOwnedColumn(benchmark::State& state) {
  GPNumberRegion sheet = Column(Sheet(), 0, 1, kRows);
  GPNumberRegion r = sheet;
  r.dataMode = 0;
  GPAllocRegionData(&r);
  DWCell c;
  for (DWORD i = 0; i < kRows; ++i) {
    GPRegionRead(&sheet, &c, i, FALSE);
    GPRegionWrite(&r, &c, i, FALSE);
  }
  for (auto _ : state)
    for (DWORD i = 0; i < kRows; ++i) {
      GPRegionRead(&r, &c, i, FALSE);
      benchmark::DoNotOptimize(c);
    }
  GPClearNumberRegion(&r);
}
BENCHMARK(BM_RegionReadOwnedColumn)->Unit(benchmark::kMillisecond);

// The three stages of box statistics: the copy, the copy and the sort, and
// the whole computation (the rest is the difference).
void BM_BoxCopy(benchmark::State& state) {
  HDW h = Sheet();
  for (auto _ : state) benchmark::DoNotOptimize(GPCopyWorksheetColumn(GPScratchWorksheet(), 0, h, 0));
  // The worksheet's row limit may keep the column a little shorter.
  if (DWGETCOLUMNSIZE(GPScratchWorksheet(), 0) != DWGETCOLUMNSIZE(h, 0))
    state.SkipWithError("the copy failed");
}
BENCHMARK(BM_BoxCopy)->Unit(benchmark::kMillisecond);

void BM_BoxCopyAndSort(benchmark::State& state) {
  HDW h = Sheet();
  for (auto _ : state) {
    GPCopyWorksheetColumn(GPScratchWorksheet(), 0, h, 0);
    benchmark::DoNotOptimize(DWSORTRECT(GPScratchWorksheet(), 0, 0, 0, 0, kRows - 1, 0));
  }
}
BENCHMARK(BM_BoxCopyAndSort)->Unit(benchmark::kMillisecond);

void BM_BoxStatistics(benchmark::State& state) {
  GPNumberRegion box = Column(Sheet(), 0, 1, kRows);
  box.kind = 7;
  box.regionValue917 = 1000;
  GPNumberRegion bar{};
  RegrAccumulator acc;
  RegrInit(&acc, 1);
  for (DWORD i = 0; i < kRows; ++i) RegrAddPoint(&acc, i, i);
  for (auto _ : state)
    if (GPComputeStatisticRegion(&box, &bar, nullptr, &acc, 1, 0)) state.SkipWithError("failed");
  GPClearNumberRegion(&box);
}
BENCHMARK(BM_BoxStatistics)->Unit(benchmark::kMillisecond);

void BM_MeshDetectConvertMap256(benchmark::State& state) {
  GPRegionSet source{};
  source.setType = 3;
  for (WORD k = 0; k < 3; ++k) source.regions[k] = Column(Sheet(), short(1 + 2 * k), 2, 32768);
  GPAxisRecord axis;
  std::memset(static_cast<void*>(&axis), 0, sizeof axis);
  axis.scaleType = 1;
  for (GPAxisSegment& s : axis.work.segments) {
    s.dataMinimum = s.transformedMinimum = 0;
    s.dataMaximum = s.transformedMaximum = 255;
    s.transformedSpan = 255;
    s.deviceEnd = 5000;
    s.deviceLength = 5000;
  }
  GPRegionSet grid{};
  for (auto _ : state) {
    // The conversion detects the grid first.
    WORD r = GPRegionSetConvert(&source, &grid, 4, 2);
    if (!r) r = GPRegionSetMapToAxes(&grid, &axis, &axis, &axis);
    if (r) state.SkipWithError("conversion failed");
    benchmark::DoNotOptimize(grid);
  }
  GPFreeRegionSet(&grid);
}
BENCHMARK(BM_MeshDetectConvertMap256)->Unit(benchmark::kMillisecond);

}  // namespace
