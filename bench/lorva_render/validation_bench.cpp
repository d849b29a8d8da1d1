// Validation after a data change: a tuple over two 65,535-row columns with
// its order-3 fit (and the cell reads alone), line plots of two such
// tuples with five reference lines over 65,535 and 10,000 rows, a bar plot
// of 65,535 points (and its scratch copy, sort and read-back alone), a
// stacked bar plot of three 10,000-point tuples, a function's value range,
// a sloped line's hit band and the consistency check.
#include <gp_graph.h>
#include <gp_model.h>
#include <gp_render.h>
#include <tabrin.h>

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

// 65,535 rows, or as many as a column of this build's worksheet holds.
WORD g_rows = 65535;

// Columns 0 and 1: x = i and y a cubic with noise; 2 and 3 the same again,
// 4 .. 9 three tuples' bar positions and values.
HDW Sheet() {
  static HDW hdw = [] {
    INITDATAWS(HINSTANCE());
    GPOpenWorksheetSession(HINSTANCE());
    HDW h = DWOPENWORKSHEET(nullptr, 0, DWOPENFLAGS(DWF_EXCLUSIVE | DWF_MUSTBENEW, 0));
    std::vector<DWCell> cells(65535);
    DWORD lo = 1, hi = 65535;
    while (lo < hi) {
      const DWORD mid = (lo + hi + 1) / 2;
      if (DWPUTN(h, cells.data(), 20, 0, WORD(mid)) == 0) lo = mid;
      else hi = mid - 1;
    }
    DWSETCOLUMNSIZEABSOLUTE(h, 20, 0);
    g_rows = WORD(lo);
    auto put = [&](WORD column, auto value) {
      const WORD kRows = g_rows;
      for (DWORD i = 0; i < kRows; ++i) {
        QZREAL v = QZRealFromLongDouble(value(i));
        DWBUILDNUMERIC(&cells[i], &v);
      }
      DWPUTN(h, cells.data(), column, 0, kRows);
    };
    auto x = [](DWORD i) { return (long double)i / 100; };
    auto y = [](DWORD i) {
      long double t = (long double)i / 100;
      return 1 + 2 * t - 0.01L * t * t + 0.0001L * t * t * t + (i * 7919 % 101) / 100.0L;
    };
    put(0, x), put(1, y), put(2, x), put(3, y);
    for (WORD k = 0; k < 3; ++k) {
      put(WORD(4 + 2 * k), [](DWORD i) { return (long double)((i * 7919) % 65535); });
      put(WORD(5 + 2 * k), [k](DWORD i) { return (long double)((i + k) % 17) - 8; });
    }
    return h;
  }();
  return hdw;
}

WORD Rows() {
  Sheet();
  return g_rows;
}

GPVALUE Set(HGLOBAL h, WORD id, GPVALUE v) { return GPSETOBJECTATTRIBUTEDIRECT(h, id, v); }
GPVALUE Get(HGLOBAL h, WORD id, LPVOID p = nullptr) { return GPGETOBJECTATTRIBUTEDIRECT(h, id, p); }

void Bind(GPNumberRegion& r, short column, WORD rows, HDW hdw) {
  r.kind = 8;
  r.dataMode = 1;
  r.dataHandle = hdw;
  r.firstColumn = r.lastColumn = column;
  r.firstRow = 0;
  r.lastRow = WORD(rows - 1);
  r.columnStep = r.rowStep = 1;
  r.regionFlags = 0;
}

// A page with a graph, one plot, its two axes and tuples over column pairs.
class PlotPage {
 public:
  PlotPage(WORD type, const std::vector<short>& columns, WORD rows, WORD order) {
    const HDW hdw = Sheet();
    if (rows > Rows()) rows = Rows();
    page_ = GPCREATEPAGE(HWND(), "Bench");
    HGLOBAL graph = GPCREATEGRAPH(page_);
    Set(page_, SPA_ADDCHILD, GPWord(graph));
    plot_ = GPCREATEPLOT(page_);
    Set(graph, 0x202, GPWord(plot_));
    for (WORD d = 1; d <= 2; ++d) {
      HGLOBAL axis = GPCREATEAXIS(page_);
      Set(graph, 0x20E, GPWord(axis));
      Set(plot_, 0x308, d);
      Set(plot_, 0x309, GPWord(axis));
    }
    Set(plot_, 0x319, order);
    Set(plot_, 0x31A, 0x4000 | 0x10 | 0x20 | 0x40);
    for (size_t i = 0; i + 1 < columns.size(); i += 2) {
      HGLOBAL t = i == 0 ? GPHandle(WORD(Get(plot_, 0x341))) : GPCreateTypedObject(page_, GPOT_TUPLE, HGLOBAL(), 0);
      if (i) Set(plot_, 0x306, GPWord(t));
      Set(t, 0x3A7, hdw);
      GPObjectLock rec(t);
      auto* r = rec.as<GPTupleRecord>();
      r->tupleType = 2;
      for (GPRegionSet& s : r->sets) s.setType = 2;
      Bind(r->sets[0].regions[0], columns[i], rows, hdw);
      Bind(r->sets[0].regions[1], columns[i + 1], rows, hdw);
      r->regressionOrder = order;
      r->regressionFlags = 0x4000 | 0x10 | 0x20 | 0x40;
      rec->wFlags |= GPF_NEEDSVALIDATION;
      tuples_.push_back(t);
    }
    GPObjectLock rec(plot_);
    auto* p = rec.as<GPPlotRecord>();
    p->plotType = type;
    p->dataFormat = type == 1 ? 1 : 2;
    p->plotFlags |= 0x10;
    if (type == 1) {
      p->bandFlags = 0x1F00;
      const WORD codes[5] = {95, 99, 101, 102, 103};
      std::memcpy(p->bandCodes, codes, sizeof codes);
    }
    // Every tuple reads the plot's rows.
    p->rowRangeOn = 1, p->firstRow = 0, p->lastRow = WORD(rows - 1), p->rowStep = 1;
  }
  ~PlotPage() { GPDELETEOBJECTDIRECT(page_); }
  PlotPage(const PlotPage&) = delete;
  PlotPage& operator=(const PlotPage&) = delete;

  WORD ValidatePlot() {
    GPObjectLock rec(plot_);
    rec->wFlags |= GPF_NEEDSVALIDATION | GPPLOT_DATASTALE;
    return GPValidatePlot(rec.get());
  }
  WORD ValidateTuple() {
    GPObjectLock rec(tuples_[0]);
    rec->wFlags |= GPF_NEEDSVALIDATION;
    return GPValidateTuple(rec.get());
  }
  HGLOBAL tuple() const { return tuples_[0]; }

 private:
  HGLOBAL page_{}, plot_{};
  std::vector<HGLOBAL> tuples_;
};

void BM_ValidateTupleOrder3(benchmark::State& state) {
  PlotPage page(1, {0, 1}, Rows(), 3);
  for (auto _ : state) benchmark::DoNotOptimize(page.ValidateTuple());
  state.counters["points"] = double(Get(page.tuple(), 0x910));
  state.counters["rows"] = DWGETCOLUMNSIZE(Sheet(), 0);
}
BENCHMARK(BM_ValidateTupleOrder3)->Unit(benchmark::kMillisecond);

// What the tuple's validation spends on cells: both coordinates are read
// for their ranges and again for the fit.
void BM_TupleCellReads(benchmark::State& state) {
  PlotPage page(1, {0, 1}, Rows(), 3);
  page.ValidateTuple();
  GPTupleRecord t;
  {
    GPObjectLock rec(page.tuple());
    std::memcpy(static_cast<void*>(&t), rec.get(), sizeof t);
  }
  DWCell c;
  for (auto _ : state)
    for (int pass = 0; pass < 2; ++pass)
      for (int k = 0; k < 2; ++k)
        for (DWORD i = 0; i < Rows(); ++i) {
          GPRegionRead(&t.sets[0].regions[k], &c, i, FALSE);
          benchmark::DoNotOptimize(c);
        }
}
BENCHMARK(BM_TupleCellReads)->Unit(benchmark::kMillisecond);

void BM_ValidateLinePlotTwoTuples(benchmark::State& state) {
  PlotPage page(1, {0, 1, 2, 3}, WORD(state.range(0)), 3);
  for (auto _ : state) benchmark::DoNotOptimize(page.ValidatePlot());
}
BENCHMARK(BM_ValidateLinePlotTwoTuples)->Arg(65535)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ValidateBarPlot(benchmark::State& state) {
  PlotPage page(2, {4, 5}, Rows(), 1);
  for (auto _ : state) benchmark::DoNotOptimize(page.ValidatePlot());
}
BENCHMARK(BM_ValidateBarPlot)->Unit(benchmark::kMillisecond);

// The bar order's three worksheet steps alone: the positions and point
// numbers into the scratch worksheet, the sort, the point numbers back.
void BM_BarOrderSteps(benchmark::State& state) {
  Sheet();
  const HDW scratch = GPScratchWorksheet();
  std::vector<DWCell> positions(Rows()), numbers(Rows());
  DWGETN(Sheet(), positions.data(), 4, 0, Rows());
  for (DWORD i = 0; i < Rows(); ++i) {
    QZREAL v = QZRealFromLongDouble(i);
    DWBUILDNUMERIC(&numbers[i], &v);
  }
  const int step = int(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    if (step > 0) {
      DWPUTN(scratch, positions.data(), 0, 0, Rows());
      DWPUTN(scratch, numbers.data(), 1, 0, Rows());
    }
    if (step > 1) DWSORTRECT(scratch, 0, 0, 0, 1, Rows() - 1, 0);
    state.ResumeTiming();
    switch (step) {
      case 0:
        DWSETCOLUMNSIZEABSOLUTE(scratch, 0, 0);
        DWSETCOLUMNSIZEABSOLUTE(scratch, 1, 0);
        DWPUTN(scratch, positions.data(), 0, 0, Rows());
        DWPUTN(scratch, numbers.data(), 1, 0, Rows());
        break;
      case 1: DWSORTRECT(scratch, 0, 0, 0, 1, Rows() - 1, 0); break;
      default: DWGETN(scratch, numbers.data(), 1, 0, Rows()); break;
    }
  }
}
BENCHMARK(BM_BarOrderSteps)->ArgName("copy0_sort1_readback2")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_ValidateStackedBarPlot(benchmark::State& state) {
  PlotPage page(3, {4, 5, 6, 7, 8, 9}, 10000, 1);
  for (auto _ : state) benchmark::DoNotOptimize(page.ValidatePlot());
}
BENCHMARK(BM_ValidateStackedBarPlot)->Unit(benchmark::kMillisecond);

void BM_ValidateFunction(benchmark::State& state) {
  HGLOBAL page = GPCREATEPAGE(HWND(), "Bench");
  HGLOBAL f = GPCreateTypedObject(page, GPOT_FUNCTION, HGLOBAL(), 0);
  std::vector<QZREAL> c = {QZRealFromLongDouble(1), QZRealFromLongDouble(-2), QZRealFromLongDouble(0.5L),
                           QZRealFromLongDouble(0.01L)};
  Set(f, 0xA02, 3);
  Set(f, 0xA07, 3 << 8);
  Set(f, 0xA08, reinterpret_cast<GPVALUE>(c.data()));
  QZREAL from = QZRealFromLongDouble(-10), to = QZRealFromLongDouble(10);
  Set(f, 0xA09, reinterpret_cast<GPVALUE>(&from));
  Set(f, 0xA0A, reinterpret_cast<GPVALUE>(&to));
  Set(f, 0xA0B, 20);
  {
    GPObjectLock rec(f);
    for (auto _ : state) {
      rec->wFlags |= GPF_NEEDSVALIDATION;
      benchmark::DoNotOptimize(GPValidateFunction(rec.get()));
    }
  }
  GPDELETEOBJECTDIRECT(page);
}
BENCHMARK(BM_ValidateFunction)->Unit(benchmark::kMicrosecond);

// A sloped line on a page, marked and handed to one routine per iteration
// while it stays locked.
void OnSlopedLine(benchmark::State& state, WORD (*routine)(LPGPOBJECT)) {
  HGLOBAL page = GPCREATEPAGE(HWND(), "Bench");
  HGLOBAL line = GPCreateTypedObject(page, GPOT_LINE, HGLOBAL(), 0);
  POINT16 a = {0, 0}, b = {1000, 700};
  Set(line, 0x60B, reinterpret_cast<GPVALUE>(&a));
  Set(line, 0x60C, reinterpret_cast<GPVALUE>(&b));
  {
    GPObjectLock rec(line);
    for (auto _ : state) {
      rec->wFlags |= GPF_NEEDSVALIDATION;
      benchmark::DoNotOptimize(routine(rec.get()));
    }
  }
  GPDELETEOBJECTDIRECT(page);
}

void BM_ValidateSlopedLine(benchmark::State& state) { OnSlopedLine(state, GPValidateLine); }
BENCHMARK(BM_ValidateSlopedLine)->Unit(benchmark::kMicrosecond);

// With debug output off, as it is unless the developer's switch is set.
void BM_CheckObject(benchmark::State& state) { OnSlopedLine(state, GPCheckObject); }
BENCHMARK(BM_CheckObject)->Unit(benchmark::kNanosecond);

}  // namespace
