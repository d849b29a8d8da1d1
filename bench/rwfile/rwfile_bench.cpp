// The worksheet import's reading without the worksheet: 20 columns of
// 65,000 values (numbers, some texts and missing values) as a PC file and
// as its Macintosh twin, read cell by cell through the reader; and, as the
// baseline, the same file read in 64 KB pieces.
#include <rwfile.h>

#include <benchmark/benchmark.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench_drive.h"
#include "rw_builder.h"

namespace {

namespace fs = std::filesystem;
using rwfixture::Order;

constexpr WORD kColumns = 20, kRows = 65000;

// A C: drive of its own holding both files.
void MakeFiles() {
  static bool made = [] {
    const std::string& root = BenchDrive();
    for (Order o : {Order::Pc, Order::Mac}) {
      const rwfixture::Bytes b = rwfixture::WorksheetFile(o, kColumns, kRows).Build();
      std::ofstream out(root + (o == Order::Pc ? "/PC.RWG" : "/MAC.RWG"), std::ios::binary);
      out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    }
    return true;
  }();
  (void)made;
}

const char* PathOf(Order o) { return o == Order::Pc ? "C:\\PC.RWG" : "C:\\MAC.RWG"; }

void BM_ReadWorksheet(benchmark::State& state) {
  MakeFiles();
  const Order order = state.range(0) ? Order::Mac : Order::Pc;
  for (auto _ : state) {
    RWFileHandle* h = nullptr;
    if (RWOpen(&h, PathOf(order), nullptr, RW_OPEN_INDEX) || RWOpenSection(h, nullptr, RW_DW)) {
      state.SkipWithError("the file does not open");
      break;
    }
    WORD words[RW_RECORD_WORDS];
    while (RWNextRecord(h, words) == 0) {
    }
    long double sum = 0;
    size_t texts = 0, missing = 0;
    for (WORD c = 0; c < kColumns; ++c) {
      if (RWGotoRecord(h, c, words) || RWSkipToItem(h, 0)) break;
      for (WORD r = 0; r < words[6]; ++r) {
        BYTE item[10];
        if (RWReadItems(h, 1, item, sizeof item)) break;
        RWCellSwap(h, item);
        if (RWCellIsText(h, item)) {
          char text[64];
          RWCellText(h, item, text, sizeof text);
          texts += text[0] != 0;
        } else if (RWCellIsMissing(h, item)) {
          ++missing;
        } else {
          QZREAL real;
          RWCellToReal(h, item, &real);
          sum += QZRealToLongDouble(real);
        }
      }
    }
    RWClose(h);
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(texts + missing);
  }
}
BENCHMARK(BM_ReadWorksheet)->Arg(0)->Arg(1)->ArgName("mac")->Unit(benchmark::kMillisecond);

void BM_ReadFileIn64KPieces(benchmark::State& state) {
  MakeFiles();
  const Order order = state.range(0) ? Order::Mac : Order::Pc;
  static BYTE piece[64 * 1024];
  for (auto _ : state) {
    const HFILE f = _lopen(PathOf(order), OF_READ);
    size_t total = 0;
    for (UINT got; (got = _lread(f, piece, sizeof piece)) > 0 && got != UINT(HFILE_ERROR);)
      total += got;
    _lclose(f);
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_ReadFileIn64KPieces)->Arg(0)->Arg(1)->ArgName("mac")->Unit(benchmark::kMillisecond);

}  // namespace
