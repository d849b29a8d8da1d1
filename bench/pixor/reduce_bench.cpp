// Colour reduction of 2048 x 2048 24-bit pictures with the progress box on
// the headless screen, its stages timed apart: a photograph-like picture
// (the popularity method), one of at most 256 cells (the exact method), and
// the two grey methods.
#include <pixor.h>
#include <windows.h>

#include "display/headless.h"
#include "user/user_system.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr LONG kSide = 2048;
using Clock = std::chrono::steady_clock;

LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

// When each stage's text first appears in the progress box's text line.
struct StageTimes {
  Clock::time_point finding{}, remapping{};
  static inline StageTimes* current = nullptr;
  static inline WNDPROC previous = nullptr;

  static LRESULT TextProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_SETTEXT && l && current) {
      const char* t = reinterpret_cast<const char*>(l);
      if (!std::strcmp(t, "Finding best-fitting set of colors") &&
          current->finding == Clock::time_point{})
        current->finding = Clock::now();
      if (!std::strcmp(t, "Re-mapping pixels") && current->remapping == Clock::time_point{})
        current->remapping = Clock::now();
    }
    return CallWindowProc(previous, h, m, w, l);
  }
  // Posted before the reduction, dispatched by the box's first update.
  static LRESULT WatcherProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m != WM_USER) return DefWindowProc(h, m, w, l);
    for (HWND b = GetWindow(GetDesktopWindow(), GW_CHILD); b; b = GetWindow(b, GW_HWNDNEXT))
      if (GetProp(b, "ProgDlgInfo"))
        previous = reinterpret_cast<WNDPROC>(
            SetWindowLong(GetDlgItem(b, 100), GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&TextProc)));
    return 0;
  }
};

class Screen {
 public:
  Screen() {
    // The progress box is loaded from the build's module folder.
    setenv("PEXAL_MODULE_PATH", REDUCE_BENCH_MODULE_PATH, 0);
    w16::user::UserSystem::Reset();
    w16::display::StartHeadless();
    WNDCLASS wc{};
    wc.lpfnWndProc = &Proc;
    wc.lpszClassName = "BenchOwner";
    RegisterClass(&wc);
    wc.lpfnWndProc = &StageTimes::WatcherProc;
    wc.lpszClassName = "BenchWatcher";
    RegisterClass(&wc);
    owner = CreateWindow("BenchOwner", "Photo", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 600, 400,
                         HWND(), HMENU(), HINSTANCE(), nullptr);
    watcher = CreateWindow("BenchWatcher", "", WS_POPUP, 0, 0, 1, 1, HWND(), HMENU(), HINSTANCE(),
                           nullptr);
  }
  ~Screen() { w16::user::UserSystem::Reset(); }
  HWND owner, watcher;
};

// Fills a 24-bit picture from f(x, y, bgr).
template <class F>
HGLOBAL MakePicture(F f) {
  HGLOBAL h = NEWDIB(0, kSide, kSide, 24, HGLOBAL{});
  BYTE* p = static_cast<BYTE*>(GlobalLock(h)) + 40;
  const size_t row = size_t(kSide) * 3;
  for (LONG y = 0; y < kSide; ++y)
    for (LONG x = 0; x < kSide; ++x) f(x, y, p + y * row + x * 3);
  GlobalUnlock(h);
  return h;
}

// Smooth gradients with noise: thousands of used cells.
HGLOBAL Photograph() {
  unsigned seed = 12345;
  return MakePicture([&](LONG x, LONG y, BYTE* bgr) {
    auto noise = [&] {
      seed = seed * 1103515245u + 12345u;
      return int((seed >> 16) % 17) - 8;
    };
    auto clamp = [](int v) { return BYTE(v < 0 ? 0 : v > 255 ? 255 : v); };
    bgr[0] = clamp(int(x * 255 / (kSide - 1)) + noise());
    bgr[1] = clamp(int(y * 255 / (kSide - 1)) + noise());
    bgr[2] = clamp(int((x + y) * 255 / (2 * kSide - 2)) + noise());
  });
}

// 16 x 16 blocks of one colour each: 256 cells.
HGLOBAL Blocks() {
  return MakePicture([](LONG x, LONG y, BYTE* bgr) {
    bgr[0] = BYTE((x / 128) * 16);
    bgr[1] = BYTE((y / 128) * 16);
    bgr[2] = 100;
  });
}

// The mean distance in RGB between each source pixel and its entry.
double MeanColourError(HGLOBAL src, HGLOBAL dib) {
  const BYTE* s = static_cast<const BYTE*>(GlobalLock(src)) + 40;
  const BYTE* d = static_cast<const BYTE*>(GlobalLock(dib));
  const BYTE* table = d + 40;
  const BYTE* bits = table + 1024;
  double sum = 0;
  for (LONG y = 0; y < kSide; ++y)
    for (LONG x = 0; x < kSide; ++x) {
      const BYTE* p = s + (size_t(y) * kSide + x) * 3;
      const BYTE* e = table + bits[size_t(y) * kSide + x] * 4;
      double db = p[0] - e[0], dg = p[1] - e[1], dr = p[2] - e[2];
      sum += std::sqrt(db * db + dg * dg + dr * dr);
    }
  GlobalUnlock(src);
  GlobalUnlock(dib);
  return sum / (double(kSide) * kSide);
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void RunReduction(benchmark::State& state, HGLOBAL src, WORD method, bool colourError) {
  Screen screen;
  double histogram = 0, choice = 0, mapping = 0;
  HGLOBAL last{};
  for (auto _ : state) {
    StageTimes times;
    StageTimes::current = &times;
    PostMessage(screen.watcher, WM_USER, 0, 0);
    Clock::time_point start = Clock::now();
    HGLOBAL dib{};
    WORD r = CRCONVERTTO8(src, method, &dib, screen.owner);
    Clock::time_point end = Clock::now();
    StageTimes::current = nullptr;
    if (r || !dib) {
      state.SkipWithError(("reduction failed: " + std::to_string(r)).c_str());
      break;
    }
    const Clock::time_point none{};
    if (times.remapping == none) {
      // The grey methods map from their first update on.
      mapping += Ms(end - start);
    } else {
      Clock::time_point chosen = times.finding != none ? times.finding : times.remapping;
      histogram += Ms(chosen - start);
      if (times.finding != none) choice += Ms(times.remapping - times.finding);
      mapping += Ms(end - times.remapping);
    }
    if (last) GlobalFree(last);
    last = dib;
  }
  auto avg = [](double v) { return benchmark::Counter(v, benchmark::Counter::kAvgIterations); };
  state.counters["histogram_ms"] = avg(histogram);
  state.counters["choice_ms"] = avg(choice);
  state.counters["mapping_ms"] = avg(mapping);
  if (colourError && last) state.counters["mean_colour_error"] = MeanColourError(src, last);
  if (last) GlobalFree(last);
  GlobalFree(src);
}

void BM_ReducePhotographPopularity(benchmark::State& state) {
  RunReduction(state, Photograph(), 0, true);
}
BENCHMARK(BM_ReducePhotographPopularity)->Unit(benchmark::kMillisecond);

void BM_ReduceBlocksExact(benchmark::State& state) { RunReduction(state, Blocks(), 0, true); }
BENCHMARK(BM_ReduceBlocksExact)->Unit(benchmark::kMillisecond);

void BM_ReducePhotographFirstByteGrey(benchmark::State& state) {
  RunReduction(state, Photograph(), 1, false);
}
BENCHMARK(BM_ReducePhotographFirstByteGrey)->Unit(benchmark::kMillisecond);

void BM_ReducePhotographNearestGrey(benchmark::State& state) {
  RunReduction(state, Photograph(), 2, false);
}
BENCHMARK(BM_ReducePhotographNearestGrey)->Unit(benchmark::kMillisecond);

}  // namespace

// The progress box draws text: fontconfig keeps its configuration for the
// life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
