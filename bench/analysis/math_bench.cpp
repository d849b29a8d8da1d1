// Overlay arithmetic on two 4096 x 4096 planes (2 MiB each), row by row on
// the packed rows, against a memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "plane_rows.h"

namespace {

// Two benchmarks work on one shared set of planes: one combines two inputs row by row under the
// chosen operation, the other copies the first input whole. Both write the same output plane and
// count only its bytes, so their throughputs compare directly.
constexpr long kSide = 4096;
constexpr size_t kStride = kSide / 8;

struct Planes {
  std::vector<BYTE> a, b, out;
  Planes() : a(kStride * kSide), b(kStride * kSide), out(kStride * kSide) {
    // The fixed seed gives the same input bytes in each run, so timings of separate runs can be
    // compared.
    std::mt19937 rng(119);
    for (BYTE& v : a) v = BYTE(rng());
    for (BYTE& v : b) v = BYTE(rng());
  }
};

Planes& Shared() {
  static Planes p;
  return p;
}

void BM_PlaneMath(benchmark::State& state) {
  // The range argument is cast straight to the operation, so DenseRange(0, 4) times the values 0
  // to 4 apart.
  const auto op = overlay::RowOp(state.range(0));
  Planes& p = Shared();
  for (auto _ : state) {
    for (long y = 0; y < kSide; ++y)
      overlay::CombineRow(op, &p.a[size_t(y) * kStride], &p.b[size_t(y) * kStride],
                          &p.out[size_t(y) * kStride], kSide);
    benchmark::DoNotOptimize(p.out.data());
  }
  state.SetBytesProcessed(state.iterations() * int64_t(p.out.size()));
}
BENCHMARK(BM_PlaneMath)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

void BM_PlaneMemcpy(benchmark::State& state) {
  Planes& p = Shared();
  for (auto _ : state) {
    std::memcpy(p.out.data(), p.a.data(), p.out.size());
    benchmark::DoNotOptimize(p.out.data());
  }
  state.SetBytesProcessed(state.iterations() * int64_t(p.out.size()));
}
BENCHMARK(BM_PlaneMemcpy)->Unit(benchmark::kMicrosecond);

}  // namespace
