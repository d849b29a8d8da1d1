// Decodes the input into edits of two page windows (one in an MDI frame
// with default objects, one plain child without) over pages holding lines,
// solids, texts, a bag and a graph: mouse presses, moves, releases, double
// clicks and cancels with any key state at points inside and outside the
// client area; tool switches 0..6; selection operations with any value;
// cut, copy, paste and clear; undo saves with raw descriptions, undo texts
// into buffers of any size, undo; clipboard DIBs and bitmaps made of input
// bytes. After every step no page or child is locked and every child is in
// exactly one list; a cancel leaves no capture; once the windows are closed
// and the library stopped no block is left.
#include <gp_model.h>
#include <gp_render.h>
#include <qz_list.h>
#include <tabrin.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "../page_fuzz_frame.h"
#include "test_types.h"
#include "testing_seams.h"

namespace {

#define Check(ok) FuzzCheck((ok), __LINE__)

const HINSTANCE kClient = HINSTANCE(WORD(0x55));
HWND g_frame, g_client, g_ws;
HWND g_pages[2];

LRESULT CALLBACK PlainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m >= 0xC000) return 0;
  return DefWindowProc(w, m, wp, lp);
}

void SetUpOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  const FuzzPageFrame f = MakeFuzzPageFrame(kClient, &PlainProc);
  g_frame = f.frame;
  g_client = f.client;
  g_ws = f.worksheet;
}


HGLOBAL PageOf(HWND w) {
  LPGPPAGEVIEW view = IsWindow(w) ? GPGetPageViewRecord(w) : nullptr;
  return view ? view->hPage : HGLOBAL();
}

std::vector<WORD> Keys(HLOCAL list) {
  std::vector<WORD> keys;
  for (LONG i = 0; i < 10000; ++i) {
    WORD k = GPChildAt(list, i);
    if (!k) break;
    keys.push_back(k);
  }
  return keys;
}

// Every object under the page once: a child of the page or a member of
// one bag, never both, never twice, never dead; none left locked.
void CollectUnder(HLOCAL list, std::set<WORD>& seen) {
  for (WORD key : Keys(list)) {
    Check(seen.insert(key).second);
    HGLOBAL h = GPHandle(key);
    Check(!(GlobalFlags(h) & GMEM_INVALID_HANDLE));
    Check((GlobalFlags(h) & GMEM_LOCKCOUNT) == 0);
    const WORD type = GPGETOBJECTTYPE(h);
    Check(type != GPOT_DELETED);
    if (type != GPOT_BAG) continue;
    HLOCAL members;
    {
      GPObjectLock rec(h);
      members = rec.as<GPBagRecord>()->hMembers;
    }
    CollectUnder(members, seen);
  }
}

void CheckPage(HGLOBAL page) {
  if (!page) return;
  Check((GlobalFlags(page) & GMEM_LOCKCOUNT) == 0);
  HLOCAL children;
  {
    GPObjectLock rec(page);
    Check(rec && rec->type == GPOT_PAGE);
    children = rec.as<GPPageRecord>()->hChildren;
  }
  std::set<WORD> seen;
  CollectUnder(children, seen);
}

DWORD Count(HGLOBAL page) {
  if (!page) return 0;
  GPObjectLock rec(page);
  return rec ? ListLength(rec.as<GPPageRecord>()->hChildren) : 0;
}

WORD Add(HGLOBAL page, WORD type, short x, short y) {
  HGLOBAL h = GPCreateTypedObject(page, type, HGLOBAL(), 0);
  if (!h) return 0;
  const RECT16 e{x, y, short(x + 900), short(y - 600)};
  GPSETOBJECTATTRIBUTEDIRECT(h, SOA_EXTENT, reinterpret_cast<GPVALUE>(&e));
  GPSETPAGEATTRIBUTEDIRECT(page, SPA_ADDCHILD, GPVALUE(GPWord(h)));
  return GPWord(h);
}

// Lines, solids and texts, two of them grouped into a bag, and a graph.
void Fill(HWND w) {
  HGLOBAL page = PageOf(w);
  if (!page) return;
  const WORD types[] = {GPOT_LINE, GPOT_SOLID, GPOT_TEXT, GPOT_SOLID, GPOT_LINE, GPOT_TEXT};
  std::vector<WORD> made;
  for (int i = 0; i < 6; ++i)
    made.push_back(Add(page, types[i], short(-3000 + 1200 * (i % 3)), short(3000 - 1500 * (i / 3))));
  GPSETPAGEATTRIBUTEDIRECT(page, SPA_DESELECT, 0);
  GPSETPAGEATTRIBUTEDIRECT(page, SPA_SELECTADD, made[3]);
  GPSETPAGEATTRIBUTEDIRECT(page, SPA_SELECTADD, made[4]);
  SendMessage(w, 0x1415, 0, 0);
  GPSETPAGEATTRIBUTEDIRECT(page, SPA_DESELECT, 0);
  Add(page, GPOT_GRAPH, -2000, -1000);
}

void Open(int i) {
  if (IsWindow(g_pages[i]) && ISHANDLEPAGEWINDOW(g_pages[i])) return;
  g_pages[i] = i == 0 ? OPENPAGEWINDOW(g_client, "Plot", 10, 10, 360, 300, g_ws)
                      : OPENPAGEWINDOW(HWND(), "Plain", 0, 0, 300, 240, g_ws);
  Fill(g_pages[i]);
}

// A point of the client area, or up to 40 pixels beyond its edges.
LPARAM Point(HWND w, FuzzInput& in) {
  RECT rc{0, 0, 1, 1};
  if (IsWindow(w)) GetClientRect(w, &rc);
  const int x = int(in.byte()) * (rc.right + 80) / 255 - 40;
  const int y = int(in.byte()) * (rc.bottom + 80) / 255 - 40;
  return MAKELPARAM(WORD(short(x)), WORD(short(y)));
}

void PutOnClipboard(HWND w, UINT format, HANDLE data) {
  if (!OpenClipboard(w)) {
    if (format == CF_BITMAP) DeleteObject(HBITMAP(data));
    else GlobalFree(HGLOBAL(data));
    return;
  }
  EmptyClipboard();
  if (!SetClipboardData(format, data)) {
    if (format == CF_BITMAP) DeleteObject(HBITMAP(data));
    else GlobalFree(HGLOBAL(data));
  }
  CloseClipboard();
}

void Step(FuzzInput& in) {
  const BYTE op = in.byte();
  HWND w = g_pages[in.byte() & 1];
  switch (op % 12) {
    case 0:
    case 1:
    case 2:
    case 3: {
      // Mouse: presses, moves, releases, cancels and double clicks with any
      // key state (the button flag too, or not).
      static const UINT kMouse[] = {WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_MOUSEMOVE, WM_LBUTTONUP,
                                    WM_CANCELMODE, WM_LBUTTONDBLCLK};
      const UINT message = kMouse[in.byte() % 6];
      const BYTE keys = in.byte();
      WPARAM wParam = (keys & 1 ? MK_LBUTTON : 0) | (keys & 2 ? MK_SHIFT : 0) | (keys & 4 ? MK_CONTROL : 0);
      if (message == WM_LBUTTONDOWN) wParam |= MK_LBUTTON;
      SendMessage(w, message, wParam, Point(w, in));
      if (message == WM_CANCELMODE) Check(GetCapture() != w);
      break;
    }
    case 4:
      SendMessage(w, 0x1410, in.byte() % 7, 0);
      break;
    case 5: {
      // Group, ungroup, back, front, the alignments with any value.
      static const UINT kOps[] = {0x1415, 0x1416, 0x1417, 0x1418, 0x1421, 0x1422};
      const UINT message = kOps[in.byte() % 6];
      SendMessage(w, message, in.word(), 0);
      break;
    }
    case 6: {
      // Cut, copy, paste and clear. Pasting all that was copied doubles the
      // page each time: past a few hundred objects a run would only be
      // slow, not find more.
      const UINT message = 0x1419 + in.byte() % 4;
      if (message == 0x141B && Count(PageOf(w)) > 150) break;
      SendMessage(w, message, 0, 0);
      break;
    }
    case 7: {
      // A description of raw bytes, or none: shorter ones end, one of 47
      // bytes may go on without an end (no more than 47 are read).
      const BYTE n = in.byte() % 49;
      if (n == 48) {
        SendMessage(w, 0x141E, 0, 0);
        break;
      }
      const bool ended = n < 47 || (in.byte() & 1);
      std::unique_ptr<char[]> text(new char[n + (ended ? 1 : 0)]);
      for (BYTE i = 0; i < n; ++i) text[i] = char(in.byte());
      if (ended) text[n] = 0;
      SendMessage(w, 0x141E, 0, reinterpret_cast<LPARAM>(text.get()));
      break;
    }
    case 8: {
      // The undo text into a buffer of exactly the size given.
      const WORD size = in.byte() % 80;
      std::unique_ptr<char[]> buffer(size ? new char[size] : nullptr);
      SendMessage(w, 0x141F, size, reinterpret_cast<LPARAM>(buffer.get()));
      break;
    }
    case 9:
      SendMessage(w, 0x1420, 0, 0);
      break;
    case 10: {
      // A CF_DIB block of input bytes, a valid header now and then.
      const WORD size = in.word() % 600;
      HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, size ? size : 1);
      if (!block) break;
      auto bytes = static_cast<BYTE*>(GlobalLock(block));
      for (WORD i = 0; i < size; ++i) bytes[i] = in.byte();
      if (size >= sizeof(BITMAPINFOHEADER) && (in.byte() & 1)) {
        auto info = reinterpret_cast<BITMAPINFOHEADER*>(bytes);
        info->biSize = sizeof(BITMAPINFOHEADER);
        info->biPlanes = 1;
        info->biWidth %= 32;
        info->biHeight %= 32;
      }
      GlobalUnlock(block);
      PutOnClipboard(w, CF_DIB, block);
      break;
    }
    default: {
      // A small CF_BITMAP of input bits.
      const int width = 1 + in.byte() % 16, height = 1 + in.byte() % 16;
      static const BYTE kDepths[] = {1, 4, 8, 24};
      const BYTE bits = kDepths[in.byte() % 4];
      std::vector<BYTE> data(size_t((width * bits + 15) / 16 * 2) * height);
      for (BYTE& b : data) b = in.byte();
      if (HBITMAP bitmap = CreateBitmap(width, height, 1, bits, data.data()))
        PutOnClipboard(w, CF_BITMAP, bitmap);
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStart(data, size);
  SetUpOnce();
  lorva::testing::ResetMouseState();
  const int globals = LiveGlobalBlocks();
  const int locals = LiveLocalBlocks();
  if (!INITPAGE(kClient)) return 0;
  Open(0);
  Open(1);
  FuzzInput in(data, size);
  for (int steps = 0; in.more() && steps < 300; ++steps) {
    Step(in);
    for (HWND w : g_pages) CheckPage(PageOf(w));
    CheckPage(GPClipboardPage());
  }
  // A cancel ends any drag the input left going.
  for (HWND w : g_pages) {
    SendMessage(w, WM_CANCELMODE, 0, 0);
    Check(GetCapture() != w);
  }
  for (HWND w : g_pages)
    if (IsWindow(w) && ISHANDLEPAGEWINDOW(w)) DestroyWindow(w);
  EndFuzzPageRun(kClient, globals, locals);
  return 0;
}

// fontconfig keeps its configuration for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
