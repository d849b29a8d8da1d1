// The clear-field correction and the pseudo clear field over 2048 x 2048
// grey images (and one 4096 x 4096 correction), with the progress boxes the
// dialog makes, on the headless screen.
//
// The correction's two passes move about 44 MB at 2048 x 2048: both images
// read (8 MiB), the 16 MiB ratio array written and read, the result written
// (4 MiB). "floor" is that traffic at 16 GB/s, one thread's bandwidth.
#include <workspace.h>

#include <clear_field.h>
#include <dib_lock.h>
#include <pixel_passes.h>
#include <percio.h>
#include <pixor.h>

#include "display/headless.h"
#include "user/user_system.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

class Screen {
 public:
  Screen() {
    setenv("PEXAL_MODULE_PATH", CLEARFIELD_BENCH_MODULE_PATH, 0);
    w16::user::UserSystem::Reset();
    w16::display::StartHeadless();
    hInst = GetModuleHandle("PEXAL");
    TheErrorDisplay().Init(hInst, HWND(), IDS_PROGRAMTITLE, FALSE);
    WNDCLASS wc{};
    wc.lpfnWndProc = &Proc;
    wc.hInstance = hInst;
    wc.lpszClassName = "BenchOwner";
    RegisterClass(&wc);
    owner = CreateWindow("BenchOwner", "Clearfield Equalization", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10,
                         10, 600, 400, HWND(), HMENU(), hInst, nullptr);
    // The pseudo clear field's box is owned by the active image window.
    ActiveImageWindow = hWndFrame = owner;
    lstrcpy(szCaption, "Tellurix / Image");
  }
  ~Screen() {
    ActiveImageWindow = hWndFrame = HWND();
    w16::user::UserSystem::Reset();
  }
  HWND owner;
};

double Vignette(LONG x, LONG y, LONG side) {
  const double c = (side - 1) / 2.0, dx = (x - c) / c, dy = (y - c) / c;
  return 1.0 - 0.4 * (dx * dx + dy * dy) / 2.0;
}

// A pattern under a smooth vignetting, or the vignetting alone.
HGLOBAL Grey(LONG side, bool pattern) {
  HGLOBAL h = NEWDIB(0, side, side, 8, HGLOBAL());
  DibLock d(h);
  for (LONG y = 0; y < side; ++y) {
    BYTE* row = d.bits() + uint64_t(y) * d.layout().rowBytes;
    for (LONG x = 0; x < side; ++x) {
      const int base = pattern ? 60 + int((x * 7 + y * 3) % 180) : 245;
      row[x] = BYTE(std::lround(base * Vignette(x, y, side)));
    }
  }
  return h;
}

GreyPlane PlaneOf(const DibLock& d) {
  return GreyPlane{d.bits(), d.layout().rowBytes, d.layout().width, d.layout().height};
}

void Traffic(benchmark::State& state, LONG side) {
  const double bytes = double(side) * side * (1 + 1 + 4 + 4 + 1);
  state.SetBytesProcessed(int64_t(state.iterations() * bytes));
  state.counters["floor_ms"] = bytes / 16e9 * 1e3;
}

void BM_ClearFieldCorrection(benchmark::State& state) {
  Screen screen;
  const LONG side = LONG(state.range(0));
  HGLOBAL image = Grey(side, true), field = Grey(side, false);
  for (auto _ : state) {
    WORD error = 0;
    HGLOBAL out = CorrectDibWithClearField(image, field, screen.owner, &error);
    if (!out) state.SkipWithError("correction failed");
    GlobalFree(out);
  }
  Traffic(state, side);
  GlobalFree(image);
  GlobalFree(field);
}
BENCHMARK(BM_ClearFieldCorrection)->Arg(2048)->Arg(4096)->Unit(benchmark::kMillisecond);

// The two passes apart, each with its box as the correction makes it.
void BM_ClearFieldPasses(benchmark::State& state) {
  Screen screen;
  const LONG side = 2048;
  const bool remap = state.range(0) != 0;
  HGLOBAL image = Grey(side, true), field = Grey(side, false), out = NEWDIB(0, side, side, 8, HGLOBAL());
  std::vector<float> ratios(size_t(side) * side);
  DWORD counts[256] = {};
  {
    DibLock im(image), cf(field);
    DivideByClearField(PlaneOf(im), PlaneOf(cf), ratios.data(), counts, {});
  }
  BYTE lo = 0, hi = 0;
  FindClearFieldRange(counts, &lo, &hi);
  const DWORD flags = PROGRESS_TEXT | PROGRESS_BAR | PROGRESS_MESSAGES | PROGRESS_CANCEL;
  for (auto _ : state) {
    DibLock im(image), cf(field), o(out);
    RowProgress progress(screen.owner, "Clearfield Correction", flags, side, 19, true);
    const PassProgress row = [&](LONG r, LONG) { return progress.Row(r, remap ? "Remapping the image." : "Dividing the images."); };
    DWORD c[256] = {};
    const WORD e = remap ? RemapClearFieldRatios(ratios.data(), lo, hi, PlaneOf(o), row)
                         : DivideByClearField(PlaneOf(im), PlaneOf(cf), ratios.data(), c, row);
    if (e) state.SkipWithError("pass failed");
  }
  state.SetBytesProcessed(int64_t(state.iterations() * double(side) * side * (remap ? 5 : 6)));
  state.SetLabel(remap ? "remap" : "divide");
  for (HGLOBAL h : {image, field, out}) GlobalFree(h);
}
BENCHMARK(BM_ClearFieldPasses)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PseudoClearField(benchmark::State& state) {
  Screen screen;
  HGLOBAL image = Grey(2048, true);
  const PseudoClearFieldRequest request{image, 8, 8};
  for (auto _ : state) {
    HGLOBAL field = MakePseudoClearField(&request);
    if (!field) state.SkipWithError("pseudo clear field failed");
    GlobalFree(field);
  }
  GlobalFree(image);
}
BENCHMARK(BM_PseudoClearField)->Unit(benchmark::kMillisecond);

}  // namespace

