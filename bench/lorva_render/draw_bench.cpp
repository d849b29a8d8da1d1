// The drawing context's lines and projection: a solid line beside the
// device's own, a dashed line of 10,000 device pixels, projecting points
// and setting a view.
#include <gp_render.h>

#include <benchmark/benchmark.h>

namespace {

class MemoryDC {
 public:
  MemoryDC() {
    HDC screen = GetDC(HWND());
    dc_ = CreateCompatibleDC(screen);
    // Made from the screen DC, because a new memory DC holds a monochrome bitmap and would yield
    // another one. The width leaves room for a line to x = 10000, and y = 4 is mid-height.
    bitmap_ = CreateCompatibleBitmap(screen, 10050, 8);
    ReleaseDC(HWND(), screen);
    old_ = SelectObject(dc_, bitmap_);
  }
  ~MemoryDC() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

void BM_DeviceLineTo10000(benchmark::State& state) {
  MemoryDC m;
  for (auto _ : state) {
    // LineTo moves the current position to its end point, so each pass must go back to 0 first.
    MoveToEx(m.dc(), 0, 4, nullptr);
    LineTo(m.dc(), 10000, 4);
  }
}
BENCHMARK(BM_DeviceLineTo10000);

void GPLineTo10000(benchmark::State& state, short style) {
  MemoryDC m;
  GPDrawContext* c = GPCreateDrawContextForDC(m.dc());
  HPEN old = GPSetLinePen(c, style, 1, 0, nullptr);
  for (auto _ : state) {
    GPMoveTo(c, 0, 4);
    GPLineTo(c, 10000, 4);
  }
  // Selecting the old pen hands back the one in use, which can then be deleted; the context must
  // still exist for this.
  DeleteObject(GPSelectPen(c, old));
  GPDestroyDrawContext(c);
}

void BM_SolidGPLineTo10000(benchmark::State& state) { GPLineTo10000(state, 2); }
BENCHMARK(BM_SolidGPLineTo10000);

void BM_DashedWidthOneGPLineTo10000(benchmark::State& state) { GPLineTo10000(state, 4); }
BENCHMARK(BM_DashedWidthOneGPLineTo10000)->Unit(benchmark::kMicrosecond);

void BM_Project3DFitted(benchmark::State& state) {
  GPDrawContext* c = GPCreateDrawContextForDC(HDC());
  RECT16 target{-4000, 4000, 4000, -4000};
  // The view is set once, so only the projection is timed.
  GPSet3DView(c, 0.6L, 0.4L, 50, &target);
  LONG a = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(GPProject3DFitted(c, a, 1200, -3400));
    // Keeps the coordinate within 0..4095: 4070 + 37 = 4107 wraps to 11.
    a = (a + 37) & 4095;
  }
  GPDestroyDrawContext(c);
}
BENCHMARK(BM_Project3DFitted);

void BM_Set3DView(benchmark::State& state) {
  GPDrawContext* c = GPCreateDrawContextForDC(HDC());
  RECT16 target{-4000, 4000, 4000, -4000};
  long double az = 0.1L;
  for (auto _ : state) {
    GPSet3DView(c, az, 0.4L, 50, &target);
    // The angle grows on each pass, so no call repeats the view before it.
    az += 0.001L;
  }
  GPDestroyDrawContext(c);
}
BENCHMARK(BM_Set3DView);

}  // namespace
