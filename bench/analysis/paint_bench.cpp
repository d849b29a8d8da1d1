// Four visible 15 %-set planes painted over an 800 x 600 client area of a
// screen-compatible bitmap at zoom 1/4, 1, 2 and 4, against the image's own
// blit: the cost each plane adds to a repaint.
#include <pixor.h>

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "threshold.h"

namespace {

// Both benchmarks stretch a source area onto the same kind of 800 x 600 memory bitmap, one with
// four 1-bit planes and one with an 8-bit image. Source turns the zoom argument into the source
// size, and Target owns the drawing surface. The planes and the image are built once, before the
// timed loop, and kept for later calls.
constexpr int kClientW = 800, kClientH = 600;
constexpr LONG kSide = 3200;  // room for 800 x 600 at zoom 1/4

HGLOBAL Plane(unsigned seed) {
  HGLOBAL h = NEWDIB(BI_RGB, kSide, kSide, 1, HGLOBAL());
  auto* p = static_cast<BYTE*>(GlobalLock(h));
  // The bits follow a 40-byte header and two 4-byte colour table entries.
  BYTE* bits = p + 48;
  std::mt19937 rng(seed);
  const size_t bytes = size_t((kSide + 31) / 32 * 4) * kSide;
  for (size_t i = 0; i < bytes; ++i) {
    BYTE b = 0;
    // Each bit is drawn by itself with a 15 in 100 chance of being set.
    for (int k = 0; k < 8; ++k) b = BYTE(b | ((rng() % 100 < 15) << k));
    bits[i] = b;
  }
  const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0)};
  // The seed also picks the colour, so seeds 0 to 3 give four different ones.
  const COLORREF c = colours[seed % 4];
  // Offset 44 is the second colour table entry, the one for set bits, stored blue, green, red.
  p[44] = GetBValue(c), p[45] = GetGValue(c), p[46] = GetRValue(c);
  GlobalUnlock(h);
  return h;
}

// The members are initialised in the order declared, and dc and bm both need screen. The
// destructor selects the old bitmap back first, since a bitmap still selected into a device
// context cannot be deleted.
struct Target {
  HDC screen = GetDC(HWND());
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bm = CreateCompatibleBitmap(screen, kClientW, kClientH);
  HGDIOBJ old = SelectObject(dc, bm);
  ~Target() {
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
    ReleaseDC(HWND(), screen);
  }
};

// state.range(0): zoom in quarters (1 = 1/4, 4 = 1, 8 = 2, 16 = 4).
void Source(benchmark::State& state, int* sdx, int* sdy) {
  // A smaller zoom reads a larger source: 1 gives 3200 x 2400, 16 gives 200 x 150.
  const int quarters = int(state.range(0));
  *sdx = kClientW * 4 / quarters;
  *sdy = kClientH * 4 / quarters;
}

void BM_PaintFourPlanes(benchmark::State& state) {
  static std::vector<HGLOBAL> planes = {Plane(0), Plane(1), Plane(2), Plane(3)};
  Target t;
  int sdx = 0, sdy = 0;
  Source(state, &sdx, &sdy);
  for (auto _ : state)
    for (HGLOBAL p : planes)
      PaintOverlayPlane(p, t.dc, 0, 0, kClientW, kClientH, 0, 0, sdx, sdy);
}
BENCHMARK(BM_PaintFourPlanes)->Arg(1)->Arg(4)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);

void BM_PaintImageAlone(benchmark::State& state) {
  static HGLOBAL image = [] {
    HGLOBAL h = NEWDIB(BI_RGB, kSide, kSide, 8, HGLOBAL());
    auto* p = static_cast<BYTE*>(GlobalLock(h));
    std::mt19937 rng(5);
    // Skips the 40-byte header and 256 colour entries of 4 bytes. The width is a multiple of 4, so
    // the rows have no padding.
    for (size_t i = 0; i < size_t(kSide) * kSide; ++i) p[40 + 1024 + i] = BYTE(rng());
    GlobalUnlock(h);
    return h;
  }();
  Target t;
  int sdx = 0, sdy = 0;
  Source(state, &sdx, &sdy);
  for (auto _ : state) STRETCHDIBBLT(t.dc, 0, 0, kClientW, kClientH, image, 0, 0, sdx, sdy, SRCCOPY, DIB_RGB_COLORS);
}
BENCHMARK(BM_PaintImageAlone)->Arg(1)->Arg(4)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace
