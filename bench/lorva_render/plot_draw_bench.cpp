// Plot drawing on a 1024 x 768 8-bit memory DC with the page mapping: clipped
// segments of a broken X/Y pair that cross the bounds, with output off and
// drawn, beside the same segments drawn by the DC directly.
#include <gp_model.h>
#include <gp_render.h>
#include <qz_real.h>

#include <benchmark/benchmark.h>

#include <cstring>

#include "../../graph/model/src/testing_seams.h"

namespace {

// The page's sheet fills the bitmap at fit; the plot area is the middle.
class MappedDC {
 public:
  MappedDC() {
    page_ = GPCREATEPAGE(HWND(), "Bench");
    HDC screen = GetDC(HWND());
    dc_ = CreateCompatibleDC(screen);
    bitmap_ = CreateBitmap(1024, 768, 1, 8, nullptr);
    ReleaseDC(HWND(), screen);
    old_ = SelectObject(dc_, bitmap_);
    const RECT client{0, 0, 1024, 768};
    GPSetPageMapping(dc_, &client, nullptr, 0, page_);
    context_ = GPCreateDrawContextForDC(dc_);
  }
  ~MappedDC() {
    GPDestroyDrawContext(context_);
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
    GPDELETEOBJECTDIRECT(page_);
    lorva::testing::ResetLibraryState();
  }
  HDC dc() const { return dc_; }
  GPDrawContext FAR* context() const { return context_; }

 private:
  HGLOBAL page_{};
  HDC dc_{};
  HBITMAP bitmap_{};
  HGDIOBJ old_{};
  GPDrawContext FAR* context_{};
};

QZREAL R(long double v) { return QZRealFromLongDouble(v); }

// Data 0..100 over the plot area's side, broken from 40 to 60.
GPAxisRecord BrokenAxis(WORD orientation) {
  GPAxisRecord a;
  std::memset(static_cast<void*>(&a), 0, sizeof a);
  a.header.type = GPOT_AXIS;
  a.scaleType = 1;
  a.orientation = orientation;
  a.header.rcExtent = RECT16{-3000, 3000, 3000, -3000};
  a.breakOn = 1;
  a.breakFrom = R(40);
  a.breakTo = R(60);
  a.breakGap = 300;
  a.breakPosition = 500;
  QZREAL lo = R(0), hi = R(100);
  GPAxisSetupSegments(&a, &lo, &hi);
  return a;
}

// Endpoints below, inside and above the data range and the break, in turn.
constexpr long double kValues[] = {-20, 10, 50, 90, 130, 30, 70, 45, 110, 5, 55, 95, -5};
constexpr int kValueCount = int(sizeof kValues / sizeof kValues[0]);

void ClipSegments(benchmark::State& state, bool drawn) {
  MappedDC m;
  GPAxisRecord x = BrokenAxis(0), y = BrokenAxis(1);
  // The clip records of every segment, mapped as the plot stages map them
  // before they clip.
  auto set = [](GPClipRecord& c, const GPAxisRecord& axis, long double a, long double b) {
    c.lockedAxis = const_cast<GPAxisRecord*>(&axis);
    c.firstValue = R(a);
    c.secondValue = R(b);
    c.firstRange = GPMapValueToAxis(&axis, &c.firstValue, &c.firstCoordinate, 0);
    c.secondRange = GPMapValueToAxis(&axis, &c.secondValue, &c.secondCoordinate, 0);
  };
  GPClipRecord cx[kValueCount]{}, cy[kValueCount]{};
  for (int i = 0; i < kValueCount; ++i) {
    const int j = (i + 1) % kValueCount, k = (i + 5) % kValueCount, l = (i + 8) % kValueCount;
    set(cx[i], x, kValues[i], kValues[j]);
    set(cy[i], y, kValues[k], kValues[l]);
  }
  GPEnableOutput(m.context(), drawn ? 1 : 0);
  HPEN previous = GPSetSolidLinePen(m.context(), 0, RGB(0, 0, 0), nullptr);
  int i = 0;
  for (auto _ : state) {
    GPClipSegment(m.context(), &cx[i], &cy[i]);
    i = (i + 1) % kValueCount;
  }
  DeleteObject(GPSelectPen(m.context(), previous));
  GPEnableOutput(m.context(), 1);
  state.SetItemsProcessed(state.iterations());
}

void BM_ClipSegmentOutputOff(benchmark::State& state) { ClipSegments(state, false); }
BENCHMARK(BM_ClipSegmentOutputOff);

void BM_ClipSegmentDrawn(benchmark::State& state) { ClipSegments(state, true); }
BENCHMARK(BM_ClipSegmentDrawn);

// The same segments' device lines, unclipped, drawn by the DC itself.
void BM_DeviceSegment(benchmark::State& state) {
  MappedDC m;
  int i = 0;
  for (auto _ : state) {
    const int j = (i + 1) % kValueCount, k = (i + 5) % kValueCount, l = (i + 8) % kValueCount;
    MoveToEx(m.dc(), int(kValues[i] * 60 - 3000), int(kValues[k] * 60 - 3000), nullptr);
    LineTo(m.dc(), int(kValues[j] * 60 - 3000), int(kValues[l] * 60 - 3000));
    i = j;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DeviceSegment);

}  // namespace
