// The program's image window on the headless screen: a maximised window of
// a 4096 x 4096 8-bit image with 236 colours, repainted whole at each zoom
// and scrolled by one line. Each case also reports its time as a multiple
// of copying the client area's screen bytes, the least a repaint can cost.
//
// The screen size is the process's: run with PEXAL_SCREEN=WxH, or without it
// to run 1024x768 and 1920x1080 in turn, each in a process of its own.
#include <image_windows.h>
#include <startup.h>
#include <workspace.h>

#include "../bench_drive.h"
#include "kernel/module_loader.h"

#include <w16/testing/harness.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kSide = 4096;
constexpr int kColours = 236;

// Set once by RunInProgram before any case is registered; the cases share this one window, so each
// sets the zoom it needs.
HWND g_window;
double g_clientCopyNs;  // one copy of the client area's screen bytes

// Nanoseconds of one call, the best of several rounds.
template <typename F>
double BestNs(F&& f, int rounds, int reps) {
  double best = 1e300;
  for (int r = 0; r < rounds; ++r) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < reps; ++i) f();
    const auto t1 = std::chrono::steady_clock::now();
    // Timing a batch of calls makes the cost of reading the clock negligible, and keeping the
    // smallest average drops rounds that other work on the machine slowed down.
    best = std::min(best, std::chrono::duration<double, std::nano>(t1 - t0).count() / reps);
  }
  return best;
}

HGLOBAL NewImage() {
  const DWORD header = sizeof(BITMAPINFOHEADER) + kColours * sizeof(RGBQUAD);
  const DWORD bytes = DWORD(kSide) * kSide;
  // GHND zeroes the block, so the header fields not set below stay 0, among them biCompression,
  // which means uncompressed rows.
  HGLOBAL h = GlobalAlloc(GHND, header + bytes);
  auto* p = static_cast<BYTE*>(GlobalLock(h));
  auto* bi = reinterpret_cast<BITMAPINFOHEADER*>(p);
  bi->biSize = sizeof(BITMAPINFOHEADER);
  bi->biWidth = kSide;
  bi->biHeight = kSide;
  bi->biPlanes = 1;
  bi->biBitCount = 8;
  bi->biSizeImage = bytes;
  bi->biClrUsed = kColours;
  auto* table = reinterpret_cast<RGBQUAD*>(p + sizeof(BITMAPINFOHEADER));
  for (int i = 0; i < kColours; ++i)
    table[i] = RGBQUAD{BYTE(i), BYTE(255 - i), BYTE((i * 37) & 255), 0};
  BYTE* rows = p + header;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) rows[size_t(y) * kSide + size_t(x)] = BYTE((x / 3 + y / 5) % kColours);
  GlobalUnlock(h);
  return h;
}

// Puts the window into a known state before a case starts its clock. The zoom goes into the record
// first, because the title and scroll ranges are refreshed for it; the positions return to 0 once
// the ranges are current. The final UpdateWindow paints at once, so no leftover repaint falls into
// the first timed iteration.
void SetZoom(double zoom) {
  LPIMAGEPRIVDATA p = LockImageRecord(g_window);
  p->zoom = zoom;
  UnlockImageRecord(g_window);
  UpdateImageWindowTitle(g_window);
  UpdateScrollRanges(g_window);
  SetScrollPos(g_window, SB_HORZ, 0, TRUE);
  SetScrollPos(g_window, SB_VERT, 0, TRUE);
  InvalidateRect(g_window, nullptr, TRUE);
  UpdateWindow(g_window);
}

// Turns the total into a multiple of the client copy: 30 ms over 10 iterations is 3 ms each, and
// against a copy of 0.1 ms that reports 30. Needs g_clientCopyNs measured beforehand.
void Report(benchmark::State& state, double totalNs) {
  const double each = totalNs / double(state.iterations());
  state.counters["x_client_memcpy"] = each / g_clientCopyNs;
}

void FullRepaint(benchmark::State& state, double zoom) {
  SetZoom(zoom);
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    InvalidateRect(g_window, nullptr, TRUE);
    UpdateWindow(g_window);
  }
  Report(state, std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count());
}

// Scrolls line by line down to the end of the range and back up, for as many iterations as the
// library asks.
void ScrollOneLine(benchmark::State& state, double zoom) {
  SetZoom(zoom);
  int lo = 0, hi = 0;
  // Read after SetZoom, since the range changes with the zoom.
  GetScrollRange(g_window, SB_VERT, &lo, &hi);
  WPARAM code = SB_LINEDOWN;
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    SendMessage(g_window, WM_VSCROLL, code, 0);
    UpdateWindow(g_window);  // the uncovered line
    const int pos = GetScrollPos(g_window, SB_VERT);
    // Turning round at either end keeps the scroll moving; past the end a line message would
    // uncover nothing and the case would time an idle window.
    if (pos >= hi) code = SB_LINEUP;
    else if (pos <= lo) code = SB_LINEDOWN;
  }
  Report(state, std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count());
}

void RegisterCases(const std::string& screen) {
  struct Zoom {
    const char* name;
    double zoom;
  };
  // The image is 256 pixels square on screen at 1/16 and 65,536 at 16. The scroll cases pick zooms
  // 1 and 4 by their index here, so a reordering must change them too.
  static const Zoom kZooms[] = {{"1/16", 0.0625}, {"1/4", 0.25}, {"1", 1}, {"4", 4}, {"16", 16}};
  for (const Zoom& z : kZooms)
    benchmark::RegisterBenchmark(("FullRepaint/" + screen + "/zoom:" + z.name).c_str(),
                                 [z](benchmark::State& s) { FullRepaint(s, z.zoom); })
        ->Unit(benchmark::kMillisecond);
  // Each lambda holds its own copy of the entry, as the benchmarks run after this loop and its
  // temporary list are gone.
  for (const Zoom& z : {kZooms[2], kZooms[3]})
    benchmark::RegisterBenchmark(("ScrollOneLine/" + screen + "/zoom:" + z.name).c_str(),
                                 [z](benchmark::State& s) { ScrollOneLine(s, z.zoom); })
        ->Unit(benchmark::kMicrosecond);
}

// The references: copying the client area's bytes, and the whole image.
void CopyClient(benchmark::State& state) {
  // A client rectangle starts at 0, 0, so right and bottom are its width and height; the copy
  // takes one byte a pixel.
  RECT rc;
  GetClientRect(g_window, &rc);
  std::vector<BYTE> from(size_t(rc.right) * size_t(rc.bottom), 7), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(from.size()));
}

void CopyImage(benchmark::State& state) {
  std::vector<BYTE> from(size_t(kSide) * kSide, 7), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(from.size()));
}

// Message boxes shown while the program starts are answered and printed.
bool BoxUp() {
  // A message box is recognised by a control with the id 0xFFFE in the active window, the same
  // control whose text is printed below.
  HWND w = GetActiveWindow();
  return w && GetDlgItem(w, 0xFFFE);
}

void StartLinkedLibraries() {
  char empty[] = "";
  for (w16::Module* m : w16::ModuleLoader::Get().LinkedLibraries())
    if (m->descriptor->libMain) m->descriptor->libMain(m->handle, 0, 0, empty);
}

std::string Profile() {
  // Found through the executable's link, so the path does not depend on the current directory. The
  // file is removed before and after a run, so that settings saved by one run do not reach the
  // next.
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "tellurix.ini").string();
}

// Runs the benchmarks inside the program's own message loop: the callbacks are registered first,
// then WinMain runs until the frame closes. The locals they capture by reference stay alive
// because WinMain returns before this function does. The result stays 1 unless the benchmarks were
// reached.
int RunInProgram(int argc, char** argv, const std::string& screen) {
  setenv("PEXAL_DISPLAY", "headless", 1);
  setenv("PEXAL_MODULE_PATH", PAINT_BENCH_MODULES, 0);
  BenchDrive();
  std::error_code ec;
  std::filesystem::remove(Profile(), ec);
  StartLinkedLibraries();
  w16::testing::Harness harness;
  int code = 1;
  for (int i = 0; i < 8; ++i)
    harness.whenIdle(&BoxUp, [] {
      HWND box = GetActiveWindow();
      char text[1024] = "";
      GetDlgItemText(box, 0xFFFE, text, sizeof text);
      std::fprintf(stderr, "box: %s\n", text);
      // Posted, not sent, so the callback returns before the box handles the answer.
      PostMessage(box, WM_COMMAND, IDOK, 0);
    });
  // Waits until the frame is visible and no box is up, so that a start-up box neither covers the
  // window nor takes the activation.
  harness.whenIdle([] { return hWndFrame && IsWindowVisible(hWndFrame) && !BoxUp(); },
                   [&] {
                     ShowWindow(hWndFrame, SW_MAXIMIZE);
                     if (!CreateImageWindowFromDib(NewImage(), 0, 1.0, nullptr, "C:\\BENCH.BMP",
                                                   &g_window)) {
                       std::fprintf(stderr, "no image window\n");
                     } else {
                       // Maximised before the client is measured, because the reference copy must
                       // have the size that the cases repaint.
                       SendMessage(hWndMDIClient, WM_MDIMAXIMIZE, WPARAM(WORD(g_window)), 0);
                       UpdateWindow(hWndFrame);
                       RECT rc;
                       GetClientRect(g_window, &rc);
                       std::vector<BYTE> from(size_t(rc.right) * size_t(rc.bottom), 7),
                           to(from.size());
                       g_clientCopyNs = BestNs(
                           [&] {
                             std::memcpy(to.data(), from.data(), from.size());
                             benchmark::ClobberMemory();
                           },
                           20, 50);
                       std::printf("screen %s, client %dx%d, client copy %.1f us\n",
                                   screen.c_str(), int(rc.right), int(rc.bottom),
                                   g_clientCopyNs / 1000);
                       // A child process ends with _exit, which does not flush stdio, so this line
                       // could be lost without the flush.
                       std::fflush(stdout);
                       benchmark::RegisterBenchmark(("CopyClient/" + screen).c_str(), &CopyClient)
                           ->Unit(benchmark::kMicrosecond);
                       benchmark::RegisterBenchmark("CopyImage16MiB", &CopyImage)
                           ->Unit(benchmark::kMillisecond);
                       RegisterCases(screen);
                       benchmark::Initialize(&argc, argv);
                       benchmark::RunSpecifiedBenchmarks();
                       benchmark::Shutdown();
                       code = 0;
                       // The image is left unmodified, so closing asks nothing.
                     }
                     // Posted on failure too; otherwise WinMain would keep running with nothing
                     // left to do.
                     PostMessage(hWndFrame, WM_CLOSE, 0, 0);
                   });
  char line[] = "";
  WinMain(GetModuleHandle("PEXAL"), HINSTANCE(), line, SW_SHOWMAXIMIZED);
  std::filesystem::remove(Profile(), ec);
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  // An empty value counts as unset and runs both sizes.
  if (const char* screen = std::getenv("PEXAL_SCREEN"); screen && *screen)
    return RunInProgram(argc, argv, screen);
  // The screen is made once a process: one process for each size.
  int code = 0;
  for (const char* screen : {"1024x768", "1920x1080"}) {
    // Text still buffered at the fork would be copied into the child and printed twice.
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid < 0) return 1;
    if (pid == 0) {
      setenv("PEXAL_SCREEN", screen, 1);
      // _exit skips the exit handlers and static destructors the child inherited from the parent.
      _exit(RunInProgram(argc, argv, screen));
    }
    int status = 0;
    // Waiting here keeps the two sizes from competing for the processor or sharing the profile
    // file.
    waitpid(pid, &status, 0);
    // A child killed by a signal has no exit status, so that is tested first. A failed size does
    // not stop the next one.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) code = 1;
  }
  return code;
}
