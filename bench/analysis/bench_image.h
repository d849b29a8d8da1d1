// The analysis benchmarks' picture in the running program: a mid-grey 8-bit
// image with a grey colour table.
#ifndef PEXAL_BENCH_ANALYSIS_BENCH_IMAGE_H
#define PEXAL_BENCH_ANALYSIS_BENCH_IMAGE_H

#include <pixor.h>
#include <windows.h>

#include <cstring>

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

#endif  // PEXAL_BENCH_ANALYSIS_BENCH_IMAGE_H
