// The worksheet window: its classes, the open and close calls, the window
// record, the layout of the panes, the frame painting, captions and the
// messages the main window handles; and the window finders.
#include "window_internal.h"
#include "dialog_common.h"

#include "../resource.h"

#include <qz_window.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace tabrin {

namespace {

// These two names are also the identity test: ISHANDLEDATAWSWINDOW compares a window's class with
// them before FindRecord reads its extra bytes, so a further main window class would have to be
// known there too.
constexpr char kMdiClass[] = "QZDataWs.MDI";
constexpr char kChildClass[] = "QZDataWs.Child";

// The last window looked up and its record: most messages come in runs to
// one window.
struct LookupCache {
  // An entry is stored only after FindRecord has checked the record, and FreeRecord clears it. A
  // stale entry would hand out a pointer into freed memory.
  HWND window;
  WindowRecord* record = nullptr;
};
LookupCache g_cache;

// Records whose window went while a hold was on.
int g_holds = 0;
// Handles waiting here are already detached from their windows but still locked, so pointers held
// by calls further up the stack stay good.
std::vector<HLOCAL> g_deferredRecords;

// The unlock balances the lock that OnCreate takes and keeps for the window's life; it has to come
// before the free.
void ReleaseRecord(HLOCAL handle) {
  LocalUnlock(handle);
  LocalFree(handle);
}

// The message that SENDDATAWSWINDOWMESSAGE wants delivered, kept outside the call because
// DATAWSENUM reads it from here for each child window.
struct FinderState {
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};
FinderState g_finder;

int Half(int v) { return v / 2; }

RECT Box(int x, int y, int w, int h) { return RECT{x, y, x + w, y + h}; }

}  // namespace

WindowState& Windows() {
  static WindowState state;
  return state;
}

// Pure arithmetic from character width cw, line height lh, row pane width R and column width W,
// both in characters, so that LayOut, PaintMain and MainMouse agree on every position. For cw 8,
// lh 16, R 5, W 10 and a 640 by 400 client, not compact: P is 80, T 80 and L 64, giving (640 - 64
// - 4) / 80 = 7 columns and (400 - 132) / 16 = 16 rows.
Layout ComputeLayout(int cw, int lh, int R, int W, int clientWidth, int clientHeight, bool compact,
                     int style) {
  Layout out{};
  const int P = W * cw;
  const int T = compact ? 3 * lh + 6 : 5 * lh;
  const int L = (R + 3) * cw;
  out.headerHeight = T;
  out.leftEdge = L;
  // Only whole columns count. The tests keep a narrow window from giving a negative count and a
  // zero width from dividing by zero.
  out.visibleColumns = (L + 4 < clientWidth && P > 0) ? (clientWidth - L - 4) / P : 0;
  const int spare = clientHeight - (T + 3 * lh + 4);
  out.visibleRows = (spare > 0 && lh > 0) ? spare / lh : 0;
  const int width = out.visibleColumns * P + 1;
  const int height = out.visibleRows * lh;
  const int band = Half(5 * lh);
  out.title = Box(L, T - band - 4, width, band);
  // With the numbers above the pane runs from x 12 to 60, which leaves four pixels before the
  // matrix at 64.
  out.rows = Box(L - (R + 1) * cw - 4, T, (R + 1) * cw, height + (style == 4 ? 1 : 2));
  out.footer = Box(L, height + T + 4, width, band + (style < 4 ? 1 : 0));
  out.matrix = Box(L, T, width, height + 1);
  if (compact) {
    // In compact mode the edit line and its buttons still exist; an empty box outside the client
    // area keeps them out of sight without destroying them.
    out.edit = out.cancel = out.ok = Box(-100, -100, 0, 0);
  } else {
    // The edit line lies inside the sunken panel that PaintMain draws from T - 4 * lh - 5 to T - 3
    // * lh - 1; the two sets of offsets must change together.
    out.edit = Box(L + 1, T - 4 * lh - 3, out.visibleColumns * P - 1, lh);
    out.cancel = Box(cw * (R - 3) - 4, T - 4 * lh - 5, lh + 4, lh + 4);
    out.ok = Box(cw * R - 2, T - 4 * lh - 5, lh + 4, lh + 4);
  }
  // MainMouse uses this rectangle as the hit area for clicks on the worksheet icon.
  out.icon = RECT{2 * cw - 4, T - band - 4, L, T};
  const int modeTop = T + height + 4;
  out.modeIcon = RECT{2 * cw - 4, modeTop, L, modeTop + band + 4};
  return out;
}

// Gets from a window to its record through the handle in the window's first extra word. The answer
// is null for a foreign window, for one whose record is not yet attached or already detached, and
// for a block that fails the checks, so callers must test it.
WindowRecord* FindRecord(HWND window) {
  if (!window) return nullptr;
  if (g_cache.record && g_cache.window == window) return g_cache.record;
  if (!ISHANDLEDATAWSWINDOW(window)) return nullptr;
  HLOCAL handle(GetWindowWord(window, 0));
  // The size is checked before the block is read as a record, since the end mark lies inside it
  // and a smaller block would be read past its end.
  if (!handle || LocalSize(handle) < sizeof(WindowRecord)) return nullptr;
  // The record stays locked while the window lives, so the pointer outlives
  // this balanced lock.
  auto* r = static_cast<WindowRecord*>(LocalLock(handle));
  if (!r) return nullptr;
  LocalUnlock(handle);
  // Both marks and the back pointer must agree. OnCreate therefore sets all three right after
  // attaching the handle, before anything that needs the record can find it.
  if (r->checkHead != kWindowCheckHead || r->checkTail != kWindowCheckTail || r->self != window)
    return nullptr;
  g_cache = {window, r};
  return r;
}

// Holds nest: a handler that sends a message back to a worksheet window enters WindowBody again
// and adds one. Only when the count returns to zero are the parked records released.
RecordHold::RecordHold() { ++g_holds; }

RecordHold::~RecordHold() {
  if (--g_holds > 0) return;
  std::vector<HLOCAL> due;
  // The list is emptied into a local one first, so the shared list is already consistent while the
  // records are being released.
  due.swap(g_deferredRecords);
  for (HLOCAL handle : due) ReleaseRecord(handle);
}

// The window's own font comes first, then the shared default, then the stock font, so measuring
// and painting have a font to work with even before WM_SETFONT.
HFONT WindowFont(const WindowRecord& r) {
  if (r.font) return r.font;
  if (Windows().defaultFont) return Windows().defaultFont;
  return HFONT(GetStockObject(ANSI_VAR_FONT));
}

// Measures the font, derives the cell size, then moves the panes. It must run again after a change
// of font, column width, row pane width or compact flag, because the visible counts kept in the
// record come from here. A width and height of zero mean the client area is asked for its size.
void LayOut(WindowRecord& r, int width, int height) {
  if (width == 0 && height == 0) {
    RECT rc;
    GetClientRect(r.self, &rc);
    width = rc.right;
    height = rc.bottom;
  }
  HDC dc = GetDC(r.self);
  if (dc) {
    HGDIOBJ old = SelectObject(dc, WindowFont(r));
    r.digitWidth = LOWORD(GetTextExtent(dc, "0", 1));
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    r.rowHeight = static_cast<WORD>(tm.tmHeight + tm.tmExternalLeading);
    // The old font goes back before the device context is released, so the window's font is not
    // left selected in it.
    SelectObject(dc, old);
    ReleaseDC(r.self, dc);
  }
  // These stand in only when nothing could be measured now or earlier; a zero here would lead to
  // zero visible rows or columns.
  if (!r.digitWidth) r.digitWidth = 7;
  if (!r.rowHeight) r.rowHeight = 16;
  r.columnPixels = static_cast<WORD>(r.columnWidth * r.digitWidth);
  Layout l = ComputeLayout(r.digitWidth, r.rowHeight, r.rowPaneWidth, r.columnWidth, width, height,
                           (r.flags & DWWF_COMPACT) != 0, QZGetDisplayStyle());
  r.visibleColumns = static_cast<WORD>(l.visibleColumns);
  r.visibleRows = static_cast<WORD>(l.visibleRows);
  // The panes are moved without repainting one by one; the InvalidateRect at the end asks for the
  // main window's repaint once. Panes not made yet are null and skipped, as LayOut can run before
  // CreatePanes has finished.
  auto place = [](HWND w, const RECT& rc) {
    if (w) MoveWindow(w, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, FALSE);
  };
  place(r.title, l.title);
  place(r.rows, l.rows);
  place(r.footer, l.footer);
  place(r.matrix, l.matrix);
  place(r.edit, l.edit);
  place(r.cancel, l.cancel);
  place(r.ok, l.ok);
  if (r.edit && !(r.flags & DWWF_COMPACT))
    SendMessage(r.edit, WM_SETFONT, static_cast<WPARAM>(WORD(WindowFont(r))), 0);
  InvalidateRect(r.self, nullptr, TRUE);
}

// Gives each window on the worksheet its caption. With one user the name stands alone, as "Sales";
// with two or more the windows become "Sales:1", "Sales:2" in the order of the enumeration. It has
// to run whenever a window joins or leaves, as OnCreate and WM_DESTROY do.
void RebuildCaptions(HDW hdw) {
  std::vector<HWND> windows;
  // The windows are collected before any is touched, because SetWindowText and the notification
  // below run other code while the loop goes on.
  DWENUMWORKSHEETWINDOWS(hdw, &ENUMDUPLICATEWORKSHEETS, &windows);
  char name[129] = "";
  DWGETWORKSHEETNAME(hdw, name, sizeof name);
  const bool shared = DWOPENCOUNT(hdw) >= 2;
  WORD position = 0;
  for (HWND w : windows) {
    // Counted before the record is looked up, so a window that is skipped still uses up its
    // number.
    ++position;
    WindowRecord* r = FindRecord(w);
    if (!r) continue;
    // Room for the longest case: 128 characters of name, a colon, five digits and the terminator
    // make 135.
    char caption[144];
    if (shared)
      wsprintf(caption, "%s:%u", (LPCSTR)name, static_cast<unsigned>(position));
    else
      lstrcpyn(caption, name, sizeof caption);
    SetWindowText(w, caption);
    // The caption is a local buffer, so receivers may use the pointer only during the call.
    DeliverGeneral(*r, DWN_CAPTIONCHANGED, hdw, reinterpret_cast<LPARAM>(caption));
  }
}

namespace {

LRESULT Default(bool mdi, HWND w, UINT m, WPARAM wp, LPARAM lp) {
  return mdi ? DefMDIChildProc(w, m, wp, lp) : DefWindowProc(w, m, wp, lp);
}

// The receiver finds the event in wParam, this window in the low word of lParam and the extra
// value in the high word. A notify window that has gone is passed over.
void NotifyParent(WindowRecord& r, WORD what, WORD extra) {
  if (r.notify && IsWindow(r.notify))
    SendMessage(r.notify, WM_PARENTNOTIFY, what, MAKELONG(WORD(r.self), extra));
}

// Releases what a failed or finished window made, in reverse order.
void FreeRecord(HWND window) {
  HLOCAL handle(GetWindowWord(window, 0));
  // Cache and window word are cleared before the record goes, so from here on FindRecord answers
  // null for this window even when the release itself is put off.
  if (g_cache.window == window) g_cache = {};
  if (!handle) return;
  SetWindowWord(window, 0, 0);
  if (g_holds > 0) {
    try {
      g_deferredRecords.push_back(handle);
      return;
    } catch (...) {
      // Without room to defer, freeing now is the lesser risk than never.
    }
  }
  ReleaseRecord(handle);
}

// The one-pixel size is a placeholder; LayOut gives each pane its real place once OnCreate sends
// WM_SETFONT.
HWND MakeChild(const char* cls, DWORD style, HWND parent, int id = 0) {
  return CreateWindow(cls, "", style, 0, 0, 1, 1, parent, HMENU(static_cast<WORD>(id)),
                      State().instance, nullptr);
}

// Answers false at the first group of windows that is incomplete and cleans up nothing itself:
// OnCreate then fails the creation, and the children made so far go with their parent.
bool CreatePanes(WindowRecord& r) {
  const DWORD child = WS_CHILD | WS_VISIBLE;
  r.title = MakeChild("QZDWTitle", child, r.self);
  r.rows = MakeChild("QZDWRow", child, r.self);
  r.footer = MakeChild("QZDWFooter", child, r.self);
  r.edit = MakeChild("edit", child, r.self);
  if (!r.title || !r.rows || !r.footer || !r.edit) return false;
  // The control's own procedure is kept so that it can be put back in WM_DESTROY.
  r.editProc = reinterpret_cast<WNDPROC>(GetWindowLong(r.edit, GWL_WNDPROC));
  SetWindowLong(r.edit, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&DATAWSEDITSUBCLASSWNDPROC));
  r.cancel = MakeChild("BmpButton", child | WS_BORDER, r.self, IDCANCEL);
  r.ok = MakeChild("BmpButton", child | WS_BORDER, r.self, IDOK);
  if (!r.cancel || !r.ok) return false;
  SendMessage(r.cancel, WM_USER + 1,
              static_cast<WPARAM>(WORD(LoadBitmap(OwnInstance(), "NoBmp"))), 0);
  SendMessage(r.cancel, WM_USER, 2, 0);
  SendMessage(r.ok, WM_USER + 1, static_cast<WPARAM>(WORD(LoadBitmap(OwnInstance(), "OkBmp"))),
              0);
  SendMessage(r.ok, WM_USER, 8, 0);
  EnableWindow(r.cancel, FALSE);
  EnableWindow(r.ok, FALSE);
  r.matrix = MakeChild("QZDWMatrix", child, r.self);
  return bool(r.matrix);
}

// Builds the record, opens the worksheet and makes the panes, in that order, since each step uses
// the one before. Each failure undoes what was done and answers -1, which makes Windows abandon
// the window.
LRESULT OnCreate(HWND window, bool mdi, const CREATESTRUCT* cs) {
  WindowState& ws = Windows();
  char name[kNameSize] = "";
  WORD captionNumber = 0;
  if (cs && cs->lpszName && cs->lpszName[0]) {
    lstrcpyn(name, cs->lpszName, sizeof name);
  } else {
    // The counter moves only for windows without a title, so titled ones leave no gaps in the
    // numbering of default names.
    captionNumber = ++ws.nameCounter;
    char format[32];
    LoadTabrinText(IDS_DATANAME, format, sizeof format);
    wsprintf(name, format, static_cast<unsigned>(captionNumber));
  }
  HLOCAL handle = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, sizeof(WindowRecord));
  if (!handle) return -1;
  // This lock is deliberately left on: the pointers FindRecord returns and caches stay good only
  // because the block cannot move until ReleaseRecord.
  auto* r = static_cast<WindowRecord*>(LocalLock(handle));
  if (!r) {
    LocalFree(handle);
    return -1;
  }
  SetWindowWord(window, 0, WORD(handle));
  r->checkHead = kWindowCheckHead;
  r->checkTail = kWindowCheckTail;
  r->self = window;
  r->mdi = mdi ? 1 : 0;
  r->captionNumber = captionNumber;
  // The window's own word is registered as the worksheet's user. ENUMDUPLICATEWORKSHEETS gets it
  // back as a window, and DWCLOSEWORKSHEET must be given the same word.
  r->hdw = DWOPENWORKSHEET(name, WORD(window), DWOPENFLAGS(DWF_LIBRARYOPENED, 8));
  if (!r->hdw) {
    FreeRecord(window);
    return -1;
  }
  DWSETWORKSHEETSIGNATURE(r->hdw, 0x0D00);
  // CreateWindow and WM_MDICREATE leave no direct way here for these values, so
  // OPENDATAWSWINDOWEXTRA parks them in the shared state just for the creation.
  r->notify = ws.pendingNotify;
  if (r->notify) {
    DWSubscriber s{};
    s.window = WORD(r->notify);
    Subscribe(*r, s);
  }
  r->columnWidth = 10;
  r->places = 4;
  r->flags = ws.pendingFlags;
  // A caller that names no number style gets this one; other flags it passed are kept.
  if (!(r->flags & DWWF_STYLEMASK)) r->flags |= DWFMT_FIXEDORBIG;
  r->rowPaneWidth = 5;
  r->icon = LoadIcon(OwnInstance(), "DWICON");
  r->heldFirstColumn = kNothingHeld;
  r->rowProc = reinterpret_cast<DWROWPROC>(ws.defaults[0]);
  r->footerProc = reinterpret_cast<DWFOOTERPROC>(ws.defaults[1]);
  r->formatProc = reinterpret_cast<DWFORMATPROC>(ws.defaults[2]);
  r->parseProc = reinterpret_cast<DWPARSEPROC>(ws.defaults[3]);
  r->renderProc = reinterpret_cast<DWRENDERPROC>(ws.defaults[4]);
  if (!CreatePanes(*r)) {
    DWCLOSEWORKSHEET(r->hdw, WORD(window));
    FreeRecord(window);
    return -1;
  }
  // Goes through the window's own WM_SETFONT handler, whose LayOut does the first measuring and
  // placing of the panes.
  SendMessage(window, WM_SETFONT, static_cast<WPARAM>(WORD(WindowFont(*r))), 0);
  RebuildCaptions(r->hdw);
  // The outside world is told last, when record, worksheet, panes and caption are complete and a
  // receiver may call back into the window.
  NotifyParent(*r, WM_CREATE, 0);
  DeliverGeneral(*r, DWN_CREATED, 0, 0);
  return 0;
}

void PaintMain(WindowRecord& r) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(r.self, &ps);
  if (!dc) return;
  if (IsIconic(r.self)) {
    if (r.icon) DrawIcon(dc, 0, 0, r.icon);
    EndPaint(r.self, &ps);
    return;
  }
  RECT rc;
  GetClientRect(r.self, &rc);
  const int cw = r.digitWidth, lh = r.rowHeight;
  const bool compact = (r.flags & DWWF_COMPACT) != 0;
  // Computed afresh from the present client area with the same inputs as LayOut, so the frame
  // matches the panes.
  Layout l = ComputeLayout(cw, lh, r.rowPaneWidth, r.columnWidth, rc.right, rc.bottom, compact,
                           QZGetDisplayStyle());
  const int T = l.headerHeight, L = l.leftEdge, P = r.columnPixels;
  QZDrawRaisedPanel(dc, 0, 0, rc.right, rc.bottom, nullptr, 0);
  // The distance from the panel's top to the header's bottom, less 9. At a line height of 16 the
  // panel starts at 80 - 64 - 9 = 7 normally and at 54 - 37 - 9 = 8 in compact mode.
  const int o = compact ? 2 * lh + 5 : 4 * lh;
  QZDrawRaisedPanel(dc, 4, T - o - 9, L + l.visibleColumns * P + 6,
                    T + Half(5 * lh) + l.visibleRows * lh + 8, nullptr, 0);
  if (!compact) {
    const int right = L + l.visibleColumns * P + 1;
    QZDrawSunkenPanel(dc, L, T - 4 * lh - 5, right, T - 3 * lh - 1, nullptr, 0);
    RECT inside{L + 1, T - 4 * lh - 4, right - 1, T - 3 * lh - 2};
    HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
    FillRect(dc, &inside, brush);
    DeleteObject(brush);
  }
  if (r.icon) DrawIcon(dc, L - 6 * cw - 4, T - Half(5 * lh) - 4, r.icon);
  HICON mode = DWINSERTMODE(r.hdw, 0xFFFF) == 1 ? Windows().insertIcon : Windows().overwriteIcon;
  if (mode) DrawIcon(dc, l.modeIcon.left, l.modeIcon.top, mode);
  EndPaint(r.self, &ps);
}

WORD WindowUsers(HDW hdw) { return DWOPENCOUNT(hdw); }

// WM_CLOSE and WM_QUERYENDSESSION: true when the window stays.
bool CloseVetoed(WindowRecord& r) {
  // An iconic MDI child is restored first, so that the user sees which worksheet a question is
  // about.
  if (r.mdi && IsIconic(r.self)) SendMessage(GetParent(r.self), WM_MDIRESTORE, WORD(r.self), 0);
  // Only the last user of a changed worksheet has to ask; while another window or program holds it
  // open, closing this one loses nothing. A non-zero answer from a receiver keeps the window.
  if ((DWGETWORKSHEETFLAGS(r.hdw, DWF_CHANGED) & DWF_CHANGED) && WindowUsers(r.hdw) == 1)
    return DeliverGeneral(r, DWN_QUERYCLOSE, 0, 0) != 0;
  return false;
}

// Turns each scroll code into a signed distance from the present top or left position and leaves
// the moving to ScrollBy. Codes not listed, such as thumb tracking, do nothing.
void Scroll(WindowRecord& r, bool horizontal, WPARAM code, LPARAM lParam) {
  const long visible = horizontal ? r.visibleColumns : r.visibleRows;
  const long current = horizontal ? r.leftColumn : r.topRow;
  long delta = 0;
  switch (code) {
    case SB_LINEUP:
      delta = -1;
      break;
    case SB_LINEDOWN:
      delta = 1;
      break;
    case SB_PAGEUP:
      delta = -visible;
      break;
    case SB_PAGEDOWN:
      delta = visible;
      break;
    case SB_THUMBPOSITION: {
      WORD last = 0, lastRow = 0;
      DWLASTCOLUMNANDROW(r.hdw, &last, &lastRow);
      long extent = std::max<long>((horizontal ? last : lastRow) + 1L, visible);
      long pos = static_cast<short>(LOWORD(lParam));
      // A 16-bit position ends at 32767, so for larger extents the thumb works in steps of two:
      // with 40000 rows, a thumb at 15000 means row 30000, and from row 100 the distance is 29900.
      if (extent >= 32768) pos <<= 1;
      delta = pos - current;
      break;
    }
    case SB_TOP:
      delta = -current;
      break;
    case SB_BOTTOM:
      // Ends with the last full page in view, not with the last row or column at the top or left.
      delta = (horizontal ? ColumnLimit() : RowLimit()) - visible - current;
      break;
    default:
      return;
  }
  if (horizontal)
    ScrollBy(r, delta, 0);
  else
    ScrollBy(r, 0, delta);
}

// Sends a mouse message on to the notify window when the mask asks; true
// when the receiving window then ignores it.
bool Forwarded(WindowRecord& r, HWND from, UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages outside the four groups keep bit 0, which no mask can match. With mask 2 left button
  // messages go to the notify window alone; with 0x80000002 this window handles them as well.
  DWORD bit = 0;
  if (message == WM_MOUSEMOVE)
    bit = 1;
  else if (message >= WM_LBUTTONDOWN && message <= WM_LBUTTONDBLCLK)
    bit = 2;
  else if (message >= WM_RBUTTONDOWN && message <= WM_RBUTTONDBLCLK)
    bit = 4;
  else if (message >= WM_MBUTTONDOWN && message <= WM_MBUTTONDBLCLK)
    bit = 8;
  if (!(r.mouseMask & bit) || !r.notify || !IsWindow(r.notify)) return false;
  // Read as signed, since a position left of or above the window is negative. It is then
  // converted, because the receiver expects its own client coordinates.
  POINT pt{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  ClientToScreen(from, &pt);
  ScreenToClient(r.notify, &pt);
  SendMessage(r.notify, message, wParam, MAKELONG(WORD(pt.x), WORD(pt.y)));
  return !(r.mouseMask & 0x80000000UL);
}

bool InRect(const RECT& rc, int x, int y) {
  return x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom;
}

LRESULT MainMouse(WindowRecord& r, UINT message, WPARAM wParam, LPARAM lParam) {
  if (Forwarded(r, r.self, message, wParam, lParam)) return 0;
  RECT rc;
  GetClientRect(r.self, &rc);
  Layout l = ComputeLayout(r.digitWidth, r.rowHeight, r.rowPaneWidth, r.columnWidth, rc.right,
                           rc.bottom, (r.flags & DWWF_COMPACT) != 0, QZGetDisplayStyle());
  const int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
  const bool inIcon = InRect(l.icon, x, y);
  if (message == WM_LBUTTONDOWN && inIcon) {
    WORD column = 0, row = 0;
    DWLASTCOLUMNANDROW(r.hdw, &column, &row);
    // Selecting the first cell sets the start from which the next command stretches, here to the
    // last used column and row.
    DispatchCommand(r, DWM_SELECTCELL, 0);
    DispatchCommand(r, DWM_STRETCHSELECTION, MAKELONG(column, row));
  } else if (message == WM_LBUTTONDBLCLK && inIcon) {
    // The first click of the pair has already put the start at the first cell, so stretching to
    // the limits takes in the whole sheet.
    DispatchCommand(r, DWM_STRETCHSELECTION, MAKELONG(ColumnLimit() - 1, RowLimit() - 1));
  } else if (message == WM_RBUTTONDBLCLK && inIcon) {
    DispatchCommand(r, DWM_DLG_GOTO, 0);
  } else if (message == WM_LBUTTONUP && !inIcon && (wParam & MK_SHIFT)) {
    OpenDiagnostics(r.self, nullptr);
  }
  return 0;
}

LRESULT WindowBody(bool mdi, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Handled before the lookup, since the record does not exist until OnCreate makes it. Messages
  // that arrive even earlier find no record and take the default path.
  if (message == WM_CREATE) return OnCreate(window, mdi, reinterpret_cast<CREATESTRUCT*>(lParam));
  // Keeps the record alive until this call returns. A WM_CLOSE, for example, can destroy the
  // window inside Default, and the nested WM_NCDESTROY would otherwise free the record the outer
  // call still refers to.
  const RecordHold hold;
  WindowRecord* rp = FindRecord(window);
  if (!rp) return Default(mdi, window, message, wParam, lParam);
  WindowRecord& r = *rp;
  switch (message) {
    case WM_DESTROY: {
      // Parent and subscribers hear of it while the worksheet is still open and the record
      // complete.
      NotifyParent(r, WM_DESTROY, 0);
      DeliverGeneral(r, DWN_DESTROYED, 0, 0);
      HDW hdw = r.hdw;
      DWCLOSEWORKSHEET(hdw, WORD(window));
      // The handle is cleared in the record; the local copy serves for the count below. Windows
      // that remain are renumbered, so "Sales:1" and "Sales:2" become plain "Sales" when one is
      // left.
      r.hdw = 0;
      if (DWOPENCOUNT(hdw) > 0) RebuildCaptions(hdw);
      if (r.edit && r.editProc && IsWindow(r.edit))
        SetWindowLong(r.edit, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(r.editProc));
      return Default(mdi, window, message, wParam, lParam);
    }
    case WM_NCDESTROY: {
      // The last message a window gets: the default handling runs first, then the record is
      // detached. The hold above delays the release itself to the end of the outermost call.
      LRESULT result = Default(mdi, window, message, wParam, lParam);
      FreeRecord(window);
      return result;
    }
    case WM_SIZE:
      if (wParam != SIZE_MINIMIZED) {
        LayOut(r, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        // After a window grows, the old position could show columns beyond the limit. With 100
        // columns and 7 visible, the left column is pulled back to 93 at most; rows follow the
        // same rule.
        if (r.leftColumn > ColumnLimit() - r.visibleColumns)
          r.leftColumn = static_cast<WORD>(ColumnLimit() - r.visibleColumns);
        if (r.topRow > RowLimit() - r.visibleRows)
          r.topRow = static_cast<WORD>(RowLimit() - r.visibleRows);
      }
      return Default(mdi, window, message, wParam, lParam);
    case WM_SETFOCUS:
      if (r.matrix) SetFocus(r.matrix);
      return 0;
    case WM_SETREDRAW: {
      // Only the flag changes and nothing is repainted; the answer is the previous state, so a
      // caller can restore it.
      const bool wasOn = !(r.flags & DWWF_REDRAWOFF);
      if (wParam)
        r.flags &= ~DWWF_REDRAWOFF;
      else
        r.flags |= DWWF_REDRAWOFF;
      return wasOn ? 1 : 0;
    }
    case WM_CLOSE:
      if (CloseVetoed(r)) return 0;
      return Default(mdi, window, message, wParam, lParam);
    case WM_QUERYENDSESSION:
      if (CloseVetoed(r)) return 0;
      return Default(mdi, window, message, wParam, lParam);
    case WM_ERASEBKGND:
      if (IsIconic(window)) return 1;
      return Default(mdi, window, message, wParam, lParam);
    case WM_GETMINMAXINFO: {
      // Refreshes the cell size first, as the minimum below is counted in characters and lines.
      LayOut(r);
      auto* mmi = reinterpret_cast<MINMAXINFO*>(lParam);
      const int cw = r.digitWidth, lh = r.rowHeight;
      const int T = (r.flags & DWWF_COMPACT) ? 3 * lh + 6 : 5 * lh;
      const int L = (r.rowPaneWidth + 3) * cw;
      LRESULT result = Default(mdi, window, message, wParam, lParam);
      if (mmi) {
        // Set after the default handling so that it has the last word. At 8 by 16 pixel
        // characters, with ten-character columns and a row pane of five, it leaves 80 + 64 + 12 =
        // 156 by 80 + 64 + 12 = 156 pixels besides frame, caption and scroll bars, enough for one
        // column and one row.
        mmi->ptMinTrackSize.x = r.columnWidth * cw + L + 2 * GetSystemMetrics(SM_CXFRAME) +
                                GetSystemMetrics(SM_CXVSCROLL) + 12;
        mmi->ptMinTrackSize.y = T + 4 * lh + 2 * GetSystemMetrics(SM_CYFRAME) +
                                GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYHSCROLL) +
                                12;
      }
      return result;
    }
    case WM_SETFONT:
      if (wParam) r.font = HFONT(static_cast<WORD>(wParam));
      LayOut(r);
      return 0;
    case WM_GETFONT:
      return static_cast<LRESULT>(WORD(WindowFont(r)));
    case WM_QUERYDRAGICON:
      return static_cast<LRESULT>(WORD(r.icon));
    case WM_PAINT:
      PaintMain(r);
      return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
      if (!r.matrix) return 0;
      // The main window has no use for keys itself: focus moves to the matrix and the key that
      // arrived here is passed on, so it is not lost.
      SetFocus(r.matrix);
      return SendMessage(r.matrix, message, wParam, lParam);
    case WM_COMMAND: {
      const WORD id = static_cast<WORD>(wParam);
      if (id == 0 || id == 0xF060 || id == 0xF120) return 0;
      if (id == IDOK || id == IDCANCEL) {
        // The two buttons become Enter and Escape in the edit line, so that mouse and keyboard
        // finish an entry by the same path.
        if (r.edit) SendMessage(r.edit, WM_CHAR, id == IDOK ? 13 : 27, 0);
        return 0;
      }
      return DispatchCommand(r, id, lParam);
    }
    case DWM_DATAWS:
      return DispatchCommand(r, wParam, lParam);
    case WM_SYSCOMMAND:
      // Receivers see a system command before Windows does; a non-zero answer swallows it.
      if (DeliverGeneral(r, DWN_PREVIEW, WM_SYSCOMMAND, static_cast<LPARAM>(wParam))) return 0;
      return Default(mdi, window, message, wParam, lParam);
    case WM_HSCROLL:
    case WM_VSCROLL:
      BringWindowToTop(window);
      Scroll(r, message == WM_HSCROLL, wParam, lParam);
      return 0;
    case WM_MDIACTIVATE: {
      // The low word of lParam names the window being activated, so it equals this window on
      // activation and differs when this one is losing its place.
      const bool active = HWND(static_cast<WORD>(lParam)) == window;
      if (active && !IsIconic(window) && r.matrix) SetFocus(r.matrix);
      NotifyParent(r, WM_MDIACTIVATE, active ? 1 : 0);
      DeliverGeneral(r, active ? DWN_ACTIVATED : DWN_DEACTIVATED, 0, 0);
      return Default(mdi, window, message, wParam, lParam);
    }
    default:
      if (message >= WM_MOUSEFIRST && message <= WM_MBUTTONDBLCLK)
        return MainMouse(r, message, wParam, lParam);
      return Default(mdi, window, message, wParam, lParam);
  }
}

bool RegisterOne(const char* name, UINT style, WNDPROC proc, int extra, HCURSOR cursor, int brush) {
  WNDCLASS wc{};
  // A class that is already there counts as success, so LoadWindowing can be run again after an
  // attempt that failed part way.
  if (GetClassInfo(State().instance, name, &wc)) return true;
  wc = WNDCLASS{};
  wc.style = style;
  wc.lpfnWndProc = proc;
  // The main classes ask for two bytes here, the word in which the record's handle is kept.
  wc.cbWndExtra = extra;
  wc.hInstance = State().instance;
  wc.hCursor = cursor;
  wc.hbrBackground = brush ? HBRUSH(static_cast<WORD>(brush)) : HBRUSH();
  wc.lpszClassName = name;
  return RegisterClass(&wc) != 0;
}

}  // namespace

// Prepares what all worksheet windows share. The loaded mark is set only at the very end, so after
// any failure the next open tries again.
bool LoadWindowing() {
  WindowState& ws = Windows();
  if (ws.loaded) return true;
  HINSTANCE inst = State().instance;
  HCURSOR arrow = LoadCursor(HINSTANCE(), IDC_ARROW);
  const bool classes =
      RegisterOne("BmpButton", 0, &BMPBUTTONWNDPROC, 4, arrow, 0) &&
      RegisterOne(kMdiClass, 0x400B, &DATAWSMDIWNDPROC, 2, arrow, COLOR_BTNFACE + 1) &&
      RegisterOne(kChildClass, 0x400B, &DATAWSCHILDWNDPROC, 2, arrow, COLOR_BTNFACE + 1) &&
      RegisterOne("QZDWTitle", 0, &DATAWSCOLTITLEWNDPROC, 0, LoadCursor(inst, "ColDn"),
                  COLOR_BTNFACE + 1) &&
      RegisterOne("QZDWRow", 0, &DATAWSROWWNDPROC, 0, LoadCursor(inst, "RowRt"),
                  COLOR_BTNFACE + 1) &&
      RegisterOne("QZDWFooter", 0, &DATAWSFOOTERWNDPROC, 0, arrow, COLOR_BTNFACE + 1) &&
      RegisterOne("QZDWMatrix", 0, &DATAWSMATRIXWNDPROC, 0, arrow, COLOR_WINDOW + 1);
  if (!classes) return false;
  ws.classesRegistered = true;
  // The order is fixed: OnCreate takes row, footer, format, parse and render procedures from
  // indexes 0 to 4 with a cast, so a swap would compile and call the wrong function.
  const FARPROC defaults[5] = {reinterpret_cast<FARPROC>(&DATAWSDEFAULTROW),
                               reinterpret_cast<FARPROC>(&DATAWSDEFAULTFOOTER),
                               reinterpret_cast<FARPROC>(&DATAWSDEFAULTFORMAT),
                               reinterpret_cast<FARPROC>(&DATAWSDEFAULTPARSE),
                               reinterpret_cast<FARPROC>(&DATAWSDEFAULTRENDER)};
  for (int i = 0; i < 5; ++i) {
    ws.defaults[i] = MakeProcInstance(defaults[i], inst);
    if (!ws.defaults[i]) return false;
  }
  ws.updateMessage = RegisterWindowMessage("QZDWUpdateMsg");
  ws.clipboardFormat = RegisterClipboardFormat("Quorel Data Worksheet Format");
  if (!ws.updateMessage || !ws.clipboardFormat) return false;
  ws.insertIcon = LoadIcon(inst, "INSERT");
  ws.overwriteIcon = LoadIcon(inst, "OVERWRITE");
  ws.names = LoadCommandNames();
  ws.loaded = true;
  return true;
}

void UnloadWindowing() {
  WindowState& ws = Windows();
  if (!ws.loaded) return;
  for (FARPROC& p : ws.defaults) {
    if (p) FreeProcInstance(p);
    p = nullptr;
  }
  if (ws.insertIcon) DestroyIcon(ws.insertIcon);
  if (ws.overwriteIcon) DestroyIcon(ws.overwriteIcon);
  ws.insertIcon = ws.overwriteIcon = HICON();
  ws.loaded = false;
}

}  // namespace tabrin

using tabrin::FindRecord;
using tabrin::WindowRecord;
using tabrin::Windows;

extern "C" {

// With an MDI client the window becomes its MDI child; without one it is a plain child of the
// notify window. The answer is null on any failure, and no exception leaves the call.
HWND OPENDATAWSWINDOWEXTRA(HWND client, LPCSTR title, short x, short y, short width, short height,
                           HWND notify, DWORD options) {
  try {
    tabrin::WindowState& ws = Windows();
    if (!ws.loaded && !tabrin::LoadWindowing()) return HWND();
    if (!ws.defaultFont) ws.defaultFont = HFONT(GetStockObject(ANSI_VAR_FONT));
    // These must be set before the creation call, because OnCreate runs inside it, and cleared
    // after it so that the next window does not inherit them.
    ws.pendingNotify = notify;
    ws.pendingFlags = LOWORD(options);
    HWND window;
    if (client) {
      MDICREATESTRUCT mcs{};
      mcs.szClass = tabrin::kMdiClass;
      mcs.szTitle = title ? title : "";
      mcs.hOwner = tabrin::State().instance;
      mcs.x = x;
      mcs.y = y;
      mcs.cx = width;
      mcs.cy = height;
      mcs.style = WS_HSCROLL | WS_VSCROLL;
      window = HWND(
          static_cast<WORD>(SendMessage(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs))));
    } else {
      window = CreateWindow(tabrin::kChildClass, title ? title : "",
                            WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, x, y, width, height,
                            notify, HMENU(), tabrin::State().instance, nullptr);
    }
    ws.pendingNotify = HWND();
    ws.pendingFlags = 0;
    if (!window) return HWND();
    WindowRecord* r = FindRecord(window);
    // A window handle alone is not proof of success; one without a record or open worksheet is
    // taken down again, an MDI child through its client, which keeps its own list of children.
    if (!r || !r->hdw) {
      if (client)
        SendMessage(client, WM_MDIDESTROY, WORD(window), 0);
      else
        DestroyWindow(window);
      return HWND();
    }
    return window;
  } catch (...) {
    return HWND();
  }
}

HWND OPENDATAWSWINDOW(HWND client, LPCSTR title, short x, short y, short width, short height,
                      HWND notify) {
  return OPENDATAWSWINDOWEXTRA(client, title, x, y, width, height, notify, 0);
}

// TRUE means that the window was asked to close, not that it has gone: CloseVetoed may keep it
// open.
BOOL CLOSEDATAWSWINDOW(HWND window) {
  if (!ISHANDLEDATAWSWINDOW(window)) return FALSE;
  SendMessage(window, WM_CLOSE, 0, 0);
  return TRUE;
}

// Both procedures share WindowBody and differ only in the flag for MDI, which picks the default
// procedure and is noted in the record. Exceptions stop here, since they must not pass through
// Windows.
LRESULT DATAWSMDIWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    return tabrin::WindowBody(true, window, message, wParam, lParam);
  } catch (...) {
    return 0;
  }
}

LRESULT DATAWSCHILDWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    return tabrin::WindowBody(false, window, message, wParam, lParam);
  } catch (...) {
    return 0;
  }
}

BOOL ISRESTRICTEDDATAWSCELL(HWND, WORD, WORD) { return FALSE; }

BOOL ISHANDLEDATAWSWINDOW(HWND window) {
  if (!window || !IsWindow(window)) return FALSE;
  char name[31] = "";
  GetClassName(window, name, sizeof name);
  return (std::strcmp(name, tabrin::kMdiClass) == 0 || std::strcmp(name, tabrin::kChildClass) == 0)
             ? TRUE
             : FALSE;
}

BOOL DATAWSENUM(HWND window, LPARAM) {
  if (ISHANDLEDATAWSWINDOW(window))
    SendMessage(window, tabrin::g_finder.message, tabrin::g_finder.wParam, tabrin::g_finder.lParam);
  // TRUE keeps the enumeration going, whatever the window answered.
  return TRUE;
}

LRESULT SENDDATAWSWINDOWMESSAGE(WORD, HWND parent, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!parent) return 0;
  // Saved and put back because a window that gets the message may itself start another such round
  // before this one has ended.
  tabrin::FinderState saved = tabrin::g_finder;
  tabrin::g_finder = {message, wParam, lParam};
  LRESULT result = EnumChildWindows(parent, &DATAWSENUM, 0);
  tabrin::g_finder = saved;
  return result;
}

// Reaches only the active MDI child and returns it, so null tells the caller that no worksheet
// window was on top and nothing was sent.
HWND SENDTOPDATAWSWINDOWMESSAGE(HWND client, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!client) return HWND();
  HWND active(static_cast<WORD>(SendMessage(client, WM_MDIGETACTIVE, 0, 0)));
  if (!ISHANDLEDATAWSWINDOW(active)) return HWND();
  SendMessage(active, message, wParam, lParam);
  return active;
}

// Callback for DWENUMWORKSHEETWINDOWS as RebuildCaptions uses it: data must point to a vector of
// windows. Users that are not live windows are left out.
WORD ENUMDUPLICATEWORKSHEETS(WORD user, HDW, LPVOID data) {
  HWND window(user);
  if (data && IsWindow(window)) static_cast<std::vector<HWND>*>(data)->push_back(window);
  return 0;
}

}  // extern "C"
