// Annotation figures driven through the tools' mouse handlers on a
// 4096 x 4096 image at zoom 1, on the headless 1024 x 768 screen: a
// committed wide rectangle (its commit stores the plane), a freehand drag
// step, and an eraser drag step with its repaint.
#include <analysis.h>
#include <annotation.h>
#include <copies.h>
#include <histogram.h>
#include <image_record.h>
#include <image_windows.h>
#include <overlay_files.h>
#include <pixor.h>
#include <task_modes.h>

#include "image_bench_program.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int kSide = 4096;
HWND g_window;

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

// The whole burn of four visible planes of 15 % set pixels (fixed seed)
// into the 8-bit image, from the counts to the rebuilt processing DIB.
void BM_MergeFourPlanes(benchmark::State& state) {
  ActiveImageWindow = g_window;
  uint32_t seed = 12345;
  for (short n = 0; n < 4; ++n) {
    LPIMAGEPRIVDATA p = LockImageRecord(g_window);
    const bool has = p->Ovl[n].plane != HGLOBAL();
    UnlockImageRecord(g_window);
    if (!has && CreateOverlayPlane(n)) {
      state.SkipWithError("no plane");
      return;
    }
    p = LockImageRecord(g_window);
    HGLOBAL plane = p->Ovl[n].plane;
    p->Ovl[n].visible = 1;
    UnlockImageRecord(g_window);
    auto* bytes = static_cast<BYTE*>(GlobalLock(plane));
    auto* bi = reinterpret_cast<BITMAPINFOHEADER*>(bytes);
    BYTE* bits = bytes + bi->biSize + 2 * sizeof(RGBQUAD);
    const size_t rowBytes = size_t((kSide + 31) / 32 * 4);
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        seed = seed * 1664525u + 1013904223u;
        if ((seed >> 8) % 100 < 15) bits[size_t(y) * rowBytes + size_t(x / 8)] |= BYTE(0x80 >> (x % 8));
      }
    GlobalUnlock(plane);
  }
  for (auto _ : state)
    if (MergeOverlaysIntoImage(g_window)) {
      state.SkipWithError("burn failed");
      break;
    }
}
BENCHMARK(BM_MergeFourPlanes)->Unit(benchmark::kMillisecond);

// The burn's layers apart: the counts and the rebuilt processing DIB.
void BM_BurnLayerCounts(benchmark::State& state) {
  HGLOBAL dib = HGLOBAL(WORD(GetImageWindowInfo(g_window, IWI_HDIB)));
  for (auto _ : state) {
    HGLOBAL counts = HGLOBAL();
    short n = 0;
    CountDibPixelValues(dib, &counts, &n);
    GlobalFree(counts);
  }
}
BENCHMARK(BM_BurnLayerCounts)->Unit(benchmark::kMillisecond);

void BM_BurnLayerRebuildRgb(benchmark::State& state) {
  for (auto _ : state) RebuildRgbImageDib(g_window);
}
BENCHMARK(BM_BurnLayerRebuildRgb)->Unit(benchmark::kMillisecond);

// The burn's row pass alone over the image, without the box: four packed
// planes of 15 % set pixels (fixed seed) over values 25 to 230, the entries
// at 251 to 254, and a remap that moves values the image does not hold (so
// that every pass burns the same image the same way), told which values the
// image holds as the burn tells it.
void BM_BurnRowPass(benchmark::State& state) {
  const size_t planeStride = size_t((kSide + 31) / 32 * 4), imageStride = size_t(kSide);
  std::vector<BYTE> image(imageStride * kSide), planes(4 * planeStride * kSide);
  uint32_t seed = 777;
  for (BYTE& v : image) v = BYTE(25 + (seed = seed * 1664525u + 1013904223u) % 206);
  for (int n = 0; n < 4; ++n)
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        seed = seed * 1664525u + 1013904223u;
        if ((seed >> 8) % 100 < 15)
          planes[(size_t(n) * kSide + size_t(y)) * planeStride + size_t(x / 8)] |= BYTE(0x80 >> (x % 8));
      }
  const short entries[4] = {251, 252, 253, 254};
  BYTE remap[256];
  for (int v = 0; v < 256; ++v) remap[v] = BYTE(v < 25 ? 25 : v);
  bool present[256] = {};
  for (BYTE v : image) present[v] = true;
  for (short e : entries) present[e] = true;
  overlay::PackedBurn burn(entries, 4, remap, present);
  const BYTE* rows[4];
  for (auto _ : state)
    for (int y = 0; y < kSide; ++y) {
      for (int n = 0; n < 4; ++n) rows[n] = &planes[(size_t(n) * kSide + size_t(y)) * planeStride];
      burn(&image[size_t(y) * imageStride], kSide, rows);
    }
}
BENCHMARK(BM_BurnRowPass)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunImageBenchmarks(ANNOTATION_BENCH_MODULES, kSide, &g_window, argc, argv);
}
