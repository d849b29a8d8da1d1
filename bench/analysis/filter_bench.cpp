// The binary filters' kernels on the shared 4096 x 4096 plane (thresholded
// smoothed noise, about 15 % set): one pass of each single-sweep filter, an
// opening and a closing of five passes each, one iteration of each
// sub-pass filter; the plain word form and the byte-row definition for
// comparison.
#include "binary_plane_fixture.h"
#include "filter_reference.h"

#include <benchmark/benchmark.h>

namespace {

using filter_reference::FilterOf;
using filter_reference::KernelRun;
using filter_reference::Plane;

struct Planes {
  Plane source, dest;
  Planes() : source(bench_fixture::BinaryPlane::kWidth, bench_fixture::BinaryPlane::kHeight),
             dest(source) {
    source.bytes = bench_fixture::SharedBinaryPlane().plane;
    dest.bytes = source.bytes;
  }
};

Planes& Shared() {
  static Planes p;
  return p;
}

void Run(benchmark::State& state, int filter, int iterations, overlay::KernelForm form) {
  Planes& p = Shared();
  overlay::SetFilterKernelForm(form);
  KernelRun run(FilterOf(filter, 3), iterations, p.source, p.dest);
  for (auto _ : state) {
    run.Run();
    benchmark::DoNotOptimize(p.dest.bytes.data());
  }
  overlay::SetFilterKernelForm(overlay::KernelForm::Best);
  state.SetLabel(form == overlay::KernelForm::Best && overlay::WideFilterKernel() ? "avx2" : "word");
}

// Filters 0, 2, 3, 4, 5, 7, 8 and 9: one pass.
void BM_FilterPass(benchmark::State& state) {
  Run(state, int(state.range(0)), 1, overlay::KernelForm::Best);
}
BENCHMARK(BM_FilterPass)->Arg(0)->Arg(2)->Arg(3)->Arg(4)->Arg(5)->Arg(7)->Arg(8)->Arg(9)
    ->Unit(benchmark::kMillisecond);

void BM_FilterPassWordForm(benchmark::State& state) {
  Run(state, int(state.range(0)), 1, overlay::KernelForm::Word);
}
BENCHMARK(BM_FilterPassWordForm)->Arg(0)->Arg(2)->Arg(4)->Arg(9)->Unit(benchmark::kMillisecond);

// Split Objects five times then Dilate Residues five times (the opening), or
// the other way round (the closing).
void Cycle(benchmark::State& state, int first, int second) {
  Planes& p = Shared();
  KernelRun a(FilterOf(first, 3), 5, p.source, p.dest);
  KernelRun b(FilterOf(second, 3), 5, p.dest, p.dest);
  for (auto _ : state) {
    a.Run();
    b.Run();
    benchmark::DoNotOptimize(p.dest.bytes.data());
  }
}
void BM_FilterOpening(benchmark::State& state) { Cycle(state, 2, 5); }
BENCHMARK(BM_FilterOpening)->Unit(benchmark::kMillisecond);
void BM_FilterClosing(benchmark::State& state) { Cycle(state, 5, 2); }
BENCHMARK(BM_FilterClosing)->Unit(benchmark::kMillisecond);

// Keep Residues (1) and Don't Merge (6): one iteration, four sub-passes.
void BM_FilterSubfield(benchmark::State& state) {
  Run(state, int(state.range(0)), 1, overlay::KernelForm::Best);
}
BENCHMARK(BM_FilterSubfield)->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond);

// The definition itself, byte rows and the table (Normal erosion).
void BM_FilterByteRows(benchmark::State& state) {
  Planes& p = Shared();
  const auto f = FilterOf(0, 3);
  for (auto _ : state) {
    filter_reference::Reference(f, 1, p.source, p.dest);
    benchmark::DoNotOptimize(p.dest.bytes.data());
  }
}
BENCHMARK(BM_FilterByteRows)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
