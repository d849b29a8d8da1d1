// Unit texts and graph values in texts and cells: the parsers and
// formatters beside the bare number conversions they wrap, the name and
// cell readers, a worksheet window's repaint of owner cells, pictures.
#include <gp_model.h>
#include <lorva.h>
#include <qz_number.h>
#include <tabrin.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "lorva_bench.h"

namespace {

// The library is loaded on the first call and the handle kept in a static; later calls only repeat
// the check.
void Setup() {
  LorvaBenchSetup();
  // The special words and name lists live in the library's string table.
  static HINSTANCE lorva = LoadLibrary("lorva.dll");
  // A handle below 32 is an error code by the old Windows convention. Without the string table the
  // readers would have no words to match, so the run stops here.
  if (WORD(lorva) < 32) std::abort();
}

// Must stay at eight entries: the loops pick one with i++ & 7, which would skip added entries and
// run past the end of a shorter list.
const char* const kNumbers[] = {"8.5in", "215.9mm", "12", "-0.25in", "45\xB0", "37.5%",
                                "1000", "3.14159"};

void BM_ParseUnitValue(benchmark::State& state) {
  Setup();
  size_t i = 0;
  for (auto _ : state) {
    short v = 0;
    benchmark::DoNotOptimize(GPParseUnitValue(kNumbers[i++ & 7], 1, 0, 0, &v));
    benchmark::DoNotOptimize(v);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseUnitValue);

// Reads the same eight texts in the same order as BM_ParseUnitValue, so the difference between the
// two is the cost of handling units.
void BM_BaselineStrToReal(benchmark::State& state) {
  size_t i = 0;
  for (auto _ : state) {
    LPSTR end = nullptr;
    benchmark::DoNotOptimize(QZStrToReal(kNumbers[i++ & 7], &end));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BaselineStrToReal);

void BM_FormatUnitValue(benchmark::State& state) {
  Setup();
  char buf[256];
  short v = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(GPFormatUnitValue(v, buf, 1, 0, 0, FALSE));
    // The cast wraps at the end of the range: 32750 + 37 becomes -32749. As 37 is odd, all 65,536
    // values, negative ones included, come up before any repeats.
    v = short(v + 37);
  }
}
BENCHMARK(BM_FormatUnitValue);

void BM_BaselineFormatRealGeneral(benchmark::State& state) {
  char buf[48];
  short v = 0;
  for (auto _ : state) {
    // Walks through the same values as BM_FormatUnitValue, scaled down by a thousand: 37 is
    // formatted as 0.037.
    QZFormatRealGeneral(QZRealFromLongDouble(v / 1000.0L), buf, 46, 3);
    benchmark::DoNotOptimize(buf);
    v = short(v + 37);
  }
}
BENCHMARK(BM_BaselineFormatRealGeneral);

void BM_StringReaders(benchmark::State& state) {
  Setup();
  const char* const texts[] = {"Dk Red", "Solid Circle", "S-F", "Dash Dot"};
  // One call to each of these three readers before the loop, so that work done only on a first
  // call is not timed.
  GPCOLORINSTRING("x", nullptr);
  GPSYMBOLINSTRING("x", nullptr, nullptr);
  GPPATTERNINSTRING("x", nullptr, nullptr);
  size_t i = 0;
  for (auto _ : state) {
    DWORD colour = 0, bits = 0;
    WORD a = 0, b = 0;
    // The four readers take turns, so the reported time is an average over them and not the cost
    // of any single one.
    switch (i++ & 3) {
      case 0: benchmark::DoNotOptimize(GPCOLORINSTRING(texts[0], &colour)); break;
      case 1: benchmark::DoNotOptimize(GPSYMBOLINSTRING(texts[1], &a, &bits)); break;
      case 2: benchmark::DoNotOptimize(GPPATTERNINSTRING(texts[2], &a, &b)); break;
      case 3: benchmark::DoNotOptimize(GPLINEINSTRING(texts[3], &a)); break;
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StringReaders);

void BM_CellReaders(benchmark::State& state) {
  Setup();
  DWCell cells[4];
  // Each cell is filled by the writer of one kind, and its index is the case number that reads it
  // back below; keep the two in step.
  GPPUTCOLORINCELL(&cells[0], 0x00123456);
  GPPUTSYMBOLINCELL(&cells[1], 3, 0x200);
  GPPUTPATTERNINCELL(&cells[2], 4, 100);
  GPPUTLINEINCELL(&cells[3], 5);
  size_t i = 0;
  for (auto _ : state) {
    DWORD colour = 0, bits = 0;
    WORD a = 0, b = 0;
    switch (i++ & 3) {
      case 0: benchmark::DoNotOptimize(GPCOLORINCELL(&cells[0], &colour)); break;
      case 1: benchmark::DoNotOptimize(GPSYMBOLINCELL(&cells[1], &a, &bits)); break;
      case 2: benchmark::DoNotOptimize(GPPATTERNINCELL(&cells[2], &a, &b)); break;
      case 3: benchmark::DoNotOptimize(GPLINEINCELL(&cells[3], &a)); break;
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CellReaders);

// 810 visible cells (a maximised worksheet window) drawn by the render
// callback into a screen-sized memory bitmap.
void RepaintCells(benchmark::State& state, bool pictures) {
  Setup();
  HDC screen = GetDC(HWND());
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 1024, 768);
  HGDIOBJ old = SelectObject(dc, bitmap);
  // The 810 cells make 10 columns by 81 rows of 100 x 9 pixels. The last one ends at 1000 across
  // and 729 down, inside the 1024 x 768 bitmap.
  std::vector<DWCell> cells(810);
  for (size_t i = 0; i < cells.size(); ++i) {
    // Colours cycle through 17 stock entries. Pictures alternate line, symbol and pattern by i %
    // 3, with style numbers that start at 1, never 0.
    if (!pictures)
      GPPUTCOLORINCELL(&cells[i], GPStockColors[i % 17]);
    else if (i % 3 == 0)
      GPPUTLINEINCELL(&cells[i], WORD(1 + i % 8));
    else if (i % 3 == 1)
      GPPUTSYMBOLINCELL(&cells[i], WORD(1 + i % 7), 0x200);
    else
      GPPUTPATTERNINCELL(&cells[i], WORD(1 + i % 8), 100);
  }
  for (auto _ : state) {
    for (size_t i = 0; i < cells.size(); ++i) {
      int col = int(i % 10), row = int(i / 10);
      RECT r = {col * 100, row * 9, col * 100 + 100, row * 9 + 9};
      GPDATAWSRENDERFUNC(HWND(), &cells[i], dc, &r, 0);
    }
  }
  // The bitmap has to leave the DC before it is deleted, since GDI does not delete a bitmap that
  // is still selected.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(HWND(), screen);
}
void BM_RepaintColourCells(benchmark::State& state) { RepaintCells(state, false); }
void BM_RepaintPictureCells(benchmark::State& state) { RepaintCells(state, true); }
BENCHMARK(BM_RepaintColourCells)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintPictureCells)->Unit(benchmark::kMillisecond);

void BM_AttributeBitmap(benchmark::State& state) {
  Setup();
  WORD v = 0;
  for (auto _ : state) {
    // The remainder is taken before the sum, so the last argument cycles through 0x201 to 0x207.
    DWORD b = GPATTRIBUTEBITMAP(0x702, 0, WORD(0x200 + 1 + v++ % 7));
    // The low word of the result is the bitmap handle. Deleting it on each pass, within the timed
    // loop, keeps GDI objects from piling up.
    DeleteObject(HBITMAP(LOWORD(b)));
  }
}
BENCHMARK(BM_AttributeBitmap)->Unit(benchmark::kMicrosecond);

}  // namespace
