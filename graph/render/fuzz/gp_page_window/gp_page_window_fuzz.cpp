// Decodes the input into worksheet notifications, subscriber messages
// (live, dead and foreign windows, any flags), holds and releases, changes
// of up to twelve pages, ticks, flushes, render checks and closes on two
// page windows bound to one worksheet window; subscribers answer,
// unsubscribe or close the window from their callbacks. After every step no
// page stays locked and at most eight update slots are used; no held page
// is updated by a tick and no page is freed while it is locked; once the
// windows are closed and the library stopped no block is left. The page
// windows also get their own messages and the services handler its, with
// values from a pool (none, small numbers, page handles live and stale, a
// guarded buffer that nothing writes past).
#include <gp_model.h>
#include <gp_render.h>
#include <tabrin.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "../page_fuzz_frame.h"
#include "test_types.h"
#include "testing_seams.h"

namespace {

#define Check(ok) FuzzCheck((ok), __LINE__)

const HINSTANCE kClient = HINSTANCE(WORD(0x55));
HWND g_frame, g_client, g_ws;
HWND g_listeners[2];
HWND g_pages[2];
std::vector<HGLOBAL> g_freePages;

// What the subscribers' callbacks do: 0 answer, 1 unsubscribe, 2 close.
BYTE g_callbackMode;
WORD g_callbackAnswer;

WORD CALLBACK Callback(HWND page, HWND subscriber, WORD code, WORD, LPARAM) {
  // Closing in answer to the preview of every close would never end.
  switch (code == GPN_PREVIEW ? 0 : g_callbackMode % 4) {
    case 1:
      SendMessage(page, GPM_UNSUBSCRIBE, 0, WORD(subscriber));
      break;
    case 2:
      CLOSEPAGEWINDOW(page);
      break;
    case 3:
      DestroyWindow(page);
      break;
    default:
      break;
  }
  return g_callbackAnswer;
}

LRESULT CALLBACK PlainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m >= 0xC000) return g_callbackAnswer;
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
  for (HWND& l : g_listeners)
    l = CreateWindow("FuzzFrame", "", WS_OVERLAPPED, 0, 0, 10, 10, HWND(), HMENU(), kClient, nullptr);
}


HWND PageWindow(BYTE b) { return g_pages[b & 1]; }

HWND AnyWindow(BYTE b) {
  switch (b % 7) {
    case 0: return g_listeners[0];
    case 1: return g_listeners[1];
    case 2: return HWND(WORD(0x7ABC));  // no window
    case 3: return g_frame;
    case 4: return g_pages[0];
    case 5: return g_pages[1];
    default: return HWND();
  }
}

// The pages that can be changed: the two windows' and ten others.
HGLOBAL AnyPage(BYTE b) {
  b %= 12;
  if (b < 2) {
    LPGPPAGEVIEW view = GPGetPageViewRecord(g_pages[b]);
    return view ? view->hPage : HGLOBAL();
  }
  return g_freePages[b - 2];
}

std::vector<HGLOBAL> LivePages() {
  std::vector<HGLOBAL> out(g_freePages);
  for (HWND w : g_pages)
    if (LPGPPAGEVIEW view = GPGetPageViewRecord(w)) out.push_back(view->hPage);
  return out;
}

void CheckState() {
  for (HGLOBAL p : LivePages()) Check((GlobalFlags(p) & GMEM_LOCKCOUNT) == 0);
  Check(lorva::testing::UpdateSlots().size() <= 8);
}

void Open(int i) {
  if (IsWindow(g_pages[i]) && ISHANDLEPAGEWINDOW(g_pages[i])) return;
  const short d = short(0x8000);
  g_pages[i] = OPENPAGEWINDOW(i == 0 ? g_client : HWND(), "Plot", d, d, d, d, g_ws);
}

const char* kCaptions[] = {nullptr, "Sales", "a - b", ""};

// The page window's own messages and those it answers of the system's.
const UINT kPageMessages[] = {
    0x0401, 0x0402, 0x0403, 0x0404, 0x04FF, 0x0501, 0x0502, 0x0503, 0x0504, 0x0601, 0x0602,
    0x0603, 0x0604, 0x06D0, 0x06D1, 0x0701, 0x0702, 0x0703, 0x0704, 0x07D0, 0x07E0, 0x07F0,
    0x0800, 0x0801, 0x0802, 0x0803, 0x0804, 0x08D0, 0x08D1, 0xA406, 0xA407, 0x1400, 0x1401,
    0x1402, 0x1403, 0x1404, 0x1405, 0x140A, 0x140B, 0x140E, 0x140F, 0x1410, 0x1413, 0x1414,
    0x1415, 0x1416, 0x1417, 0x1418, 0x1419, 0x141A, 0x141B, 0x141C, 0x141D, 0x141E, 0x141F,
    0x1420, 0x1421, 0x1422, 0x1423, 0x1424, 0x1425, 0x1426, 0x1427, 0x1500, 0x1501, 0x1502,
    0x1515, 0x1516, 0x1517, 0x1519, 0x151A, WM_SIZE, WM_HSCROLL, WM_VSCROLL, WM_COMMAND,
    WM_CUT, WM_QUERYDRAGICON, WM_MDIACTIVATE, WM_PAINT};

// A guarded buffer that the messages taking a far pointer read and write.
struct Buffer {
  static constexpr size_t kGuard = 16, kSize = 512;
  unsigned char bytes[kGuard + kSize + kGuard];
  void Fill(FuzzInput& in) {
    std::memset(bytes, 0xCC, sizeof bytes);
    std::memset(bytes + kGuard, 0, kSize);
    for (size_t i = 0; i < 24; ++i) bytes[kGuard + i] = in.byte();
    bytes[kGuard + 24] = 0;
  }
  LPARAM Pointer() { return reinterpret_cast<LPARAM>(bytes + kGuard); }
  bool Intact() const {
    for (size_t i = 0; i < kGuard; ++i)
      if (bytes[i] != 0xCC || bytes[kGuard + kSize + i] != 0xCC) return false;
    return true;
  }
};
Buffer g_buffer;

// Values from hosts: nothing, small numbers, handles of pages (some of them
// gone), or the guarded buffer. The enumeration (0x1404) takes a callback:
// no buffer stands in for one.
LPARAM Value(FuzzInput& in, UINT message, BYTE target) {
  switch (in.byte() % 4) {
    case 0: return 0;
    case 1: return LPARAM(in.word());
    case 2: {
      HGLOBAL p = AnyPage(target);
      return LPARAM(in.byte() & 1 ? GPWord(p) : WORD(GPWord(p) + 4));
    }
    default:
      if (message == 0x1404) return 0;
      g_buffer.Fill(in);
      return g_buffer.Pointer();
  }
}

void Step(FuzzInput& in) {
  BYTE op = in.byte();
  BYTE target = in.byte();
  g_callbackMode = in.byte();
  g_callbackAnswer = in.byte() < 0xC0 ? 0 : in.word();
  switch (op % 16) {
    case 0: {
      static const WORD codes[] = {DWN_DESTROYED, DWN_REFRESH,    DWN_CAPTIONCHANGED,
                                   DWN_CELLSCHANGED, DWN_COLUMNSCHANGED, DWN_ROWSCHANGED,
                                   DWN_EDITSTART, DWN_EDITEND};
      BYTE c = in.byte();
      WORD code = c < 200 ? codes[c % 8] : in.word();
      WORD value = in.word();
      LPARAM lp = code == DWN_CAPTIONCHANGED ? reinterpret_cast<LPARAM>(kCaptions[value % 4])
                                             : static_cast<LPARAM>(in.dword());
      PAGEDATAWSUPDATEFUNC(in.byte() & 1 ? g_ws : g_frame, PageWindow(target), code, value, lp);
      break;
    }
    case 1: {
      GPSubscriber r{};
      r.window = WORD(AnyWindow(in.byte()));
      r.flags = in.byte();
      r.callback = in.byte() & 1 ? &Callback : nullptr;
      SendMessage(PageWindow(target), GPM_SUBSCRIBE, 0, reinterpret_cast<LPARAM>(&r));
      break;
    }
    case 2:
      SendMessage(PageWindow(target), GPM_UNSUBSCRIBE, 0, WORD(AnyWindow(in.byte())));
      break;
    case 3: {
      GPSubscriber r{};
      r.window = WORD(AnyWindow(in.byte()));
      r.flags = in.byte();
      BYTE how = in.byte();
      LPARAM lp = how % 3 == 0 ? 0 : how % 3 == 1 ? LPARAM(how) : reinterpret_cast<LPARAM>(&r);
      SendMessage(PageWindow(target), how & 0x80 ? GPM_SETSUBSCRIBER : GPM_GETSUBSCRIBER, 0, lp);
      break;
    }
    case 4: {
          auto visit = [](HWND page, GPSubscriber FAR*) -> WORD {
        if (g_callbackMode & 0x10) CLOSEPAGEWINDOW(page);
        return g_callbackAnswer;
      };
      SendMessage(PageWindow(target), GPM_ENUMSUBSCRIBERS, 0,
                  in.byte() & 1 ? reinterpret_cast<LPARAM>(+visit) : 0);
      break;
    }
    case 5:
      SendMessage(PageWindow(target), GPM_HOLDUPDATE, in.byte() & 1, LPARAM(short(in.word())));
      break;
    case 6:
      if (HGLOBAL p = AnyPage(target)) GPSchedulePageUpdate(p);
      break;
    case 7: {
      // A tick never updates a page that is held.
      std::set<WORD> held;
      for (const auto& s : lorva::testing::UpdateSlots())
        if (s.page && s.hold > 0) held.insert(s.page);
      lorva::testing::ClearRenderLog();
      GPUpdateTimerTick();
      for (const auto& call : lorva::testing::RenderLog())
        if (call.name == "GPMakePageMetafilePictFlags") Check(!held.count(call.handle));
      break;
    }
    case 8:
      GPFlushPageUpdates();
      break;
    case 9:
      GPNotifyWindowSubscribers(PageWindow(target), in.word(), in.word(), GPVALUE(in.dword()));
      break;
    case 10: {
      // A drawing holds its page locked while it asks the subscribers.
      HGLOBAL p = AnyPage(target);
      if (!p) break;
      {
        GPObjectLock rec(p);
        if (!rec || rec->type != GPOT_PAGE) break;
        GPRenderCheck(rec.as<GPPageRecord>(), nullptr);
        Check(GPGETOBJECTTYPE(p) == GPOT_PAGE);
      }
      break;
    }
    case 11:
      CLOSEPAGEWINDOW(PageWindow(target));
      break;
    case 12:
      Open(target & 1);
      break;
    case 13:
    case 14: {
      BYTE pick = in.byte();
      UINT message = pick < 240 ? kPageMessages[pick % (sizeof kPageMessages / sizeof kPageMessages[0])]
                                : UINT(in.word());
      // Commands 768..771 most of the time, any other now and then.
      WPARAM wParam = message == WM_COMMAND && (in.byte() & 3) ? 768 + in.byte() % 4 : in.word();
      LPARAM lParam = Value(in, message, target);
      // The drawing ids' value is a drawing context, which no host sends:
      // a buffer of bytes would be read as one.
      if (FuzzDrawing::Carries(WORD(wParam)) && lParam == g_buffer.Pointer()) lParam = 0;
      LRESULT r = op % 16 == 13 ? SendMessage(PageWindow(target), message, wParam, lParam)
                                : PAGESERVICESHANDLER(message, wParam, lParam);
      // Clipboard data made on request belongs to the caller.
      if ((message == 0x1425 || message == 0x1426) && WORD(r)) {
        HGLOBAL made = HGLOBAL(WORD(r));
        if (UINT(WORD(wParam)) == CF_METAFILEPICT)
          GPFreeMetafilePict(made);
        else
          GlobalFree(made);
      }
      Check(g_buffer.Intact());
      break;
    }
    default:
      if (HGLOBAL p = AnyPage(target)) GPCancelPageUpdate(p);
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStart(data, size);
  SetUpOnce();
  const int globals = LiveGlobalBlocks();
  const int locals = LiveLocalBlocks();
  if (!INITPAGE(kClient)) return 0;
  for (int i = 0; i < 10; ++i) g_freePages.push_back(GPCREATEPAGE(HWND(), nullptr));
  Open(0);
  Open(1);
  FuzzInput in(data, size);
  for (int steps = 0; in.more() && steps < 400; ++steps) {
    Step(in);
    CheckState();
  }
  for (HWND w : g_pages)
    if (IsWindow(w) && ISHANDLEPAGEWINDOW(w)) DestroyWindow(w);
  for (HGLOBAL p : g_freePages) GPDeletePage(p);
  g_freePages.clear();
  EndFuzzPageRun(kClient, globals, locals);
  return 0;
}

// fontconfig keeps its configuration for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
