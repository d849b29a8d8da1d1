// Evaluating transforms over large worksheets: a million values of a
// polynomial-like expression over a 16 x 62,500 block, and a column
// computed from another over 65,500 rows.
#include <formiq.h>

#include <ranges.h>
#include <statements.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

// The library finds the store's module in the build's module folder.
struct ModulePath {
  // Runs while globals are constructed, before the benchmarks start. The last argument 0 keeps a
  // path already set in the environment.
  ModulePath() { setenv("PEXAL_MODULE_PATH", FORMIQ_BENCH_MODULES, 0); }
} g_modulePath;

// Owns one worksheet and one transform context for the length of a benchmark. The constructor
// starts the worksheet library, opens the worksheet, then opens the context and makes it current;
// Run relies on all of that. The destructor undoes it in reverse.
class Sheet {
 public:
  Sheet() {
    INITDATAWS(HINSTANCE());
    hdw_ = DWOPENWORKSHEET("Bench", 1, DWOPENFLAGS(0, 0));
    short id = 0;
    // Writes the new context's id through the pointer; the calls below and the destructor need it.
    EVOPENTFCONTEXT(&id, 1, 0);
    id_ = static_cast<WORD>(id);
    EVSETTFCONTEXT(HWND(), id_);
    EVSETTRIGUNITS(EVTRIG_RADIANS);
  }
  ~Sheet() {
    EVCLOSETFCONTEXT(id_, 0);
    DWCLOSEWORKSHEET(hdw_, 1);
    SHUTDOWNDATAWS(HINSTANCE());
  }
  HDW hdw() const { return hdw_; }

  // Parses and runs the lines on a worksheet (0: this one's); 0 on success.
  // With variables named, only those are evaluated, into the temporary
  // worksheet.
  WORD Run(std::vector<std::string> lines, HDW data = 0, std::vector<const char*> variables = {}) {
    // Set up anew for each run, since the target worksheet can differ from one call to the next.
    EVSETUPFORDW(16299, 65499, data ? data : hdw_);
    std::vector<LPSTR> array;
    // The parser gets writable pointers into lines. These are this call's own copies, so a caller
    // can pass the same text again in its next pass.
    for (std::string& line : lines) array.push_back(line.data());
    // The array ends with a null pointer, which the count passed to the parser leaves out.
    array.push_back(nullptr);
    // Any parse error is returned as 1; the later steps return their own codes.
    if (LOWORD(EVPARSE(array.data(), static_cast<WORD>(lines.size())))) return 1;
    if (WORD e = EVANALYSETABLE()) return e;
    if (variables.empty()) return EVEVALSYMBOL(nullptr);
    // Evaluated in the order given, stopping at the first failure.
    for (const char* v : variables)
      if (WORD e = EVEVALVARIABLE(v, nullptr)) return e;
    return 0;
  }

  // 16 columns of 62,500 values 100 × a standard normal value, fixed seed.
  void FillNormal() {
    std::mt19937 random(12345);
    std::normal_distribution<double> normal;
    std::vector<DWCell> cells(62500);
    // One buffer is refilled and written for each column, 16 * 62,500 = 1,000,000 values in all. A
    // column's length has to fit a WORD.
    for (WORD c = 0; c < 16; ++c) {
      for (DWCell& cell : cells) cell = formiq::NumberCell(100.0L * normal(random));
      DWPUTN(hdw_, cells.data(), c, 0, static_cast<WORD>(cells.size()));
    }
  }

 private:
  HDW hdw_ = 0;
  WORD id_ = 0;
};

// x = the block, and an expression of it written back beside it.
void MillionValues(benchmark::State& state, const char* expression) {
  Sheet sheet;
  // Filled outside the timed loop. The transform writes to columns 17 to 32, so the input stays
  // the same from pass to pass.
  sheet.FillNormal();
  for (auto _ : state) {
    // Transform columns and rows count from 1 while DWPUTN counts from 0: block(1, 1, 16, 62500)
    // is columns 0 to 15 as FillNormal wrote them.
    WORD e = sheet.Run(
        {"x = block(1, 1, 16, 62500)", std::string("block(17, 1, 32, 62500) = ") + expression});
    if (e) state.SkipWithError("the transform failed");
  }
  state.SetItemsProcessed(state.iterations() * 1000000);
}

void BM_MillionValues(benchmark::State& state) { MillionValues(state, "3*x^2 + x/(1 + x*x)"); }
// The fixed iteration count replaces the library's own search for a long enough run, which would
// repeat a slow transform many times.
BENCHMARK(BM_MillionValues)->Unit(benchmark::kMillisecond)->Iterations(2);

// The same block through sin and abs.
void BM_MillionValuesSin(benchmark::State& state) {
  MillionValues(state, "3*x^2 + sin(x)/(1 + abs(x))");
}
BENCHMARK(BM_MillionValuesSin)->Unit(benchmark::kMillisecond)->Iterations(2);

// One definition evaluated into the temporary worksheet.
void Evaluate(benchmark::State& state, std::vector<std::string> lines,
              std::vector<const char*> variables) {
  Sheet sheet;
  sheet.FillNormal();
  // The lines are copied into Run on each pass, which adds a little to the measured time but keeps
  // the originals unchanged.
  for (auto _ : state)
    if (sheet.Run(lines, 0, variables)) state.SkipWithError("the transform failed");
  state.SetItemsProcessed(state.iterations() * 1000000);
}

void BM_SortMillion(benchmark::State& state) {
  Evaluate(state, {"y = sort(block(1, 1, 16, 62500))"}, {"y"});
}
BENCHMARK(BM_SortMillion)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_SortMillionByKey(benchmark::State& state) {
  Evaluate(state, {"y = sort(block(1, 1, 16, 62500), col(1))"}, {"y"});
}
BENCHMARK(BM_SortMillionByKey)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_StatisticsMillion(benchmark::State& state) {
  // x is only a definition the other lines refer to; the four statistics are the variables asked
  // for.
  Evaluate(state,
           {"x = block(1, 1, 16, 62500)", "m = mean(x)", "s = stddev(x)", "lo = min(x)",
            "hi = max(x)"},
           {"m", "s", "lo", "hi"});
}
BENCHMARK(BM_StatisticsMillion)->Unit(benchmark::kMillisecond)->Iterations(2);

// A loop of ten thousand passes, its body analysed and evaluated again in
// each pass.
void BM_LoopTenThousand(benchmark::State& state) {
  Sheet sheet;
  for (auto _ : state) {
    // Does not go through Sheet::Run: the text is split into lines and run as a whole, with its
    // own setup and cleanup in each pass.
    EVSETUPFORDW(16299, 65499, sheet.hdw());
    // Made afresh in each pass, as the list is built from a writable buffer. The same buffer and
    // size are handed back when the list is destroyed, so it has to live until then.
    std::string text = "for i = 1 to 10000 do y = i * 2 + 1 end for";
    LPSTR* lines = nullptr;
    void* block = nullptr;
    formiq::CreateStrList(text.data(), &lines, &block);
    WORD e = formiq::RunTransformText(lines);
    formiq::DestroyStrList(text.data(), static_cast<int>(text.size()), block);
    EVCLEANUP();
    // Reported only after the list and the setup have been released, so a failed pass cleans up as
    // well.
    if (e) state.SkipWithError("the transform failed");
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_LoopTenThousand)->Unit(benchmark::kMillisecond)->Iterations(5);

LRESULT OwnerProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProc(w, m, wp, lp); }
// Does no work, so the subscribed benchmark shows the cost of notifying and not that of a
// subscriber's reaction.
WORD Subscriber(HWND, HWND, WORD, WORD, LPARAM) { return 0; }

// The worksheet of a window with one callback subscriber.
class SubscribedWindow {
 public:
  SubscribedWindow() {
    INITDATAWS(HINSTANCE());
    WNDCLASS wc{};
    wc.lpfnWndProc = &OwnerProc;
    wc.hInstance = HINSTANCE(WORD(0x55));
    wc.lpszClassName = "FormiqBenchOwner";
    RegisterClass(&wc);
    owner_ = CreateWindow("FormiqBenchOwner", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640,
                          480, HWND(), HMENU(), wc.hInstance, nullptr);
    // The worksheet window is given owner_, so that window has to exist first.
    ws_ = OPENDATAWSWINDOW(HWND(), "Bench", 0, 0, 600, 440, owner_);
    sub_ = CreateWindow("FormiqBenchOwner", "Sub", WS_OVERLAPPED, 0, 0, 10, 10, HWND(), HMENU(),
                        wc.hInstance, nullptr);
    DWSubscriber s{};
    s.window = WORD(sub_);
    s.flags = DWSF_NOMESSAGE | DWSF_NOCHANGEMESSAGE;
    s.callback = &Subscriber;
    // The subscriber is a local passed by address; SendMessage returns only after the message has
    // been handled, so it is valid throughout.
    SendMessage(ws_, DWM_DATAWS, DWM_ADDSUBSCRIBER, reinterpret_cast<LPARAM>(&s));
    // The handle comes from the worksheet window, so it is for use only while this object lives.
    hdw_ = HDW(SendMessage(ws_, DWM_DATAWS, DWM_MATRIXHANDLE, 0));
  }
  ~SubscribedWindow() {
    DestroyWindow(sub_);
    DestroyWindow(owner_);
    SHUTDOWNDATAWS(HINSTANCE());
  }
  HDW hdw() const { return hdw_; }

 private:
  HWND owner_ = HWND(), ws_ = HWND(), sub_ = HWND();
  HDW hdw_ = 0;
};

// Fills the first column with its row numbers, untimed, then times computing the second from it:
// the row holding 3 gets 3 * 2 + 1 = 7. The data handle decides whether the sheet's own worksheet
// or a window's is used.
void ColumnFromColumn(benchmark::State& state, Sheet& sheet, HDW data) {
  std::vector<DWCell> cells(65500);
  for (size_t r = 0; r < cells.size(); ++r) cells[r] = formiq::NumberCell(static_cast<long double>(r));
  DWPUTN(data, cells.data(), 0, 0, static_cast<WORD>(cells.size()));
  for (auto _ : state) {
    if (sheet.Run({"col(2) = col(1)*2 + 1"}, data)) state.SkipWithError("the transform failed");
  }
  state.SetItemsProcessed(state.iterations() * 65500);
}

void BM_ColumnFromColumn(benchmark::State& state) {
  Sheet sheet;
  ColumnFromColumn(state, sheet, sheet.hdw());
}
BENCHMARK(BM_ColumnFromColumn)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ColumnFromColumnSubscribed(benchmark::State& state) {
  // Declared before the sheet and so destroyed after it: the window's worksheet outlives the
  // transform context that works on it.
  SubscribedWindow window;
  Sheet sheet;
  ColumnFromColumn(state, sheet, window.hdw());
}
BENCHMARK(BM_ColumnFromColumnSubscribed)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
