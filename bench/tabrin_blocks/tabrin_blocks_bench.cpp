// Cell blocks and undo: a wide rectangle out to a block and back, and ten
// thousand single-cell edits saved after a mark and undone.
#include "tabrin_bench.h"

#include <tabrin_internal.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

namespace {

using tabrin_bench::Number;
using tabrin_bench::Numbers;
using tabrin_bench::OpenWorksheet;

void BM_SixteenColumnsOutToABlockAndBack(benchmark::State& state) {
  constexpr WORD kColumns = 16, kRows = 65000;
  OpenWorksheet ws;
  std::vector<DWCell> cells = Numbers(kRows);
  for (WORD c = 0; c < kColumns; ++c) DWPUTN(ws.hdw(), cells.data(), c, 0, kRows);
  for (auto _ : state) {
    DWBlock block{};
    DWCREATEMEMORYBLOCK(&block, DWB_MEMORY, 0, 0, 0, kColumns - 1, kRows - 1, 0);
    auto ref = reinterpret_cast<DWBLOCKREF>(&block);
    DWCOPYDWTOBLOCK(ws.hdw(), ref, 0);
    DWCOPYBLOCKTODW(ws.hdw(), ref, 0);
    DWDESTROYBLOCK(ref);
  }
  state.SetItemsProcessed(state.iterations() * kColumns * kRows);
}
BENCHMARK(BM_SixteenColumnsOutToABlockAndBack)->Unit(benchmark::kMillisecond);

constexpr int kEdits = 10000;

// Ten thousand distinct cells of a 100 x 100 square, in random order.
std::vector<std::pair<WORD, WORD>> Places() {
  std::vector<std::pair<WORD, WORD>> places;
  for (WORD c = 0; c < 100; ++c)
    for (WORD r = 0; r < 100; ++r) places.emplace_back(c, r);
  std::shuffle(places.begin(), places.end(), std::mt19937(5));
  return places;
}

void Edit(HDW hdw, const std::vector<std::pair<WORD, WORD>>& places) {
  DWCell cell = Number(7);
  for (auto [c, r] : places) DWPUTN(hdw, &cell, c, r, 1);
}

void BM_TenThousandEditsSavedAfterAMark(benchmark::State& state) {
  OpenWorksheet ws;
  auto places = Places();
  for (auto _ : state) {
    state.PauseTiming();
    tabrin::DWMarkUndo(ws.hdw(), "Typing");
    state.ResumeTiming();
    Edit(ws.hdw(), places);
  }
  state.SetItemsProcessed(state.iterations() * kEdits);
}
BENCHMARK(BM_TenThousandEditsSavedAfterAMark)->Unit(benchmark::kMillisecond);

void BM_UndoingTenThousandEdits(benchmark::State& state) {
  OpenWorksheet ws;
  auto places = Places();
  for (auto _ : state) {
    state.PauseTiming();
    tabrin::DWMarkUndo(ws.hdw(), "Typing");
    Edit(ws.hdw(), places);
    state.ResumeTiming();
    tabrin::DWUndo(ws.hdw());
  }
  state.SetItemsProcessed(state.iterations() * kEdits);
}
BENCHMARK(BM_UndoingTenThousandEdits)->Unit(benchmark::kMillisecond);

}  // namespace
