// The histogram count, the palette burn, image arithmetic and the remap by a
// table over 4096 x 4096 8-bit images,
// called as the program calls them, with their progress boxes on the
// headless screen.
#include <workspace.h>

#include <palette.h>
#include <pixor.h>

#include "display/headless.h"
#include "user/user_system.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr LONG kSide = 4096;

LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

class Screen {
 public:
  Screen() {
    setenv("PEXAL_MODULE_PATH", WORKSPACE_BENCH_MODULE_PATH, 0);
    w16::user::UserSystem::Reset();
    w16::display::StartHeadless();
    WNDCLASS wc{};
    wc.lpfnWndProc = &Proc;
    wc.lpszClassName = "BenchOwner";
    RegisterClass(&wc);
    owner = CreateWindow("BenchOwner", "Image", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 600, 400,
                         HWND(), HMENU(), HINSTANCE(), nullptr);
    // The remap's progress box is owned by the active image window.
    ActiveImageWindow = hWndFrame = owner;
    lstrcpy(szCaption, "Tellurix / Image");
  }
  ~Screen() {
    ActiveImageWindow = hWndFrame = HWND();
    w16::user::UserSystem::Reset();
  }
  HWND owner;
};

// A 4096 x 4096 picture of every value, its colour table as palette indices
// 0..255.
HGLOBAL Picture() {
  HGLOBAL h = NEWDIB(0, kSide, kSide, 8, HGLOBAL{});
  BYTE* p = DIBLOCK(h, 0, 0);
  for (LONG i = 0; i < kSide * kSide; ++i) p[i] = BYTE((i * 7 + i / kSide) & 0xFF);
  DIBUNLOCK(h);
  return h;
}

void BM_CountDibPixelValues(benchmark::State& state) {
  Screen screen;
  HGLOBAL dib = Picture();
  for (auto _ : state) {
    HGLOBAL counts = HGLOBAL();
    short n = 0;
    if (CountDibPixelValues(dib, &counts, &n)) state.SkipWithError("count failed");
    GlobalFree(counts);
  }
  state.SetBytesProcessed(state.iterations() * kSide * kSide);
  DEALLOCDIB(dib);
}
BENCHMARK(BM_CountDibPixelValues)->Unit(benchmark::kMillisecond);

void BM_RemapPixelsThroughPalette(benchmark::State& state) {
  Screen screen;
  HGLOBAL dib = Picture();
  HGLOBAL ramp = CREATEMONOPALDATA(1, 256, 0);
  auto* log = static_cast<LOGPALETTE*>(GlobalLock(ramp));
  HPALETTE hpal = CreatePalette(log);
  GlobalUnlock(ramp);
  SETDIBUSAGE(dib, hpal, DIB_PAL_COLORS);
  std::vector<PALETTEENTRY> lut(256);
  for (int i = 0; i < 256; ++i) lut[i] = PALETTEENTRY{BYTE(255 - i), BYTE(255 - i), BYTE(255 - i), 0};
  for (auto _ : state) {
    state.PauseTiming();
    SetPaletteEntries(hpal, 0, 256, lut.data());  // each burn leaves a grey ramp
    state.ResumeTiming();
    if (RemapPixelsThroughPalette(dib, hpal)) state.SkipWithError("remap failed");
  }
  state.SetBytesProcessed(state.iterations() * kSide * kSide * 2);
  DeleteObject(hpal);
  GlobalFree(ramp);
  DEALLOCDIB(dib);
}
BENCHMARK(BM_RemapPixelsThroughPalette)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

void BM_CombineImages(benchmark::State& state) {
  Screen screen;
  HGLOBAL a = Picture(), b = Picture();
  const short op = short(state.range(0));
  for (auto _ : state) {
    HGLOBAL r = CombineImages(screen.owner, a, b, op);
    if (!r) state.SkipWithError("combine failed");
    GlobalFree(r);
  }
  state.SetBytesProcessed(state.iterations() * kSide * kSide * 3);
  DEALLOCDIB(a);
  DEALLOCDIB(b);
}
BENCHMARK(BM_CombineImages)
    ->Arg(IMAGEMATH_ADD)
    ->Arg(IMAGEMATH_SUBTRACT)
    ->Arg(IMAGEMATH_AVERAGE)
    ->Unit(benchmark::kMillisecond);

void BM_RemapPixelsByTable(benchmark::State& state) {
  Screen screen;
  HGLOBAL dib = Picture();
  WORD table[256];
  for (int v = 0; v < 256; ++v) table[v] = WORD(255 - v);
  for (auto _ : state)
    if (RemapPixelsByTable(dib, table)) state.SkipWithError("remap failed");
  state.SetBytesProcessed(state.iterations() * kSide * kSide * 2);
  DEALLOCDIB(dib);
}
BENCHMARK(BM_RemapPixelsByTable)->Unit(benchmark::kMillisecond);

}  // namespace
