// The analysis benchmarks that run in the program: a mid-grey 8-bit image
// with a grey colour table in a maximised window, and the benchmarks run on
// it with the planes they drew forgotten before the close.
#ifndef PEXAL_BENCH_ANALYSIS_IMAGE_BENCH_PROGRAM_H
#define PEXAL_BENCH_ANALYSIS_IMAGE_BENCH_PROGRAM_H

#include <image_record.h>
#include <pixor.h>
#include <windows.h>

#include "../bench_program.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>

inline HGLOBAL NewGreyBenchImage(int side) {
  HGLOBAL h = NEWDIB(BI_RGB, side, side, 8, HGLOBAL());
  auto* p = static_cast<BYTE*>(GlobalLock(h));
  auto* bi = reinterpret_cast<BITMAPINFOHEADER*>(p);
  auto* table = reinterpret_cast<RGBQUAD*>(p + bi->biSize);
  const DWORD colours = bi->biClrUsed ? bi->biClrUsed : 256;
  for (DWORD i = 0; i < colours; ++i) table[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
  std::memset(p + bi->biSize + colours * sizeof(RGBQUAD), 128, DWORD(side) * DWORD(side));
  GlobalUnlock(h);
  return h;
}

// Runs the program with a side x side grey image in *window; `ready` (which
// may fail with false) prepares it before the benchmarks run.
inline int RunImageBenchmarks(const char* modules, int side, HWND* window, int& argc,
                              char** argv, const std::function<bool()>& ready = {}) {
  setenv("PEXAL_SCREEN", "1024x768", 0);
  return bench_program::Run(modules, [&] {
    if (!bench_program::OpenMaximisedImage(NewGreyBenchImage(side), window)) return 1;
    if (ready && !ready()) return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The drawn planes would ask to be saved at the close.
    if (LPIMAGEPRIVDATA p = LockImageRecord(*window)) {
      for (OverlaySlot& s : p->Ovl) s.modified = 0;
      UnlockImageRecord(*window);
    }
    return 0;
  });
}

#endif  // PEXAL_BENCH_ANALYSIS_IMAGE_BENCH_PROGRAM_H
