// Speed of the region operations the window manager leans on.
#include "gdi/region.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

using namespace w16::gdi;

// Times region algebra on window-like rectangles: subtracting them one by one from the screen,
// uniting them in one call, and clipping a complex region by a rectangle. The generator has a
// fixed seed, so runs are comparable. Rectangles are 20 to 319 wide and 20 to 219 high, and may
// reach past the 1024 x 768 screen.
std::vector<Rect> windows(int n) {
  std::mt19937 rng(5);
  std::vector<Rect> v;
  for (int i = 0; i < n; ++i) {
    int l = int(rng() % 1000), t = int(rng() % 740);
    v.push_back(Rect{l, t, l + 20 + int(rng() % 300), t + 20 + int(rng() % 200)});
  }
  return v;
}

// The visible part of the screen under a stack of overlapping windows.
void BM_ScreenMinusWindows(benchmark::State& state) {
  std::vector<Rect> w = windows(int(state.range(0)));
  for (auto _ : state) {
    Region r(Rect{0, 0, 1024, 768});
    // Every step works on the previous result, so later subtractions meet a more fragmented
    // region.
    for (const Rect& rc : w) r = r.subtracted(Region(rc));
    benchmark::DoNotOptimize(r.rectCount());
  }
}
BENCHMARK(BM_ScreenMinusWindows)->Arg(20)->Arg(200);

void BM_UnionOfRects(benchmark::State& state) {
  std::vector<Rect> w = windows(int(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(Region::unionOf(w).rectCount());
}
BENCHMARK(BM_UnionOfRects)->Arg(200)->Arg(2000);

void BM_ClipComplexByRect(benchmark::State& state) {
  std::vector<Rect> w = windows(200);
  Region complex = Region::unionOf(w);
  for (auto _ : state) benchmark::DoNotOptimize(complex.intersected(Rect{100, 100, 600, 500}).rectCount());
}
BENCHMARK(BM_ClipComplexByRect);

}  // namespace
