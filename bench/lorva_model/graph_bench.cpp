// Graphs and plots: making a plot with all its parts, copying a graph with
// three plots and three axes, plot Gets routed to the symbol and the current
// tuple (beside a property bag's), the plot table walked with its groups,
// the automatic symbol per point and a data format change over fifty tuples.
#include <gp_model.h>
#include <gp_render.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <unordered_map>

#include "bench_drive.h"
#include "test_types.h"
#include "testing_seams.h"

namespace {

HGLOBAL g_page;

// Makes the shared page on the first call and does nothing after that. Without a page no benchmark
// here can work, so a failure ends the program.
void Setup() {
  static bool done = [] {
    BenchDrive();
    GPSetUnfinishedWarning(FALSE);
    g_page = GPCREATEPAGE(HWND(), "Bench");
    if (!g_page) std::abort();
    return true;
  }();
  (void)done;
}

GPVALUE Set(HGLOBAL h, WORD id, GPVALUE v) { return GPSETOBJECTATTRIBUTEDIRECT(h, id, v); }
GPVALUE Get(HGLOBAL h, WORD id, LPVOID p = nullptr) { return GPGETOBJECTATTRIBUTEDIRECT(h, id, p); }

// Makes a plot on the shared page and aborts if there is none; the caller deletes it with
// GPDELETEPLOTDIRECT.
HGLOBAL NewPlot() {
  Setup();
  HGLOBAL plot = GPCREATEPLOT(g_page);
  if (!plot) std::abort();
  return plot;
}

void BM_CreatePlot(benchmark::State& state) {
  Setup();
  int before = LiveGlobalBlocks();
  HGLOBAL first = GPCREATEPLOT(g_page);
  // The growth in live blocks across one creation tells how many blocks a plot takes. It is
  // measured once, on a plot made for this alone, before the timing starts.
  state.counters["objects"] = LiveGlobalBlocks() - before;
  GPDELETEPLOTDIRECT(first);
  for (auto _ : state) {
    HGLOBAL plot = GPCREATEPLOT(g_page);
    // Deletion is left out of the time; BM_CreateAndDeletePlot times both together.
    state.PauseTiming();
    GPDELETEPLOTDIRECT(plot);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CreatePlot)->Unit(benchmark::kMicrosecond);

// The creation alone: the live-block count taken above costs a scan.
void BM_CreateAndDeletePlot(benchmark::State& state) {
  Setup();
  for (auto _ : state) GPDELETEPLOTDIRECT(GPCREATEPLOT(g_page));
}
BENCHMARK(BM_CreateAndDeletePlot)->Unit(benchmark::kMicrosecond);

// Builds the graph to be copied: three axes and three plots that share them.
HGLOBAL GraphWithThreePlots() {
  Setup();
  HGLOBAL graph = GPCREATEGRAPH(g_page);
  HGLOBAL axes[3];
  for (HGLOBAL& a : axes) {
    a = GPCREATEAXIS(g_page);
    Set(graph, 0x20E, GPWord(a));
  }
  for (int i = 0; i < 3; ++i) {
    HGLOBAL plot = GPCREATEPLOT(g_page);
    Set(graph, 0x202, GPWord(plot));
    for (WORD d = 1; d <= 3; ++d) {
      Set(plot, 0x308, d);
      // The dimension is chosen by the Set before this one, so the two must stay in this order.
      // The sum turns the axes by one for each plot: dimensions 1, 2, 3 get axes 1, 2, 0 in the
      // first plot, 2, 0, 1 in the second and 0, 1, 2 in the third.
      Set(plot, 0x309, GPWord(axes[(d + i) % 3]));
    }
  }
  return graph;
}

void BM_CopyGraphWithThreePlotsAndThreeAxes(benchmark::State& state) {
  HGLOBAL graph = GraphWithThreePlots();
  int made = 0;
  for (auto _ : state) {
    HGLOBAL copy = GPCreateTypedObject(g_page, GPOT_GRAPH, graph, 0);
    state.PauseTiming();
    made = 0;
    {
      int before = LiveGlobalBlocks();
      GPDELETEGRAPHDIRECT(copy);
      // Counts the blocks that disappear with the copy. The timer is stopped, so neither the
      // deletion nor the two counts are charged to copying, and the value from the last pass is
      // reported.
      made = before - LiveGlobalBlocks();
    }
    state.ResumeTiming();
  }
  state.counters["objects"] = made;
  GPDELETEGRAPHDIRECT(graph);
}
BENCHMARK(BM_CopyGraphWithThreePlotsAndThreeAxes)->Unit(benchmark::kMicrosecond);

void BM_PlotGetSymbolSize(benchmark::State& state) {
  HGLOBAL plot = NewPlot();
  for (auto _ : state) benchmark::DoNotOptimize(Get(plot, 0x701));
  GPDELETEPLOTDIRECT(plot);
}
BENCHMARK(BM_PlotGetSymbolSize);

void BM_PlotGetTuplePoints(benchmark::State& state) {
  HGLOBAL plot = NewPlot();
  for (auto _ : state) benchmark::DoNotOptimize(Get(plot, 0x910));
  GPDELETEPLOTDIRECT(plot);
}
BENCHMARK(BM_PlotGetTuplePoints);

// The baseline: a plot as a bag of values and its symbol as another, the
// Get looking up the sub-object and then the value.
void BM_BaselineRoutedGet(benchmark::State& state) {
  using Bag = std::unordered_map<uint16_t, int64_t>;
  Bag symbol, plot;
  for (uint16_t id = 0x700; id < 0x714; ++id) symbol[id] = id;
  for (uint16_t id = 0x300; id < 0x350; ++id) plot[id] = id;
  // Holds the symbol bag's address under its id, so a Get takes two lookups: 0x30F finds the bag,
  // then 0x701 finds the value. Both keys were inserted above, so the loop need not test for a
  // miss.
  std::unordered_map<uint16_t, Bag*> parts = {{0x30F, &symbol}};
  for (auto _ : state) benchmark::DoNotOptimize(parts.find(0x30F)->second->find(0x701)->second);
}
BENCHMARK(BM_BaselineRoutedGet);

void BM_EnumeratePlotTableWithGroups(benchmark::State& state) {
  HGLOBAL plot = NewPlot();
  unsigned rows = 0;
  for (auto _ : state) {
    // Reset on every pass, so the counter reports the rows of one walk and not the sum of them
    // all.
    rows = 0;
    GPENUMPLOTATTRIBUTESDIRECT(
        plot,
        [](HGLOBAL, WORD, WORD, DWORD, LONG_PTR u) -> WORD {
          // The callback captures nothing, as a plain function pointer requires, and reaches the
          // count through the user value.
          ++*reinterpret_cast<unsigned*>(u);
          return 0;
        },
        GPENUM_REPEATGROUPS, LONG_PTR(&rows));
  }
  state.counters["rows"] = rows;
  GPDELETEPLOTDIRECT(plot);
}
BENCHMARK(BM_EnumeratePlotTableWithGroups);

void BM_AutomaticSymbolPerPointOfTupleThree(benchmark::State& state) {
  HGLOBAL plot = NewPlot();
  // Two more tuples join the one the plot starts with, which makes the three that the loop below
  // visits.
  Set(plot, 0x306, 0);
  Set(plot, 0x306, 0);
  Set(plot, 0x303, 0x80001);
  {
    GPObjectLock rec(plot);
    HLOCAL list = rec.as<GPPlotRecord>()->tuples;
    for (LONG i = 0; i < 3; ++i) {
      GPObjectLock tuple(GPChildAt(list, i));
      // The point count is written straight into the record, so that indexes up to 9999 are in
      // range without any data behind them.
      tuple.as<GPTupleRecord>()->sets[0].pointCount = 10000;
    }
  }
  WORD m = 0;
  for (auto _ : state) {
    // The pointer argument carries two numbers, not an address: tuple 3 in the low word and point
    // m in the high word.
    benchmark::DoNotOptimize(Get(plot, 0x3B2, LPVOID(uintptr_t(MAKELONG(3, m)))));
    // Goes back to 0 after 9999, staying within the point count set above.
    m = WORD((m + 1) % 10000);
  }
  GPDELETEPLOTDIRECT(plot);
}
BENCHMARK(BM_AutomaticSymbolPerPointOfTupleThree);

void BM_DataFormatChangeOnFiftyTuples(benchmark::State& state) {
  HGLOBAL plot = NewPlot();
  // Starts at 1 because the plot already has one tuple; 49 more make fifty.
  for (int i = 1; i < 50; ++i) Set(plot, 0x306, 0);
  WORD format = 1;
  for (auto _ : state) {
    // Alternates between 4 and 1, beginning with 4, so that no pass sets the format the previous
    // one left.
    format = format == 1 ? 4 : 1;
    benchmark::DoNotOptimize(Set(plot, 0x340, format));
  }
  state.counters["tuples"] = double(Get(plot, 0x34C));
  GPDELETEPLOTDIRECT(plot);
}
BENCHMARK(BM_DataFormatChangeOnFiftyTuples)->Unit(benchmark::kMicrosecond);

}  // namespace
