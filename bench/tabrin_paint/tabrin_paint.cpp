// A maximised worksheet window on the headless screen: a full repaint of
// numbers, a scroll by one row, a selection step drawn by difference, and
// copy and text paste of 65,000 rows by 4 columns.
#include <window_internal.h>
#include <w16/testing/harness.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

struct ModulePath {
  ModulePath() { setenv("PEXAL_MODULE_PATH", TABRIN_BENCH_MODULES, 0); }
} g_modulePath;

// One started library with one window of 1024 x 768 over numbers.
class Sheet {
 public:
  Sheet() {
    INITDATAWS(HINSTANCE());
    WNDCLASS wc{};
    wc.lpfnWndProc = &DefWindowProc;
    wc.hInstance = HINSTANCE(WORD(0x55));
    wc.lpszClassName = "BenchOwner";
    RegisterClass(&wc);
    owner_ = CreateWindow("BenchOwner", "Owner", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768, HWND(),
                          HMENU(), HINSTANCE(WORD(0x55)), nullptr);
    ws_ = OPENDATAWSWINDOWEXTRA(HWND(), "Bench", 0, 0, 1024, 768, owner_, 0);
    harness_.runUntilIdle();
  }
  ~Sheet() {
    if (IsWindow(owner_)) DestroyWindow(owner_);
    harness_.runUntilIdle();
    while (SHUTDOWNDATAWS(HINSTANCE())) {
    }
  }
  void Fill(WORD columns, WORD rows) {
    std::vector<DWCell> cells(rows);
    for (WORD k = 0; k < rows; ++k) {
      char text[16];
      wsprintf(text, "%u.25", unsigned{k});
      DWPARSESTRING(&cells[k], text);
    }
    for (WORD c = 0; c < columns; ++c) DWPUTN(Rec().hdw, cells.data(), c, 0, rows);
  }
  tabrin::WindowRecord& Rec() { return *tabrin::FindRecord(ws_); }
  LRESULT Send(WPARAM code, LPARAM lParam = 0) { return SendMessage(ws_, DWM_DATAWS, code, lParam); }
  w16::testing::Harness& harness() { return harness_; }

 private:
  w16::testing::Harness harness_;
  HWND owner_{}, ws_{};
};

void BM_FullRepaint(benchmark::State& state) {
  Sheet s;
  if (state.range(0)) s.Fill(12, 60);
  for (auto _ : state) {
    InvalidateRect(s.Rec().matrix, nullptr, TRUE);
    UpdateWindow(s.Rec().matrix);
  }
  state.counters["cells"] = double(s.Rec().visibleColumns) * s.Rec().visibleRows;
}
// An empty sheet (0) shows what the grid and frame cost alone.
BENCHMARK(BM_FullRepaint)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_ScrollOneRow(benchmark::State& state) {
  Sheet s;
  s.Fill(12, 2000);
  long step = 1;
  for (auto _ : state) {
    s.Send(DWM_SCROLLWINDOW, MAKELONG(0, WORD(step)));
    step = s.Rec().topRow >= 1500 ? -1 : (s.Rec().topRow == 0 ? 1 : step);
  }
}
BENCHMARK(BM_ScrollOneRow)->Unit(benchmark::kMicrosecond);

void BM_SelectionStep(benchmark::State& state) {
  Sheet s;
  s.Fill(12, 60);
  WORD column = 0;
  for (auto _ : state) {
    column = WORD((column + 1) % 5);
    s.Send(DWM_SELECTCELL, MAKELONG(column, 3));
  }
}
BENCHMARK(BM_SelectionStep)->Unit(benchmark::kMicrosecond);

void BM_Copy65000By4(benchmark::State& state) {
  Sheet s;
  s.Fill(4, 65000);
  s.Send(DWM_SELECTCELL, MAKELONG(0, 0));
  s.Send(DWM_STRETCHSELECTION, MAKELONG(3, 64999));
  for (auto _ : state) s.Send(101);
}
BENCHMARK(BM_Copy65000By4)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TextPaste65000By4(benchmark::State& state) {
  Sheet s;
  s.Fill(4, 65000);
  s.Send(DWM_SELECTCELL, MAKELONG(0, 0));
  s.Send(DWM_STRETCHSELECTION, MAKELONG(3, 64999));
  s.Send(101);
  std::string text;
  if (OpenClipboard(HWND())) {
    HGLOBAL h = HGLOBAL(WORD(GetClipboardData(CF_TEXT)));
    if (const char* p = static_cast<const char*>(GlobalLock(h))) {
      text = p;
      GlobalUnlock(h);
    }
    CloseClipboard();
  }
  for (auto _ : state) {
    state.PauseTiming();
    s.Send(DWM_CLEARWORKSHT, 0);
    s.Send(DWM_SELECTCELL, MAKELONG(0, 0));
    state.ResumeTiming();
    tabrin::PasteText(s.Rec(), text.data(), DWORD(text.size()), false, [] { return true; });
  }
}
BENCHMARK(BM_TextPaste65000By4)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
