// The matrix store's put and get by column and by row, whole-column insert
// and delete in a wide matrix, and the memory a million cells take.
#include <vorta.h>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

using Cell = std::array<BYTE, 16>;

Cell NumericCell(long double value) {
  Cell c{};
  std::memcpy(c.data(), &value, 10);
  c[15] = 17;
  return c;
}

// A started store with one open matrix for the benchmark's life.
class OpenMatrix {
 public:
  OpenMatrix() {
    VORTASTART(0, 0, nullptr, 1);
    VORTAOPEN(nullptr, "bench", &matrix_, 0x20, 16);
  }
  ~OpenMatrix() {
    VORTACLOSE(matrix_, 1);
    VORTASTOP(0, 0);
  }
  WORD handle() const { return matrix_; }

 private:
  WORD matrix_ = 0;
};

constexpr WORD kColumnsByColumn = 16, kRowsByColumn = 62500;
constexpr WORD kColumnsByRow = 1000, kRowsByRow = 1000;

std::vector<Cell> ColumnOfNumbers(WORD rows) {
  std::vector<Cell> cells;
  for (WORD r = 0; r < rows; ++r) cells.push_back(NumericCell(r * 0.5L));
  return cells;
}

void FillByColumn(WORD m, const std::vector<Cell>& cells) {
  for (WORD c = 0; c < kColumnsByColumn; ++c) VORTAPUT(m, c, 0, kRowsByColumn, 1, cells.data());
}

void FillByRow(WORD m, const Cell& cell) {
  for (WORD r = 0; r < kRowsByRow; ++r)
    for (WORD c = 0; c < kColumnsByRow; ++c) VORTAPUT(m, c, r, 1, 1, &cell);
}

void BM_PutByColumn(benchmark::State& state) {
  OpenMatrix m;
  std::vector<Cell> cells = ColumnOfNumbers(kRowsByColumn);
  for (auto _ : state) {
    state.PauseTiming();
    VORTACLEAR(m.handle(), 1);
    state.ResumeTiming();
    FillByColumn(m.handle(), cells);
  }
  state.SetItemsProcessed(state.iterations() * kColumnsByColumn * kRowsByColumn);
}
BENCHMARK(BM_PutByColumn)->Unit(benchmark::kMillisecond);

void BM_GetByColumn(benchmark::State& state) {
  OpenMatrix m;
  std::vector<Cell> cells = ColumnOfNumbers(kRowsByColumn);
  FillByColumn(m.handle(), cells);
  for (auto _ : state) {
    for (WORD c = 0; c < kColumnsByColumn; ++c) {
      WORD read = 0;
      VORTAGET(m.handle(), c, 0, kRowsByColumn, cells.data(), &read);
      benchmark::DoNotOptimize(read);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kColumnsByColumn * kRowsByColumn);
}
BENCHMARK(BM_GetByColumn)->Unit(benchmark::kMillisecond);

void BM_PutByRow(benchmark::State& state) {
  OpenMatrix m;
  Cell cell = NumericCell(3.25L);
  for (auto _ : state) {
    state.PauseTiming();
    VORTACLEAR(m.handle(), 1);
    state.ResumeTiming();
    FillByRow(m.handle(), cell);
  }
  state.SetItemsProcessed(state.iterations() * kColumnsByRow * kRowsByRow);
}
BENCHMARK(BM_PutByRow)->Unit(benchmark::kMillisecond);

void BM_GetByRow(benchmark::State& state) {
  OpenMatrix m;
  Cell cell = NumericCell(3.25L);
  FillByRow(m.handle(), cell);
  for (auto _ : state) {
    for (WORD r = 0; r < kRowsByRow; ++r) {
      for (WORD c = 0; c < kColumnsByRow; ++c) {
        WORD read = 0;
        VORTAGET(m.handle(), c, r, 1, &cell, &read);
        benchmark::DoNotOptimize(read);
      }
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kColumnsByRow * kRowsByRow);
}
BENCHMARK(BM_GetByRow)->Unit(benchmark::kMillisecond);

// 16,000 used columns of 64 rows each.
void FillWide(WORD m) {
  std::vector<Cell> cells = ColumnOfNumbers(64);
  for (WORD c = 0; c < 16000; ++c) VORTAPUT(m, c, 0, 64, 1, cells.data());
}

void BM_InsertColumnAt0(benchmark::State& state) {
  OpenMatrix m;
  FillWide(m.handle());
  for (auto _ : state) {
    benchmark::DoNotOptimize(VORTAINSERTCOLUMNS(m.handle(), 0, 1, 1));
    state.PauseTiming();
    VORTADELETECOLUMNS(m.handle(), 0, 1, 1);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_InsertColumnAt0)->Unit(benchmark::kMicrosecond);

void BM_DeleteColumnAt0(benchmark::State& state) {
  OpenMatrix m;
  FillWide(m.handle());
  std::vector<Cell> cells = ColumnOfNumbers(64);
  for (auto _ : state) {
    benchmark::DoNotOptimize(VORTADELETECOLUMNS(m.handle(), 0, 1, 1));
    state.PauseTiming();
    VORTAINSERTCOLUMNS(m.handle(), 0, 1, 1);
    VORTAPUT(m.handle(), 0, 0, 64, 1, cells.data());
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DeleteColumnAt0)->Unit(benchmark::kMicrosecond);

// Heap bytes held for 1,000,000 cells, reported as the counter "MB".
void MemoryOfAMillionCells(benchmark::State& state, bool byRow) {
  double megabytes = 0;
  for (auto _ : state) {
    size_t before = mallinfo2().uordblks;
    {
      OpenMatrix m;
      if (byRow)
        FillByRow(m.handle(), NumericCell(1.0L));
      else
        FillByColumn(m.handle(), ColumnOfNumbers(kRowsByColumn));
      megabytes = static_cast<double>(mallinfo2().uordblks - before) / (1024.0 * 1024.0);
    }
  }
  state.counters["MB"] = megabytes;
}
void BM_MemoryByColumn(benchmark::State& state) { MemoryOfAMillionCells(state, false); }
void BM_MemoryByRow(benchmark::State& state) { MemoryOfAMillionCells(state, true); }
BENCHMARK(BM_MemoryByColumn)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MemoryByRow)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
