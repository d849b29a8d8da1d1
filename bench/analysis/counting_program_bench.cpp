// Fast Count and Fill Holes as the user runs them: the buttons of the
// "Automatic Measurement" dialog on a maximised 4096 x 4096 image whose
// source overlay is the shared binary plane, with the progress boxes, the
// result box (answered by the runner), the painting of the filled holes and
// the worksheet write, on the headless 1024 x 768 screen.
#include <counting_ids.h>
#include <image_record.h>
#include <image_windows.h>
#include <overlay.h>
#include <settings.h>
#include <state.h>
#include <tabrin.h>
#include <worksheet_glue.h>

#include "../bench_program.h"
#include "binary_plane_fixture.h"
#include "image_bench_program.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

HWND g_window;
HWND g_dialog;
int* g_argc;
char** g_argv;

// Puts the fixture's plane into the source slot's plane block.
bool LoadPlane() {
  const bench_fixture::BinaryPlane& f = bench_fixture::SharedBinaryPlane();
  LPIMAGEPRIVDATA p = LockImageRecord(g_window);
  if (!p) return false;
  HGLOBAL plane = p->Ovl[0].plane;
  UnlockImageRecord(g_window);
  auto* bytes = static_cast<BYTE*>(GlobalLock(plane));
  if (!bytes) return false;
  auto* bi = reinterpret_cast<BITMAPINFOHEADER*>(bytes);
  const bool fits = bi->biWidth == f.kWidth && bi->biHeight == f.kHeight;
  if (fits) std::memcpy(bytes + bi->biSize + 2 * sizeof(RGBQUAD), f.plane.data(), f.plane.size());
  GlobalUnlock(plane);
  return fits;
}

void Press(int button) {
  SendMessage(g_dialog, WM_COMMAND, WPARAM(button), 0);
  UpdateWindow(g_window);
}

void BM_FastCountThroughTheDialog(benchmark::State& state) {
  if (!LoadPlane()) {
    state.SkipWithError("no plane");
    return;
  }
  for (auto _ : state) Press(IDC_AUTO_FASTCOUNT);
}
BENCHMARK(BM_FastCountThroughTheDialog)->Unit(benchmark::kMillisecond);

void BM_FillHolesThroughTheDialog(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    const bool loaded = LoadPlane();
    InvalidateRect(g_window, nullptr, FALSE);
    UpdateWindow(g_window);
    state.ResumeTiming();
    if (!loaded) {
      state.SkipWithError("no plane");
      break;
    }
    Press(IDC_AUTO_FILLHOLES);
  }
}
BENCHMARK(BM_FillHolesThroughTheDialog)->Unit(benchmark::kMillisecond);

// Runs the benchmarks from inside the dialog's own loop, which takes this
// window's posted message once the dialog is up.
LRESULT CALLBACK RunnerProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m != WM_USER) return DefWindowProc(w, m, wp, lp);
  g_dialog = GetActiveWindow();
  benchmark::Initialize(g_argc, g_argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PostMessage(g_dialog, WM_COMMAND, IDCANCEL, 0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("PEXAL_SCREEN", "1024x768", 0);
  return bench_program::Run(COUNTING_BENCH_MODULES, [&] {
    const int side = bench_fixture::BinaryPlane::kWidth;
    if (!bench_program::OpenMaximisedImage(NewGreyBenchImage(side), &g_window)) return 1;
    SetWordSetting(SettingSourceOverlay, 0);
    if (CreateOverlayPlane(0)) return 1;
    WNDCLASS wc{};
    wc.lpfnWndProc = &RunnerProc;
    wc.lpszClassName = "CountingBenchRunner";
    RegisterClass(&wc);
    HWND runner = CreateWindow("CountingBenchRunner", "", WS_POPUP, 0, 0, 1, 1, HWND(), HMENU(),
                               HINSTANCE(), nullptr);
    g_argc = &argc;
    g_argv = argv;
    PostMessage(runner, WM_USER, 0, 0);
    SendMessage(g_window, WM_COMMAND, 6027, 0);
    DestroyWindow(runner);
    // The rows written and the filled plane would ask to be saved at the close.
    if (hWndDW && IsWindow(hWndDW)) SendMessage(hWndDW, DWM_DATAWS, DWM_SETCHANGED, 0);
    if (LPIMAGEPRIVDATA p = LockImageRecord(g_window)) {
      for (OverlaySlot& s : p->Ovl) s.modified = 0;
      UnlockImageRecord(g_window);
    }
    return 0;
  });
}
