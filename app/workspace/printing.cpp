// The print command: the printable windows listed for the printing library,
// each image as an RGB copy of what it shows.
#include "commands.h"
#include "copies.h"
#include "errors.h"
#include "files.h"
#include "frame.h"
#include "state.h"
#include "tools.h"

#include <lorva.h>
#include <printout.h>
#include <tabrin.h>

namespace {

// The list being filled by the enumeration.
struct PrintList {
  PrintableWindow FAR* entries = nullptr;
  short capacity = 0;
  short count = 0;
};
PrintList* g_list;

BOOL CALLBACK AddPrintableWindowProc(HWND hwnd, LPARAM) { return AddPrintableWindow(hwnd); }

BOOL CALLBACK CountChild(HWND, LPARAM lParam) {
  ++*reinterpret_cast<short*>(lParam);
  return TRUE;
}

}  // namespace

extern "C" BOOL AddPrintableWindow(HWND hwnd) {
  PrintList& list = *g_list;
  if (list.count >= list.capacity) {
    SHOW_ERROR(IDS_UNSPECIFIED, HWND(), 0);
    return FALSE;
  }
  PrintableWindow& e = list.entries[list.count];
  e = PrintableWindow{};
  if (IsImageWindow(hwnd)) {
    LPIMAGEPRIVDATA p = LockImageRecord(hwnd);
    if (!p) {
      SHOW_ERROR_TEXT(IDS_INTERNALERROR, LoadStringRotating(IDS_NOLOCKIMAGE), HWND(), 0);
      return FALSE;
    }
    e.kind = PW_IMAGE;
    // The printing library draws RGB colours; the window keeps its indices.
    if (CopyDibAsRgb(p->hdib, &e.image, p->hpal) != 0) {
      if (e.image) GlobalFree(e.image);
      e.image = HGLOBAL();
      UnlockImageRecord(hwnd);
      return FALSE;
    }
    for (int i = 0; i < 4; ++i)
      e.overlays[i] = p->Ovl[i].visible && p->Ovl[i].plane ? p->Ovl[i].plane : HGLOBAL();
    UnlockImageRecord(hwnd);
  } else if (ISHANDLEDATAWSWINDOW(hwnd)) {
    e.kind = PW_WORKSHEET;
    e.window = hwnd;
  } else if (ISHANDLEPAGEWINDOW(hwnd)) {
    e.kind = PW_PAGE;
    e.window = hwnd;
  } else {
    return TRUE;
  }
  SendMessage(hwnd, WM_GETTEXT, PW_TITLEMAX + 1, LPARAM(reinterpret_cast<uintptr_t>(e.title)));
  ++list.count;
  return TRUE;
}

extern "C" WORD PrintCommand(HWND hwndClient) {
  // One entry for every child the enumeration can visit, so that many
  // worksheet and plot windows cannot fill the list before the images.
  short children = 0;
  EnumChildWindows(hwndClient, &CountChild, LPARAM(reinterpret_cast<uintptr_t>(&children)));
  const short capacity = short(children + 1);
  HGLOBAL block = GlobalAlloc(GHND, DWORD(capacity) * sizeof(PrintableWindow));
  if (!block) {
    SHOW_ERROR(IDS_NOMEMORY, HWND(), 0);
    return 1;
  }
  auto* entries = static_cast<PrintableWindow FAR*>(GlobalLock(block));
  if (!entries) {
    GlobalFree(block);
    SHOW_ERROR(IDS_CANTLOCK, HWND(), 0);
    return 1;
  }
  PrintList list{entries, capacity, 0};
  PrintList* outer = g_list;
  g_list = &list;
  EnumChildWindows(hwndClient, &AddPrintableWindowProc, 0);
  g_list = outer;
  PrintRequest request{entries, list.count, hwndClient, 0};
  EnableToolWindows(FALSE);
  PRINTIMAGES(&request);
  EnableToolWindows(TRUE);
  UpdateImageMenus();
  UpdateDataMenus();
  for (short i = 0; i < list.count; ++i)
    if (entries[i].kind == PW_IMAGE && entries[i].image) GlobalFree(entries[i].image);
  GlobalUnlock(block);
  if (GlobalFlags(block) & GMEM_LOCKCOUNT) SHOW_ERROR(IDS_UNSPECIFIED, HWND(), 0);
  GlobalFree(block);
  return 0;
}
