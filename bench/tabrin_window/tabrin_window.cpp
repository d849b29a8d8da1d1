// A worksheet window with two callback subscribers: single-cell writes with
// every change delivered, the same inside blackout 255 with one delivery
// per column at the flush, and the text form of a command.
#include <tabrin.h>

#include <benchmark/benchmark.h>

namespace {

LRESULT OwnerProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProc(w, m, wp, lp); }

WORD g_deliveries = 0;
WORD Counting(HWND, HWND, WORD code, WORD, LPARAM) {
  if (code == DWN_CELLSCHANGED) ++g_deliveries;
  return 0;
}

// A started library, an owner and one worksheet window with two
// subscribers that take callbacks only.
class Window {
 public:
  Window() {
    INITDATAWS(HINSTANCE());
    WNDCLASS wc{};
    wc.lpfnWndProc = &OwnerProc;
    wc.hInstance = HINSTANCE(WORD(0x55));
    wc.lpszClassName = "BenchOwner";
    RegisterClass(&wc);
    owner_ = CreateWindow("BenchOwner", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480,
                          HWND(), HMENU(), wc.hInstance, nullptr);
    ws_ = OPENDATAWSWINDOW(HWND(), "Bench", 0, 0, 600, 440, owner_);
    for (int i = 0; i < 2; ++i) {
      subs_[i] = CreateWindow("BenchOwner", "Sub", WS_OVERLAPPED, 0, 0, 10, 10, HWND(), HMENU(),
                              wc.hInstance, nullptr);
      DWSubscriber s{};
      s.window = WORD(subs_[i]);
      s.flags = DWSF_NOMESSAGE | DWSF_NOCHANGEMESSAGE;
      s.callback = &Counting;
      SendMessage(ws_, DWM_DATAWS, DWM_ADDSUBSCRIBER, reinterpret_cast<LPARAM>(&s));
    }
    hdw_ = HDW(SendMessage(ws_, DWM_DATAWS, DWM_MATRIXHANDLE, 0));
  }
  ~Window() {
    for (HWND s : subs_) DestroyWindow(s);
    DestroyWindow(owner_);
    while (SHUTDOWNDATAWS(HINSTANCE())) {
    }
  }
  HWND ws() const { return ws_; }
  HDW hdw() const { return hdw_; }

 private:
  HWND owner_, ws_;
  HWND subs_[2];
  HDW hdw_ = 0;
};

constexpr int kWrites = 100000;
constexpr WORD kColumns = 100;

void Writes(HDW hdw) {
  DWCell cell;
  DWBUILDBLANK(&cell);
  for (int i = 0; i < kWrites; ++i)
    DWPUTN(hdw, &cell, static_cast<WORD>(i % kColumns), static_cast<WORD>(i / kColumns), 1);
}

void BM_SingleCellWritesDelivered(benchmark::State& state) {
  Window w;
  for (auto _ : state) {
    state.PauseTiming();
    DWCLEARWORKSHEET(w.hdw());
    g_deliveries = 0;
    state.ResumeTiming();
    Writes(w.hdw());
  }
  state.SetItemsProcessed(state.iterations() * kWrites);
}
BENCHMARK(BM_SingleCellWritesDelivered)->Unit(benchmark::kMillisecond);

void BM_SingleCellWritesInBlackout(benchmark::State& state) {
  Window w;
  for (auto _ : state) {
    state.PauseTiming();
    DWCLEARWORKSHEET(w.hdw());
    state.ResumeTiming();
    SendMessage(w.ws(), DWM_DATAWS, DWM_SETBLACKOUT, 255);
    Writes(w.hdw());
    g_deliveries = 0;
    SendMessage(w.ws(), DWM_DATAWS, DWM_SETBLACKOUT, 0);
    // One delivery per column to each of the two subscribers.
    if (g_deliveries != 2 * kColumns) state.SkipWithError("the flush delivered a column twice");
  }
  state.SetItemsProcessed(state.iterations() * kWrites);
}
BENCHMARK(BM_SingleCellWritesInBlackout)->Unit(benchmark::kMillisecond);

void BM_ExecuteString(benchmark::State& state) {
  Window w;
  for (auto _ : state)
    for (int i = 0; i < 10000; ++i)
      benchmark::DoNotOptimize(SendMessage(w.ws(), DWM_DATAWS, DWM_EXECUTESTRING,
                                           reinterpret_cast<LPARAM>("[SelectCell(2,3)]")));
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_ExecuteString)->Unit(benchmark::kMillisecond);

}  // namespace
