// The progress box: creating it, updating its text and bar from a work loop,
// its dialog procedure, rescaling, colour and text size, and destroying it.
#include <cstring>

#include "percio.h"
#include "percio_internal.h"
#include "resource.h"

namespace {

void SetError(WORD FAR* lpwError, WORD code) {
  if (lpwError) *lpwError = code;
}

// Flags 0 and 7 are the old callers' way of asking for both.
bool TextOn(DWORD flags) { return flags == 0 || flags == 7 || (flags & PROGRESS_TEXT); }
bool BarOn(DWORD flags) { return flags == 0 || flags == 7 || (flags & PROGRESS_BAR); }

// The record of a progress box; 0 for anything that is not one.
HLOCAL RecordOf(HWND hwnd) {
  if (!hwnd || !IsWindow(hwnd)) return HLOCAL();
  return HLOCAL(GetProp(hwnd, kProgressProp));
}

// Holds the record locked for a scope.
class RecordLock {
 public:
  explicit RecordLock(HLOCAL h)
      : h_(h), p_(h ? static_cast<ProgressInfo*>(LocalLock(h)) : nullptr) {}
  ~RecordLock() {
    if (p_) LocalUnlock(h_);
  }
  RecordLock(const RecordLock&) = delete;
  RecordLock& operator=(const RecordLock&) = delete;
  ProgressInfo* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  HLOCAL h_;
  ProgressInfo* p_;
};

// Paints the bar control of the box at percent; 0, or 33289 without a
// device context.
WORD PaintBar(HWND box, WORD percent, COLORREF barColour) {
  HWND bar = GetDlgItem(box, IDC_PROGRESS_BAR);
  HDC dc = bar ? GetDC(bar) : HDC();
  if (!dc) return PROGRESS_NODC;
  RECT rc;
  GetClientRect(bar, &rc);
  PaintProgressBar(dc, rc, percent, GetSysColor(COLOR_WINDOW), barColour, 0);
  ReleaseDC(bar, dc);
  return 0;
}

BOOL InitBox(HWND box, HLOCAL h) {
  SetProp(box, kProgressProp, h);
  DWORD flags = 0;
  {
    RecordLock p(h);
    if (!p) return FALSE;
    EnableWindow(p->owner, FALSE);
    flags = p->flags;
  }
  if (flags & PROGRESS_MODELESS) ENABLEMODELESSDIALOGS(FALSE);
  if (!(flags & PROGRESS_CANCEL)) {
    EnableMenuItem(GetSystemMenu(box, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    ShowWindow(GetDlgItem(box, IDC_PROGRESS_CANCEL), SW_HIDE);
  }
  if (!TextOn(flags)) ShowWindow(GetDlgItem(box, IDC_PROGRESS_TEXT), SW_HIDE);
  // The focus stays where it was: the box must not take the keyboard from
  // the window the user works in.
  return FALSE;
}

void PaintBox(HWND box) {
  PAINTSTRUCT ps;
  BeginPaint(box, &ps);
  EndPaint(box, &ps);
  HLOCAL h = RecordOf(box);
  WORD percent = 0;
  COLORREF colour = 0;
  {
    RecordLock p(h);
    if (!p) return;
    percent = p->percent;
    colour = p->barColour;
  }
  // The frame control paints first, so that the bar lies over it.
  if (HWND bar = GetDlgItem(box, IDC_PROGRESS_BAR)) UpdateWindow(bar);
  PaintBar(box, percent, colour);
}

// Dispatches every pending message of the task; the box's own go through
// its dialog handling, so that Esc and Enter reach it.
void PumpMessages(HWND box) {
  MSG msg;
  while (PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // The quit belongs to the program's own loop.
      PostQuitMessage(int(msg.wParam));
      break;
    }
    if (IsWindow(box) && IsDialogMessage(box, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

}  // namespace

extern "C" {

HWND WINAPI CREATEPROGRESSBOX(HWND hwndOwner, LPCSTR lpszTitle, DWORD dwFlags, WORD FAR* lpwError) {
  if (!hwndOwner || !lpszTitle || !*lpszTitle) {
    PercioInternalError("Bad parameter(s) passed to CreateProgressBox");
    SetError(lpwError, PROGRESS_BADPARAM);
    return HWND();
  }
  HLOCAL h = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, sizeof(ProgressInfo));
  if (!h) {
    SetError(lpwError, PROGRESS_NOMEMORY);
    return HWND();
  }
  auto* p = static_cast<ProgressInfo*>(LocalLock(h));
  if (!p) {
    LocalFree(h);
    SetError(lpwError, PROGRESS_LOCKFAILED);
    return HWND();
  }
  p->owner = hwndOwner;
  p->flags = dwFlags;
  p->text[0] = '\0';
  p->percent = 0;
  p->range = 100;
  p->base = 0;
  p->barColour = GetSysColor(COLOR_HIGHLIGHT);

  HINSTANCE instance = PercioInstance();
  auto proc = reinterpret_cast<DLGPROC>(GetProcAddress(instance, "QZProgressDlg"));
  HWND box =
      proc ? CreateDialogParam(instance, "PROGRESS", hwndOwner, proc, LPARAM(WORD(h))) : HWND();
  if (!box) {
    LocalUnlock(h);
    LocalFree(h);
    SetError(lpwError, PROGRESS_FAILED);
    return HWND();
  }
  SetWindowText(box, lpszTitle);
  ADJUSTPROGRESSSCALING(box, 0, 100);
  LocalUnlock(h);
  SetError(lpwError, PROGRESS_OK);
  return box;
}

BOOL WINAPI UPDATEPROGRESSBOX(HWND hwndBox, short nDone, short nTotal, LPCSTR lpszText,
                              WORD FAR* lpwError) {
  SetError(lpwError, PROGRESS_OK);
  HLOCAL h = RecordOf(hwndBox);
  if (!h) {
    SetError(lpwError, PROGRESS_BADWINDOW);
    return TRUE;
  }
  DWORD flags = 0;
  bool bad = false;
  WORD error = PROGRESS_OK;
  {
    RecordLock p(h);
    if (!p) {
      SetError(lpwError, PROGRESS_LOCKFAILED);
      return TRUE;
    }
    flags = p->flags;
    // The total is tested before it divides anything.
    bad = nTotal == 0 || (TextOn(flags) && !lpszText);
    LONG percent = 0;
    if (!bad) {
      percent = LONG(nDone) * p->range / nTotal + p->base;
      bad = DWORD(percent) > 100;
    }
    if (!bad && TextOn(flags) && std::strncmp(lpszText, p->text, kMaxProgressText) != 0) {
      lstrcpyn(p->text, lpszText, kMaxProgressText + 1);
      SetDlgItemText(hwndBox, IDC_PROGRESS_TEXT, p->text);
    }
    if (!bad && BarOn(flags) && WORD(percent) != p->percent) {
      error = PaintBar(hwndBox, WORD(percent), p->barColour);
      if (!error) p->percent = WORD(percent);
    }
  }
  if (bad) {
    // Shown with the record unlocked: the warning runs a message loop.
    PercioInternalError("Bad parameter(s) passed to UpdateProgressBox");
    SetError(lpwError, PROGRESS_BADPARAM);
    return TRUE;
  }
  if (error) {
    SetError(lpwError, error);
    return TRUE;
  }
  if (flags & PROGRESS_MESSAGES) {
    PumpMessages(hwndBox);
    // What was dispatched may have destroyed the box.
    h = RecordOf(hwndBox);
    if (!h) {
      SetError(lpwError, PROGRESS_BADWINDOW);
      return TRUE;
    }
  }
  RecordLock p(h);
  return p && p->cancelled ? TRUE : FALSE;
}

WORD WINAPI DESTROYPROGRESSBOX(HWND hwndBox) {
  HLOCAL h = RecordOf(hwndBox);
  if (!h) {
    PercioInternalError("DestroyProgressBox called with NULL or invalid window handle");
    return PROGRESS_BADWINDOW;
  }
  HWND owner;
  DWORD flags;
  bool cancelled;
  {
    RecordLock p(h);
    if (!p) {
      RemoveProp(hwndBox, kProgressProp);
      DestroyWindow(hwndBox);
      return PROGRESS_FAILED;
    }
    owner = p->owner;
    flags = p->flags;
    cancelled = p->cancelled != 0;
  }
  EnableWindow(owner, TRUE);
  if (flags & PROGRESS_MODELESS) ENABLEMODELESSDIALOGS(TRUE);
  WORD error = PROGRESS_OK;
  if (BarOn(flags) && !cancelled) UPDATEPROGRESSBOX(hwndBox, 100, 100, "", &error);
  // The final update's messages may have taken the box already.
  h = RecordOf(hwndBox);
  if (!h) return PROGRESS_FAILED;
  RemoveProp(hwndBox, kProgressProp);
  DestroyWindow(hwndBox);
  LocalFree(h);
  return error;
}

BOOL WINAPI QZPROGRESSDLG(HWND hwnd, UINT msg, WPARAM, LPARAM lParam) {
  if (!hwnd) {
    PercioInternalError("Bad parameter(s) passed to QZProgressDlg");
    return -1;
  }
  switch (msg) {
    case WM_INITDIALOG:
      return InitBox(hwnd, HLOCAL(HANDLE(WORD(lParam))));
    case WM_PAINT:
      PaintBox(hwnd);
      return TRUE;
    case WM_COMMAND: {
      // Cancel, Esc and Close all come as commands.
      RecordLock p(RecordOf(hwnd));
      if (p) p->cancelled = 1;
      return TRUE;
    }
    default:
      return FALSE;
  }
}

WORD WINAPI ADJUSTPROGRESSSCALING(HWND hwndBox, short nLow, short nHigh) {
  if (!(0 <= nLow && nLow < nHigh && nHigh <= 100)) {
    PercioInternalError("Bad parameter(s) passed to AdjustProgressScaling");
    return PROGRESS_BADPARAM;
  }
  RecordLock p(RecordOf(hwndBox));
  if (!p) return PROGRESS_BADWINDOW;
  p->range = short(nHigh - nLow);
  p->base = nLow;
  return PROGRESS_OK;
}

COLORREF WINAPI SETPROGRESSCOLOR(HWND hwndBox, COLORREF rgbBar) {
  RecordLock p(RecordOf(hwndBox));
  if (!p) return CLR_INVALID;
  COLORREF previous = p->barColour;
  if (rgbBar != CLR_INVALID) p->barColour = rgbBar;
  return previous;
}

WORD WINAPI SETPROGRESSTEXTSIZE(HWND hwndBox, LPCSTR lpszText, WORD wFlags) {
  HWND text = hwndBox && IsWindow(hwndBox) ? GetDlgItem(hwndBox, IDC_PROGRESS_TEXT) : HWND();
  if (!text) return PROGRESS_NOTEXT;
  int lines = 1;
  for (LPCSTR s = lpszText; s && *s; ++s)
    if (*s == '\n') ++lines;

  HDC dc = GetDC(text);
  if (!dc) return PROGRESS_NODC;
  auto font = HFONT(HANDLE(WORD(SendMessage(text, WM_GETFONT, 0, 0))));
  HGDIOBJ old = SelectObject(dc, font ? HGDIOBJ(font) : GetStockObject(SYSTEM_FONT));
  int letter = HIWORD(GetTextExtent(dc, "X", 1));
  SelectObject(dc, old);
  ReleaseDC(text, dc);

  RECT rc;
  GetWindowRect(text, &rc);
  int diff = lines * letter - (rc.bottom - rc.top);
  if (diff > 0 || (diff < 0 && (wFlags & PROGRESS_SHRINK))) {
    RECT box;
    GetWindowRect(hwndBox, &box);
    SetWindowPos(hwndBox, HWND(), 0, 0, box.right - box.left, box.bottom - box.top + diff,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(text, HWND(), 0, 0, rc.right - rc.left, rc.bottom - rc.top + diff,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (int id : {IDC_PROGRESS_BAR, IDC_PROGRESS_CANCEL}) {
      HWND c = GetDlgItem(hwndBox, id);
      if (!c) continue;
      RECT r;
      GetWindowRect(c, &r);
      POINT at{r.left, r.top};
      ScreenToClient(hwndBox, &at);
      SetWindowPos(c, HWND(), at.x, at.y + diff, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  return PROGRESS_OK;
}

}  // extern "C"
