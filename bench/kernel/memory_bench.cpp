/*
 * Times the basic calls of the global and local heaps. One benchmark locks and unlocks a single
 * block, two allocate and free a small block on every pass, and the last finds the handle behind
 * an address inside a block. Each makes and frees its own blocks, so they can run alone or in any
 * order.
 */
#include <windows.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

void BM_GlobalLockUnlock(benchmark::State& state) {
  HGLOBAL h = GlobalAlloc(GHND, 256);
  for (auto _ : state) {
    void* p = GlobalLock(h);
    benchmark::DoNotOptimize(p);
    GlobalUnlock(h);
  }
  GlobalFree(h);
}
BENCHMARK(BM_GlobalLockUnlock);

void BM_GlobalAllocFree64(benchmark::State& state) {
  for (auto _ : state) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 64);
    benchmark::DoNotOptimize(h);
    GlobalFree(h);
  }
}
BENCHMARK(BM_GlobalAllocFree64);

void BM_LocalAllocFree64(benchmark::State& state) {
  for (auto _ : state) {
    HLOCAL h = LocalAlloc(LMEM_MOVEABLE, 64);
    benchmark::DoNotOptimize(h);
    LocalFree(h);
  }
}
BENCHMARK(BM_LocalAllocFree64);

// Interior pointers of 50,000 live blocks of mixed sizes, looked up in a
// shuffled order so that the lookups do not walk the map in address order.
void BM_GlobalHandle50000(benchmark::State& state) {
  constexpr int kBlocks = 50000;
  // The fixed seed repeats the same sizes, offsets and lookup order on every run.
  std::mt19937 rng(42);
  std::vector<HGLOBAL> blocks;
  std::vector<const char*> probes;
  blocks.reserve(kBlocks);
  for (int i = 0; i < kBlocks; ++i) {
    DWORD size = 16 + rng() % 2000;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
    blocks.push_back(h);
    auto* p = static_cast<const char*>(GlobalLock(h));
    // The offset is at most size - 1, so the probe stays inside its own block.
    probes.push_back(p + rng() % size);
  }
  std::shuffle(probes.begin(), probes.end(), rng);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(GlobalHandle(probes[i]));
    if (++i == probes.size()) i = 0;
  }
  for (HGLOBAL h : blocks) GlobalFree(h);
}
BENCHMARK(BM_GlobalHandle50000);

}  // namespace
