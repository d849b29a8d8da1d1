// Column statistics over a data worksheet window on the headless screen:
// every statistic of a million cells, and single-cell writes into a column
// that a statistics window watches (the deferral path) or that none does.
#include <statlo.h>
#include <w16/module.h>

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// Measures column statistics on live windows. Each benchmark builds its own Desk, which starts the
// libraries, opens the windows and takes everything down again at the end. One benchmark fills the
// sheet and recomputes every column through the statistics window; the other two write single
// cells with and without such a window, so their difference is the cost of being watched.
LRESULT FrameProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProc(w, m, wp, lp); }

// 16 * 62,500 makes the million cells. The row counts stay below 65,536 so that they fit a WORD
// and the WORD loop counters reach their limit instead of wrapping.
constexpr WORD kColumns = 16, kRows = 62500, kWrites = 65500;

// A started library, a frame with an MDI client and a data worksheet
// window, with or without a statistics window on it.
class Desk {
 public:
  explicit Desk(bool statistics) {
    INITDATAWS(HINSTANCE());
    LibMain(GetModuleHandle("STATLO"), 0, 0, nullptr);
    INITCOLSTAT(HINSTANCE());
    WNDCLASS wc{};
    wc.lpfnWndProc = &FrameProc;
    // The same instance value goes to the window class and to CreateWindow, which looks the class
    // up by both name and instance.
    wc.hInstance = HINSTANCE(WORD(0x55));
    wc.lpszClassName = "BenchFrame";
    RegisterClass(&wc);
    frame_ = CreateWindow("BenchFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 900, 700,
                          HWND(), HMENU(), wc.hInstance, nullptr);
    // An MDI client needs this structure as its creation parameter: no window menu, and child
    // identifiers from 100 up.
    CLIENTCREATESTRUCT ccs{HMENU(), 100};
    client_ = CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 880, 660, frame_,
                           HMENU(WORD(1)), wc.hInstance, &ccs);
    data_ = OPENDATAWSWINDOW(client_, "Bench", 0, 0, 500, 250, frame_);
    // The reply carries the worksheet handle in its low word.
    hdw_ = HDW(LOWORD(SendMessage(data_, DWM_DATAWS, DWM_MATRIXHANDLE, 0)));
    // Without statistics, stats() stays null, so callers must not use it then.
    if (statistics) stats_ = OPENCOLSTATWINDOW(client_, 0, 250, 500, 330, data_);
  }
  ~Desk() {
    // The windows go first, while the libraries behind them are still running; destroying the
    // frame takes its child windows along.
    DestroyWindow(frame_);
    SHUTDOWNCOLSTAT(HINSTANCE());
    // Repeats the shutdown until it returns 0.
    while (SHUTDOWNDATAWS(HINSTANCE())) {
    }
  }
  HWND stats() const { return stats_; }
  HDW hdw() const { return hdw_; }

 private:
  HWND frame_ = HWND(), client_ = HWND(), data_ = HWND(), stats_ = HWND();
  HDW hdw_ = 0;
};

DWCell Number(long double x) {
  const QZREAL real = QZRealFromLongDouble(x);
  DWCell cell;
  DWBUILDNUMERIC(&cell, &real);
  return cell;
}

void BM_AllStatisticsOfAMillionCells(benchmark::State& state) {
  Desk desk(true);
  // A fixed seed gives the same cells on every run, which keeps the times comparable.
  std::mt19937 random(12345);
  std::normal_distribution<double> normal;
  std::vector<DWCell> cells(kRows);
  for (WORD c = 0; c < kColumns; ++c) {
    for (DWCell& cell : cells) cell = Number(100.0L * normal(random));
    DWPUTN(desk.hdw(), cells.data(), c, 0, kRows);
  }
  for (auto _ : state)
    for (WORD c = 0; c < kColumns; ++c)
      benchmark::DoNotOptimize(UPDATECOLSTATCOLUMN(desk.stats(), c, TRUE));
  long double mean = 0;
  GETCOLSTATNUMBER(desk.stats(), &mean, CSINDEX(CS_MEAN, 0));
  // The mean of 62,500 values with deviation 100 itself deviates by 100 / 250 = 0.4, so 5 is a
  // very wide limit. Written as a negation, the test also catches a NaN.
  if (!(mean > -5 && mean < 5)) state.SkipWithError("the mean of column 0 is not near 0");
  state.SetItemsProcessed(state.iterations() * kColumns * kRows);
}
BENCHMARK(BM_AllStatisticsOfAMillionCells)->Unit(benchmark::kMillisecond);

void SingleCellWrites(benchmark::State& state, bool watched) {
  Desk desk(watched);
  const DWCell cell = Number(1.5L);
  for (auto _ : state) {
    state.PauseTiming();
    // Empties the column outside the measured time, so that every iteration writes into empty
    // cells and not over old ones.
    DWDELN(desk.hdw(), 0, 0, kWrites);
    state.ResumeTiming();
    for (WORD r = 0; r < kWrites; ++r) DWPUTN(desk.hdw(), &cell, 0, r, 1);
  }
  // The column must still be marked invalid after the last writes, which shows that its statistics
  // were put off and not recomputed for each cell.
  if (watched && !ISCOLSTATCOLUMNINVALID(desk.stats(), 0))
    state.SkipWithError("the watched column is not pending");
  state.SetItemsProcessed(state.iterations() * kWrites);
}

void BM_SingleCellWritesWatched(benchmark::State& state) { SingleCellWrites(state, true); }
BENCHMARK(BM_SingleCellWritesWatched)->Unit(benchmark::kMillisecond);

void BM_SingleCellWritesUnwatched(benchmark::State& state) { SingleCellWrites(state, false); }
BENCHMARK(BM_SingleCellWritesUnwatched)->Unit(benchmark::kMillisecond);

}  // namespace
