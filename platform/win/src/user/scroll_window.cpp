// The bars of a window: their state beside the window, their place in the
// non-client area and their painting there.
#include "user/nc_paint.h"
#include "user/scroll_bar.h"
#include "user/user_system.h"

#include <algorithm>

namespace w16::user::scroll {
namespace {

int Metric(int i) { return System().metrics.Get(i); }

void PaintBar(HWND hwnd, HDC dc, int bar) {
  RECT rc;
  if (!WindowBarRect(hwnd, bar, rc)) return;
  const BarState* s = Find(hwnd, bar);
  if (!s) return;
  const bool active = BarActive(*s);
  Layout l = MakeLayout(rc, bar == SB_VERT, *s, active);
  Draw(dc, l, *s, active, HBRUSH(WORD(COLOR_SCROLLBAR + 1)), TrackingLook(hwnd, bar));
}

}  // namespace

WindowBars* BarsOf(HWND hwnd) {
  Window* w = System().windows.Find(hwnd);
  if (!w || hwnd == System().windows.Desktop()) return nullptr;
  if (!w->scroll) w->scroll = std::make_shared<WindowBars>();
  return static_cast<WindowBars*>(w->scroll.get());
}

BarState* Find(HWND hwnd, int bar) {
  switch (bar) {
    case SB_HORZ:
    case SB_VERT: {
      WindowBars* b = BarsOf(hwnd);
      if (!b) return nullptr;
      return bar == SB_HORZ ? &b->horz : &b->vert;
    }
    case SB_CTL: {
      if (!IsControl(hwnd)) return nullptr;
      Window* w = System().windows.Find(hwnd);
      return &static_cast<ControlState*>(w->control.get())->bar;
    }
    default:
      return nullptr;
  }
}

const BarState* Peek(HWND hwnd, int bar) {
  if (bar == SB_HORZ || bar == SB_VERT) {
    // A window made with bars has their starting state; one without has
    // none to read until a bar is set.
    Window* w = System().windows.Find(hwnd);
    if (!w || (!w->scroll && !(w->style & (WS_HSCROLL | WS_VSCROLL)))) return nullptr;
  }
  return Find(hwnd, bar);
}

// The bar lies between the client area and the frame. Where a black line
// runs beside it (the frame, the line under the caption or the menu bar),
// the bar's outline is laid over that line instead of doubling it.
bool WindowBarRect(HWND hwnd, int bar, RECT& rc) {
  Window* w = System().windows.Find(hwnd);
  if (!w || (w->style & WS_MINIMIZE)) return false;
  const bool vert = bar == SB_VERT;
  if (!(w->style & (vert ? WS_VSCROLL : WS_HSCROLL))) return false;
  const int width = w->window.right - w->window.left;
  const int height = w->window.bottom - w->window.top;
  RECT c = w->client;
  OffsetRect(&c, -w->window.left, -w->window.top);
  if (vert) {
    rc = RECT{c.right, c.top, c.right + Metric(SM_CXVSCROLL), c.bottom};
    if (rc.top > 0) --rc.top;
    if (rc.right < width) ++rc.right;
    if (!(w->style & WS_HSCROLL) && rc.bottom < height) ++rc.bottom;
  } else {
    rc = RECT{c.left, c.bottom, c.right, c.bottom + Metric(SM_CYHSCROLL)};
    if (rc.left > 0) --rc.left;
    if (rc.bottom < height) ++rc.bottom;
    if (!(w->style & WS_VSCROLL) && rc.right < width) ++rc.right;
  }
  rc.left = std::max(rc.left, LONG(0));
  rc.top = std::max(rc.top, LONG(0));
  rc.right = std::min(rc.right, LONG(width));
  rc.bottom = std::min(rc.bottom, LONG(height));
  return rc.right > rc.left && rc.bottom > rc.top;
}

void PaintWindowBars(HWND hwnd, HDC dc) {
  PaintBar(hwnd, dc, SB_VERT);
  if (System().windows.Find(hwnd)) PaintBar(hwnd, dc, SB_HORZ);
}

void Redraw(HWND hwnd, int bar) {
  auto& s = System();
  if (!s.windows.ReallyVisible(hwnd)) return;
  if (bar == SB_CTL) {
    if (!IsControl(hwnd)) return;
    HDC dc = GetDC(hwnd);
    if (!dc) return;
    PaintControl(hwnd, dc);
    ReleaseDC(hwnd, dc);
    return;
  }
  HDC dc = s.dcs.Get(hwnd, WindowDcs::Kind::Window);
  if (!dc) return;
  PaintBar(hwnd, dc, bar);
  s.dcs.Release(dc);
}

void InstallPainter() { nc::SetScrollBarPainter(&PaintWindowBars); }

}  // namespace w16::user::scroll
