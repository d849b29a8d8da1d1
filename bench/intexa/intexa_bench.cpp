// The ASCII import's costs over a file made here from a fixed seed:
// 1,000,000 rows of five comma-separated columns (an integer, "%.6f",
// "%.3f", "%.6e", an integer), about 41 MB.
#include <benchmark/benchmark.h>
#include <dwfilter.h>
#include <intexa_engine.h>
#include <tabrin.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

// Times the stages of a text import apart and together: splitting fields, parsing them, analysing
// the layout, loading by the analysed model, and the full import through the DLL. Setup generates
// the rows, writes them under a folder that serves as drive C, and opens a worksheet window. The
// loaders hand every field to a callback, which gets a Counting object as its context, so the same
// load can run with or without parsing. The full import uses a shorter file, because a worksheet
// cannot hold a million rows.
struct Setup {
  Setup() {
    // An array and not a literal pointer, since mkdtemp writes the final name into it.
    char folder[] = "/tmp/intexabenchXXXXXX";
    drive = mkdtemp(folder) ? folder : "/tmp";
    // Files written under this folder are opened below as C:\BIG.CSV and C:\FIRST.CSV. The last
    // argument 1 replaces any earlier value, so both sides agree on the folder.
    setenv("PEXAL_C_DRIVE", drive.c_str(), 1);
    setenv("PEXAL_MODULE_PATH", INTEXA_BENCH_MODULES, 0);
    setenv("PEXAL_DISPLAY", "headless", 0);
    std::mt19937_64 rng(20261227);
    std::uniform_real_distribution<double> u(-1000, 1000);
    std::string text, first;
    text.reserve(42'000'000);
    char line[160];
    for (int r = 0; r < 1'000'000; ++r) {
      // The longest possible row is 48 characters with its line end, so 160 leaves ample room and
      // n is the true length.
      const int n = std::snprintf(line, sizeof line, "%d,%.6f,%.3f,%.6e,%d\r\n", int(rng() % 100000),
                                  u(rng), u(rng), u(rng) * 1e5, int(rng() % 1000));
      text.append(line, size_t(n));
      // Rows count from 0, so after row 64,999 the text holds exactly 65,000 rows, below the
      // worksheet's limit.
      if (r == 64'999) first = text;
    }
    Write("/BIG.CSV", text);
    Write("/FIRST.CSV", first);
    bytes = text.size();
    tabrin = LoadLibrary("TABRIN.DLL");
    INITDATAWS(HINSTANCE());
    frame = CreateWindow("STATIC", "Frame", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, HWND(), HMENU(),
                         HINSTANCE(), nullptr);
    ws = OPENDATAWSWINDOWEXTRA(HWND(), "Data", 0, 0, 400, 300, frame, 0);
  }
  void Write(const char* name, const std::string& text) {
    FILE* f = std::fopen((drive + name).c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  std::string drive;
  size_t bytes = 0;
  HINSTANCE tabrin{};
  HWND frame{}, ws{};
};

Setup& S() {
  static Setup s;
  return s;
}

// Passed through the loader as a void pointer. A new one for each pass starts the count at 0.
struct Counting {
  HWND ws;
  DWORD cells = 0;
};

// Each field through the worksheet's own parser, then counted instead of
// put: the worksheet's rows stop at 65,508.
WORD ParseAndCount(void* context, DWORD, DWORD, const char* text) {
  Counting& c = *static_cast<Counting*>(context);
  DWCell cell;
  DATAWSPARSESTRING(c.ws, &cell, text);
  benchmark::DoNotOptimize(cell);
  ++c.cells;
  return 0;
}

void BM_DelimitedLoadOfEveryRow(benchmark::State& state) {
  Setup& s = S();
  for (auto _ : state) {
    intexa::FileSource in("C:\\BIG.CSV");
    Counting c{s.ws};
    intexa::LoadDelimited(in, ",", intexa::Portion{1, 0, 1, 0}, &ParseAndCount, &c, nullptr,
                          nullptr);
    // Five columns times 1,000,000 rows; any other count means the time does not stand for the
    // whole file.
    if (c.cells != 5'000'000) state.SkipWithError("not every cell was parsed");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.bytes));
}

// The same load with a put that only counts: what the split costs alone.
WORD CountOnly(void* context, DWORD, DWORD, const char*) {
  ++static_cast<Counting*>(context)->cells;
  return 0;
}

// Subtracting this time from that of the parsing load gives roughly the cost of the worksheet's
// parser.
void BM_DelimitedSplitOnly(benchmark::State& state) {
  Setup& s = S();
  for (auto _ : state) {
    intexa::FileSource in("C:\\BIG.CSV");
    Counting c{s.ws};
    intexa::LoadDelimited(in, ",", intexa::Portion{1, 0, 1, 0}, &CountOnly, &c, nullptr, nullptr);
    benchmark::DoNotOptimize(c.cells);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.bytes));
}

void BM_Analysis(benchmark::State& state) {
  // Called for its effect: it creates the file and the drive setting that the loop depends on.
  S();
  for (auto _ : state) {
    intexa::FileSource in("C:\\BIG.CSV");
    intexa::Analysis a;
    intexa::AnalyzeASCIIFile(in, 1, 0, &a, nullptr, nullptr);
    // Works on what AnalyzeASCIIFile left in the same object, so the order of the two calls
    // matters.
    intexa::AnalyzeBuffer(&a);
    benchmark::DoNotOptimize(a.fields);
  }
}

void BM_FixedLoadWithTheAnalysedModel(benchmark::State& state) {
  Setup& s = S();
  // The analysis runs once, ahead of the loop, so the time covers the load and not the finding of
  // the model.
  intexa::FileSource probe("C:\\BIG.CSV");
  intexa::Analysis a;
  intexa::AnalyzeASCIIFile(probe, 1, 0, &a, nullptr, nullptr);
  intexa::AnalyzeBuffer(&a);
  for (auto _ : state) {
    intexa::FileSource in("C:\\BIG.CSV");
    Counting c{s.ws};
    intexa::LoadFixed(in, a.model, intexa::Portion{1, 0, 1, 0}, &ParseAndCount, &c, nullptr,
                      nullptr);
    benchmark::DoNotOptimize(c.cells);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.bytes));
}

void BM_RealImportOf65000Rows(benchmark::State& state) {
  Setup& s = S();
  HINSTANCE intexa = LoadLibrary("INTEXA.DLL");
  auto import = reinterpret_cast<DWIMPORTDATAPROC>(GetProcAddress(intexa, "_IMPORTDATA"));
  for (auto _ : state) {
    // Clearing is part of the measured time here. It also keeps rows of an earlier pass from
    // satisfying the check after the loop.
    SendMessage(s.ws, DWM_DATAWS, DWM_CLEARWORKSHT, 0);
    import(HINSTANCE(WORD(1)), s.frame, s.ws, 0, 0, "C:\\FIRST.CSV", "C:\\PEXAL.INI",
           DWF_NOINTERACTION, DWF_HELPTOPIC);
  }
  const HDW hdw = HDW(SendMessage(s.ws, DWM_DATAWS, DWM_MATRIXHANDLE, 0));
  // Column 4 is the fifth and last, counting from 0, so its size shows that rows arrived complete.
  if (DWGETCOLUMNSIZE(hdw, 4) != 65000) state.SkipWithError("the import did not bring every row");
  // The import pointer leads into this DLL, so the release has to follow the last call.
  FreeLibrary(intexa);
}

BENCHMARK(BM_DelimitedLoadOfEveryRow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DelimitedSplitOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Analysis)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FixedLoadWithTheAnalysedModel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RealImportOf65000Rows)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
