// The binary filter and the overlay arithmetic through their entry points in
// the running program, on a hidden 4096 x 4096 image window of the headless
// screen, with their progress box (flags 27) and the destination's backup,
// beside the same work done by the kernels alone on the same planes.
#include <analysis.h>
#include <binary_filter.h>
#include <filter_kernels.h>
#include <image_record.h>
#include <image_windows.h>
#include <overlay_math.h>
#include <percio.h>
#include <plane_rows.h>
#include <pixor.h>

#include "image_bench_program.h"
#include "binary_plane_fixture.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

constexpr int kSide = bench_fixture::BinaryPlane::kWidth;
HWND g_window;

HGLOBAL PlaneOf(short n) {
  LPIMAGEPRIVDATA p = LockImageRecord(g_window);
  HGLOBAL h = p->Ovl[n].plane;
  UnlockImageRecord(g_window);
  return h;
}

// Planes 1 and 2 hold the shared plane, the second shifted by a row, and
// plane 3 exists, so that each run takes a backup of it.
bool MakePlanes() {
  ActiveImageWindow = g_window;
  const auto& shared = bench_fixture::SharedBinaryPlane();
  for (short n = 0; n < 3; ++n) {
    if (!PlaneOf(n) && CreateOverlayPlane(n)) return false;
    if (n == 2) break;
    auto* bytes = static_cast<BYTE*>(GlobalLock(PlaneOf(n)));
    auto* bi = reinterpret_cast<BITMAPINFOHEADER*>(bytes);
    BYTE* bits = bytes + bi->biSize + 2 * sizeof(RGBQUAD);
    const size_t stride = bench_fixture::BinaryPlane::kPlaneStride;
    std::memcpy(bits + (n ? stride : 0), shared.plane.data(), shared.plane.size() - (n ? stride : 0));
    GlobalUnlock(PlaneOf(n));
  }
  return true;
}

overlay::PackedPlane Packed(short n, BYTE*& locked) {
  locked = static_cast<BYTE*>(GlobalLock(PlaneOf(n)));
  auto* bi = reinterpret_cast<BITMAPINFOHEADER*>(locked);
  return overlay::PackedPlane{locked + bi->biSize + 2 * sizeof(RGBQUAD),
                              bench_fixture::BinaryPlane::kPlaneStride, kSide, kSide};
}

// Normal erosion, five iterations, plane 1 into plane 3: the whole Apply.
void BM_EntryNormalFiveIterations(benchmark::State& state) {
  FilterSettings& f = BinaryFilterSettings;
  f = FilterSettings{0, 2, 0, 5, 3, 5, 3, 0, 0, 0};
  for (auto _ : state) {
    WORD error = 0;
    HWND box = CREATEPROGRESSBOX(hWndFrame, "Binary Filters", 27, &error);
    overlay::SetFilterProgressBox(box);
    if (BuildErosionTable(5, 3) || RunNeighbourhoodFilter(0, 2, 5)) state.SkipWithError("filter failed");
    overlay::SetFilterProgressBox(HWND());
    if (box) DESTROYPROGRESSBOX(box);
  }
}
BENCHMARK(BM_EntryNormalFiveIterations)->Unit(benchmark::kMillisecond);

// The same five passes by the kernels alone.
void BM_KernelNormalFiveIterations(benchmark::State& state) {
  BYTE *a = nullptr, *b = nullptr;
  const overlay::FilterRule rule{false, 5, 3, false};
  const overlay::FilterJob job{Packed(0, a), Packed(2, b), &rule, 1, 5, false};
  std::vector<uint64_t> work(overlay::FilterWorkWords(kSide, kSide, false));
  for (auto _ : state) overlay::RunFilterJob(job, work.data(), nullptr);
  GlobalUnlock(PlaneOf(0));
  GlobalUnlock(PlaneOf(2));
}
BENCHMARK(BM_KernelNormalFiveIterations)->Unit(benchmark::kMillisecond);

// AND of planes 1 and 2 into plane 3: the whole Apply.
void BM_EntryAnd(benchmark::State& state) {
  OverlayMathSettings = MathSettings{0, 1, 2, MATH_AND, MATH_FUNCTION};
  for (auto _ : state)
    if (ApplyOverlayMath(hWndFrame)) state.SkipWithError("arithmetic failed");
}
BENCHMARK(BM_EntryAnd)->Unit(benchmark::kMillisecond);

void BM_KernelAnd(benchmark::State& state) {
  BYTE *a = nullptr, *b = nullptr, *c = nullptr;
  const overlay::PackedPlane p = Packed(0, a), q = Packed(1, b), r = Packed(2, c);
  for (auto _ : state)
    for (LONG y = 0; y < kSide; ++y)
      overlay::CombineRow(overlay::RowOp::And, p.bits + size_t(y) * p.stride,
                          q.bits + size_t(y) * q.stride, r.bits + size_t(y) * r.stride, kSide);
  for (short n = 0; n < 3; ++n) GlobalUnlock(PlaneOf(n));
}
BENCHMARK(BM_KernelAnd)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunImageBenchmarks(FILTER_ENTRY_BENCH_MODULES, kSide, &g_window, argc, argv, [] {
    ShowWindow(g_window, SW_HIDE);
    return MakePlanes();
  });
}
