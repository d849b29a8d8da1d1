// Imports through INDIVA (DIF, 50,000 rows × 5) and INCELA (CSV and
// workbook, 8,192 rows × 5), each confirming its dialog on its own, and
// OUTCELA's export of 32,000 rows × 5 to CSV and to a workbook. The columns
// hold an integer, "%.6f", "%.3f", "%.6e" and an integer.
#include <benchmark/benchmark.h>
#include <dlwbc31.h>
#include <dwfilter.h>
#include <qz_real.h>
#include <tabrin.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Times whole imports and exports by calling the plug-ins' exported procedures on real worksheet
// windows. One shared Setup, made on first use, loads the plug-ins, opens a target and a source
// worksheet and writes the input files from the rows made here. The workbook input is itself
// produced by importing the CSV file and exporting the result, so both of those must work before
// the workbook import can be measured. Imports replace the target's cells while exports read the
// source, so the benchmarks do not depend on each other's order.
std::string Row(int r) {
  char line[160];
  std::snprintf(line, sizeof line, "%d,%.6f,%.3f,%.6e,%d", r, r / 7.0, r * 1.5, r * 1e-3, r % 97);
  return line;
}

struct Setup {
  Setup() {
    char folder[] = "/tmp/sheetbenchXXXXXX";
    // mkdtemp fills in the X's in place and returns null on failure; the files then go to /tmp
    // itself.
    drive = mkdtemp(folder) ? folder : "/tmp";
    setenv("PEXAL_C_DRIVE", drive.c_str(), 1);
    // The last argument 0 keeps a module path already set in the environment, while the drive
    // above is replaced in any case. Both are set before the first LoadLibrary.
    setenv("PEXAL_MODULE_PATH", SHEETFILE_BENCH_MODULES, 0);
    LoadLibrary("TABRIN.DLL");
    LoadLibrary("MUSCROLL.DLL");
    indiva = LoadLibrary("INDIVA.DLL");
    incela = LoadLibrary("INCELA.DLL");
    outcela = LoadLibrary("OUTCELA.DLL");
    // LoadLibrary reports failure as a value below 32, not only as null.
    if (WORD(indiva) < 32 || WORD(incela) < 32 || WORD(outcela) < 32) {
      std::fprintf(stderr, "the plug-ins are not there\n");
      std::exit(1);
    }
    INITDATAWS(HINSTANCE());
    frame = CreateWindow("STATIC", "Frame", WS_POPUP, 0, 0, 640, 480, HWND(), HMENU(), HINSTANCE(),
                         nullptr);
    // Imports clear and refill this window; the export data lives in the second one so that it
    // survives them.
    ws = OPENDATAWSWINDOWEXTRA(HWND(), "Data", 0, 0, 300, 200, frame, 0);
    source = OPENDATAWSWINDOWEXTRA(HWND(), "Source", 0, 0, 300, 200, frame, 0);
    // The DIF file.
    std::string dif = "TABLE\r\n0,1\r\n\"\"\r\nVECTORS\r\n0,5\r\n\"\"\r\nTUPLES\r\n0,50000\r\n\"\"\r\n"
                      "DATA\r\n0,0\r\n\"\"\r\n";
    for (int r = 0; r < 50000; ++r) {
      // In DIF, -1,0 with BOT opens a row, and each number is a line with type 0 and the value,
      // followed by a line with V.
      dif += "-1,0\r\nBOT\r\n";
      std::string row = Row(r);
      std::size_t at = 0;
      for (int c = 0; c < 5; ++c) {
        // Row(2) starts "2,0.285714,": for the second field at is 2 and the comma is at 10, giving
        // 8 characters. The last field has no comma; find then returns npos and substr stops at
        // the end of the row.
        std::size_t comma = row.find(',', at);
        dif += "0," + row.substr(at, comma - at) + "\r\nV\r\n";
        at = comma + 1;
      }
    }
    dif += "-1,0\r\nEOD\r\n";
    Write("BENCH.DIF", dif);
    std::string csv;
    for (int r = 0; r < 8192; ++r) csv += Row(r) + "\r\n";
    Write("BENCH.CSV", csv);
    // The export source: 32,000 rows × 5 numbers.
    HDW s = Sheet(source);
    std::vector<DWCell> cells(32000);
    for (WORD c = 0; c < 5; ++c) {
      for (int r = 0; r < 32000; ++r) {
        // Column 0 holds the row number, the others r / 7 + c: row 14 of column 3 is 2 + 3 = 5.
        QZREAL v = QZRealFromLongDouble(c == 0 ? r : r / 7.0L + c);
        DWBUILDNUMERIC(&cells[r], &v);
      }
      DWPUTN(s, cells.data(), c, 0, 32000);
    }
    // The workbook of the CSV's cells, written by OUTCELA from them.
    Import(incela, "C:\\BENCH.CSV");
    // Last column and row are zero-based and inclusive, so 4 and 8191 mean 5 columns of 8,192
    // rows.
    Export(ws, "C:\\BENCH.XLSX", "XLSX", 4, 8191);
  }
  // Writes through the host's path to the folder that the plug-ins see as C:. Binary mode leaves
  // the CR LF pairs as they are.
  void Write(const char* name, const std::string& text) {
    FILE* f = std::fopen((drive + "/" + name).c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  HDW Sheet(HWND w) { return HDW(SendMessage(w, DWM_DATAWS, DWM_MATRIXHANDLE, 0)); }
  // Clears the target first, so that the row count Check reads comes from this import alone. The
  // clearing and the look-up of the procedure are part of the measured time.
  void Import(HINSTANCE plugin, const char* file) {
    DWCLEARWORKSHEET(Sheet(ws));
    auto import = reinterpret_cast<DWIMPORTDATAPROC>(GetProcAddress(plugin, "_IMPORTDATA"));
    import(HINSTANCE(WORD(0x99)), frame, ws, 0, 0, file, "C:\\BENCH.INI", DWF_NOINTERACTION,
           DWF_HELPTOPIC);
  }
  // Takes the window to read from, because the constructor exports the import target and the
  // benchmarks export the source.
  void Export(HWND from, const char* file, const char* type, WORD lastColumn, WORD lastRow) {
    auto e = reinterpret_cast<DWEXPORTDATAPROC>(GetProcAddress(outcela, "_EXPORTDATA"));
    e(HINSTANCE(WORD(0x99)), frame, from, Sheet(from), 0, 0, lastColumn, lastRow, file, type,
      "C:\\BENCH.INI", 0, DWF_HELPTOPIC);
  }
  // Ends the whole program on a wrong count, since a time for an incomplete import would mean
  // nothing.
  void Check(WORD column, WORD rows) {
    if (DWGETCOLUMNSIZE(Sheet(ws), column) != rows) {
      std::fprintf(stderr, "the import put %u rows, not %u\n", DWGETCOLUMNSIZE(Sheet(ws), column),
                   rows);
      std::exit(1);
    }
  }
  std::string drive;
  HINSTANCE indiva{}, incela{}, outcela{};
  HWND frame{}, ws{}, source{};
};

// The static is built on the first call and then shared, so the costly preparation happens once,
// ahead of the caller's timed loop.
Setup& S() {
  static Setup s;
  return s;
}

void BM_DifImport50000x5(benchmark::State& state) {
  Setup& s = S();
  for (auto _ : state) s.Import(s.indiva, "C:\\BENCH.DIF");
  // Looks at the last of the five columns, after the loop, so it is not timed and sees the final
  // import. The count of 50,000 still fits a WORD.
  s.Check(4, 50000);
}

void BM_CsvImport8192x5(benchmark::State& state) {
  Setup& s = S();
  for (auto _ : state) s.Import(s.incela, "C:\\BENCH.CSV");
  s.Check(4, 8192);
}

void BM_XlsxImport8192x5(benchmark::State& state) {
  Setup& s = S();
  for (auto _ : state) s.Import(s.incela, "C:\\BENCH.XLSX");
  s.Check(4, 8192);
}

// The library's own share of the CSV import: one open, which reads and
// classifies the whole file.
void BM_LibraryOpenCsv8192x5(benchmark::State& state) {
  // Called only for its effects: the drive setting and BENCH.CSV have to exist before the library
  // opens the file.
  S();
  HINSTANCE lib = LoadLibrary("DLWBC31.DLL");
  auto init = reinterpret_cast<decltype(&DSYSINIT)>(GetProcAddress(lib, "DSYSINIT"));
  auto exit = reinterpret_cast<decltype(&DSYSEXIT)>(GetProcAddress(lib, "DSYSEXIT"));
  auto open = reinterpret_cast<decltype(&DFILEOPENIMPORT)>(GetProcAddress(lib, "DFILEOPENIMPORT"));
  auto close = reinterpret_cast<decltype(&DFILECLOSE)>(GetProcAddress(lib, "DFILECLOSE"));
  // Initialisation and shutdown bracket the loop, leaving only the open and its matching close to
  // be timed.
  init(0, 0);
  for (auto _ : state) close(open("C:\\BENCH.CSV", 0, 0, 0));
  exit(0, 0);
  FreeLibrary(lib);
}

void BM_CsvExport32000x5(benchmark::State& state) {
  Setup& s = S();
  // Each iteration writes to the same file name; 31999 is the last of the 32,000 rows.
  for (auto _ : state) s.Export(s.source, "C:\\OUT.CSV", "CSV", 4, 31999);
}

void BM_XlsxExport32000x5(benchmark::State& state) {
  Setup& s = S();
  for (auto _ : state) s.Export(s.source, "C:\\OUT.XLSX", "XLSX", 4, 31999);
}

}  // namespace

BENCHMARK(BM_DifImport50000x5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvImport8192x5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XlsxImport8192x5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryOpenCsv8192x5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvExport32000x5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XlsxExport32000x5)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
