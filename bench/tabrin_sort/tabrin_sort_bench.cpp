// Sorting 65,000 rows: random numeric and text keys, with and without
// travelling columns, and keys that defeat the pivot.
#include "tabrin_bench.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using tabrin_bench::Number;
using tabrin_bench::OpenWorksheet;
using tabrin_bench::TextCell;

constexpr WORD kRows = 65000;

std::vector<DWCell> RandomNumbers(unsigned seed) {
  std::mt19937 random(seed);
  std::vector<DWCell> cells;
  for (WORD r = 0; r < kRows; ++r) cells.push_back(Number(random() / 7.0L));
  return cells;
}

std::vector<DWCell> RandomTexts() {
  std::mt19937 random(3);
  std::vector<DWCell> cells;
  char text[16];
  for (WORD r = 0; r < kRows; ++r) {
    for (int k = 0; k < 15; ++k)
      text[k] = static_cast<char>((random() % 2 ? 'a' : 'A') + random() % 26);
    text[15] = '\0';
    cells.push_back(TextCell(text));
  }
  return cells;
}

// Sorts the key column (0) with columns 0..travelling-1 travelling, putting
// the unsorted cells back before each run.
void RunSort(benchmark::State& state, const std::vector<DWCell>& keys, WORD travelling,
             WORD keyCount = 1) {
  OpenWorksheet ws;
  std::vector<DWCell> other = RandomNumbers(11);
  for (auto _ : state) {
    state.PauseTiming();
    DWPUTN(ws.hdw(), keys.data(), 0, 0, kRows);
    for (WORD c = 1; c < travelling; ++c) DWPUTN(ws.hdw(), other.data(), c, 0, kRows);
    state.ResumeTiming();
    const WORD sortKeys[3] = {0, 1, 2}, descending = 0;
    const DWSortRect rect{0, 0, static_cast<WORD>(travelling - 1), kRows - 1};
    benchmark::DoNotOptimize(DWSORT(ws.hdw(), sortKeys, keyCount, &descending, &rect, 1, 0, 0, 0));
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_SortRandomNumbersKeyOnly(benchmark::State& state) { RunSort(state, RandomNumbers(1), 1); }
BENCHMARK(BM_SortRandomNumbersKeyOnly)->Unit(benchmark::kMillisecond);

void BM_SortRandomNumbersThreeColumns(benchmark::State& state) {
  RunSort(state, RandomNumbers(1), 3);
}
BENCHMARK(BM_SortRandomNumbersThreeColumns)->Unit(benchmark::kMillisecond);

void BM_SortThreeKeysUsesTheFirst(benchmark::State& state) {
  RunSort(state, RandomNumbers(1), 3, 3);
}
BENCHMARK(BM_SortThreeKeysUsesTheFirst)->Unit(benchmark::kMillisecond);

void BM_SortRandomTexts(benchmark::State& state) { RunSort(state, RandomTexts(), 1); }
BENCHMARK(BM_SortRandomTexts)->Unit(benchmark::kMillisecond);

std::vector<DWCell> Pattern(long double (*key)(int)) {
  std::vector<DWCell> cells;
  for (int r = 0; r < kRows; ++r) cells.push_back(Number(key(r)));
  return cells;
}

void BM_SortAscending(benchmark::State& state) {
  RunSort(state, Pattern([](int r) -> long double { return r; }), 1);
}
BENCHMARK(BM_SortAscending)->Unit(benchmark::kMillisecond);

void BM_SortDescending(benchmark::State& state) {
  RunSort(state, Pattern([](int r) -> long double { return kRows - r; }), 1);
}
BENCHMARK(BM_SortDescending)->Unit(benchmark::kMillisecond);

void BM_SortAllEqual(benchmark::State& state) {
  RunSort(state, Pattern([](int) -> long double { return 42; }), 1);
}
BENCHMARK(BM_SortAllEqual)->Unit(benchmark::kMillisecond);

void BM_SortOrganPipe(benchmark::State& state) {
  RunSort(state, Pattern([](int r) -> long double { return r < kRows / 2 ? r : kRows - r; }), 1);
}
BENCHMARK(BM_SortOrganPipe)->Unit(benchmark::kMillisecond);

// Powers of two: the mean of three lies near the largest, so each
// partition splits off only a few rows.
void BM_SortGeometric(benchmark::State& state) {
  RunSort(state, Pattern([](int r) -> long double { return std::ldexp(1.0L, r % 16000); }), 1);
}
BENCHMARK(BM_SortGeometric)->Unit(benchmark::kMillisecond);

}  // namespace
