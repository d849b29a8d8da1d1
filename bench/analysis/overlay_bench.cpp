// One annotation stroke's cost: a surface lent on a plane, a line drawn into
// it and the surface given back into a new plane, at 1024 and 4096 square.
#include <pixor.h>

#include <benchmark/benchmark.h>

#include <memory>

#include "image_record.h"
#include "overlay.h"

namespace {

struct Record {
  explicit Record(short side) : p(std::make_unique<ImagePrivData>()) {
    p->width = p->height = side;
    p->hbi = NEWDIB(BI_RGB, side, side, 8, HGLOBAL());
    for (OverlaySlot& s : p->Ovl) {
      s.color = RGB(255, 0, 0);
      s.xMin = s.xMax = s.yMin = s.yMax = -1;
    }
  }
  ~Record() {
    for (OverlaySlot& s : p->Ovl)
      if (s.plane) GlobalFree(s.plane);
    GlobalFree(p->hbi);
  }
  std::unique_ptr<ImagePrivData> p;
};

void BM_OverlayStroke(benchmark::State& state) {
  const short side = short(state.range(0));
  Record rec(side);
  overlay::CreatePlane(*rec.p, 1);
  for (auto _ : state) {
    WORD error = 0;
    HDC hdc = overlay::LendSurface(*rec.p, 1, &error);
    if (!hdc) {
      state.SkipWithError("no surface");
      break;
    }
    overlay::LineOnSurface(hdc, side, 10, 10, short(side - 10), short(side / 2));
    if (overlay::ReturnSurface(*rec.p, 1, hdc)) {
      state.SkipWithError("no plane back");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * int64_t(side) * side);
}
BENCHMARK(BM_OverlayStroke)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);

// The two layers of a stroke apart: the plane made a screen bitmap, and the
// bitmap made a plane again.
void BM_PlaneToBitmap(benchmark::State& state) {
  const LONG side = LONG(state.range(0));
  HGLOBAL plane = NEWDIB(BI_RGB, side, side, 1, HGLOBAL());
  for (auto _ : state) DeleteObject(BITMAPFROMDIB(plane, HPALETTE(), 0));
  GlobalFree(plane);
}
BENCHMARK(BM_PlaneToBitmap)->Arg(4096)->Unit(benchmark::kMillisecond);

void BM_BitmapToPlane(benchmark::State& state) {
  const LONG side = LONG(state.range(0));
  HGLOBAL plane = NEWDIB(BI_RGB, side, side, 1, HGLOBAL());
  HBITMAP bm = BITMAPFROMDIB(plane, HPALETTE(), 0);
  for (auto _ : state) GlobalFree(DibFromBitmap(bm, BI_RGB, 1, HPALETTE()));
  DeleteObject(bm);
  GlobalFree(plane);
}
BENCHMARK(BM_BitmapToPlane)->Arg(4096)->Unit(benchmark::kMillisecond);

}  // namespace
