// _IMPORTDATA in direct mode of a PC file of 20 columns of 65,000 values
// (numbers, some texts and missing values) into a worksheet window with the
// progress box; and the per-cell parts of that path on their own: DWPUTN of
// one cell, and one progress update.
#include <benchmark/benchmark.h>
#include <dwfilter.h>
#include <percio.h>
#include <qz_real.h>
#include <tabrin.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "bench_drive.h"
#include "rw_builder.h"

namespace {

// Times a worksheet import through the DLL's exported entry point, and separately two per-cell
// costs: storing a number and updating the progress box. One shared Setup writes the input file,
// loads the libraries and opens the windows on first use. The three benchmarks then work with the
// same window and matrix, at 20 * 65,000 = 1,300,000 cells a pass.
constexpr WORD kColumns = 20, kRows = 65000;

struct Setup {
  Setup() {
    const std::string& root = BenchDrive();
    // The last argument 0 keeps a path already set in the environment.
    setenv("PEXAL_MODULE_PATH", INKOVA_BENCH_MODULES, 0);
    const rwfixture::Bytes b =
        rwfixture::WorksheetFile(rwfixture::Order::Pc, kColumns, kRows).Build();
    std::ofstream out(root + "/PC.RWG", std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    out.close();
    LoadLibrary("TABRIN.DLL");
    inkova = LoadLibrary("INKOVA.DLL");
    // In the 16-bit API, LoadLibrary reports failure as a value below 32, not as null.
    if (WORD(inkova) < 32) std::abort();
    INITDATAWS(HINSTANCE());
    frame = CreateWindow("STATIC", "Frame", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, HWND(),
                         HMENU(), HINSTANCE(), nullptr);
    ws = OPENDATAWSWINDOWEXTRA(HWND(), "Data", 0, 0, 400, 300, frame, 0);
    hdw = HDW(SendMessage(ws, DWM_DATAWS, DWM_MATRIXHANDLE, 0));
    import = reinterpret_cast<DWIMPORTDATAPROC>(GetProcAddress(inkova, "_IMPORTDATA"));
  }
  HINSTANCE inkova{};
  HWND frame{}, ws{};
  HDW hdw{};
  DWIMPORTDATAPROC import{};
};

// A function-local static is built on the first call, before that benchmark's loop starts, and
// then reused.
Setup& S() {
  static Setup s;
  return s;
}

void BM_ImportDirect(benchmark::State& state) {
  Setup& s = S();
  for (auto _ : state) {
    // Emptying the sheet is kept out of the time, yet must happen before each import so that all
    // passes start alike.
    state.PauseTiming();
    DWCLEARWORKSHEET(s.hdw);
    state.ResumeTiming();
    const WORD r = s.import(HINSTANCE(WORD(0x99)), s.frame, s.ws, 0, 0, "C:\\PC.RWG",
                            "C:\\TELLURIX.INI", 1, DWF_HELPTOPIC);
    if (r) {
      // SkipWithError does not leave a range-based loop by itself, hence the break.
      state.SkipWithError("the import failed");
      break;
    }
  }
  state.counters["cells"] = double(kColumns) * kRows;
}
BENCHMARK(BM_ImportDirect)->Unit(benchmark::kMillisecond);

void BM_PutCellByCell(benchmark::State& state) {
  Setup& s = S();
  QZREAL v = QZRealFromLongDouble(1.25L);
  // The cell is built once, so the loop times storing it and not the conversion.
  DWCell cell;
  DWBUILDNUMERIC(&cell, &v);
  for (auto _ : state) {
    state.PauseTiming();
    DWCLEARWORKSHEET(s.hdw);
    state.ResumeTiming();
    for (WORD c = 0; c < kColumns; ++c)
      for (WORD r = 0; r < kRows; ++r) DWPUTN(s.hdw, &cell, c, r, 1);
  }
}
BENCHMARK(BM_PutCellByCell)->Unit(benchmark::kMillisecond);

void BM_ProgressPerCell(benchmark::State& state) {
  Setup& s = S();
  INITPROGRESS(1);
  WORD error = 0;
  HWND box = CREATEPROGRESSBOX(s.frame, "Opening data worksheet", 0x1B, &error);
  // 1,300,000 does not fit in a 16-bit WORD.
  const DWORD total = DWORD(kColumns) * kRows;
  for (auto _ : state) {
    for (DWORD done = 1; done <= total; ++done)
      DWUpdateProgress(box, done, total, "Processing column 1", &error);
  }
  DESTROYPROGRESSBOX(box);
  SHUTDOWNPROGRESS(1);
}
BENCHMARK(BM_ProgressPerCell)->Unit(benchmark::kMillisecond);

}  // namespace

// Defines main, so it must stand outside the unnamed namespace.
BENCHMARK_MAIN();
