// The threshold build's row loop over a 4096 x 4096 8-bit image of smoothed
// noise (values 25 to 230), without a progress box: rows read through the
// fast image slot, tested against the set, packed into the plane.
#include <pixor.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "threshold.h"

namespace {

// Times turning an 8-bit image into a 1-bit plane, row by row, for different value sets and kernel
// forms. Each benchmark instance fills a 256-bit set and hands it to Build, which reads a row,
// runs the kernel on it and writes the result to the plane. The noise image is built once and
// shared, so the instances work on the same pixels.
constexpr LONG kSide = 4096;

HGLOBAL NoiseImage() {
  static HGLOBAL image = [] {
    HGLOBAL h = NEWDIB(BI_RGB, kSide, kSide, 8, HGLOBAL());
    std::mt19937 rng(4096);
    std::vector<int> noise(size_t(kSide) * kSide);
    for (int& v : noise) v = int(rng() % 256);
    auto* bits = static_cast<BYTE*>(GlobalLock(h)) + 40 + 1024;
    // A 5-wide box blur along rows then columns, stretched onto 25..230.
    std::vector<int> tmp(noise.size());
    for (LONG y = 0; y < kSide; ++y)
      for (LONG x = 0; x < kSide; ++x) {
        int s = 0;
        // Positions past the edge repeat the edge pixel: x = 0 sums columns 0, 0, 0, 1 and 2.
        for (int d = -2; d <= 2; ++d) s += noise[size_t(y * kSide + std::clamp<LONG>(x + d, 0, kSide - 1))];
        tmp[size_t(y * kSide + x)] = s / 5;
      }
    for (LONG y = 0; y < kSide; ++y)
      for (LONG x = 0; x < kSide; ++x) {
        int s = 0;
        for (int d = -2; d <= 2; ++d) s += tmp[size_t(std::clamp<LONG>(y + d, 0, kSide - 1) * kSide + x)];
        const int v = s / 5;  // mostly 60..195
        // Maps 60 to 25 and 195 to 230; 100 gives 25 + 8200 / 135 = 85. Values outside 60..195
        // would leave the range, so they are clamped.
        bits[size_t(y * kSide + x)] = BYTE(std::clamp(25 + (v - 60) * 205 / 135, 25, 230));
      }
    GlobalUnlock(h);
    return h;
  }();
  return image;
}

void Build(benchmark::State& state, const DWORD set[8], overlay::RowForm form) {
  // Tested before the kernel is made, so that a form the processor lacks is reported as skipped
  // and not run.
  if (!overlay::RowFormAvailable(form)) {
    state.SkipWithError("this processor lacks the form");
    return;
  }
  HGLOBAL image = NoiseImage();
  HGLOBAL plane = NEWDIB(BI_RGB, kSide, kSide, 1, HGLOBAL());
  std::vector<BYTE> in(kSide), out(kSide);
  const overlay::ThresholdKernel kernel(set, form);
  for (auto _ : state) {
    short err = 0;
    char r[] = "r", w[] = "w";
    // The slots are opened and closed in each pass, so their cost is part of the measured time.
    short si = OPENFASTIMAGE(image, r, &err), so = OPENFASTOVERLAY(plane, w, &err);
    for (LONG y = 0; y < kSide; ++y) {
      GETFASTROW(si, y, in.data(), &err);
      kernel(in.data(), out.data(), size_t(kSide));
      PUTOVERLAYROW(so, y, out.data(), &err);
    }
    CLOSEFASTOVERLAY(so);
    CLOSEFASTIMAGE(si);
  }
  GlobalFree(plane);
  // Counts the source image only, one byte a pixel: 16,777,216 bytes a pass.
  state.SetBytesProcessed(state.iterations() * kSide * kSide);
}

void Interval(DWORD set[8]) {
  // The upper bits of v choose the word and the low five the bit: 100 is bit 4 of word 3, 160 is
  // bit 0 of word 5.
  for (int v = 100; v <= 160; ++v) set[v >> 5] |= DWORD(1) << (v & 31);
}
void EveryThird(DWORD set[8]) {
  // 86 scattered values, 0 to 255, in contrast to the single run of 61 in Interval.
  for (int v = 0; v < 256; v += 3) set[v >> 5] |= DWORD(1) << (v & 31);
}

template <void (*Fill)(DWORD*), overlay::RowForm Form>
void BM_ThresholdRows(benchmark::State& state) {
  // Must start as zero, because the fill functions only add bits.
  DWORD set[8] = {};
  Fill(set);
  Build(state, set, Form);
}
BENCHMARK_TEMPLATE(BM_ThresholdRows, Interval, overlay::RowForm::Scalar)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ThresholdRows, Interval, overlay::RowForm::Ssse3)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ThresholdRows, Interval, overlay::RowForm::Avx2)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ThresholdRows, EveryThird, overlay::RowForm::Scalar)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ThresholdRows, EveryThird, overlay::RowForm::Avx2)->Unit(benchmark::kMillisecond);

}  // namespace
