// The running program's image windows on the headless screen: the region of
// a selection copied into a DIB of its own, and one step of the contrast
// dialog's preview (the stretched LUT into the palette and the repaint of a
// 1024 x 768 image window at zoom 1). Each reports its time against the
// least it could cost: one copy of the region's bytes, and the 16 ms of a
// frame at 60 per second.
#include <histogram.h>
#include <pixor.h>
#include <selection_state.h>

#include "../bench_program.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace {

constexpr LONG kSide = 4096, kRegion = 2048;

// An 8-bit grey image with every value, its table as the palette's indices.
HGLOBAL NewImage(LONG width, LONG height) {
  HGLOBAL h = NEWDIB(0, width, height, 8, HGLOBAL{});
  BYTE* p = DIBLOCK(h, 0, 0);
  const DWORD row = DWORD((width + 3) & ~3);
  for (LONG y = 0; y < height; ++y)
    for (LONG x = 0; x < width; ++x) p[size_t(y) * row + size_t(x)] = BYTE((x * 7 + y) & 0xFF);
  DIBUNLOCK(h);
  return h;
}

HWND g_window;
double g_regionCopyNs;

void BM_MakeRegionDib(benchmark::State& state) {
  // The selection's corners, image pixels from the bottom row.
  g_selection.window = g_window;
  g_selection.anchorX = 1000;
  g_selection.anchorY = 900;
  g_selection.endX = short(1000 + kRegion - 1);
  g_selection.endY = short(900 + kRegion - 1);
  g_selection.imageWidth = short(kSide);
  g_selection.imageHeight = short(kSide);
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    WORD error = 0;
    HGLOBAL region = MakeRegionDib(g_window, &error);
    if (!region) {
      state.SkipWithError("no region");
      break;
    }
    GlobalFree(region);
  }
  const double each = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() /
                      double(state.iterations());
  state.counters["x_region_memcpy"] = each / g_regionCopyNs;
  state.SetBytesProcessed(int64_t(state.iterations()) * kRegion * kRegion);
}

void BM_RegionMemcpy(benchmark::State& state) {
  std::vector<BYTE> from(size_t(kRegion) * kRegion, 7), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(from.size()));
}

// One preview step as dragging a marker makes it: the table into the
// dialog's working palette and the image's palette, and the repaint.
void BM_ContrastPreviewStep(benchmark::State& state, HWND preview) {
  int step = 0;
  for (auto _ : state) {
    const WORD oldEnd = WORD(100 + (step++ % 100));
    if (ApplyContrastToLut(preview, MAKELONG(50, oldEnd), MAKELONG(0, 255))) {
      state.SkipWithError("no preview");
      break;
    }
    UpdateWindow(preview);
  }
}

int RunInProgram(int argc, char** argv) {
  return bench_program::Run(WINDOW_BENCH_MODULES, [&] {
    ShowWindow(hWndFrame, SW_MAXIMIZE);
    if (!CreateImageWindowFromDib(NewImage(kSide, kSide), 0, 1.0, nullptr, "C:\\BENCH.BMP", &g_window))
      return 1;
    HWND preview = HWND();
    if (!CreateImageWindowFromDib(NewImage(1024, 768), 0, 1.0, nullptr, "C:\\PREVIEW.BMP", &preview))
      return 1;
    // The client 1024 x 768: the window's frame added around it.
    RECT wr, cr;
    GetWindowRect(preview, &wr);
    GetClientRect(preview, &cr);
    MoveWindow(preview, 0, 0, 1024 + (wr.right - wr.left - cr.right), 768 + (wr.bottom - wr.top - cr.bottom), TRUE);
    UpdateWindow(hWndFrame);
    {
      std::vector<BYTE> from(size_t(kRegion) * kRegion, 7), to(from.size());
      double best = 1e300;
      for (int r = 0; r < 20; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::ClobberMemory();
        best = std::min(best, std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count());
      }
      g_regionCopyNs = best;
    }
    GetClientRect(preview, &cr);
    std::printf("preview client %dx%d, region copy %.2f ms\n", int(cr.right), int(cr.bottom), g_regionCopyNs / 1e6);
    std::fflush(stdout);
    benchmark::RegisterBenchmark("BM_RegionMemcpy", &BM_RegionMemcpy)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_MakeRegionDib", &BM_MakeRegionDib)->Unit(benchmark::kMillisecond);
    // The dialog's working palette lives while the dialog does: it runs
    // modeless for the steps and is cancelled after them.
    HWND dialog = CreateDialogParam(hInst, "CONTRAST_ENHANCE", hWndFrame, DLGPROC(&CONENHDLGPROC), 0);
    if (!dialog) return 1;
    benchmark::RegisterBenchmark("BM_ContrastPreviewStep", [preview](benchmark::State& s) {
      BM_ContrastPreviewStep(s, preview);
    })->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
    if (IsWindow(dialog)) DestroyWindow(dialog);
    for (HWND w : {g_window, preview}) {
      SetImageWindowInfo(w, 0, IWI_MODIFIED);
      SendMessage(hWndMDIClient, WM_MDIDESTROY, WPARAM(WORD(w)), 0);
    }
    return 0;
  });
}

}  // namespace

int main(int argc, char** argv) {
  // Room for the 1024 x 768 window beside the frame's bars.
  setenv("PEXAL_SCREEN", "1600x1200", 0);
  return RunInProgram(argc, argv);
}
