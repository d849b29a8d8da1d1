// A closed outline of a 1500 x 1200 ellipse labelled and measured as one
// object in the running program, with the progress boxes of both steps, on
// the headless 1024 x 768 screen.
#include <analysis.h>
#include <image_record.h>
#include <image_windows.h>
#include <measurement.h>
#include <objects.h>
#include <overlay.h>
#include <pixor.h>
#include <settings.h>
#include <state.h>
#include <tabrin.h>

#include "../bench_program.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// Times labelling and measuring one large object inside the live program. main opens the image,
// which sets g_window, then draws the ellipse into overlay plane 4, and only then starts the
// benchmark, which needs both. Each pass labels the object as number 1 and measures it into the
// manual measurement set. Afterwards main clears the state that would get in the way of the close.
constexpr int kWidth = 1600, kHeight = 1300;
constexpr long kRx = 750, kRy = 600, kCx = 800, kCy = 650;
HWND g_window;

HGLOBAL NewImage() {
  HGLOBAL h = NEWDIB(BI_RGB, kWidth, kHeight, 8, HGLOBAL());
  auto* p = static_cast<BYTE*>(GlobalLock(h));
  auto* bi = reinterpret_cast<BITMAPINFOHEADER*>(p);
  auto* table = reinterpret_cast<RGBQUAD*>(p + bi->biSize);
  const DWORD colours = bi->biClrUsed ? bi->biClrUsed : 256;
  for (DWORD i = 0; i < colours; ++i) table[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
  BYTE* bits = p + bi->biSize + colours * sizeof(RGBQUAD);
  // DIB rows are padded to a multiple of 4 bytes; 1600 already is one, so the stride equals the
  // width.
  const size_t stride = size_t((kWidth + 3) / 4 * 4);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) bits[size_t(y) * stride + size_t(x)] = BYTE((x + 3 * y) & 255);
  GlobalUnlock(h);
  return h;
}

// The filled ellipse in the scratch plane, as the outline's fill leaves it.
bool FillScratchPlane() {
  if (CreateOverlayPlane(4)) return false;
  LPIMAGEPRIVDATA p = LockImageRecord(g_window);
  if (!p) return false;
  HGLOBAL plane = p->Ovl[4].plane;
  // The plane's handle is copied out first, because the record pointer must not be used after
  // this.
  UnlockImageRecord(g_window);
  auto* bytes = static_cast<BYTE*>(GlobalLock(plane));
  auto* bi = reinterpret_cast<BITMAPINFOHEADER*>(bytes);
  // A 1-bit DIB has two colour table entries between header and bits; its rows are padded to 32
  // bits, here 1600 / 32 * 4 = 200 bytes.
  BYTE* bits = bytes + bi->biSize + 2 * sizeof(RGBQUAD);
  const size_t rowBytes = size_t((kWidth + 31) / 32 * 4);
  for (long y = 0; y < kHeight; ++y)
    for (long x = 0; x < kWidth; ++x) {
      const long dx = x - kCx, dy = y - kCy;
      // The ellipse equation multiplied out, which avoids division and rounding. The right side is
      // 202,500,000,000, so long has to be 64 bits wide. The leftmost pixel is the top bit of a
      // byte: x = 10 sets 0x20 in byte 1.
      if (dx * dx * kRy * kRy + dy * dy * kRx * kRx <= kRx * kRx * kRy * kRy)
        bits[size_t(y) * rowBytes + size_t(x / 8)] |= BYTE(0x80 >> (x % 8));
    }
  GlobalUnlock(plane);
  return true;
}

void BM_EllipseOutlineMeasured(benchmark::State& state) {
  ActiveImageWindow = g_window;
  CurrentMeasurementSet = ManualMeasurementSet;
  // Earlier selections are dropped, so that exactly the five types below are measured.
  for (auto& e : ManualMeasurementSet->entries) e.selected = 0;
  for (short t : {10, 11, 16, 18, 21}) ManualMeasurementSet->entries[FindMeasurementEntry(t)].selected = 1;
  SetWordSetting(SettingDrawObjNumbers, 0);
  // The added 1 follows the RECT convention of exclusive right and bottom edges: 50, 50 to 1551,
  // 1251 takes in column 1550 and row 1250.
  const RECT box{kCx - kRx, kCy - kRy, kCx + kRx + 1, kCy + kRy + 1};
  for (auto _ : state) {
    if (LabelPlaneObject(g_window, 4, 1, &box)) {
      state.SkipWithError("labelling failed");
      break;
    }
    LPIMAGEPRIVDATA p = LockImageRecord(g_window);
    // Allocated only when the record has none yet. GHND gives zero-filled movable memory, hence
    // the lock around the measuring.
    if (!p->hObj) p->hObj = GlobalAlloc(GHND, 2 * sizeof(ObjectRecord));
    GlobalLock(p->hObj);
    const WORD r = MeasureObject(1, p, p->hbi, short(box.left), short(box.right), short(box.top),
                                 short(box.bottom), p->width, p->height);
    GlobalUnlock(p->hObj);
    UnlockImageRecord(g_window);
    if (r) {
      state.SkipWithError("measuring failed");
      break;
    }
    // Back to the first row, so that the row position does not carry over from one pass to the
    // next.
    ManualMeasurementSet->currentRow = 0;
  }
}
BENCHMARK(BM_EllipseOutlineMeasured)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("PEXAL_SCREEN", "1024x768", 0);
  return bench_program::Run(MEASUREMENT_BENCH_MODULES, [&] {
    if (!bench_program::OpenMaximisedImage(NewImage(), &g_window)) return 1;
    if (!FillScratchPlane()) return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CurrentMeasurementSet = nullptr;
    // The rows written would ask to be saved at the close.
    if (hWndDW && IsWindow(hWndDW)) SendMessage(hWndDW, DWM_DATAWS, DWM_SETCHANGED, 0);
    if (LPIMAGEPRIVDATA p = LockImageRecord(g_window)) {
      for (OverlaySlot& s : p->Ovl) s.modified = 0;
      UnlockImageRecord(g_window);
    }
    return 0;
  });
}
