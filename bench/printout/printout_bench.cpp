// The image print job's speed on the PDF printer at 300 dpi, Letter (2400 x
// 3150 printable pixels): a 4096 x 4096 8-bit image with two one-bit
// overlays drawn into its best-fit rectangle, and one whole job from
// STARTDOC to ENDDOC.
#include <printout_internal.h>

#include "bench_drive.h"

#include <benchmark/benchmark.h>
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Both benchmarks build a Job, which prepares the drive, opens the printer's device context, makes
// the three DIBs and works out the layout, all before the timed loop. One then draws the DIBs
// straight into the destination rectangle; the other hands them to PrintDibList and empties the
// output folder between jobs. The side is a multiple of 32, so DIB rows come out DWORD-aligned
// without padding at 8 bits and at 1 bit.
constexpr LONG kSide = 4096;

std::string g_out;

// A C: drive whose WIN.INI makes the PDF printer at 300 dpi the default.
void MakeDrive() { g_out = BenchPdfPrinterDrive(); }

// The caller owns the returned handle; ~Job frees it. Movable memory has no address until it is
// locked, hence the GlobalLock around the copy.
HGLOBAL Block(const std::vector<BYTE>& bytes) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, DWORD(bytes.size()));
  std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
  GlobalUnlock(h);
  return h;
}

// Fills a BITMAPINFOHEADER by byte offset. Fields left at zero mean uncompressed, and the positive
// height makes the rows run bottom-up.
std::vector<BYTE> Header(LONG side, WORD bits, DWORD colours) {
  std::vector<BYTE> v(40, 0);
  auto put32 = [&](size_t at, DWORD x) { std::memcpy(&v[at], &x, 4); };
  put32(0, 40);
  put32(4, DWORD(side));
  put32(8, DWORD(side));
  v[12] = 1;
  v[14] = BYTE(bits);
  put32(32, colours);
  return v;
}

HGLOBAL Image() {
  std::vector<BYTE> v = Header(kSide, 8, 256);
  // Palette entries are stored blue, green, red, reserved. The red value wraps at 256: entry 100
  // gets blue 100, green 155 and red 300 - 256 = 44.
  for (int i = 0; i < 256; ++i) v.insert(v.end(), {BYTE(i), BYTE(255 - i), BYTE(i * 3), 0});
  const size_t at = v.size();
  v.resize(at + size_t(kSide) * size_t(kSide));
  for (size_t i = at; i < v.size(); ++i) v[i] = BYTE((i * 2654435761u) >> 11);
  return Block(v);
}

HGLOBAL Overlay(BYTE r, BYTE g, BYTE b, unsigned seed) {
  std::vector<BYTE> v = Header(kSide, 1, 2);
  // Index 0 is black and index 1 the overlay's colour, again in blue, green, red order.
  v.insert(v.end(), {0, 0, 0, 0, b, g, r, 0});
  const size_t at = v.size();
  // Eight pixels share a byte, so a row takes 4096 / 8 = 512 bytes.
  v.resize(at + size_t(kSide) / 8 * size_t(kSide));
  for (size_t i = at; i < v.size(); ++i) v[i] = BYTE(((i + seed) * 2246822519u) >> 17);
  return Block(v);
}

struct Job {
  HDC dc;
  HGLOBAL dibs[4];
  printout::ImageLayoutSettings layout;
  RECT dest;
  Job() {
    // Must precede CreateDC, because the drive's WIN.INI holds the printer's settings.
    MakeDrive();
    dc = CreateDC("PDFPRINT", "PDF Printer", "PDF:", nullptr);
    if (!dc) std::abort();
    dibs[0] = Image();
    dibs[1] = Overlay(255, 0, 0, 1);
    dibs[2] = Overlay(0, 255, 0, 7);
    // PrintDibList gets no count, so a null handle closes the list; the destructor skips it.
    dibs[3] = HGLOBAL();
    printout::SetLayoutDefaults(layout);
    lstrcpy(layout.title, "Bench");
    printout::ComputeMarginRect(dc, layout);
    printout::ComputeImageDestRect(dc, layout, kSide, kSide, &dest);
  }
  ~Job() {
    for (HGLOBAL h : dibs)
      if (h) GlobalFree(h);
    DeleteDC(dc);
  }
};

void BM_DrawImageWithTwoOverlays(benchmark::State& state) {
  Job job;
  // Shrinking drops surplus rows and columns instead of combining them.
  SetStretchBltMode(job.dc, COLORONCOLOR);
  for (auto _ : state)
    for (int i = 0; i < 3; ++i)
      if (printout::DrawDibInBand(job.dc, job.dest, job.dest, TRUE, job.dibs[i], i > 0) != 0)
        state.SkipWithError("a draw failed");
}
BENCHMARK(BM_DrawImageWithTwoOverlays)->Unit(benchmark::kMillisecond);

void BM_WholeImageJob(benchmark::State& state) {
  Job job;
  for (auto _ : state) {
    if (printout::PrintDibList(job.dc, job.dibs, job.layout) != 0)
      state.SkipWithError("the job failed");
    // Deleting the finished output is kept out of the measured time, and files do not pile up over
    // the iterations.
    state.PauseTiming();
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(g_out, ec)) fs::remove(e.path(), ec);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_WholeImageJob)->Unit(benchmark::kMillisecond);

}  // namespace
