// The progress box's update in a work loop on the headless screen: one that
// changes nothing (the common case of inner loops), one that repaints the
// bar and one that shows a new text each time, all with the message pump and
// an empty queue.
#include <percio.h>
#include <windows.h>

#include "display/headless.h"
#include "user/user_system.h"

#include <benchmark/benchmark.h>

namespace {

LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

void RunQueue() {
  MSG m;
  while (PeekMessage(&m, HWND(), 0, 0, PM_REMOVE)) DispatchMessage(&m);
}

// A box with text, bar, pump and Cancel over an owner window.
class BoxOnScreen {
 public:
  BoxOnScreen() {
    w16::user::UserSystem::Reset();
    w16::display::StartHeadless();
    WNDCLASS wc{};
    wc.lpfnWndProc = &Proc;
    wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    wc.lpszClassName = "BenchOwner";
    RegisterClass(&wc);
    owner_ = CreateWindow("BenchOwner", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 600, 400,
                          HWND(), HMENU(), HINSTANCE(), nullptr);
    box = CREATEPROGRESSBOX(owner_, "Working", 27, nullptr);
    RunQueue();
  }
  ~BoxOnScreen() {
    DESTROYPROGRESSBOX(box);
    w16::user::UserSystem::Reset();
  }
  HWND box;

 private:
  HWND owner_;
};

void BM_UpdateThatChangesNothing(benchmark::State& state) {
  BoxOnScreen s;
  if (!s.box) {
    state.SkipWithError("no box");
    return;
  }
  UPDATEPROGRESSBOX(s.box, 5, 10, "Popularity pass", nullptr);
  for (auto _ : state)
    benchmark::DoNotOptimize(UPDATEPROGRESSBOX(s.box, 5, 10, "Popularity pass", nullptr));
}
BENCHMARK(BM_UpdateThatChangesNothing);

void BM_UpdateThatRepaintsTheBar(benchmark::State& state) {
  BoxOnScreen s;
  if (!s.box) {
    state.SkipWithError("no box");
    return;
  }
  short done = 0;
  for (auto _ : state) {
    done = short((done + 1) % 100);
    benchmark::DoNotOptimize(UPDATEPROGRESSBOX(s.box, done, 100, "Popularity pass", nullptr));
  }
}
BENCHMARK(BM_UpdateThatRepaintsTheBar)->Unit(benchmark::kMicrosecond);

// The import and export filters' pattern: a new "Row r, Column c" text on
// every update, the bar moving one step in a hundred.
void BM_UpdateThatChangesTheText(benchmark::State& state) {
  BoxOnScreen s;
  if (!s.box) {
    state.SkipWithError("no box");
    return;
  }
  int n = 0;
  for (auto _ : state) {
    char line[64];
    wsprintf(line, "Row %4d, Column %3d", n / 5, n % 5 + 1);
    benchmark::DoNotOptimize(UPDATEPROGRESSBOX(s.box, short(n / 100 % 100), 100, line, nullptr));
    ++n;
  }
}
BENCHMARK(BM_UpdateThatChangesTheText)->Unit(benchmark::kMicrosecond);

}  // namespace
