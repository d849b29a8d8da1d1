// Runs the program's WinMain on the headless screen inside a benchmark,
// with a fresh profile and drive, the boxes shown at start-up answered, and
// a step that runs once the frame is up; the step's result is the exit code.
#ifndef BENCH_PROGRAM_H
#define BENCH_PROGRAM_H

#include <image_windows.h>
#include <startup.h>
#include <workspace.h>

#include "bench_drive.h"
#include "kernel/module_loader.h"

#include <w16/testing/harness.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace bench_program {

// A message box is waiting for an answer.
inline bool BoxUp() {
  HWND w = GetActiveWindow();
  return w && GetDlgItem(w, 0xFFFE);
}

inline void StartLinkedLibraries() {
  char empty[] = "";
  for (w16::Module* m : w16::ModuleLoader::Get().LinkedLibraries())
    if (m->descriptor->libMain) m->descriptor->libMain(m->handle, 0, 0, empty);
}

inline std::string Profile() {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "tellurix.ini").string();
}

// Opens the DIB in a maximised image window of the maximised frame; false
// (said on stderr) when it cannot.
inline bool OpenMaximisedImage(HGLOBAL dib, HWND* window) {
  ShowWindow(hWndFrame, SW_MAXIMIZE);
  if (!CreateImageWindowFromDib(dib, 0, 1.0, nullptr, "C:\\BENCH.BMP", window)) {
    std::fprintf(stderr, "no image window\n");
    return false;
  }
  SendMessage(hWndMDIClient, WM_MDIMAXIMIZE, WPARAM(WORD(*window)), 0);
  UpdateWindow(hWndFrame);
  return true;
}

inline int Run(const char* modules, const std::function<int()>& running) {
  setenv("PEXAL_DISPLAY", "headless", 1);
  setenv("PEXAL_MODULE_PATH", modules, 0);
  BenchDrive();
  std::error_code ec;
  std::filesystem::remove(Profile(), ec);
  StartLinkedLibraries();
  w16::testing::Harness harness;
  int code = 1;
  // Every box is answered with OK, however many a benchmark shows (one an
  // iteration for some): each answer waits for the next box.
  std::function<void()> answer = [&] {
    HWND box = GetActiveWindow();
    char text[1024] = "";
    GetDlgItemText(box, 0xFFFE, text, sizeof text);
    std::fprintf(stderr, "box: %s\n", text);
    PostMessage(box, WM_COMMAND, IDOK, 0);
    harness.whenIdle(&BoxUp, answer);
  };
  harness.whenIdle(&BoxUp, answer);
  harness.whenIdle([] { return hWndFrame && IsWindowVisible(hWndFrame) && !BoxUp(); },
                   [&] {
                     code = running();
                     PostMessage(hWndFrame, WM_CLOSE, 0, 0);
                   });
  char line[] = "";
  WinMain(GetModuleHandle("PEXAL"), HINSTANCE(), line, SW_SHOWMAXIMIZED);
  std::filesystem::remove(Profile(), ec);
  return code;
}

}  // namespace bench_program

#endif  // BENCH_PROGRAM_H
