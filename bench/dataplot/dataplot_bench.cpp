// The data plot over a filled data worksheet, on the headless 1024 x 768
// screen: the refresh of the settings alone, the page's update after it
// (page attribute 0x1A1), one paint of the plot window, and a baseline that
// reads the same cells and draws them with Polyline and Ellipse into a
// memory metafile, then plays it.
#include <dataplot.h>
#include <settings.h>
#include <state.h>
#include <tabrin.h>
#include <worksheet_glue.h>

#include "../bench_program.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

int* g_argc;
char** g_argv;
WORD g_rows = 0;

void Fill(WORD rows, int yColumns) {
  for (WORD r = 0; r < rows; ++r) {
    PutWorksheetNumber(r, 1, QZRealFromLongDouble(r));
    for (int k = 0; k < yColumns; ++k)
      PutWorksheetNumber(r, WORD(2 + k), QZRealFromLongDouble(std::sin(r * 0.01 + k) * 100.0));
  }
  g_rows = rows;
}

void Update() { SendMessage(hWndPlot, 0x0501, 0x1A1, 0); }

void BM_RefreshDataPlot(benchmark::State& state) {
  for (auto _ : state) RefreshDataPlot();
}

void BM_PageUpdate(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    RefreshDataPlot();
    state.ResumeTiming();
    Update();
  }
}

void BM_Paint(benchmark::State& state) {
  Update();
  for (auto _ : state) {
    InvalidateRect(hWndPlot, nullptr, FALSE);
    UpdateWindow(hWndPlot);
  }
}

// The same cells read one by one, drawn as a polyline with a circle at each
// point into a memory metafile, and played into the plot window.
void BM_Baseline(benchmark::State& state) {
  const int yColumns = int(state.range(0));
  std::vector<POINT> points(g_rows);
  for (auto _ : state) {
    HDC meta = CreateMetaFile(nullptr);
    for (int k = 0; k < yColumns; ++k) {
      for (WORD r = 0; r < g_rows; ++r) {
        BOOL number = FALSE;
        const double x = double(QZRealToLongDouble(GetWorksheetNumber(r, 1, &number)));
        const double y = double(QZRealToLongDouble(GetWorksheetNumber(r, WORD(2 + k), &number)));
        points[r] = POINT{int(x * 1000 / g_rows), int(400 - y)};
      }
      Polyline(meta, points.data(), int(g_rows));
      for (const POINT& p : points) Ellipse(meta, p.x - 2, p.y - 2, p.x + 2, p.y + 2);
    }
    HMETAFILE mf = CloseMetaFile(meta);
    HDC dc = GetDC(hWndPlot);
    PlayMetaFile(dc, mf);
    ReleaseDC(hWndPlot, dc);
    DeleteMetaFile(mf);
  }
}

struct Config {
  WORD rows;
  int yColumns;
  bool regression;
};
const Config kConfigs[] = {{10000, 3, false}, {65000, 1, true}};
int g_current = -1;

// Fills the worksheet and opens the plot for the configuration, once: the
// benchmarks run in the order they were registered.
bool Prepare(int config) {
  if (g_current != config) {
    const Config& c = kConfigs[config];
    ShowDataPlot(FALSE);
    Fill(c.rows, c.yColumns);
    SetWordSetting(SettingPlot1PlotUsed, c.yColumns > 1);
    SetWordSetting(SettingPlot2PlotUsed, c.yColumns > 2);
    SetWordSetting(SettingPlotRegression, c.regression);
    ShowDataPlot(TRUE);
    if (hWndPlot) SendMessage(hWndMDIClient, WM_MDIMAXIMIZE, WPARAM(WORD(hWndPlot)), 0);
    RefreshDataPlot();
    g_current = config;
  }
  return hWndPlot != HWND();
}

void Register(int config) {
  const Config& c = kConfigs[config];
  const std::string tag = std::to_string(c.rows) + (c.regression ? "/fit" : "");
  auto with = [config](void (*body)(benchmark::State&)) {
    return [config, body](benchmark::State& state) {
      if (!Prepare(config)) {
        state.SkipWithError("no plot window");
        return;
      }
      body(state);
    };
  };
  benchmark::RegisterBenchmark(("Refresh/" + tag).c_str(), with(BM_RefreshDataPlot))
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("Update/" + tag).c_str(), with(BM_PageUpdate))
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("Paint/" + tag).c_str(), with(BM_Paint))
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("Baseline/" + tag).c_str(), with(BM_Baseline))
      ->Arg(c.yColumns)
      ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
  setenv("PEXAL_SCREEN", "1024x768", 0);
  g_argc = &argc;
  g_argv = argv;
  return bench_program::Run(DATAPLOT_BENCH_MODULES, [&] {
    benchmark::Initialize(g_argc, g_argv);
    if (!EnsureDataWorksheet()) return 1;
    Register(0);
    Register(1);
    benchmark::RunSpecifiedBenchmarks();
    ShowDataPlot(FALSE);
    benchmark::Shutdown();
    // The filled worksheet would ask to be saved at the close.
    if (hWndDW && IsWindow(hWndDW)) SendMessage(hWndDW, DWM_DATAWS, DWM_SETCHANGED, 0);
    return 0;
  });
}
