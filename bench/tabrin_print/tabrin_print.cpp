// The layout of a print of 65,000 rows by 20 columns with every header,
// row labels and grid lines on each page, in full precision, on a 300-dpi
// letter page.
#include <print_layout.h>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void BM_LayOut65000Rows20Columns(benchmark::State& state) {
  const std::vector<DWORD> sizes(20, 65000);
  tabrin::PrintLayoutInput in;
  in.flags = 0x0FF3;  // every flag of the table and its pages
  in.firstColumn = 0;
  in.firstRow = 0;
  in.lastColumn = 19;
  in.lastRow = 0xFFFF;
  in.widthChars = 24;
  in.averageCharWidth = 20;
  in.lineHeight = 48;
  in.pageWidth = 2400;
  in.pageHeight = 3150;
  in.columnSizes = sizes;
  size_t pages = 0;
  for (auto _ : state) {
    tabrin::PrintLayout layout = tabrin::LayOutPrint(in);
    pages = layout.pages.size();
    benchmark::DoNotOptimize(layout);
  }
  state.counters["pages"] = static_cast<double>(pages);
}
BENCHMARK(BM_LayOut65000Rows20Columns)->Unit(benchmark::kMillisecond);

}  // namespace
