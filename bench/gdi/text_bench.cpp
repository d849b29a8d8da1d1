#include "gdi/font_engine.h"

#include <windows.h>

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

using namespace w16::gdi;

const std::string kLine = "Sample 17: mean 12.5, s.d. 0.82, n = 64 (outliers removed).";

RealizedFontPtr Arial(FontEngine& e) {
  LOGFONT lf{};
  lf.lfHeight = -13;
  lf.lfWeight = FW_NORMAL;
  std::strcpy(lf.lfFaceName, "Arial");
  return e.Realize(lf, FontScale{});
}

// A 60-character line laid out as glyph masks, glyphs cached.
void BM_LayoutLine(benchmark::State& state) {
  FontEngine& e = FontEngine::Instance();
  auto f = Arial(e);
  e.Layout(*f, kLine);
  for (auto _ : state) benchmark::DoNotOptimize(e.Layout(*f, kLine));
  state.SetItemsProcessed(state.iterations() * int64_t(kLine.size()));
}
BENCHMARK(BM_LayoutLine);

// The same line as the first text of a process: finding and opening the
// face, realising it, hinting and rendering every glyph.
void BM_LayoutLineFirstUse(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto e = std::make_unique<FontEngine>();
    state.ResumeTiming();
    auto f = Arial(*e);
    benchmark::DoNotOptimize(e->Layout(*f, kLine));
    state.PauseTiming();
    f.reset();
    e.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LayoutLineFirstUse);

// The measurement of a 10-character string.
void BM_Extent10(benchmark::State& state) {
  FontEngine& e = FontEngine::Instance();
  auto f = Arial(e);
  const std::string text = "1234.56789";
  e.Extent(*f, text);
  for (auto _ : state) benchmark::DoNotOptimize(e.Extent(*f, text));
}
BENCHMARK(BM_Extent10);

}  // namespace
