// Undo copies whole pages, cleaning empties them, and the page window asks
// children by position, selects and hit-tests on every click: the page's
// list work on header-only children, beside a std::vector<WORD> doing the
// same list work. Bags resize their members on every drag step, and pictures
// are drawn and converted at the size of a screen.
#include <gp_model.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "lorva_bench.h"
#include "test_types.h"
#include "testing_seams.h"

namespace {

// Builds a page whose children stand in a row at y = 10, ten units apart: child 0 at x = 0, child
// 199 at x = 1990. The caller deletes the page with GPDeletePage.
HGLOBAL PageWith(int children) {
  LorvaBenchSetup();
  // The type entries go in before the page is created, so the page and everything made on it use
  // the library's own page and bag types.
  lorva::testing::SetTypeEntry(GPOT_PAGE, &kGPPageType);
  lorva::testing::SetTypeEntry(GPOT_BAG, &kGPBagType);
  HGLOBAL page = GPCREATEPAGE(HWND(), nullptr);
  for (int i = 0; i < children; ++i) {
    HGLOBAL child = GPCreateTypedObject(page, GPOT_LINE, HGLOBAL(), 0);
    GPSETOBJECTATTRIBUTEDIRECT(child, SOA_POSITION, MAKELONG(i * 10, 10));
    GPSETPAGEATTRIBUTEDIRECT(page, SPA_ADDCHILD, GPVALUE(GPWord(child)));
  }
  return page;
}

void BM_PageCopy200(benchmark::State& state) {
  HGLOBAL page = PageWith(200);
  for (auto _ : state) {
    HGLOBAL copy = GPNewPage(HWND(), nullptr, page);
    // Only the copying is timed. The copy is deleted and the notes are cleared on every pass, so
    // neither piles up over a long run.
    state.PauseTiming();
    GPDeletePage(copy);
    LorvaTestNotes().clear();
    state.ResumeTiming();
  }
  GPDeletePage(page);
}
BENCHMARK(BM_PageCopy200)->Unit(benchmark::kMicrosecond);

void BM_CleanPage200(benchmark::State& state) {
  // An empty page to begin with, because each pass starts by deleting the page it finds.
  HGLOBAL page = PageWith(0);
  for (auto _ : state) {
    state.PauseTiming();
    GPDeletePage(page);
    // Cleaning empties the page, so every pass needs a newly filled one; building it is kept off
    // the clock.
    page = PageWith(200);
    state.ResumeTiming();
    GPCLEANPAGE(page);
  }
  GPDeletePage(page);
}
BENCHMARK(BM_CleanPage200)->Unit(benchmark::kMicrosecond);

void BM_AddChildren(benchmark::State& state) {
  const int n = int(state.range(0));
  std::vector<HGLOBAL> kids(static_cast<size_t>(n));
  HGLOBAL page = PageWith(0);
  for (auto _ : state) {
    state.PauseTiming();
    GPDeletePage(page);
    page = PageWith(0);
    // The objects are created with the clock stopped, so the timed loop holds nothing but the n
    // additions to a page that starts empty.
    for (auto& k : kids) k = GPCreateTypedObject(page, GPOT_LINE, HGLOBAL(), 0);
    state.ResumeTiming();
    for (HGLOBAL k : kids) GPSETPAGEATTRIBUTEDIRECT(page, SPA_ADDCHILD, GPVALUE(GPWord(k)));
  }
  GPDeletePage(page);
}
BENCHMARK(BM_AddChildren)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The index travels in the pointer argument as a plain number, not as an address; counting from 0,
// 199 is the last of 200 children.
void BM_ChildByIndexLast200(benchmark::State& state) {
  HGLOBAL page = PageWith(200);
  for (auto _ : state)
    benchmark::DoNotOptimize(GPGETPAGEATTRIBUTEDIRECT(page, SPA_CHILDBYINDEX, reinterpret_cast<LPVOID>(199)));
  GPDeletePage(page);
}
BENCHMARK(BM_ChildByIndexLast200);

void BM_IndexOfChild200(benchmark::State& state) {
  HGLOBAL page = PageWith(200);
  // Looked up once before the loop, so the lookup by index is not timed. The returned value is
  // passed back unchanged as the child to find.
  LPVOID last = reinterpret_cast<LPVOID>(GPGETPAGEATTRIBUTEDIRECT(page, SPA_CHILDBYINDEX, reinterpret_cast<LPVOID>(199)));
  for (auto _ : state) benchmark::DoNotOptimize(GPGETPAGEATTRIBUTEDIRECT(page, SPA_INDEXOFCHILD, last));
  GPDeletePage(page);
}
BENCHMARK(BM_IndexOfChild200);

// Every pass names the same last child, so the first call alone can find a different selection
// from the one it is to leave.
void BM_SelectOnly200(benchmark::State& state) {
  HGLOBAL page = PageWith(200);
  GPVALUE last = GPGETPAGEATTRIBUTEDIRECT(page, SPA_CHILDBYINDEX, reinterpret_cast<LPVOID>(199));
  for (auto _ : state) benchmark::DoNotOptimize(GPSETPAGEATTRIBUTEDIRECT(page, SPA_SELECTONLY, last));
  GPDeletePage(page);
}
BENCHMARK(BM_SelectOnly200);

void BM_PageHitTest200(benchmark::State& state) {
  HGLOBAL page = PageWith(200);
  // This is the position of child 100 (100 * 10 = 1000), halfway along the list, so the test
  // measures neither end.
  POINT16 pt = {1000, 10};
  for (auto _ : state) benchmark::DoNotOptimize(GPGETPAGEATTRIBUTEDIRECT(page, SOA_HITTEST, &pt));
  GPDeletePage(page);
}
BENCHMARK(BM_PageHitTest200);

void BM_BagCornerDrag100(benchmark::State& state) {
  HGLOBAL page = PageWith(0);
  lorva::testing::SetTypeEntry(GPOT_BAG, &kGPBagType);
  HGLOBAL bag = GPCreateBag(page);
  // Top is larger than bottom here, as y grows upwards. The members below lie inside: the last
  // one, i = 99, spans 495 to 595 across and 99 to 599 up.
  RECT16 extent = {0, 1000, 1000, 0};
  GPSETOBJECTATTRIBUTEDIRECT(bag, SOA_EXTENT, reinterpret_cast<GPVALUE>(&extent));
  for (int i = 0; i < 100; ++i) {
    HGLOBAL m = GPCreateTypedObject(page, GPOT_SOLID, HGLOBAL(), 0);
    RECT16 r = {short(i * 5), short(500 + i), short(i * 5 + 100), short(i)};
    GPSETOBJECTATTRIBUTEDIRECT(m, SOA_EXTENT, reinterpret_cast<GPVALUE>(&r));
    GPSETOBJECTATTRIBUTEDIRECT(bag, SBA_APPEND, GPVALUE(GPWord(m)));
  }
  // Set before the first drag, so that the steps below pull the bottom right corner and resize the
  // bag with its 100 members.
  GPSETOBJECTATTRIBUTEDIRECT(bag, SOA_GRABHANDLE, GPH_BOTTOMRIGHT);
  short step = 1;
  for (auto _ : state) {
    // The steps alternate between (1, -1) and (-1, 1), so each pair cancels out and the extent
    // does not drift, however many iterations run.
    POINT16 d = {step, short(-step)};
    step = short(-step);
    GPSETOBJECTATTRIBUTEDIRECT(bag, SOA_DRAG, reinterpret_cast<GPVALUE>(&d));
  }
  // The bag was never added to the page's children with SPA_ADDCHILD, so it is deleted by itself,
  // before the page it was created on.
  GPDELETEOBJECTDIRECT(bag);
  GPDeletePage(page);
}
BENCHMARK(BM_BagCornerDrag100)->Unit(benchmark::kMicrosecond);

// --- The same list work on a std::vector<WORD> ------------------------------

void BM_BaselineCopy200(benchmark::State& state) {
  std::vector<WORD> list(200);
  for (WORD i = 0; i < 200; ++i) list[i] = WORD(i + 1);
  // Each of the 200 objects is a block of 20 words of its own, so a pass makes 202 allocations:
  // the list, the outer vector and the 200 blocks. Freeing them is timed too.
  std::vector<std::vector<WORD>> objects(200, std::vector<WORD>(20));
  for (auto _ : state) {
    std::vector<WORD> copy = list;
    std::vector<std::vector<WORD>> copies = objects;
    benchmark::DoNotOptimize(copy.data());
    benchmark::DoNotOptimize(copies.data());
  }
}
BENCHMARK(BM_BaselineCopy200)->Unit(benchmark::kMicrosecond);

void BM_BaselineAppend(benchmark::State& state) {
  const int n = int(state.range(0));
  for (auto _ : state) {
    std::vector<WORD> list;
    // Each value is searched for before it is appended, and none is ever found, so the work grows
    // with the square of n: 19,900 comparisons for 200 values, 499,500 for 1000.
    for (int i = 0; i < n; ++i)
      if (std::find(list.begin(), list.end(), WORD(i)) == list.end()) list.push_back(WORD(i));
    benchmark::DoNotOptimize(list.data());
  }
}
BENCHMARK(BM_BaselineAppend)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The value sought is the last one, so find walks the whole list and the result is 199, the same
// index BM_IndexOfChild200 asks for.
void BM_BaselineIndexOf200(benchmark::State& state) {
  std::vector<WORD> list(200);
  for (WORD i = 0; i < 200; ++i) list[i] = WORD(i + 1);
  for (auto _ : state)
    benchmark::DoNotOptimize(std::find(list.begin(), list.end(), WORD(200)) - list.begin());
}
BENCHMARK(BM_BaselineIndexOf200);

// --- Pictures -----------------------------------------------------------------

// A screen-sized 8-bit picture of 256 greys.
HGLOBAL ScreenDib() {
  std::vector<COLORREF> greys(256);
  for (int i = 0; i < 256; ++i) greys[size_t(i)] = RGB(i, i, i);
  std::vector<BYTE> pixels(1024 * 768);
  // The product wraps at 256: pixel 37 gets 259 - 256 = 3. As 7 is odd, any 256 neighbouring
  // pixels show every grey once.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = BYTE(i * 7);
  return EightBitDib(1024, 768, greys, pixels);
}

// An 8-bit memory surface large enough for the biggest picture drawn here, 1536 x 1152. The
// benchmarks keep it in a function static, so it is built on first use and not timed.
struct Target {
  HDC dc;
  HBITMAP bitmap;
  Target() {
    LorvaBenchSetup();
    dc = CreateCompatibleDC(HDC());
    bitmap = CreateBitmap(1600, 1200, 1, 8, nullptr);
    SelectObject(dc, bitmap);
  }
};

void BM_DrawDib(benchmark::State& state) {
  static Target t;
  HGLOBAL dib = ScreenDib();
  // The argument is the scale in tenths: 10 draws at 1024 x 768, 15 at 1536 x 1152.
  RECT dest = {0, 0, int(1024 * state.range(0) / 10), int(768 * state.range(0) / 10)};
  for (auto _ : state) benchmark::DoNotOptimize(GPDrawDib(t.dc, &dest, dib, nullptr, HPALETTE()));
  GlobalFree(dib);
}
BENCHMARK(BM_DrawDib)->Arg(10)->Arg(15)->Unit(benchmark::kMicrosecond);

void BM_DirectDibCall(benchmark::State& state) {
  static Target t;
  HGLOBAL dib = ScreenDib();
  auto* p = static_cast<BYTE*>(GlobalLock(dib));
  auto* info = reinterpret_cast<BITMAPINFO*>(p);
  // The pixels follow the 40-byte header and 256 colours of 4 bytes each, so they begin at byte
  // 1064.
  const BYTE* bits = p + 40 + 1024;
  int w = int(1024 * state.range(0) / 10), h = int(768 * state.range(0) / 10);
  SetStretchBltMode(t.dc, COLORONCOLOR);
  for (auto _ : state) {
    // SetDIBitsToDevice cannot scale, so it serves only the 1:1 case; the larger size has to go
    // through StretchDIBits.
    if (state.range(0) == 10)
      benchmark::DoNotOptimize(SetDIBitsToDevice(t.dc, 0, 0, 1024, 768, 0, 0, 0, 768, bits, info, DIB_RGB_COLORS));
    else
      benchmark::DoNotOptimize(StretchDIBits(t.dc, 0, 0, w, h, 0, 0, 1024, 768, bits, info, DIB_RGB_COLORS, SRCCOPY));
  }
  // The info and bits pointers lead into the locked block, so it is unlocked only after the last
  // draw.
  GlobalUnlock(dib);
  GlobalFree(dib);
}
BENCHMARK(BM_DirectDibCall)->Arg(10)->Arg(15)->Unit(benchmark::kMicrosecond);

void BM_BitmapToDib(benchmark::State& state) {
  static Target t;
  // Kept out of the DC, which has its own bitmap selected: GetDIBits requires that the bitmap it
  // reads is not selected into a DC.
  HBITMAP bitmap = CreateBitmap(1024, 768, 1, 8, nullptr);
  for (auto _ : state) {
    HGLOBAL dib = GPBitmapToDib(t.dc, bitmap, HPALETTE());
    state.PauseTiming();
    GlobalFree(dib);
    state.ResumeTiming();
  }
  DeleteObject(bitmap);
}
BENCHMARK(BM_BitmapToDib)->Unit(benchmark::kMicrosecond);

void BM_GetDIBitsAlone(benchmark::State& state) {
  static Target t;
  HBITMAP bitmap = CreateBitmap(1024, 768, 1, 8, nullptr);
  // Header, colour table and pixels, 787,496 bytes, allocated once so that the loop times the
  // conversion without any allocation.
  std::vector<BYTE> block(40 + 1024 + 1024 * 768);
  auto* info = reinterpret_cast<BITMAPINFO*>(block.data());
  for (auto _ : state) {
    // GetDIBits writes into the header, so it is rebuilt on each pass. The zeros also ask for
    // uncompressed pixels and, through biClrUsed, the full 256 colours.
    std::memset(block.data(), 0, 40);
    info->bmiHeader.biSize = 40;
    info->bmiHeader.biWidth = 1024;
    info->bmiHeader.biHeight = 768;
    info->bmiHeader.biPlanes = 1;
    info->bmiHeader.biBitCount = 8;
    benchmark::DoNotOptimize(GetDIBits(t.dc, bitmap, 0, 768, block.data() + 40 + 1024, info, DIB_RGB_COLORS));
  }
  DeleteObject(bitmap);
}
BENCHMARK(BM_GetDIBitsAlone)->Unit(benchmark::kMicrosecond);

}  // namespace
