// The windows the page window fuzz targets open their pages in, made once
// per process: the page library loaded, the worksheet library started, a
// frame of the client instance with an MDI client and a data worksheet
// window in it, and the page library started and stopped once so that each
// run starts it as the last stop left it.
#ifndef LORVA_PAGE_FUZZ_FRAME_H
#define LORVA_PAGE_FUZZ_FRAME_H

#include <gp_render.h>
#include <tabrin.h>

#include <cstdio>

#include "test_types.h"
#include "testing_seams.h"

struct FuzzPageFrame {
  HWND frame{};
  HWND client{};
  HWND worksheet{};
};

// The frame's class "FuzzFrame" has the window procedure given.
inline FuzzPageFrame MakeFuzzPageFrame(HINSTANCE instance, WNDPROC proc) {
  FuzzPageFrame f;
  GPLoadPageLibrary(GetModuleHandle("LORVA"));
  INITDATAWS(HINSTANCE());
  WNDCLASS wc{};
  wc.lpfnWndProc = proc;
  wc.hInstance = instance;
  wc.lpszClassName = "FuzzFrame";
  RegisterClass(&wc);
  f.frame = CreateWindow("FuzzFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480,
                         HWND(), HMENU(), instance, nullptr);
  CLIENTCREATESTRUCT ccs{HMENU(), 100};
  f.client = CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 600, 400, f.frame,
                          HMENU(WORD(1)), instance, &ccs);
  f.worksheet = OPENDATAWSWINDOW(f.client, "Sales", 0, 0, 300, 200, f.frame);
  // The last stop deletes the clipboard page.
  INITPAGE(instance);
  SHUTDOWNPAGE(instance);
  return f;
}

// The end of a run once its windows are closed: the clipboard emptied (what
// copies put there is the clipboard's until then), the page library
// stopped, and as many blocks live as when the run began.
inline void EndFuzzPageRun(HINSTANCE instance, int globals, int locals) {
  if (OpenClipboard(HWND())) {
    EmptyClipboard();
    CloseClipboard();
  }
  SHUTDOWNPAGE(instance);
  FuzzCheck(lorva::testing::PageLibraryUses() == 0);
  if (LiveGlobalBlocks() != globals) std::fprintf(stderr, "globals %d -> %d\n", globals, LiveGlobalBlocks());
  FuzzCheck(LiveGlobalBlocks() == globals);
  FuzzCheck(LiveLocalBlocks() == locals);
}

#endif  // LORVA_PAGE_FUZZ_FRAME_H
