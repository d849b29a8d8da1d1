// The program's opening paths on a headless 1024 x 768 screen: OpenImageFile
// without its dialog of a 4096 x 4096 BMP of 8 and of 24 bits (the latter
// reduced with its progress box) until the window is painted, PasteImage of
// the 8-bit picture as a CF_DIB, and WriteColumnValues of 65,000 values into
// an empty column.
#include <files.h>
#include <image_windows.h>
#include <startup.h>
#include <workspace.h>
#include <worksheet_glue.h>

#include "../bench_program.h"

#include <w16/testing/harness.h>

#include <benchmark/benchmark.h>
#include <pictal.h>
#include <tabrin.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 4096;

// Builds a packed DIB in one global block: header, colour table, then rows. With 8 bits the rows
// start at 40 + 236 * 4 = 984; with 24 bits there is no table and they start at 40. Both strides,
// 4096 and 12288 bytes, are already multiples of four, so no row needs padding. The caller owns
// the handle.
HGLOBAL NewPicture(int bits) {
  const DWORD colours = bits == 8 ? 236 : 0;
  const DWORD stride = DWORD(kSide) * DWORD(bits / 8);
  const DWORD header = sizeof(BITMAPINFOHEADER) + colours * sizeof(RGBQUAD);
  HGLOBAL h = GlobalAlloc(GHND, header + stride * kSide);
  auto* p = static_cast<BYTE*>(GlobalLock(h));
  auto* bi = reinterpret_cast<BITMAPINFOHEADER*>(p);
  *bi = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), kSide, kSide, 1, WORD(bits), 0,
                         stride * kSide, 0, 0, colours, 0};
  auto* table = reinterpret_cast<RGBQUAD*>(p + sizeof(BITMAPINFOHEADER));
  for (DWORD i = 0; i < colours; ++i) table[i] = RGBQUAD{BYTE(i), BYTE(255 - i), BYTE(i * 37), 0};
  BYTE* rows = p + header;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      BYTE* px = rows + size_t(y) * stride + size_t(x) * size_t(bits / 8);
      // The value stays within 0..235, so an 8-bit pixel cannot index past the table; x = y = 4095
      // gives (1365 + 819) % 236 = 60.
      const int v = (x / 3 + y / 5) % 236;
      px[0] = BYTE(v);
      // These are the blue, green and red of table entry v, so both depths hold the same picture
      // and the 24-bit one has at most 236 colours.
      if (bits == 24) {
        px[1] = BYTE(255 - v);
        px[2] = BYTE(v * 37);
      }
    }
  GlobalUnlock(h);
  return h;
}

void CloseActiveImage() {
  if (ActiveImageWindow) SendMessage(hWndMDIClient, WM_MDIDESTROY, WPARAM(WORD(ActiveImageWindow)), 0);
}

// The paint is forced before the timer pauses, so it counts towards the opening. The close is
// untimed and keeps windows from piling up between iterations.
void OpenUntilPainted(benchmark::State& state, const char* name) {
  for (auto _ : state) {
    if (!OpenImageFile(name, FALSE, TRUE, nullptr, 1.0, 0)) {
      state.SkipWithError("the file did not open");
      break;
    }
    UpdateWindow(ActiveImageWindow);
    state.PauseTiming();
    CloseActiveImage();
    state.ResumeTiming();
  }
}

void Paste(benchmark::State& state) {
  OpenClipboard(hWndFrame);
  EmptyClipboard();
  // The clipboard owns the block from here on, so it is not freed, and one copy serves all the
  // iterations.
  SetClipboardData(CF_DIB, NewPicture(8));
  CloseClipboard();
  for (auto _ : state) {
    if (PasteImage(hWndFrame) != 1) {
      state.SkipWithError("the picture was not pasted");
      break;
    }
    state.PauseTiming();
    // The pasted image is marked unmodified first, so that closing it asks nothing.
    SetImageWindowInfo(ActiveImageWindow, 0, IWI_MODIFIED);
    CloseActiveImage();
    state.ResumeTiming();
  }
}

void WriteColumn(benchmark::State& state) {
  std::vector<QZREAL> values(65000);
  for (size_t i = 0; i < values.size(); ++i) values[i] = QZRealFromLongDouble(0.5L * double(i));
  for (auto _ : state) {
    // The count is passed as a WORD, so the vector may not grow beyond 65,535 values.
    if (!WriteColumnValues(3, values.data(), WORD(values.size()), nullptr)) {
      state.SkipWithError("the column was not written");
      break;
    }
    state.PauseTiming();
    // Emptied outside the timing, so that the next iteration again writes into an empty column.
    SendMessage(hWndDW, DWM_DATAWS, DWM_CLEARWORKSHT, 0);
    state.ResumeTiming();
  }
  SendMessage(hWndDW, DWM_DATAWS, DWM_SETCHANGED, 0);
}

}  // namespace

int main(int argc, char** argv) {
  setenv("PEXAL_SCREEN", "1024x768", 0);
  return bench_program::Run(OPEN_BENCH_MODULES, [&] {
    for (int bits : {8, 24}) {
      HGLOBAL picture = NewPicture(bits);
      const std::string name = bits == 8 ? "C:\\OPEN8.BMP" : "C:\\OPEN24.BMP";
      // Both files are written before the benchmarks run; the registrations below repeat these
      // names and must match them.
      SAVEBITMAPTOFILE(picture, name.c_str(), "BMP", 0, 0);
      GlobalFree(picture);
    }
    benchmark::RegisterBenchmark("OpenImageFile/8bit", [](benchmark::State& s) {
      OpenUntilPainted(s, "C:\\OPEN8.BMP");
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("OpenImageFile/24bit", [](benchmark::State& s) {
      OpenUntilPainted(s, "C:\\OPEN24.BMP");
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("PasteImage/8bit", &Paste)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("WriteColumnValues/65000", &WriteColumn)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
  });
}
