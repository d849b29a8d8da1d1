// The shape of a 10,000-point line plot: a page whose child draws a sine of
// 10,000 points across the sheet through GPMoveTo/GPLineTo. Its cached
// picture solid and dashed, a 1024 x 768 page window painting it at fit,
// and a value message beside the direct call it stands for.
#include <gp_model.h>
#include <gp_render.h>
#include <tabrin.h>

#include <benchmark/benchmark.h>

#include <cmath>

#include "../../graph/model/src/testing_seams.h"
#include "../../graph/render/src/testing_seams.h"
#include "metafile_records.h"

namespace {

const HINSTANCE kClient = HINSTANCE(WORD(0x56));
short g_style = 2;  // the sine's line style: 2 solid, 4 dashed

BOOL SineSet(LPGPOBJECT, WORD wAttr, GPVALUE value, GPVALUE FAR* result, WORD FAR* request) {
  if (wAttr != SOA_RENDER) return FALSE;
  *result = 0;
  *request = 0;
  auto* r = reinterpret_cast<GPRenderRequest*>(value);
  if (!r || !r->context) return TRUE;
  HPEN previous = GPSetLinePen(r->context, g_style, 0, 0, nullptr);
  for (int i = 0; i < 10000; ++i) {
    // About 100,000 page units of line: 8,000 across, 2,000 high, 12 periods.
    short x = short(-4000 + i * 8000 / 10000);
    short y = short(2000 * std::sin(i * 12 * 2 * 3.14159265358979 / 10000));
    if (i == 0)
      GPMoveTo(r->context, x, y);
    else
      GPLineTo(r->context, x, y);
  }
  DeleteObject(GPSelectPen(r->context, previous));
  return TRUE;
}

const GPTypeEntry kSine = {
    .type = GPOT_EXTERNAL, .recordSize = sizeof(GPObjectHeader), .ownSet = SineSet,
    .onPartFailure = GPDEL_FREE};

LRESULT OwnerProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProc(w, m, wp, lp); }

class SinePage {
 public:
  SinePage() {
    GPLoadPageLibrary(GetModuleHandle("LORVA"));
    INITDATAWS(HINSTANCE());
    INITPAGE(kClient);
    GPSetUnfinishedWarning(FALSE);
    WNDCLASS wc{};
    wc.lpfnWndProc = &OwnerProc;
    wc.hInstance = kClient;
    wc.lpszClassName = "PictureBenchOwner";
    RegisterClass(&wc);
    // The page window is a child of its notify window: both hold it whole.
    owner_ = CreateWindow("PictureBenchOwner", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1100,
                          900, HWND(), HMENU(), kClient, nullptr);
    ws_ = OPENDATAWSWINDOW(HWND(), "Bench", 0, 0, 1080, 860, owner_);
    page_ = OPENPAGEWINDOW(HWND(), "Plot", 0, 0, 1024, 768, ws_);
    ShowWindow(page_, SW_SHOW);
    hPage_ = GPGetPageViewRecord(page_)->hPage;
    lorva::testing::SetTypeEntry(GPOT_EXTERNAL, &kSine);
    HGLOBAL sine = GPCreateRecord(&kSine, hPage_, HGLOBAL());
    GPSETPAGEATTRIBUTEDIRECT(hPage_, SPA_ADDCHILD, GPVALUE(GPWord(sine)));
  }
  ~SinePage() {
    DestroyWindow(page_);
    DestroyWindow(ws_);
    DestroyWindow(owner_);
    SHUTDOWNPAGE(kClient);
    lorva::testing::ResetPageLibrary();
    lorva::testing::RestoreTypeEntries();
    while (SHUTDOWNDATAWS(HINSTANCE())) {
    }
  }
  HWND page() const { return page_; }
  HGLOBAL hPage() const { return hPage_; }

 private:
  HWND owner_, ws_, page_;
  HGLOBAL hPage_;
};

// The records of a picture's metafile, its end record included.
long Records(HGLOBAL pict) {
  auto* p = static_cast<LPMETAFILEPICT>(GlobalLock(pict));
  HGLOBAL bits = GetMetaFileBits(p->hMF);
  p->hMF = HMETAFILE();
  GlobalUnlock(pict);
  if (!bits) return 0;
  const auto* b = static_cast<const BYTE*>(GlobalLock(bits));
  const DWORD size = GlobalSize(bits);
  const long n = MetafileRecords(b, size);
  GlobalUnlock(bits);
  GlobalFree(bits);
  return n;
}

void PagePicture(benchmark::State& state, short style) {
  SinePage setup;
  g_style = style;
  for (auto _ : state) {
    HGLOBAL pict = GPMakePageMetafilePictFlags(setup.page(), setup.hPage(), 0x0801);
    benchmark::DoNotOptimize(pict);
    GPFreeMetafilePict(pict);
  }
  HGLOBAL pict = GPMakePageMetafilePictFlags(setup.page(), setup.hPage(), 0x0801);
  state.counters["records"] = double(Records(pict));
  GPFreeMetafilePict(pict);
}

void BM_SinePagePictureSolid(benchmark::State& state) { PagePicture(state, 2); }
BENCHMARK(BM_SinePagePictureSolid)->Unit(benchmark::kMillisecond);

void BM_SinePagePictureDashed(benchmark::State& state) { PagePicture(state, 4); }
BENCHMARK(BM_SinePagePictureDashed)->Unit(benchmark::kMillisecond);

// WM_PAINT plays the cached picture: the update is made once, before.
void BM_PaintSinePageWindowAtFit(benchmark::State& state) {
  SinePage setup;
  g_style = 2;
  GPSETPAGEATTRIBUTEDIRECT(setup.hPage(), SPA_UPDATE, 0);
  for (auto _ : state) {
    InvalidateRect(setup.page(), nullptr, FALSE);
    UpdateWindow(setup.page());
  }
}
BENCHMARK(BM_PaintSinePageWindowAtFit)->Unit(benchmark::kMillisecond);

void BM_ValueMessage0703(benchmark::State& state) {
  SinePage setup;
  for (auto _ : state) benchmark::DoNotOptimize(SendMessage(setup.page(), 0x0703, 0x701, 0));
}
BENCHMARK(BM_ValueMessage0703);

void BM_DirectGetPlotAttribute(benchmark::State& state) {
  SinePage setup;
  for (auto _ : state) benchmark::DoNotOptimize(GPGETPLOTATTRIBUTE(setup.hPage(), 0x701, nullptr));
}
BENCHMARK(BM_DirectGetPlotAttribute);

}  // namespace
