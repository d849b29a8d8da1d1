// The painting calls: update regions, WM_PAINT, BeginPaint and EndPaint.
#include <windows.h>

#include "gdi/gdi_objects.h"
#include "kernel/memory_guard.h"
#include "user/paint_update.h"
#include "user/user_system.h"

using w16::GuardedCall;
using w16::gdi::Rect;
using w16::gdi::Region;
using w16::user::System;
using w16::user::Window;
namespace paint = w16::user::paint;

namespace {

// Points into the object itself, so writing through it changes the caller's region; null when the
// handle names no region.
Region* RegionOf(HRGN h) {
  auto* r = w16::gdi::GdiObjects::Instance().Get<w16::gdi::RegionObject>(WORD(h));
  return r ? &r->region : nullptr;
}

Rect ClientBox(const Window& w) {
  return Rect{0, 0, w.client.right - w.client.left, w.client.bottom - w.client.top};
}

// A client-relative area as screen pixels, for the invalidation walk.
Region ToScreen(HWND h, Region client) {
  POINT o = System().windows.ClientOrigin(h);
  client.offset(o.x, o.y);
  return client;
}

// A null window means the whole screen; a null region means the whole client area.
void Invalidate(HWND hwnd, const Region* client, bool erase) {
  auto& wm = System().windows;
  if (!hwnd) {
    // The whole screen, every window and its frame.
    HWND d = wm.Desktop();
    paint::InvalidateScreenArea(d, Region(Rect(wm.ScreenWindowRect(d))), erase, true, true);
    for (HWND h : wm.AllWindows())
      if (Window* w = wm.Find(h); w && h != d && wm.ReallyVisible(h)) w->frameNeeded = true;
    return;
  }
  Window* w = wm.Find(hwnd);
  if (!w) return;
  // Cut to the client box first: 0 to 500 across in a client 200 wide becomes 0 to 200, so the
  // area cannot reach the frame.
  Region area = client ? client->intersected(ClientBox(*w)) : Region(ClientBox(*w));
  paint::InvalidateScreenArea(hwnd, ToScreen(hwnd, std::move(area)), erase, false, false);
}

void Validate(HWND hwnd, const Region* client) {
  if (!System().windows.Find(hwnd)) return;
  // Only validating everything also settles a frame still waiting to be painted; a partial call
  // leaves it pending.
  if (!client) paint::PaintFrameIfNeeded(hwnd);
  paint::ValidateClient(hwnd, client);
}

// Sends WM_ERASEBKGND for what waits to be erased, when asked.
void EraseNow(HWND hwnd) {
  Window* w = System().windows.Find(hwnd);
  if (!w || !w->eraseNeeded) return;
  // Cleared before the message goes out, so a handler that calls GetUpdateRect or GetUpdateRgn
  // with erase set does not start a second erase.
  w->eraseNeeded = false;
  HDC dc = System().dcs.Get(hwnd, w16::user::WindowDcs::Kind::Client, paint::ClientUpdate(*w));
  if (!dc) return;
  w16::user::Send(hwnd, (w->style & WS_MINIMIZE) ? WM_ICONERASEBKGND : WM_ERASEBKGND,
                  WPARAM(WORD(dc)), 0);
  System().dcs.Release(dc);
}

}  // namespace

extern "C" {

void InvalidateRect(HWND hwnd, const RECT* lprc, BOOL fErase) {
  GuardedCall(0, [&] {
    if (lprc) {
      Region r(Rect(*lprc).normalized());
      Invalidate(hwnd, &r, fErase != FALSE);
    } else {
      Invalidate(hwnd, nullptr, fErase != FALSE);
    }
    return 0;
  });
}

void InvalidateRgn(HWND hwnd, HRGN hrgn, BOOL fErase) {
  GuardedCall(0, [&] {
    // A null handle means the whole client area, but a handle that is no region invalidates
    // nothing.
    if (!hrgn) {
      Invalidate(hwnd, nullptr, fErase != FALSE);
    } else if (Region* r = RegionOf(hrgn)) {
      Region copy = *r;
      Invalidate(hwnd, &copy, fErase != FALSE);
    }
    return 0;
  });
}

void ValidateRect(HWND hwnd, const RECT* lprc) {
  GuardedCall(0, [&] {
    if (lprc) {
      Region r(Rect(*lprc).normalized());
      Validate(hwnd, &r);
    } else {
      Validate(hwnd, nullptr);
    }
    return 0;
  });
}

void ValidateRgn(HWND hwnd, HRGN hrgn) {
  GuardedCall(0, [&] {
    if (!hrgn) {
      Validate(hwnd, nullptr);
    } else if (Region* r = RegionOf(hrgn)) {
      Region copy = *r;
      Validate(hwnd, &copy);
    }
    return 0;
  });
}

BOOL GetUpdateRect(HWND hwnd, LPRECT lprc, BOOL fErase) {
  return GuardedCall(FALSE, [&] {
    Window* w = System().windows.Find(hwnd);
    if (!w) {
      if (lprc) *lprc = RECT{};
      return FALSE;
    }
    Region u = paint::ClientUpdate(*w);
    // Filled before the erase, which runs window code that could change the update area. Nothing
    // here validates, so the area still waits for BeginPaint.
    if (lprc) *lprc = u.bounds().toRECT();
    if (u.empty()) return FALSE;
    if (fErase) EraseNow(hwnd);
    return TRUE;
  });
}

int GetUpdateRgn(HWND hwnd, HRGN hrgn, BOOL fErase) {
  return GuardedCall(ERROR, [&] {
    Window* w = System().windows.Find(hwnd);
    Region* out = RegionOf(hrgn);
    if (!w || !out) return ERROR;
    *out = paint::ClientUpdate(*w);
    // Read before the erase message, whose handler could alter or delete the caller's region.
    int kind = out->kind();
    if (fErase && kind != NULLREGION) EraseNow(hwnd);
    return kind;
  });
}

void UpdateWindow(HWND hwnd) {
  GuardedCall(0, [&] {
    Window* w = System().windows.Find(hwnd);
    if (w && w->NeedsPaint() && System().windows.ReallyVisible(hwnd)) paint::SendPaint(hwnd);
    return 0;
  });
}

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT lpps) {
  if (!lpps) return HDC();
  *lpps = PAINTSTRUCT{};
  return GuardedCall(HDC(), [&]() -> HDC {
    auto& s = System();
    if (!s.windows.Find(hwnd)) return HDC();
    if (auto hide = paint::Caret().hide) hide(hwnd);
    paint::PaintFrameIfNeeded(hwnd);
    // Looked up again because hiding the caret and painting the frame may run window code that
    // destroys it.
    Window* w = s.windows.Find(hwnd);
    if (!w) return HDC();
    // Area and erase flag are saved first, since validating clears what waits. Validating before
    // the erase message means that whatever its handler invalidates stays for a later WM_PAINT.
    Region area = paint::ClientUpdate(*w);
    bool erase = w->eraseNeeded;
    paint::ValidateClient(hwnd, nullptr);
    HDC dc = s.dcs.GetForCaller(hwnd, w16::user::WindowDcs::Kind::Client, area);
    if (!dc) return HDC();
    lpps->hdc = dc;
    lpps->rcPaint = area.bounds().toRECT();
    if (erase && !area.empty()) {
      UINT msg = (w->style & WS_MINIMIZE) ? WM_ICONERASEBKGND : WM_ERASEBKGND;
      // A nonzero answer means the window erased its background, giving FALSE; zero gives TRUE and
      // leaves erasing to the painting code. With nothing to erase the field keeps the FALSE from
      // the cleared struct.
      lpps->fErase = w16::user::Send(hwnd, msg, WPARAM(WORD(dc)), 0) ? FALSE : TRUE;
    }
    return dc;
  });
}

void EndPaint(HWND hwnd, const PAINTSTRUCT* lpps) {
  if (!lpps) return;
  GuardedCall(0, [&] {
    // The DC comes from the struct BeginPaint filled; the caret returns only after it is released,
    // matching the hide there.
    bool released = System().dcs.Release(lpps->hdc);
    if (auto show = paint::Caret().show) show(hwnd);
    return released ? 1 : 0;
  });
}

}  // extern "C"
