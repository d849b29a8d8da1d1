// Fast Count's and Fill Holes' cores on the shared binary plane, with no
// progress box or painting.
#include <benchmark/benchmark.h>

#include <vector>

#include "binary_plane_fixture.h"
#include "counting.h"

namespace {

void BM_FastCount(benchmark::State& state) {
  const bench_fixture::BinaryPlane& p = bench_fixture::SharedBinaryPlane();
  std::vector<BYTE> bits(p.plane.begin(), p.plane.end());
  const PackedPlane plane{bits.data(), DWORD(p.kPlaneStride), p.kWidth, p.kHeight};
  FastCountOutcome out{};
  for (auto _ : state) {
    FastCountCore(&plane, nullptr, &out);
    benchmark::DoNotOptimize(out);
  }
  FreeCountBuffers();
  // The count must run to its end for the time to mean anything.
  if (out.result != 0) state.SkipWithError("the count stopped before the last row");
  state.counters["objects"] = out.objects;
  state.counters["labels"] = out.labels;
}
BENCHMARK(BM_FastCount)->Unit(benchmark::kMillisecond);

void BM_FillHoles(benchmark::State& state) {
  const bench_fixture::BinaryPlane& p = bench_fixture::SharedBinaryPlane();
  std::vector<BYTE> bits(p.plane.size());
  PackedPlane plane{bits.data(), DWORD(p.kPlaneStride), p.kWidth, p.kHeight};
  WORD result = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bits.assign(p.plane.begin(), p.plane.end());
    state.ResumeTiming();
    result = FillHolesCore(&plane, nullptr, nullptr);
    benchmark::DoNotOptimize(bits.data());
  }
  if (result != 0) state.SkipWithError("the fill did not finish");
  long filled = 0;
  for (size_t k = 0; k < bits.size(); ++k) filled += __builtin_popcount(bits[k] & ~p.plane[k]);
  state.counters["filled"] = double(filled);
}
BENCHMARK(BM_FillHoles)->Unit(benchmark::kMillisecond);

}  // namespace
