// The regression engine: a column's points into an accumulator at three
// orders, a solve with every output, and a merge.
#include <gp_regression.h>

#include <benchmark/benchmark.h>

namespace {

// Fill builds the same synthetic points for all three benchmarks; the first times that work
// itself, while the solve and the merge do it once, ahead of their timed loops.
const DWORD kPoints = 65535;

void Fill(RegrAccumulator& acc, WORD order) {
  RegrInit(&acc, order);
  for (DWORD i = 0; i < kPoints; ++i) {
    // Point 1000 has x = 1 and, as 1000 % 7 is 6, y = 2 - 3 + 0.5 + 0.06 = -0.44.
    long double x = i / 1000.0L;
    RegrAddPoint(&acc, x, 2 - 3 * x + 0.5L * x * x + (i % 7) * 0.01L);
  }
}

void BM_RegrAddPoint65535(benchmark::State& state) {
  RegrAccumulator acc;
  for (auto _ : state) {
    Fill(acc, static_cast<WORD>(state.range(0)));
    benchmark::DoNotOptimize(acc);
  }
}
BENCHMARK(BM_RegrAddPoint65535)->Arg(1)->Arg(3)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_RegrSolveEveryOutput(benchmark::State& state) {
  RegrAccumulator acc;
  Fill(acc, static_cast<WORD>(state.range(0)));
  // Sized for the highest order registered below: a polynomial of order 10 has 11 coefficients.
  QZREAL coef[11], cond, var[22], band;
  for (auto _ : state) {
    WORD r = RegrSolve(&acc, coef, &cond, var, &band);
    benchmark::DoNotOptimize(r);
    benchmark::DoNotOptimize(coef);
  }
}
BENCHMARK(BM_RegrSolveEveryOutput)->Arg(1)->Arg(3)->Arg(10)->Unit(benchmark::kMicrosecond);

void BM_RegrMerge(benchmark::State& state) {
  RegrAccumulator source, target;
  Fill(source, 10);
  // Same order as source; initialised once, so each iteration merges into what the earlier ones
  // left.
  RegrInit(&target, 10);
  for (auto _ : state) {
    WORD r = RegrMerge(&target, &source);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_RegrMerge);

}  // namespace
