// KWBWRITETOFILEEX and KWBREADFROMFILE of a worksheet of 50 full columns of
// numbers (about 52 MB of cells), each beside a plain _lwrite and _lread of
// the same byte count in 64 KB pieces.
#include <benchmark/benchmark.h>
#include <kwb.h>
#include <qz_real.h>
#include <tabrin.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr WORD kColumns = 50;

// What the benchmarks here share: a drive folder, a source worksheet full of numbers and a target
// that receives cells. The constructor sets the environment first, then loads the module and
// initialises the worksheets before opening either of them.
struct Setup {
  Setup() {
    char folder[] = "/tmp/kwbbenchXXXXXX";
    drive = mkdtemp(folder) ? folder : "/tmp";
    setenv("PEXAL_C_DRIVE", drive.c_str(), 1);
    // The last argument 0 keeps a module path already set in the environment; the drive above is
    // replaced in any case.
    setenv("PEXAL_MODULE_PATH", KWB_BENCH_MODULES, 0);
    LoadLibrary("TABRIN.DLL");
    INITDATAWS(HINSTANCE());
    source = DWOPENWORKSHEET(nullptr, 1, DWOPENFLAGS(0, 8));
    target = DWOPENWORKSHEET(nullptr, 1, DWOPENFLAGS(0, 8));
    // As many rows as the worksheet holds.
    rows = 65500;
    std::vector<DWCell> cells(4095);
    for (WORD c = 0; c < kColumns; ++c)
      for (DWORD r = 0; r < rows; r += 4095) {
        // 65500 rows go in 16 calls per column: 15 of 4095 cells and a last one of 4075.
        const WORD n = WORD(std::min<DWORD>(4095, rows - r));
        for (WORD k = 0; k < n; ++k) {
          // The value depends on both column and row: column 2, row 14 gives 3 * 1.5 + 14 / 7 =
          // 6.5.
          QZREAL v = QZRealFromLongDouble((c + 1) * 1.5L + (r + k) / 7.0L);
          DWBUILDNUMERIC(&cells[k], &v);
        }
        if (WORD e = DWPUTN(source, cells.data(), c, WORD(r), n)) {
          std::fprintf(stderr, "the worksheet refused cells: %u\n", e);
          std::exit(1);
        }
      }
    // 65500 * 50 * 16 = 52,400,000 bytes, the size of the plain file and the basis of every rate
    // reported.
    bytes = DWORD(rows) * kColumns * 16;
  }
  std::string drive;
  HDW source = 0, target = 0;
  WORD rows = 0;
  DWORD bytes = 0;
};

// Built on the first call and then reused. The benchmarks call it before their loops, so filling
// the worksheet is not timed.
Setup& S() {
  static Setup s;
  return s;
}

void BM_KwbWrite(benchmark::State& state) {
  Setup& s = S();
  for (auto _ : state) {
    KWBRequest r{};
    r.flags = KWBF_WRITEDW;
    if (WORD e = KWBWRITETOFILEEX(HINSTANCE(), HWND(), s.source, HGLOBAL(), "C:\\BENCH.KWB",
                                  nullptr, 0, &r)) {
      std::fprintf(stderr, "the write failed: %u\n", e);
      std::exit(1);
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * s.bytes);
}

void BM_KwbRead(benchmark::State& state) {
  Setup& s = S();
  KWBRequest w{};
  w.flags = KWBF_WRITEDW;
  // Writes the file here, so that the read does not depend on BM_KwbWrite having run.
  KWBWRITETOFILEEX(HINSTANCE(), HWND(), s.source, HGLOBAL(), "C:\\BENCH.KWB", nullptr, 0, &w);
  for (auto _ : state) {
    KWBRequest r{};
    r.flags = KWBF_READWHOLE;
    // The same target serves every pass, and it is not emptied in between.
    r.hdw = s.target;
    if (WORD e = KWBREADFROMFILE(HINSTANCE(), HWND(), HWND(), HWND(), "C:\\BENCH.KWB", nullptr, 0,
                                 &r)) {
      std::fprintf(stderr, "the read failed: %u\n", e);
      std::exit(1);
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * s.bytes);
}

// The baseline's file: the same byte count in 64 KB pieces.
void WritePlain(DWORD bytes, std::vector<char>& piece) {
  HFILE f = _lcreat("C:\\PLAIN.BIN", 0);
  for (DWORD left = bytes; left;) {
    // 52,400,000 bytes make 799 full pieces and a last one of 36,736.
    const UINT n = UINT(std::min<DWORD>(left, 65536));
    _lwrite(f, piece.data(), n);
    left -= n;
  }
  _lclose(f);
}

void BM_PlainWrite(benchmark::State& state) {
  Setup& s = S();
  std::vector<char> piece(65536, 'x');
  for (auto _ : state) WritePlain(s.bytes, piece);
  state.SetBytesProcessed(int64_t(state.iterations()) * s.bytes);
}

void BM_PlainRead(benchmark::State& state) {
  Setup& s = S();
  std::vector<char> piece(65536, 'x');
  WritePlain(s.bytes, piece);
  for (auto _ : state) {
    HFILE r = _lopen("C:\\PLAIN.BIN", READ);
    // A short read ends the loop, here the 800th, which returns 36,736 bytes.
    while (_lread(r, piece.data(), 65536) == 65536) {
    }
    _lclose(r);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * s.bytes);
}

// What of the read is the worksheet's own work: the same cells put with
// DWPUTN in the reader's chunks, no file at all.
void BM_PutCellsOnly(benchmark::State& state) {
  Setup& s = S();
  std::vector<DWCell> cells(4095);
  // One chunk is fetched before the timing and put at every place; the last put of each column
  // uses just its first 4075 cells.
  DWGETN(s.source, cells.data(), 0, 0, 4095);
  for (auto _ : state) {
    for (WORD c = 0; c < kColumns; ++c)
      for (DWORD r = 0; r < s.rows; r += 4095)
        DWPUTN(s.target, cells.data(), c, WORD(r), WORD(std::min<DWORD>(4095, s.rows - r)));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * s.bytes);
}

// Registered in this order, each KWB figure is followed by its plain baseline.
BENCHMARK(BM_KwbWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KwbRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PutCellsOnly)->Unit(benchmark::kMillisecond);

}  // namespace
