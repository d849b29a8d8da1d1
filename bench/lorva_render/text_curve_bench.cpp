// Texts, legend keys, function curves and the picture callback on a 1024 x
// 768 8-bit memory DC with a page's mapping, the screen as the measuring DC.
#include <gp_model.h>
#include <gp_render.h>
#include <qz_real.h>

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "../../graph/model/src/testing_seams.h"

namespace {

// Times text layout and drawing, function curves and picture drawing on an off-screen 8-bit bitmap
// that each benchmark sets up afresh. The fixture owns the page, the memory DC and the draw
// context, and its destructor deletes the objects handed to Keep. CurveScene extends it with a
// plot and two axes for its functions to be drawn in. Objects are built before the timed loop, and
// records that a call needs are locked there too, so the loop holds little besides the library
// call.
class Scene {
 public:
  Scene() {
    page_ = GPCREATEPAGE(HWND(), "Bench");
    HDC screen = GetDC(HWND());
    dc_ = CreateCompatibleDC(screen);
    bitmap_ = CreateBitmap(1024, 768, 1, 8, nullptr);
    ReleaseDC(HWND(), screen);
    old_ = SelectObject(dc_, bitmap_);
    const RECT client{0, 0, 1024, 768};
    GPSetPageMapping(dc_, &client, nullptr, 10, page_);
    // Created last, on a DC that already has its bitmap and page mapping.
    context_ = GPCreateDrawContextForDC(dc_);
  }
  ~Scene() {
    // Kept objects go before the page they were created on, and the library state is reset only
    // after the page is gone.
    for (HGLOBAL h : objects_) GPDELETEOBJECTDIRECT(h);
    GPDestroyDrawContext(context_);
    // GDI cannot delete a bitmap that is still selected into a DC, so the original one goes back
    // first.
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
    GPDELETEOBJECTDIRECT(page_);
    lorva::testing::ResetLibraryState();
  }
  // Hands h to the scene for deletion and returns it, so a creation call can be wrapped in place;
  // the caller must not delete it as well.
  HGLOBAL Keep(HGLOBAL h) {
    objects_.push_back(h);
    return h;
  }
  // A 40-character text at 30 degrees.
  HGLOBAL Text() {
    HGLOBAL t = Keep(GPCreateTypedObject(page_, GPOT_TEXT, HGLOBAL(), 0));
    GPSETOBJECTATTRIBUTEDIRECT(t, 0x500,
                               reinterpret_cast<GPVALUE>("Concentration of the sample, mg per l."));
    GPSETOBJECTATTRIBUTEDIRECT(t, 0x502, reinterpret_cast<GPVALUE>("Arial"));
    GPSETOBJECTATTRIBUTEDIRECT(t, 0x503, 140);
    GPSETOBJECTATTRIBUTEDIRECT(t, 0x504, 300);
    GPSETOBJECTATTRIBUTEDIRECT(t, 0x505, 0x8001);
    POINT16 at{-1000, 0};
    GPSETOBJECTATTRIBUTEDIRECT(t, 0x513, reinterpret_cast<GPVALUE>(&at));
    // Validation comes after the attributes are set; RenderText changes some of them later and has
    // to ask for it again.
    GPSETOBJECTATTRIBUTEDIRECT(t, SOA_VALIDATE, 0);
    return t;
  }
  HGLOBAL page() const { return page_; }
  HDC dc() const { return dc_; }
  GPDrawContext FAR* context() const { return context_; }

 private:
  HGLOBAL page_{};
  HDC dc_{};
  HBITMAP bitmap_{};
  HGDIOBJ old_{};
  GPDrawContext FAR* context_{};
  std::vector<HGLOBAL> objects_;
};

void BM_LayoutRotatedText(benchmark::State& state) {
  Scene s;
  HGLOBAL t = s.Text();
  // Declared after the scene, so the record is unlocked before the scene deletes the text.
  GPObjectLock rec(t);
  for (auto _ : state) GPLayoutText(rec.as<GPTextRecord>(), HDC());
}
BENCHMARK(BM_LayoutRotatedText)->Unit(benchmark::kMicrosecond);

void RenderText(benchmark::State& state, bool key) {
  Scene s;
  HGLOBAL t = s.Text();
  if (key) {
    HGLOBAL plot = s.Keep(GPCREATEPLOT(s.page()));
    GPSETOBJECTATTRIBUTEDIRECT(plot, 0x303, 0x11);
    GPSETOBJECTATTRIBUTEDIRECT(t, 0x520, GPWord(plot));
    GPSETOBJECTATTRIBUTEDIRECT(t, 0x521, 1);
    // Replaces the 0x8001 set by Text: bit 0 stays, 0x8000 goes and 0x200 is added.
    GPSETOBJECTATTRIBUTEDIRECT(t, 0x505, 0x201);
    GPSETOBJECTATTRIBUTEDIRECT(t, SOA_VALIDATE, 0);
  }
  for (auto _ : state) GPRenderTextObject(s.context(), t, nullptr, nullptr, 0, nullptr);
}
void BM_RenderText(benchmark::State& state) { RenderText(state, false); }
BENCHMARK(BM_RenderText)->Unit(benchmark::kMicrosecond);
void BM_RenderTextWithLineKey(benchmark::State& state) { RenderText(state, true); }
BENCHMARK(BM_RenderTextWithLineKey)->Unit(benchmark::kMicrosecond);

// A plot with X -4..4 and Y -10..10 over the middle of the page.
struct CurveScene : Scene {
  // Fills the axis records directly instead of through attributes, then links each to the plot by
  // its word-sized handle.
  CurveScene() {
    plot = Keep(GPCREATEPLOT(page()));
    HGLOBAL axes[2] = {Keep(GPCREATEAXIS(page())), Keep(GPCREATEAXIS(page()))};
    const long double range[2][2] = {{-4, 4}, {-10, 10}};
    for (int d = 0; d < 2; ++d) {
      GPObjectLock rec(axes[d]);
      auto* a = rec.as<GPAxisRecord>();
      a->orientation = WORD(d);
      a->scaleType = 1;
      // Top is greater than bottom because y grows upwards in page units: 6000 wide and 4000 high,
      // centred on the origin.
      a->header.rcExtent = {-3000, 2000, 3000, -2000};
      QZREAL lo = QZRealFromLongDouble(range[d][0]), hi = QZRealFromLongDouble(range[d][1]);
      a->minimum = lo, a->maximum = hi;
      GPAxisSetupSegments(a, &lo, &hi);
      // The limits and segments are already in place, so the flag is cleared and the axis is not
      // left marked for validation.
      a->header.wFlags &= WORD(~GPF_NEEDSVALIDATION);
      GPObjectLock(plot).as<GPPlotRecord>()->axes[d] = GPWord(axes[d]);
    }
  }
  // Builds a validated function over -4..4, the plot's X range. c needs at least one coefficient,
  // since its size less one is stored.
  HGLOBAL Function(std::vector<long double> c, WORD steps) {
    HGLOBAL f = Keep(GPCreateTypedObject(page(), GPOT_FUNCTION, HGLOBAL(), 0));
    std::vector<QZREAL> reals;
    for (long double v : c) reals.push_back(QZRealFromLongDouble(v));
    GPSETOBJECTATTRIBUTEDIRECT(f, 0xA02, GPVALUE(c.size() - 1));
    // The same count sits in the high byte here: four coefficients give 3, stored as 0x300.
    GPSETOBJECTATTRIBUTEDIRECT(f, 0xA07, GPVALUE((c.size() - 1) << 8));
    GPSETOBJECTATTRIBUTEDIRECT(f, 0xA08, reinterpret_cast<GPVALUE>(reals.data()));
    QZREAL from = QZRealFromLongDouble(-4), to = QZRealFromLongDouble(4);
    GPSETOBJECTATTRIBUTEDIRECT(f, 0xA09, reinterpret_cast<GPVALUE>(&from));
    GPSETOBJECTATTRIBUTEDIRECT(f, 0xA0A, reinterpret_cast<GPVALUE>(&to));
    GPSETOBJECTATTRIBUTEDIRECT(f, 0xA0B, steps);
    GPSETOBJECTATTRIBUTEDIRECT(f, 0xA01, 0x4);
    GPSETOBJECTATTRIBUTEDIRECT(f, SOA_VALIDATE, 0);
    return f;
  }
  // Both locks span the loop and end on return, before the scene deletes the objects. Nothing
  // clears the bitmap, so each pass draws over the last.
  void Draw(benchmark::State& state, HGLOBAL f) {
    GPObjectLock p(plot), rec(f);
    for (auto _ : state)
      GPRenderFunctionCurve(context(), p.as<GPPlotRecord>(), rec.as<GPFunctionRecord>());
  }
  HGLOBAL plot{};
};

void BM_FunctionCurve(benchmark::State& state) {
  CurveScene s;
  s.Draw(state, s.Function({0, -2, 0, 0.25}, WORD(state.range(0))));
  // Counts steps as items, so the runs with 1000 and 10000 steps compare by cost per step.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FunctionCurve)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_ConfidenceBand(benchmark::State& state) {
  CurveScene s;
  HGLOBAL fit = s.Function({-3, 1.5}, 100);
  HGLOBAL band = s.Function({0.5, 0, 0.1}, 100);
  GPSETOBJECTATTRIBUTEDIRECT(band, 0xA04, 1);
  GPSETOBJECTATTRIBUTEDIRECT(band, 0xA0E, GPWord(fit));
  // Function validated the band before it was linked to the fit, so it is validated again with the
  // link in place.
  GPSETOBJECTATTRIBUTEDIRECT(band, SOA_VALIDATE, 0);
  s.Draw(state, band);
}
BENCHMARK(BM_ConfidenceBand)->Unit(benchmark::kMicrosecond);

// A 1024 x 768 8-bit DIB with a grey ramp palette.
HGLOBAL Dib() {
  const int w = 1024, h = 768;
  // Header, 256 four-byte colours and the pixels: 40 + 1024 + 786,432 bytes. A width of 1024 is a
  // multiple of four, so rows need no padding.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 40 + 256 * 4 + w * h);
  auto* p = static_cast<BYTE*>(GlobalLock(block));
  auto put32 = [&](int at, DWORD v) { for (int i = 0; i < 4; ++i) p[at + i] = BYTE(v >> (8 * i)); };
  // Header fields not written here stay zero from GMEM_ZEROINIT, which means uncompressed with a
  // full 256-entry table.
  put32(0, 40), put32(4, w), put32(8, h);
  p[12] = 1, p[14] = 8;
  for (int i = 0; i < 256; ++i) p[40 + 4 * i] = p[41 + 4 * i] = p[42 + 4 * i] = BYTE(i);
  // Seven is odd, so 256 successive pixels take every palette index once; pixel 37 gets 259 modulo
  // 256, which is 3.
  for (int i = 0; i < w * h; ++i) p[40 + 1024 + i] = BYTE(i * 7);
  GlobalUnlock(block);
  return block;
}

void BM_PictureCallback(benchmark::State& state) {
  Scene s;
  HGLOBAL dib = Dib();
  HGLOBAL ext = s.Keep(HGLOBAL(LOWORD(GPCreatePictureExternal(s.page(), dib, 0, 3))));
  // The block is released before the loop, which draws through ext and data alone.
  GlobalFree(dib);
  const RECT16 e{-2000, 1500, 2000, -1500};
  GPSETOBJECTATTRIBUTEDIRECT(ext, SOA_EXTENT, reinterpret_cast<GPVALUE>(&e));
  const GPVALUE data = GPGETOBJECTATTRIBUTEDIRECT(ext, SXA_DATA, nullptr);
  for (auto _ : state) GPDrawDibExternal(s.dc(), s.dc(), ext, data);
}
BENCHMARK(BM_PictureCallback)->Unit(benchmark::kMicrosecond);

// Uses the same picture and rectangle as BM_PictureCallback, so the difference between the two is
// what the callback adds. Here the loop reads the block itself, which is freed only afterwards.
void BM_DrawDibAlone(benchmark::State& state) {
  Scene s;
  HGLOBAL dib = Dib();
  const RECT dest{-2000, 1500, 2000, -1500};
  for (auto _ : state) GPDrawDib(s.dc(), &dest, dib, nullptr, HPALETTE());
  GlobalFree(dib);
}
BENCHMARK(BM_DrawDibAlone)->Unit(benchmark::kMicrosecond);

}  // namespace
