// Row, pixel and look-up passes over a 4096 x 4096 8-bit image and a
// 4096 x 4096 one-bit plane.
#include <pixor.h>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Times whole-image passes through pixor's slot calls, handle calls and table copy, then palette
// drawing to the screen. Picture owns the DIB of each benchmark. The slot benchmarks open it for
// reading or writing, run every row or pixel through the slot, and close the slot before the DIB
// is released. ScreenPaint adds a display DC, a palette and a filled pattern for the drawing
// group. One full pass covers 4096 x 4096, or 16,777,216, pixels.
constexpr LONG kSide = 4096;

// Ties the DIB to a scope: it is released at the end of the benchmark, after any slot on it has
// been closed in the body.
struct Picture {
  explicit Picture(WORD bits) : h(NEWDIB(0, kSide, kSide, bits, HGLOBAL{})) {}
  ~Picture() { DEALLOCDIB(h); }
  HGLOBAL h;
};

void BM_FastRowGet(benchmark::State& state) {
  Picture pic(8);
  short err = 0;
  // The mode matches the pass that follows: "r" here for the gets, "w" in the put benchmarks.
  short slot = OPENFASTIMAGE(pic.h, "r", &err);
  std::vector<BYTE> row(kSide);
  for (auto _ : state)
    for (LONG y = 0; y < kSide; ++y)
      benchmark::DoNotOptimize(GETFASTROW(slot, y, row.data(), &err));
  CLOSEFASTIMAGE(slot);
  // The product starts from the 64-bit iteration count, so it does not overflow at 128 passes,
  // where it reaches 2^31.
  state.SetBytesProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_FastRowGet)->Unit(benchmark::kMillisecond);

void BM_FastRowPut(benchmark::State& state) {
  Picture pic(8);
  short err = 0;
  short slot = OPENFASTIMAGE(pic.h, "w", &err);
  std::vector<BYTE> row(kSide, 7);
  for (auto _ : state)
    for (LONG y = 0; y < kSide; ++y)
      benchmark::DoNotOptimize(PUTFASTROW(slot, y, row.data(), &err));
  CLOSEFASTIMAGE(slot);
  state.SetBytesProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_FastRowPut)->Unit(benchmark::kMillisecond);

void BM_OverlayRowGet(benchmark::State& state) {
  Picture pic(1);
  short err = 0;
  short slot = OPENFASTOVERLAY(pic.h, "r", &err);
  // The plane has one bit per pixel but the row buffer has one byte per pixel, so the rate is
  // reported in items, not bytes.
  std::vector<BYTE> row(kSide);
  for (auto _ : state)
    for (LONG y = 0; y < kSide; ++y)
      benchmark::DoNotOptimize(GETOVERLAYROW(slot, y, row.data(), &err));
  CLOSEFASTOVERLAY(slot);
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_OverlayRowGet)->Unit(benchmark::kMillisecond);

void BM_OverlayRowPut(benchmark::State& state) {
  Picture pic(1);
  short err = 0;
  short slot = OPENFASTOVERLAY(pic.h, "w", &err);
  std::vector<BYTE> row(kSide);
  // Gives runs of three equal bits, 0 0 0 1 1 1 and so on: x = 2 gives 4, even, and x = 3 gives 7,
  // odd. The runs do not line up with groups of eight pixels.
  for (LONG x = 0; x < kSide; ++x) row[x] = BYTE((x * 7 / 3) & 1);
  for (auto _ : state)
    for (LONG y = 0; y < kSide; ++y)
      benchmark::DoNotOptimize(PUTOVERLAYROW(slot, y, row.data(), &err));
  CLOSEFASTOVERLAY(slot);
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_OverlayRowPut)->Unit(benchmark::kMillisecond);

void BM_FastPixelGet(benchmark::State& state) {
  Picture pic(8);
  short err = 0;
  short slot = OPENFASTIMAGE(pic.h, "r", &err);
  for (auto _ : state) {
    long sum = 0;
    for (LONG y = 0; y < kSide; ++y)
      for (LONG x = 0; x < kSide; ++x) sum += GETFASTPIXEL(slot, x, y);
    // Consuming the sum keeps the pixel reads from being optimised away, with one barrier per pass
    // instead of one per pixel.
    benchmark::DoNotOptimize(sum);
  }
  CLOSEFASTIMAGE(slot);
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_FastPixelGet)->Unit(benchmark::kMillisecond);

void BM_FastPixelPut(benchmark::State& state) {
  Picture pic(8);
  short err = 0;
  short slot = OPENFASTIMAGE(pic.h, "w", &err);
  for (auto _ : state)
    for (LONG y = 0; y < kSide; ++y)
      for (LONG x = 0; x < kSide; ++x) benchmark::DoNotOptimize(PUTFASTPIXEL(slot, x, y, WORD(x)));
  CLOSEFASTIMAGE(slot);
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_FastPixelPut)->Unit(benchmark::kMillisecond);

void BM_DibRowGet(benchmark::State& state) {
  Picture pic(8);
  // These calls take the DIB handle and a buffer of one DWORD per pixel, so there is no slot to
  // open or close.
  std::vector<DWORD> row(kSide);
  for (auto _ : state)
    for (LONG y = 0; y < kSide; ++y)
      benchmark::DoNotOptimize(GETDIBROW(pic.h, row.data(), y, kSide));
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_DibRowGet)->Unit(benchmark::kMillisecond);

void BM_DibRowPut(benchmark::State& state) {
  Picture pic(8);
  std::vector<DWORD> row(kSide, 9);
  for (auto _ : state)
    for (LONG y = 0; y < kSide; ++y)
      benchmark::DoNotOptimize(PUTDIBROW(pic.h, row.data(), y, kSide));
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_DibRowPut)->Unit(benchmark::kMillisecond);

// One lock per call by design: reported only.
void BM_DibPixelGetByHandle(benchmark::State& state) {
  Picture pic(8);
  for (auto _ : state) {
    long sum = 0;
    for (LONG y = 0; y < kSide; ++y)
      for (LONG x = 0; x < kSide; ++x) sum += GETDIBPIXEL(pic.h, x, y);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
// Fixed at one pass, which already makes 16,777,216 calls and as many locks.
BENCHMARK(BM_DibPixelGetByHandle)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LookUpCopy(benchmark::State& state) {
  Picture src(8), dst(8);
  std::vector<WORD> table(256);
  // An inverting table with an entry for each 8-bit value: 0 maps to 255 and 255 to 0.
  for (int i = 0; i < 256; ++i) table[i] = WORD(255 - i);
  short err = 0;
  for (auto _ : state) benchmark::DoNotOptimize(FFASTIMAGECREATE(src.h, dst.h, table.data(), &err));
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_LookUpCopy)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// Painting an 8-bit DIB whose table holds palette indices onto the screen
// (1024 x 768, 256 colours) through a realised grey palette.
struct ScreenPaint {
  // pic is declared first, so it exists before the palette is made from it, and it is released
  // after the destructor body has deleted the DC and the palette.
  ScreenPaint() : pic(8) {
    dc = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    pal = CREATEDIBPALETTE(pic.h);
    // Comes after the palette is created. With DIB_PAL_COLORS the table entries are read as
    // indices into the palette selected in the DC, not as colours.
    SETDIBUSAGE(pic.h, pal, DIB_PAL_COLORS);
    // Shrinking then drops the surplus rows and columns instead of combining their pixel values.
    SetStretchBltMode(dc, COLORONCOLOR);
    short err = 0;
    short slot = OPENFASTIMAGE(pic.h, "w", &err);
    std::vector<BYTE> row(kSide);
    for (LONG y = 0; y < kSide; ++y) {
      // Keeps the low byte of x ^ y, so the pattern repeats every 256 pixels each way: (5, 3)
      // gives 6, and so does (261, 3).
      for (LONG x = 0; x < kSide; ++x) row[x] = BYTE(x ^ y);
      PUTFASTROW(slot, y, row.data(), &err);
    }
    CLOSEFASTIMAGE(slot);
  }
  ~ScreenPaint() {
    // The DC goes first, so the palette is no longer in use when it is deleted.
    DeleteDC(dc);
    DeleteObject(HGDIOBJ(pal));
  }
  Picture pic;
  HDC dc;
  HPALETTE pal;
};

// The palette is passed to the call, so its handling is timed along with the drawing. Each side
// shrinks from 4096 to 1024.
void BM_DisplayWholeAtQuarter(benchmark::State& state) {
  ScreenPaint p;
  for (auto _ : state)
    benchmark::DoNotOptimize(DISPLAYDIBINDC(p.pic.h, p.dc, p.pal, 0, 0, 1024, 1024));
}
BENCHMARK(BM_DisplayWholeAtQuarter)->Unit(benchmark::kMillisecond);

// The same drawing without the palette selection: what StretchDIBits costs.
void BM_StretchWholeAtQuarter(benchmark::State& state) {
  ScreenPaint p;
  HPALETTE old = SelectPalette(p.dc, p.pal, FALSE);
  // Selecting and realising happen once, before the loop, so only the stretch is timed.
  RealizePalette(p.dc);
  for (auto _ : state)
    benchmark::DoNotOptimize(
        STRETCHDIBBLT(p.dc, 0, 0, 1024, 1024, p.pic.h, 0, 0, -1, -1, SRCCOPY, DIB_PAL_COLORS));
  // Puts the previous palette back before ScreenPaint deletes its own.
  SelectPalette(p.dc, old, FALSE);
}
BENCHMARK(BM_StretchWholeAtQuarter)->Unit(benchmark::kMillisecond);

// Source and destination are both 1024 x 768, so nothing is scaled. The source spans 1000 to 2024
// across, well within the picture.
void BM_StretchClientAtOneToOne(benchmark::State& state) {
  ScreenPaint p;
  HPALETTE old = SelectPalette(p.dc, p.pal, FALSE);
  RealizePalette(p.dc);
  for (auto _ : state)
    benchmark::DoNotOptimize(STRETCHDIBBLT(p.dc, 0, 0, 1024, 768, p.pic.h, 1000, 1000, 1024, 768,
                                           SRCCOPY, DIB_PAL_COLORS));
  SelectPalette(p.dc, old, FALSE);
}
BENCHMARK(BM_StretchClientAtOneToOne)->Unit(benchmark::kMillisecond);

// Enlarges 256 x 192 source pixels to the same 1024 x 768 destination as the one-to-one case, four
// times each way, so the two differ in scaling and not in pixels painted.
void BM_StretchPartAtZoomFour(benchmark::State& state) {
  ScreenPaint p;
  HPALETTE old = SelectPalette(p.dc, p.pal, FALSE);
  RealizePalette(p.dc);
  for (auto _ : state)
    benchmark::DoNotOptimize(STRETCHDIBBLT(p.dc, 0, 0, 1024, 768, p.pic.h, 2000, 2000, 256, 192,
                                           SRCCOPY, DIB_PAL_COLORS));
  SelectPalette(p.dc, old, FALSE);
}
BENCHMARK(BM_StretchPartAtZoomFour)->Unit(benchmark::kMillisecond);

}  // namespace
