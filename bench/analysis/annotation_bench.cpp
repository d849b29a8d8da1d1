// Annotation figures driven through the tools' mouse handlers on a
// 4096 x 4096 image at zoom 1, on the headless 1024 x 768 screen: a
// committed wide rectangle (its commit stores the plane), a freehand drag
// step, and an eraser drag step with its repaint.
#include <analysis.h>
#include <annotation.h>
#include <image_windows.h>
#include <pixor.h>
#include <task_modes.h>

#include "../bench_program.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

constexpr int kSide = 4096;
HWND g_window;

// A mid-grey 8-bit image with a grey colour table.
HGLOBAL NewImage() {
  HGLOBAL h = NEWDIB(BI_RGB, kSide, kSide, 8, HGLOBAL());
  auto* p = static_cast<BYTE*>(GlobalLock(h));
  auto* bi = reinterpret_cast<BITMAPINFOHEADER*>(p);
  auto* table = reinterpret_cast<RGBQUAD*>(p + bi->biSize);
  const DWORD colours = bi->biClrUsed ? bi->biClrUsed : 256;
  for (DWORD i = 0; i < colours; ++i) table[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
  std::memset(p + bi->biSize + colours * sizeof(RGBQUAD), 128, DWORD(kSide) * kSide);
  GlobalUnlock(h);
  return h;
}

void Send(MouseHandler h, UINT msg, WPARAM keys, int x, int y) {
  h(g_window, msg, keys, MAKELPARAM(x, y));
}

void Pen(short index) {
  Annotation.penSizeIndex = index;
  Annotation.penWidth = AnnotationPenWidths[index];
}

void BM_RectanglePen9(benchmark::State& state) {
  Pen(2);
  Annotation.tool = 4;
  for (auto _ : state) {
    Send(&RectangleToolHandler, WM_LBUTTONDOWN, MK_LBUTTON, 100, 100);
    for (int i = 1; i <= 20; ++i)
      Send(&RectangleToolHandler, WM_MOUSEMOVE, MK_LBUTTON, 100 + 10 * i, 100 + 8 * i);
    Send(&RectangleToolHandler, WM_LBUTTONUP, 0, 300, 260);
  }
  Pen(0);
}
BENCHMARK(BM_RectanglePen9)->Unit(benchmark::kMillisecond);

void BM_FreehandDragStep(benchmark::State& state) {
  Pen(0);
  Annotation.tool = 0;
  Send(&FreehandToolHandler, WM_LBUTTONDOWN, MK_LBUTTON, 100, 100);
  int x = 100, dx = 1;
  for (auto _ : state) {
    x += dx;
    if (x == 600 || x == 100) dx = -dx;
    Send(&FreehandToolHandler, WM_MOUSEMOVE, MK_LBUTTON, x, 100 + (x & 31));
  }
  Send(&FreehandToolHandler, WM_RBUTTONDOWN, MK_RBUTTON, x, 100);
}
BENCHMARK(BM_FreehandDragStep)->Unit(benchmark::kMicrosecond);

void BM_EraserDragStepPen9(benchmark::State& state) {
  Pen(2);
  Annotation.tool = 7;
  Send(&EraserToolHandler, WM_LBUTTONDOWN, MK_LBUTTON, 100, 200);
  int x = 100, dx = 1;
  for (auto _ : state) {
    x += dx;
    if (x == 600 || x == 100) dx = -dx;
    Send(&EraserToolHandler, WM_MOUSEMOVE, MK_LBUTTON, x, 200);
  }
  Send(&EraserToolHandler, WM_LBUTTONUP, 0, x, 200);
  Pen(0);
}
BENCHMARK(BM_EraserDragStepPen9)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("PEXAL_SCREEN", "1024x768", 0);
  return bench_program::Run(ANNOTATION_BENCH_MODULES, [&] {
    if (!bench_program::OpenMaximisedImage(NewImage(), &g_window)) return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The drawn planes would ask to be saved at the close.
    if (LPIMAGEPRIVDATA p = LockImageRecord(g_window)) {
      for (OverlaySlot& s : p->Ovl) s.modified = 0;
      UnlockImageRecord(g_window);
    }
    return 0;
  });
}
