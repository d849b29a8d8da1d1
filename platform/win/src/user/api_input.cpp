// Focus, activation, capture, enabling, the key state, metrics and colours.
#include <windows.h>

#include "kernel/memory_guard.h"
#include "gdi/gdi_objects.h"
#include "user/user_system.h"

using w16::GuardedCall;
using w16::user::System;

extern "C" {

// Answers the calls for focus, activation, capture, key state, cursor, metrics and colours by
// passing them to the window manager, the input state and the metrics inside the one System()
// object. Nothing is stored here, so what one call sets another reads back from there. Most of the
// code is argument checks and the packing of results into the form the Windows calls promise.
HWND SetFocus(HWND hwnd) {
  return GuardedCall(HWND(), [&] { return System().windows.SetFocus(hwnd); });
}

HWND GetFocus(void) { return System().windows.Focus(); }

HWND SetActiveWindow(HWND hwnd) {
  return GuardedCall(HWND(), [&] {
    auto& wm = System().windows;
    auto* w = wm.Find(hwnd);
    if (!w || w->IsChild() || hwnd == wm.Desktop()) return HWND();
    return wm.SetActive(hwnd);
  });
}

HWND GetActiveWindow(void) { return System().windows.Active(); }

// Falls back to hwnd itself unless the remembered popup still exists, is visible and enabled, and
// its owner chain leads back to hwnd. If A owns B and B owns C, with C remembered in A, the walk
// goes from B to A and C is returned.
HWND GetLastActivePopup(HWND hwnd) {
  auto& wm = System().windows;
  w16::user::Window* w = wm.Find(hwnd);
  if (!w || hwnd == wm.Desktop()) return HWND();
  HWND popup = w->lastActivePopup;
  w16::user::Window* p = wm.Find(popup);
  if (!p || p->destroying || !p->Visible() || !p->Enabled()) return hwnd;
  // Still owned by the window, directly or through its owners.
  for (HWND o = p->owner; o; o = wm.Find(o) ? wm.Find(o)->owner : HWND())
    if (o == hwnd) return popup;
  return hwnd;
}

HWND SetCapture(HWND hwnd) {
  auto& wm = System().windows;
  if (!wm.Find(hwnd)) return HWND();
  return wm.SetCapture(hwnd);
}

void ReleaseCapture(void) { System().windows.SetCapture(HWND()); }

HWND GetCapture(void) { return System().windows.Capture(); }

BOOL EnableWindow(HWND hwnd, BOOL fEnable) {
  return GuardedCall(FALSE, [&] {
    auto& wm = System().windows;
    if (!wm.Find(hwnd)) return FALSE;
    return wm.Enable(hwnd, fEnable != FALSE) ? TRUE : FALSE;
  });
}

int GetKeyState(int vkey) {
  BYTE s = System().input.SyncState(vkey);
  // The cast to short makes a held key negative, so callers may test the sign as well as the
  // 0x8000 bit: a state of 0x81 gives 0x8001, which is -32767.
  return short(((s & 0x80) ? 0x8000 : 0) | (s & 0x01));
}

int GetAsyncKeyState(int vkey) {
  BYTE s = System().input.AsyncState(vkey);
  return short((s & 0x80) ? 0x8000 : 0);
}

void GetKeyboardState(BYTE* lpbKeyState) {
  if (!lpbKeyState) return;
  const auto& s = System().input.Sync();
  for (size_t i = 0; i < s.size(); ++i) lpbKeyState[i] = s[i];
}

BOOL GetCursorPos(LPPOINT lppt) {
  if (!lppt) return FALSE;
  *lppt = System().input.Cursor();
  return TRUE;
}

void SetCursorPos(int x, int y) {
  GuardedCall(0, [&] {
    System().input.MouseMove(x, y);
    return 0;
  });
}

void ClipCursor(const RECT* lprc) { System().input.Clip(lprc); }

void GetClipCursor(LPRECT lprc) {
  if (lprc) *lprc = System().input.ClipRect();
}

int ShowCursor(BOOL fShow) {
  return GuardedCall(0, [&] {
    auto& s = System();
    s.input.cursorCount += fShow ? 1 : -1;
    // The missing mouse is taken off when the count is read, not when it is stored. From a stored
    // 0 without a mouse, showing returns 0 and the cursor appears; hiding again returns -1.
    int count = s.input.cursorCount - (s.metrics.Get(SM_MOUSEPRESENT) ? 0 : 1);
    // The host shows the cursor only while the count is 0 or more.
    s.icons.SetHidden(count < 0);
    return count;
  });
}

void MessageBeep(UINT uAlert) {
  GuardedCall(0, [&] {
    w16::user::Beep(uAlert);
    return 0;
  });
}

int GetSystemMetrics(int nIndex) { return System().metrics.Get(nIndex); }

COLORREF GetSysColor(int nDisplayElement) { return System().metrics.Color(nDisplayElement); }

void SetSysColors(int cDspElements, const int* lpnDspElements, const COLORREF* lpdwRgbValues) {
  if (cDspElements <= 0 || !lpnDspElements || !lpdwRgbValues) return;
  GuardedCall(0, [&] {
    auto& s = System();
    for (int i = 0; i < cDspElements; ++i) {
      s.metrics.SetColor(lpnDspElements[i], lpdwRgbValues[i]);
    }
    // The colours are all set before the first window is told, so a handler sees the complete new
    // set. The loops run over a list of handles, since handlers may create or destroy windows.
    std::vector<HWND> top = s.windows.TopLevel();
    for (HWND h : top) w16::user::Send(h, WM_SYSCOLORCHANGE, 0, 0);
    for (HWND h : top) s.windows.MarkNeedsPaint(h);
    return 0;
  });
}

}  // extern "C"
