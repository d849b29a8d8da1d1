// Repainting 40 overlapping windows through WM_PAINT: the update regions,
// the paint order, BeginPaint's visible regions and the erasing, with no
// drawing of the windows' own.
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

void BM_RepaintFortyOverlappingWindows(benchmark::State& state) {
  w16::user::UserSystem::Reset();
  w16::display::StartHeadless();
  WNDCLASS wc{};
  wc.lpfnWndProc = &Proc;
  wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
  wc.lpszClassName = "BenchPaint";
  RegisterClass(&wc);
  for (int i = 0; i < 40; ++i)
    CreateWindow("BenchPaint", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10 + i * 15, 10 + i * 10, 300,
                 200, HWND(), HMENU(), HINSTANCE(), nullptr);
  RunQueue();
  for (auto _ : state) {
    InvalidateRect(HWND(), nullptr, TRUE);
    RunQueue();
  }
  w16::user::UserSystem::Reset();
}
BENCHMARK(BM_RepaintFortyOverlappingWindows)->Unit(benchmark::kMillisecond);

}  // namespace
