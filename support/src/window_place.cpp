// Rectangles between screen and client, placing a window against another
// or the screen, bitmap sizes, pumping the queue, and edit output.
#include <qz_memory.h>
#include <qz_window.h>

#include <cstdarg>

namespace {

void Convert(HWND hwnd, LPRECT r, void (*convert)(HWND, LPPOINT)) {
  if (!r) return;
  POINT a = {r->left, r->top};
  POINT b = {r->right, r->bottom};
  convert(hwnd, &a);
  convert(hwnd, &b);
  *r = {a.x, a.y, b.x, b.y};
}

constexpr char kNoMemory[] = "<NO MEMORY>";

}  // namespace

extern "C" {

void QZScreenToClientRect(HWND hwnd, LPRECT lprc) {
  Convert(hwnd, lprc, [](HWND h, LPPOINT p) { ScreenToClient(h, p); });
}

void QZClientToScreenRect(HWND hwnd, LPRECT lprc) {
  Convert(hwnd, lprc, [](HWND h, LPPOINT p) { ClientToScreen(h, p); });
}

BOOL QZPlaceWindow(HWND hwnd, HWND hwndRef, WORD wCode) {
  if (!IsWindow(hwnd) || (hwndRef && !IsWindow(hwndRef))) return FALSE;
  int cx = GetSystemMetrics(SM_CXSCREEN);
  int cy = GetSystemMetrics(SM_CYSCREEN);
  RECT r, ref = {0, 0, cx, cy};
  GetWindowRect(hwnd, &r);
  if (hwndRef) GetWindowRect(hwndRef, &ref);
  QZAlignRect(&r, &ref, wCode);
  if (!(wCode & 0x0100)) {
    // Left and top last, so a window larger than the screen shows its
    // top-left corner.
    if (r.right > cx) OffsetRect(&r, cx - r.right, 0);
    if (r.left < 0) OffsetRect(&r, -r.left, 0);
    if (r.bottom > cy) OffsetRect(&r, 0, cy - r.bottom);
    if (r.top < 0) OffsetRect(&r, 0, -r.top);
  }
  if ((GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD) && GetParent(hwnd))
    QZScreenToClientRect(GetParent(hwnd), &r);
  MoveWindow(hwnd, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
  return TRUE;
}

DWORD QZGetBitmapSize(HBITMAP hbm, LPINT lpnWidth, LPINT lpnHeight) {
  BITMAP bm = {};
  if (!hbm || !GetObject(hbm, sizeof bm, &bm)) bm = {};
  if (lpnWidth) *lpnWidth = bm.bmWidth;
  if (lpnHeight) *lpnHeight = bm.bmHeight;
  return MAKELONG(static_cast<WORD>(bm.bmWidth), static_cast<WORD>(bm.bmHeight));
}

BOOL QZPumpMessages(HWND hwnd) {
  BOOL painted = FALSE;
  MSG msg;
  while (PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) {
    if (msg.message == WM_PAINT && msg.hwnd == hwnd) painted = TRUE;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return painted;
}

int QZEditPrintf(HWND hwndEdit, LPCSTR lpszFormat, ...) {
  // wvsprintf writes at most 1023 characters and the zero; each line end
  // may double, so the edit's text gets a block of its own sized for that.
  LPSTR formatted = static_cast<LPSTR>(QZGlobalAllocPtr(1024));
  LPSTR expanded = nullptr;
  if (formatted) {
    va_list args;
    va_start(args, lpszFormat);
    wvsprintf(formatted, lpszFormat ? lpszFormat : "", args);
    va_end(args);
    DWORD length = static_cast<DWORD>(lstrlen(formatted));
    expanded = static_cast<LPSTR>(QZGlobalAllocPtr(2 * length + 1));
    if (expanded) {
      LPSTR out = expanded;
      for (LPCSTR in = formatted; *in; ++in) {
        if (*in == '\n') *out++ = '\r';
        *out++ = *in;
      }
      *out = '\0';
    }
  }
  LPCSTR text = expanded ? expanded : kNoMemory;
  SendMessage(hwndEdit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(text));
  QZGlobalFreePtr(expanded);
  QZGlobalFreePtr(formatted);
  return 0;
}

int QZEditSetTabStops(HWND hwndEdit, int nCount, const int* lpnStops) {
  SendMessage(hwndEdit, EM_SETTABSTOPS, static_cast<WPARAM>(nCount),
              reinterpret_cast<LPARAM>(lpnStops));
  return 0;
}

}  // extern "C"
