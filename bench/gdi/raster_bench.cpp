// Speed of the rasteriser's heavy paths on screen-sized surfaces.
#include "gdi/raster.h"

#include <benchmark/benchmark.h>
#include <w16/gdi.h>

#include <cstring>
#include <vector>

namespace {

using namespace w16::gdi;

// Times the rasteriser directly on in-memory surfaces, without device contexts or handles. A
// benchmark prepares its surfaces and a RasterState holding pen, brush and stretch mode, then
// builds a Rasterizer over the destination inside the loop, so that construction is part of the
// time. Most cases use 8-bit surfaces of 1024 x 768, and one stretches onto a 24-bit page.
// ClobberMemory after the drawing keeps the compiler from dropping pixel writes that nothing reads
// back.
constexpr int kW = 1024, kH = 768;

Surface filled(int w, int h, int bpp) {
  Surface s = std::move(*Surface::create(w, h, bpp));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) s.setPixel(x, y, uint32_t(x * 31 + y * 17) & s.valueMask());
  return s;
}

// Copies 1024 * 768 = 786,432 bytes, as many as an 8-bit screen has pixels: the floor for the
// SRCCOPY benchmark that follows.
void BM_MemcpyScreen(benchmark::State& state) {
  std::vector<uint8_t> a(size_t(kW) * kH, 1), b(size_t(kW) * kH, 2);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size());
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MemcpyScreen);

void BM_SrcCopyScreen(benchmark::State& state) {
  Surface src = filled(kW, kH, 8);
  Surface dst = std::move(*Surface::create(kW, kH, 8));
  RasterState st;
  // The clip covers the whole surface, so it removes no pixels but still sends the blit through
  // the clipping path that a null region leaves out.
  Region clip(Rect{0, 0, kW, kH});
  for (auto _ : state) {
    Rasterizer r(dst, &clip, st);
    r.bitBlt(0, 0, kW, kH, src, 0, 0, SRCCOPY, BlitColors{});
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SrcCopyScreen);

void BM_FloodFillScreen(benchmark::State& state) {
  Surface dst = std::move(*Surface::create(kW, kH, 8));
  RasterState st;
  uint32_t v = 0;
  for (auto _ : state) {
    // Odd passes fill with 1 and even ones with 2, so a pass does not repaint the value the last
    // one left. Neither equals the boundary 255, so earlier fills do not stop later ones.
    st.brush = Brush::solid(++v & 1 ? 1 : 2);
    Rasterizer r(dst, nullptr, st);
    benchmark::DoNotOptimize(r.floodFill(Point{kW / 2, kH / 2}, 255));
  }
}
BENCHMARK(BM_FloodFillScreen);

// An 8-bit image of palette indices (no table) onto the screen at zooms
// 1/16, 1 and 16, filling the screen.
void BM_StretchIndicesOntoScreen(benchmark::State& state) {
  int zoomNum = int(state.range(0)), zoomDen = int(state.range(1));
  // The arguments are the zoom as a fraction: 1/16 needs a source of 16384 x 12288, 16/1 one of 64
  // x 48.
  int sw = kW * zoomDen / zoomNum, sh = kH * zoomDen / zoomNum;
  Surface src = filled(sw, sh, 8);
  Surface dst = std::move(*Surface::create(kW, kH, 8));
  RasterState st;
  st.stretchMode = COLORONCOLOR;
  for (auto _ : state) {
    Rasterizer r(dst, nullptr, st);
    r.stretchBlt(0, 0, kW, kH, src, 0, 0, sw, sh, SRCCOPY, BlitColors{});
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_StretchIndicesOntoScreen)->Args({1, 16})->Args({1, 1})->Args({16, 1});

// The two passes of a one-bit plane with a colour table over the screen.
void BM_OverlayPasses(benchmark::State& state) {
  Surface plane = filled(kW, kH, 1);
  plane.setTable({Rgb{255, 255, 255}, Rgb{0, 0, 0}});
  Surface dst = filled(kW, kH, 8);
  RasterState st;
  BlitColors c;
  // The plane's two colours become 0 and 255, all bits clear and all bits set in an 8-bit pixel.
  // That lets SRCAND keep or clear a pixel whole and SRCPAINT keep or set it whole.
  c.toDevice = [](COLORREF cr) -> uint32_t { return cr == 0 ? 0u : cr == 0xFFFFFF ? 255u : 249u; };
  for (auto _ : state) {
    st.stretchMode = BLACKONWHITE;
    Rasterizer(dst, nullptr, st).bitBlt(0, 0, kW, kH, plane, 0, 0, SRCAND, c);
    st.stretchMode = WHITEONBLACK;
    Rasterizer(dst, nullptr, st).bitBlt(0, 0, kW, kH, plane, 0, 0, SRCPAINT, c);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_OverlayPasses);

// A 24-bit 1024 x 1024 image stretched onto a 24-bit 2550 x 3300 page.
void BM_StretchRgbOntoPage(benchmark::State& state) {
  Surface src = filled(1024, 1024, 24);
  Surface page = std::move(*Surface::create(2550, 3300, 24));
  RasterState st;
  st.stretchMode = COLORONCOLOR;
  for (auto _ : state) {
    // The whole page is covered, so the axes scale differently: 2550 / 1024 is about 2.5 and 3300
    // / 1024 about 3.2.
    Rasterizer(page, nullptr, st).stretchBlt(0, 0, 2550, 3300, src, 0, 0, 1024, 1024, SRCCOPY, BlitColors{});
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_StretchRgbOntoPage)->Unit(benchmark::kMillisecond);

// 10,000 plot symbols: circles 9 pixels across, filled, scattered over the
// screen, with no pen (0), a one-pixel pen (1) and a three-pixel pen (3).
void BM_SmallCircles(benchmark::State& state) {
  Surface dst = std::move(*Surface::create(kW, kH, 8));
  RasterState st;
  st.pen = Pen{state.range(0) == 0 ? PS_NULL : PS_SOLID, int(state.range(0)), 1};
  st.brush = Brush::solid(2);
  std::vector<Rect> boxes;
  for (int i = 0; i < 10000; ++i) {
    // The remainders keep every box inside the surface, with x at most 1014 and the right edge at
    // most 1023. For i = 1 the corner is (814, 746). The largest product, 9999 * 104729, still
    // fits in an int.
    const int x = (i * 7919) % (kW - 9), y = (i * 104729) % (kH - 9);
    boxes.push_back(Rect{x, y, x + 9, y + 9});
  }
  for (auto _ : state) {
    Rasterizer r(dst, nullptr, st);
    for (const Rect& b : boxes) r.ellipse(b);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SmallCircles)->Arg(0)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

// One ellipse filling the screen, one-pixel pen, filled.
void BM_ScreenEllipse(benchmark::State& state) {
  Surface dst = std::move(*Surface::create(kW, kH, 8));
  RasterState st;
  st.pen = Pen{PS_SOLID, 1, 1};
  st.brush = Brush::solid(2);
  for (auto _ : state) {
    Rasterizer(dst, nullptr, st).ellipse(Rect{0, 0, kW, kH});
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ScreenEllipse)->Unit(benchmark::kMicrosecond);

}  // namespace
