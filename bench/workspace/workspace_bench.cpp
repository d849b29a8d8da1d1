// The histogram count, the palette burn, image arithmetic, the remap by a
// table, Colour to Mono's row pass and the row look-up paths over 4096 x 4096
// 8-bit images,
// called as the program calls them, with their progress boxes on the
// headless screen.
#include <workspace.h>

#include <palette.h>
#include <pixel_passes.h>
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

namespace {

// The row look-up paths alone over the 16 MiB picture, and the floor: one
// copy of it.
void BM_MapPixelRows(benchmark::State& state) {
  if (!MapPixelRowPathSupported(int(state.range(0)))) {
    state.SkipWithError("not on this processor");
    return;
  }
  const decltype(&MapPixelRow) paths[] = {&MapPixelRowScalar, &MapPixelRowSsse3, &MapPixelRowAvx2};
  std::vector<BYTE> from(size_t(kSide) * kSide), to(from.size());
  for (size_t i = 0; i < from.size(); ++i) from[i] = BYTE(i * 7 + i / kSide);
  BYTE table[256];
  for (int v = 0; v < 256; ++v) table[v] = BYTE(255 - v);
  for (auto _ : state) {
    for (LONG r = 0; r < kSide; ++r)
      paths[state.range(0)](from.data() + size_t(r) * kSide, to.data() + size_t(r) * kSide, kSide, table);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kSide * kSide * 2);
}
BENCHMARK(BM_MapPixelRows)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_Copy16MiB(benchmark::State& state) {
  std::vector<BYTE> from(size_t(kSide) * kSide, 7), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kSide * kSide * 2);
}
BENCHMARK(BM_Copy16MiB)->Unit(benchmark::kMillisecond);

// Colour to Mono's row pass: the colour picture's rows through the greys of
// its colours into a new DIB, with the progress box (the window's
// replacement left out).
void BM_ConvertRowsToGrey(benchmark::State& state) {
  Screen screen;
  HGLOBAL colour = Picture();
  BITMAPINFOHEADER bi{};
  DIBINFO(colour, &bi);
  BYTE* bytes = static_cast<BYTE*>(GlobalLock(colour));
  for (int i = 0; i < 256; ++i) {
    BYTE* e = bytes + bi.biSize + 4 * i;
    e[0] = BYTE(i);
    e[1] = BYTE(255 - i);
    e[2] = BYTE(i * 3);
  }
  GlobalUnlock(colour);
  HGLOBAL grey = NEWDIB(0, kSide, kSide, 8, HGLOBAL{});
  for (auto _ : state)
    if (ConvertRowsToGrey(colour, grey)) state.SkipWithError("conversion failed");
  state.SetBytesProcessed(state.iterations() * kSide * kSide * 2);
  DEALLOCDIB(grey);
  DEALLOCDIB(colour);
}
BENCHMARK(BM_ConvertRowsToGrey)->Unit(benchmark::kMillisecond);

}  // namespace
