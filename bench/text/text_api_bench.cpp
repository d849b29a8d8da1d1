// The text, metafile and printing calls at the sizes a worksheet repaint, a
// page picture and a printed page give them.
#include <windows.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

struct Bitmap {
  HDC dc;
  HBITMAP bm;
  HGDIOBJ old;
  Bitmap(int w, int h) {
    dc = CreateCompatibleDC(HDC());
    bm = CreateBitmap(w, h, 1, 8, nullptr);
    old = SelectObject(dc, bm);
  }
  ~Bitmap() {
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bm);
  }
};

// One worksheet repaint: 2,000 cells of 10 characters.
void BM_TextOut2000Cells(benchmark::State& state) {
  Bitmap b(1024, 768);
  SelectObject(b.dc, GetStockObject(ANSI_VAR_FONT));
  SetBkMode(b.dc, TRANSPARENT);
  for (auto _ : state)
    for (int i = 0; i < 2000; ++i)
      TextOut(b.dc, (i % 10) * 100, (i / 10) % 48 * 16, "12345.6789", 10);
}
BENCHMARK(BM_TextOut2000Cells)->Unit(benchmark::kMillisecond);

void BM_GetTextExtent10(benchmark::State& state) {
  Bitmap b(16, 16);
  SelectObject(b.dc, GetStockObject(ANSI_VAR_FONT));
  for (auto _ : state) benchmark::DoNotOptimize(GetTextExtent(b.dc, "12345.6789", 10));
}
BENCHMARK(BM_GetTextExtent10);

// A metafile of 10,000 records played into a bitmap.
void BM_PlayMetaFile10000(benchmark::State& state) {
  HDC rec = CreateMetaFile(nullptr);
  for (int i = 0; i < 5000; ++i) {
    MoveTo(rec, i % 600, i % 400);
    LineTo(rec, (i * 7) % 600, (i * 3) % 400);
  }
  HMETAFILE mf = CloseMetaFile(rec);
  Bitmap b(640, 480);
  for (auto _ : state) PlayMetaFile(b.dc, mf);
  DeleteMetaFile(mf);
}
BENCHMARK(BM_PlayMetaFile10000)->Unit(benchmark::kMillisecond);

// One Letter page at 300 dots per inch through the PDF printer; the job is
// discarded, so nothing is left on disk.
void BM_PrintLetterPage300(benchmark::State& state) {
  HDC dc = CreateDC("PDFPRINT", "PDF Printer", "PDF:", nullptr);
  if (!dc) {
    state.SkipWithError("pdfprint.drv is not in PEXAL_MODULE_PATH");
    return;
  }
  Escape(dc, STARTDOC, 5, "Bench", nullptr);
  for (auto _ : state) {
    Rectangle(dc, 100, 100, 2000, 3000);
    TextOut(dc, 200, 200, "Page", 4);
    Escape(dc, NEWFRAME, 0, nullptr, nullptr);
  }
  Escape(dc, ABORTDOC, 0, nullptr, nullptr);
  DeleteDC(dc);
}
BENCHMARK(BM_PrintLetterPage300)->Unit(benchmark::kMillisecond);

}  // namespace
