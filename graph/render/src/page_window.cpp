// Page windows: the two classes, the window's record, opening, closing and
// identifying page windows, and the handler both classes run.
#include <qz_box.h>
#include <qz_diag.h>

#include <cstring>
#include <vector>

#include "page_library.h"
#include "testing_seams.h"

namespace lorva::render {
namespace {

// A page window's state lives in a locally allocated record whose handle sits in window word 0,
// and messages reach it through GPGetPageViewRecord, which remembers the last window looked up.
// WM_CREATE makes the page and then the record, WM_DESTROY lets the page go but leaves the record,
// and WM_NCDESTROY unhooks the record and frees it, or only marks it dead while somebody holds it.
// Standard messages are handled or passed to the default procedure; those from 0x0400 up need a
// record and end in GPPageMessage. Opening a window also starts the update timer and subscribes
// the window to its worksheet.
const LPCSTR kToolCursors[5] = {IDC_ARROW, IDC_CROSS, IDC_CROSS, IDC_CROSS, IDC_IBEAM};
// Entry i here and in kSizeCursors points the same way: 1 and 2 north-south, 3 and 4 east-west, 5
// to 8 diagonal. A change of order has to be made in both.
const LPCSTR kHandleCursors[11] = {"moveind", "nsind",   "nsind",    "ewind",
                                       "ewind",   "nwseind", "neswind",  "neswind",
                                       "nwseind", "moveline", "moveline"};
// A null entry is the library's own cursor of the handle table.
const LPCSTR kSizeCursors[11] = {nullptr,      IDC_SIZENS,   IDC_SIZENS,   IDC_SIZEWE,
                                     IDC_SIZEWE,   IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZENESW,
                                     IDC_SIZENWSE, nullptr,      nullptr};

// The word is 0 until Create stores the handle and again after NcDestroy clears it, so 0 means
// that there is no record.
HLOCAL RecordHandle(HWND hwnd) { return HLOCAL(static_cast<WORD>(GetWindowWord(hwnd, 0))); }

// The class is checked before the word is read, because word 0 of some other window may hold
// anything.
LPGPPAGEVIEW Fetch(HWND hwnd) {
  if (!ISHANDLEPAGEWINDOW(hwnd)) return nullptr;
  HLOCAL h = RecordHandle(hwnd);
  if (!h) return nullptr;
  auto* view = static_cast<LPGPPAGEVIEW>(LocalLock(h));
  if (!view) return nullptr;
  // The record stays locked for the window's life: this lock is only a look.
  LocalUnlock(h);
  // Both guards, the window's own handle and the dead mark must agree before the pointer is handed
  // out, so a stale or foreign handle in the word gives null rather than a wrong record.
  if (view->wHeadGuard != GP_VIEW_HEADGUARD || view->wTailGuard != GP_VIEW_TAILGUARD ||
      view->hwnd != hwnd || view->wDead)
    return nullptr;
  return view;
}

void FillCursors(LPGPPAGEVIEW view, HINSTANCE instance) {
  for (int i = 0; i < 5; ++i) view->toolCursors[i] = LoadCursor(HINSTANCE(), kToolCursors[i]);
  for (int i = 0; i < 11; ++i) view->handleCursors[i] = LoadCursor(instance, kHandleCursors[i]);
  // The null entries are 0, 9 and 10: entry 0 loads "move", the other two "moveline".
  for (int i = 0; i < 11; ++i)
    view->sizeCursors[i] = kSizeCursors[i] ? LoadCursor(HINSTANCE(), kSizeCursors[i])
                                           : LoadCursor(instance, i == 0 ? "move" : "moveline");
}

// The notify window belongs to somebody else and may be gone already, hence the IsWindow test. The
// high word is 0 except on activation, where it tells whether the window gains (1) or loses (0)
// it.
void ParentNotify(HWND notify, WPARAM event, HWND self, WORD high = 0) {
  if (notify && IsWindow(notify))
    SendMessage(notify, WM_PARENTNOTIFY, event, MAKELONG(WORD(self), high));
}

// The page is made first and the record second, and each failure undoes what was made before it.
// The answer -1 makes Windows give up the window; word 0 is still 0 then, so Destroy and NcDestroy
// find nothing to release.
LRESULT Create(HWND hwnd, LPARAM lParam, BOOL mdi) {
  auto* cs = reinterpret_cast<LPCREATESTRUCT>(lParam);
  HWND notify{};
  if (cs && mdi) {
    // For an MDI child the create parameter points to the MDICREATESTRUCT, whose lParam carries
    // the notify window; for a plain child the parameter is that handle itself. OPENPAGEWINDOW
    // fills in both forms.
    if (auto* mcs = reinterpret_cast<LPMDICREATESTRUCT>(cs->lpCreateParams))
      notify = HWND(static_cast<WORD>(mcs->lParam));
  } else if (cs) {
    notify = HWND(static_cast<WORD>(reinterpret_cast<uintptr_t>(cs->lpCreateParams)));
  }
  HGLOBAL page = GPCREATEPAGE(hwnd, nullptr);
  if (!page) return -1;
  HLOCAL h = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, sizeof(GPPageViewRecord));
  // This lock is kept on success and undone only in FreeView, so the plain pointer in the cache
  // stays good although the block is moveable.
  auto* view = h ? static_cast<LPGPPAGEVIEW>(LocalLock(h)) : nullptr;
  if (!view) {
    if (h) LocalFree(h);
    GPDeletePage(page);
    return -1;
  }
  view->wHeadGuard = GP_VIEW_HEADGUARD;
  view->wTailGuard = GP_VIEW_TAILGUARD;
  view->hwnd = hwnd;
  view->hwndNotify = notify;
  view->hPage = page;
  view->xRange = view->yRange = 2500;
  view->wMDI = mdi ? 1 : 0;
  view->hSelf = h;
  FillCursors(view, PageLibrary().instance);
  // From here on the record can be found by lookup. Fetch refuses a record without its guards and
  // window handle, so those are set before this.
  SetWindowWord(hwnd, 0, static_cast<WORD>(h));
  GPSetTool(hwnd, view, 1);
  view->wUnit = GPDefaultUnit();
  view->wTextMode = 0;
  // Sent last, so that a receiver which calls back into the window meets a finished record.
  ParentNotify(notify, WM_CREATE, hwnd);
  return 0;
}

// The window's page goes with it, unless something up the stack still has
// it locked (a drawing, or a Set that is notifying): then it goes once the
// lock ends, and no longer names this window.
void Destroy(HWND hwnd) {
  LPGPPAGEVIEW view = GPGetPageViewRecord(hwnd);
  if (!view) return;
  // The messages sent below run other windows' code. NcDestroy frees only a record that nobody
  // holds, so the hold keeps view usable until the end of this function.
  ViewHold hold(view);
  if (view->hwndWorksheet && IsWindow(view->hwndWorksheet))
    SendMessage(view->hwndWorksheet, DWM_DATAWS, DWM_REMOVESUBSCRIBER, MAKELONG(WORD(hwnd), 0));
  view->hwndWorksheet = HWND();
  if (HGLOBAL page = view->hPage) {
    // Cleared before the page is let go, so a message arriving meanwhile sees a window without a
    // page instead of a dying handle.
    view->hPage = HGLOBAL();
    // A held slot would outlive the page and hold back a new page that gets
    // its handle.
    GPDropPageUpdate(page);
    // The undo slot is matched by page handle alone. Left in place, it would offer this page's old
    // contents to a new page that is given the same handle.
    GPForgetUndo(page);
    if (GlobalFlags(page) & GMEM_LOCKCOUNT) {
      if (GPObjectLock rec(page); rec && rec->type == GPOT_PAGE) {
        for (WORD& w : rec.as<GPPageRecord>()->hWindows)
          if (w == WORD(hwnd)) w = 0;
      }
    }
    GPDeletePageWhenUnlocked(page);
  }
  ParentNotify(view->hwndNotify, WM_DESTROY, hwnd);
}

void NcDestroy(HWND hwnd) {
  PageLibraryState& s = PageLibrary();
  // A cache hit is returned without any check, so the entry has to go before the record does;
  // otherwise a reissued window handle would lead to freed memory.
  if (s.cacheWindow == hwnd) {
    s.cacheWindow = HWND();
    s.cacheRecord = nullptr;
  }
  HLOCAL h = RecordHandle(hwnd);
  if (!h) return;
  auto* view = static_cast<LPGPPAGEVIEW>(LocalLock(h));
  if (!view) return;
  LocalUnlock(h);
  SetWindowWord(hwnd, 0, 0);
  // With holds outstanding the record is only marked, so code further up the stack can still read
  // it and see that its window has gone.
  view->wDead = 1;
  if (view->wHolds == 0) FreeView(view);
}

// With wParam 0 this answers the page of the default line, or 0 without one; otherwise it takes
// the first line, solid and text defaults from the page in lParam. A zero lParam is refused in
// both cases and leaves the defaults as they were.
LRESULT SetDefaultsPage(LPGPPAGEVIEW view, WPARAM wParam, LPARAM lParam) {
  if (!lParam) return static_cast<short>(GPERR_BADVALUE);
  if (!wParam) {
    if (!view->hDefaultLine) return 0;
    return static_cast<LRESULT>(
        GPGETOBJECTATTRIBUTEDIRECT(view->hDefaultLine, SOA_PAGE, nullptr));
  }
  HGLOBAL defaults = HGLOBAL(static_cast<WORD>(lParam));
  view->hDefaultLine = GPHandle(GPFindChildOfType(defaults, GPOT_LINE));
  view->hDefaultSolid = GPHandle(GPFindChildOfType(defaults, GPOT_SOLID));
  view->hDefaultText = GPHandle(GPFindChildOfType(defaults, GPOT_TEXT));
  return 0;
}

LRESULT Default(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, BOOL mdi) {
  return mdi ? DefMDIChildProc(hwnd, message, wParam, lParam)
             : DefWindowProc(hwnd, message, wParam, lParam);
}

// The position is 16-bit: each step saturates instead of wrapping.
short Stepped(short position, long delta) {
  // For example 32000 + 2000 gives 32767. The lower end is -32767 and not -32768, so that Scroll
  // can negate a vertical position and still fit 16 bits.
  long v = long(position) + delta;
  return short(v > 32767 ? 32767 : v < -32767 ? -32767 : v);
}

// Vertical positions grow upwards while the scroll bar grows downwards, so yScroll is the bar's
// value negated: a line up adds 200 to it. Codes not listed, thumb tracking among them, change
// nothing.
void Scroll(HWND hwnd, LPGPPAGEVIEW view, bool horizontal, WORD code, short thumb) {
  short& position = horizontal ? view->xScroll : view->yScroll;
  long delta;
  switch (code) {
    case SB_LINEUP: delta = horizontal ? -200 : 200; break;
    case SB_LINEDOWN: delta = horizontal ? 200 : -200; break;
    case SB_PAGEUP: delta = horizontal ? -2000 : 2000; break;
    case SB_PAGEDOWN: delta = horizontal ? 2000 : -2000; break;
    // With yScroll at 100 and the thumb dropped at 300, the target is -300 and delta -400; the bar
    // is then set to 300 again.
    case SB_THUMBPOSITION: delta = long(horizontal ? thumb : short(-thumb)) - position; break;
    default: return;
  }
  short before = position;
  position = Stepped(position, delta);
  SetScrollPos(hwnd, horizontal ? SB_HORZ : SB_VERT, horizontal ? position : short(-position), TRUE);
  // The same amount in pixels, then the whole client again.
  HDC dc = GPGetPageViewDC(hwnd, HGLOBAL());
  if (dc) {
    RECT client;
    GetClientRect(hwnd, &client);
    POINT16 none{0, 0};
    GPSetPageMapping(dc, &client, &none, view->zoom, view->hPage);
    // The change is taken from the position actually reached, which saturation may have made
    // smaller than delta. Both points go through the mapping and only their difference is used, so
    // the mapping's origin drops out.
    POINT d[2] = {{0, 0}, {horizontal ? position - before : 0, horizontal ? 0 : position - before}};
    LPtoDP(dc, d, 2);
    GPReleasePageViewDC(hwnd, dc);
    ScrollWindow(hwnd, -(d[1].x - d[0].x), -(d[1].y - d[0].y), nullptr, nullptr);
  }
  InvalidateRect(hwnd, nullptr, TRUE);
}

}  // namespace

void FreeView(LPGPPAGEVIEW view) {
  // The handle is copied first, as the record must not be read once it is unlocked.
  HLOCAL h = view->hSelf;
  view->wHeadGuard = view->wTailGuard = 0;
  LocalUnlock(h);
  LocalFree(h);
}

}  // namespace lorva::render

using lorva::render::PageLibrary;
using lorva::render::PageLibraryState;

// Only successful lookups are remembered, so asking before Create has stored the record does no
// harm later.
LPGPPAGEVIEW GPGetPageViewRecord(HWND hwnd) {
  PageLibraryState& s = PageLibrary();
  if (hwnd && hwnd == s.cacheWindow) return s.cacheRecord;
  LPGPPAGEVIEW view = lorva::render::Fetch(hwnd);
  if (view) {
    s.cacheWindow = hwnd;
    s.cacheRecord = view;
  }
  return view;
}

LRESULT GPPageWindowHandler(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, BOOL mdi) {
  using namespace lorva::render;
  switch (message) {
    case WM_CREATE:
      return Create(hwnd, lParam, mdi);
    case WM_DESTROY:
      Destroy(hwnd);
      return 0;
    case WM_NCDESTROY:
      NcDestroy(hwnd);
      Default(hwnd, message, wParam, lParam, mdi);
      return 0;
    case WM_PAINT:
      return GPPaintPageWindow(hwnd, GPGetPageViewRecord(hwnd), mdi);
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_CANCELMODE:
    case WM_LBUTTONDBLCLK:
      if (LPGPPAGEVIEW view = GPGetPageViewRecord(hwnd))
        GPPageMouseMessage(hwnd, view, message, wParam, lParam);
      if (message == WM_LBUTTONDBLCLK) return Default(hwnd, message, wParam, lParam, mdi);
      return 0;
    case WM_COMMAND:
      // Commands 768 to 771 become messages 0x1419 to 0x141C, for example 770 becomes 0x141B, and
      // come back through the second switch.
      if (wParam >= 768 && wParam <= 771) SendMessage(hwnd, UINT(0x1419 + (wParam - 768)), 0, 0);
      return 0;
    case WM_CUT:
      if (LPGPPAGEVIEW view = GPGetPageViewRecord(hwnd)) {
        ViewHold hold(view);
        GPRefreshSelection(hwnd, nullptr, view);
        // The handles first: each deletion changes the selection.
        std::vector<WORD> selected;
        for (LONG i = 0;; ++i) {
          GPObjectLock rec(view->hPage);
          if (!rec || rec->type != GPOT_PAGE) break;
          WORD child = GPChildAt(rec.as<GPPageRecord>()->hChildren, i);
          if (!child) break;
          if (GPGETOBJECTATTRIBUTEDIRECT(GPHandle(child), SOA_SELECTED, nullptr)) selected.push_back(child);
        }
        // A deletion may call out and close the window or take its page away, so both are tested
        // again before each one.
        for (WORD child : selected)
          if (!hold.gone() && view->hPage) GPSETPAGEATTRIBUTEDIRECT(view->hPage, SPA_DELETECHILD, child);
        if (!hold.gone() && view->hPage) GPSETPAGEATTRIBUTEDIRECT(view->hPage, SPA_DESELECT, 0);
      }
      return 0;
    case WM_CLOSE:
    case WM_QUERYENDSESSION:
      if (IsIconic(hwnd) && mdi) SendMessage(GetParent(hwnd), WM_MDIRESTORE, WPARAM(WORD(hwnd)), 0);
      return Default(hwnd, message, wParam, lParam, mdi);
    case WM_MDIACTIVATE:
      if (LPGPPAGEVIEW view = GPGetPageViewRecord(hwnd)) {
        if (wParam && !IsIconic(hwnd)) SetFocus(hwnd);
        ParentNotify(view->hwndNotify, WM_MDIACTIVATE, hwnd, WORD(wParam != 0));
      }
      return 0;
    case WM_QUERYDRAGICON:
      return static_cast<LRESULT>(WORD(GPGetPageIcon()));
    case WM_SIZE:
      if (LPGPPAGEVIEW view = GPGetPageViewRecord(hwnd)) {
        InvalidateRect(hwnd, nullptr, TRUE);
        SetScrollRange(hwnd, SB_HORZ, -view->xRange, view->xRange, FALSE);
        SetScrollRange(hwnd, SB_VERT, -view->yRange, view->yRange, FALSE);
      }
      return Default(hwnd, message, wParam, lParam, mdi);
    case WM_HSCROLL:
    case WM_VSCROLL:
      if (LPGPPAGEVIEW view = GPGetPageViewRecord(hwnd))
        Scroll(hwnd, view, message == WM_HSCROLL, WORD(wParam), short(LOWORD(lParam)));
      return 0;
    case WM_SYSCOMMAND: {
      GPVALUE answer =
          GPNotifyWindowSubscribers(hwnd, GPN_PREVIEW, WM_SYSCOMMAND, GPVALUE(WORD(wParam)));
      // Only the answer 1 keeps the command from the default procedure. Delivery stops at the
      // first nonzero answer, so another value ends the asking without a veto. A subscriber may
      // also have destroyed the window, which must not be used then.
      if (LOWORD(answer) == 1 || !IsWindow(hwnd)) return 0;
      return Default(hwnd, message, wParam, lParam, mdi);
    }
    default:
      break;
  }
  if (message < 0x0400) return Default(hwnd, message, wParam, lParam, mdi);
  LPGPPAGEVIEW view = GPGetPageViewRecord(hwnd);
  if (!view) return 0;
  switch (message) {
    case GPM_HOLDUPDATE:
      // A negative lParam selects the library's usual delay.
      return GPHoldPageUpdate(view->hPage, wParam != 0, static_cast<short>(lParam));
    case GPM_SUBSCRIBE:
    case GPM_UNSUBSCRIBE:
    case GPM_SETSUBSCRIBER:
    case GPM_GETSUBSCRIBER:
    case GPM_ENUMSUBSCRIBERS:
      return static_cast<short>(GPSubscriberMessage(view, message, lParam));
    case GPM_GETUPDATEMESSAGE:
      return static_cast<LRESULT>(PageLibrary().updateMessage);
    case GPM_SETDEFAULTSPAGE:
      return SetDefaultsPage(view, wParam, lParam);
    case GPM_REPAINT: {
      HWND target(static_cast<WORD>(wParam));
      HDC dc(static_cast<WORD>(lParam));
      if (dc && IsWindow(target)) GPPaintPageView(view, target, dc, 4);
      return 0;
    }
    default: {
      LRESULT result = 0;
      if (GPPageMessage(hwnd, view, message, wParam, lParam, &result)) return result;
      GPReportError(0, static_cast<WORD>(message), GPERR_UNFINISHED, GPOP_WINDOWLEVEL);
      return 0;
    }
  }
}

extern "C" {

LRESULT CALLBACK PAGEMDIWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return GPPageWindowHandler(hwnd, message, wParam, lParam, TRUE);
}

LRESULT CALLBACK PAGECHILDWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return GPPageWindowHandler(hwnd, message, wParam, lParam, FALSE);
}

// Judged by class name alone: TRUE does not promise a record, since a window being created or torn
// down passes too.
BOOL ISHANDLEPAGEWINDOW(HWND hwnd) {
  if (!hwnd || !IsWindow(hwnd)) return FALSE;
  char name[32] = "";
  if (!GetClassName(hwnd, name, sizeof name)) return FALSE;
  return std::strcmp(name, GP_PAGECLASS_MDI) == 0 || std::strcmp(name, GP_PAGECLASS_CHILD) == 0;
}

BOOL CLOSEPAGEWINDOW(HWND hwnd) {
  if (!ISHANDLEPAGEWINDOW(hwnd)) return FALSE;
  // As a system command, so that subscribers may still veto the close.
  SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
  // TRUE means that the close was asked for, not that it happened; OPENPAGEWINDOW therefore tests
  // the window again afterwards.
  return TRUE;
}

HWND OPENPAGEWINDOW(HWND hwndMDIClient, LPCSTR lpszTitle, short x, short y, short cx, short cy,
                    HWND hwndWorksheet) {
  PageLibraryState& s = PageLibrary();
  if (!ISHANDLEDATAWSWINDOW(hwndWorksheet)) {
    AUXprintf(0, "Last arg (%04x) isn't a DataWs Window!", static_cast<WORD>(hwndWorksheet));
    return HWND();
  }
  HWND notify(static_cast<WORD>(SendMessage(hwndWorksheet, DWM_DATAWS, DWM_GETNOTIFY, 0)));
  // A window that no timer drives would never show its page.
  if (!GPStartUpdateTimer()) {
    AUXprintf(0, "Cannot start the page update timer.");
    return HWND();
  }
  HWND page{};
  if (hwndMDIClient) {
    MDICREATESTRUCT mcs{};
    mcs.szClass = GP_PAGECLASS_MDI;
    mcs.szTitle = lpszTitle;
    mcs.hOwner = s.instance;
    mcs.x = x;
    mcs.y = y;
    mcs.cx = cx;
    mcs.cy = cy;
    mcs.style = WS_HSCROLL | WS_VSCROLL;
    mcs.lParam = static_cast<LPARAM>(static_cast<WORD>(notify));
    page = HWND(static_cast<WORD>(
        SendMessage(hwndMDIClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs))));
  } else {
    page = CreateWindow(GP_PAGECLASS_CHILD, lpszTitle,
                        WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, x, y, cx, cy, notify,
                        HMENU(), s.instance,
                        reinterpret_cast<LPVOID>(static_cast<uintptr_t>(WORD(notify))));
  }
  if (!page || !IsWindow(page)) return HWND();
  GPSubscriber record{};
  record.window = WORD(page);
  // The page window hears from the worksheet through the callback alone, with the notify window's
  // handle as its user data.
  record.flags = GPSF_NOMESSAGE | GPSF_NOCHANGEMESSAGE;
  record.callback = reinterpret_cast<GPSUBSCRIBERPROC>(s.worksheetCallback);
  DWORD owner = WORD(notify);
  std::memcpy(record.userData, &owner, sizeof owner);
  if (SendMessage(hwndWorksheet, DWM_DATAWS, DWM_ADDSUBSCRIBER,
                  reinterpret_cast<LPARAM>(&record)) != 0) {
    QZMessageBox(HWND(), "Graphics Page", 255, MB_ICONSTOP | MB_OK, HELP_NULL,
                 "Can't subscribe.  Sorry, gotta punt.");
    CLOSEPAGEWINDOW(page);
    // Nobody may keep a window the caller is told was not made.
    if (IsWindow(page) && hwndMDIClient)
      SendMessage(hwndMDIClient, WM_MDIDESTROY, static_cast<WPARAM>(WORD(page)), 0);
    else if (IsWindow(page))
      DestroyWindow(page);
    return HWND();
  }
  // Subscribing runs the worksheet's code, so the window is checked once more before use.
  if (!IsWindow(page)) return HWND();
  HGLOBAL defaults{};
  if (hwndMDIClient)
    defaults = GPGETDEFAULTSHANDLE(HINSTANCE(static_cast<WORD>(GetWindowWord(hwndMDIClient, GWW_HINSTANCE))));
  // Without an MDI client defaults is 0, which SetDefaultsPage refuses, so such a window starts
  // without default objects.
  SendMessage(page, GPM_SETDEFAULTSPAGE, 1, static_cast<LPARAM>(GPWord(defaults)));
  return page;
}

}  // extern "C"
