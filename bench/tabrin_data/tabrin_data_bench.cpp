// TABRIN's data calls over the store: put and get of a million cells by
// column and by row, and whole-column insert and delete in a wide sheet.
#include "tabrin_bench.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using tabrin_bench::Number;
using tabrin_bench::Numbers;
using tabrin_bench::OpenWorksheet;

constexpr WORD kColumnsByColumn = 16, kRowsByColumn = 62500;
constexpr WORD kColumnsByRow = 1000, kRowsByRow = 1000;

void FillByColumn(HDW hdw, const std::vector<DWCell>& cells) {
  for (WORD c = 0; c < kColumnsByColumn; ++c) DWPUTN(hdw, cells.data(), c, 0, kRowsByColumn);
}

void BM_PutNByColumn(benchmark::State& state) {
  OpenWorksheet ws;
  std::vector<DWCell> cells = Numbers(kRowsByColumn);
  for (auto _ : state) {
    state.PauseTiming();
    DWCLEARWORKSHEET(ws.hdw());
    state.ResumeTiming();
    FillByColumn(ws.hdw(), cells);
  }
  state.SetItemsProcessed(state.iterations() * kColumnsByColumn * kRowsByColumn);
}
BENCHMARK(BM_PutNByColumn)->Unit(benchmark::kMillisecond);

void BM_GetNByColumn(benchmark::State& state) {
  OpenWorksheet ws;
  std::vector<DWCell> cells = Numbers(kRowsByColumn);
  FillByColumn(ws.hdw(), cells);
  for (auto _ : state) {
    for (WORD c = 0; c < kColumnsByColumn; ++c)
      benchmark::DoNotOptimize(DWGETN(ws.hdw(), cells.data(), c, 0, kRowsByColumn));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kColumnsByColumn * kRowsByColumn);
}
BENCHMARK(BM_GetNByColumn)->Unit(benchmark::kMillisecond);

void BM_PutNByRow(benchmark::State& state) {
  OpenWorksheet ws;
  DWCell cell = Number(1.5L);
  for (auto _ : state) {
    state.PauseTiming();
    DWCLEARWORKSHEET(ws.hdw());
    state.ResumeTiming();
    for (WORD r = 0; r < kRowsByRow; ++r)
      for (WORD c = 0; c < kColumnsByRow; ++c) DWPUTN(ws.hdw(), &cell, c, r, 1);
  }
  state.SetItemsProcessed(state.iterations() * kColumnsByRow * kRowsByRow);
}
BENCHMARK(BM_PutNByRow)->Unit(benchmark::kMillisecond);

void BM_GetNByRow(benchmark::State& state) {
  OpenWorksheet ws;
  std::vector<DWCell> column = Numbers(kRowsByRow);
  for (WORD c = 0; c < kColumnsByRow; ++c) DWPUTN(ws.hdw(), column.data(), c, 0, kRowsByRow);
  DWCell cell;
  for (auto _ : state) {
    for (WORD r = 0; r < kRowsByRow; ++r)
      for (WORD c = 0; c < kColumnsByRow; ++c) DWGETN(ws.hdw(), &cell, c, r, 1);
    benchmark::DoNotOptimize(cell);
  }
  state.SetItemsProcessed(state.iterations() * kColumnsByRow * kRowsByRow);
}
BENCHMARK(BM_GetNByRow)->Unit(benchmark::kMillisecond);

// One whole column inserted at column 0 and deleted again, with 16,000 used
// columns of 64 rows, each telling of every column it moved.
void BM_InsertDeleteWholeColumn(benchmark::State& state) {
  OpenWorksheet ws;
  std::vector<DWCell> cells = Numbers(64);
  for (WORD c = 0; c < 16000; ++c) DWPUTN(ws.hdw(), cells.data(), c, 0, 64);
  for (auto _ : state) {
    DWINSERTCOLUMNS(ws.hdw(), 0, 1, MAKELONG(0, 0xFFFF));
    DWDELETECELLS(ws.hdw(), 0, 0, 0, 0xFFFF, FALSE);
  }
}
BENCHMARK(BM_InsertDeleteWholeColumn)->Unit(benchmark::kMillisecond);

}  // namespace
