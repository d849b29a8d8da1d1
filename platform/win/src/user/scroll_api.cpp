// The scroll-bar API: ranges, positions, showing and enabling, for the bars
// of a window and for "SCROLLBAR" controls.
#include <windows.h>

#include "kernel/memory_guard.h"
#include "user/scroll_bar.h"
#include "user/user_system.h"

#include <algorithm>
#include <climits>

using w16::user::System;
using w16::user::Window;
namespace scroll = w16::user::scroll;

namespace {

// BarState holds shorts, so a limit that would be cut short is refused before it is stored.
bool Fits16(int v) { return v >= SHRT_MIN && v <= SHRT_MAX; }

// Shows or hides window bars by their style bits; the frame is worked out
// again when that changes anything.
void ShowWindowBars(HWND hwnd, DWORD bits, bool show) {
  Window* w = System().windows.Find(hwnd);
  if (!w || hwnd == System().windows.Desktop()) return;
  DWORD style = show ? (w->style | bits) : (w->style & ~bits);
  if (style == w->style) return;
  w->style = style;
  SetWindowPos(hwnd, HWND(), 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Every code but SB_HORZ gives the vertical bit, so callers must have sorted out SB_CTL and
// SB_BOTH first.
DWORD StyleBit(int bar) { return bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL; }

}  // namespace

extern "C" {

int SetScrollPos(HWND hwnd, int fnBar, int nPos, BOOL fRedraw) {
  return w16::GuardedCall(0, [&] {
    scroll::BarState* s = scroll::Find(hwnd, fnBar);
    if (!s) return 0;
    int old = s->pos;
    // Clamped as an int before it is narrowed: in a range of 0 to 100, a request for 70000 stores
    // 100 instead of a wrapped value.
    s->pos = short(std::clamp(nPos, int(s->min), int(s->max)));
    if (fRedraw && s->pos != old) scroll::Redraw(hwnd, fnBar);
    return old;
  });
}

int GetScrollPos(HWND hwnd, int fnBar) {
  return w16::GuardedCall(0, [&] {
    // Peek makes no state, so merely asking does not give a window bars.
    const scroll::BarState* s = scroll::Peek(hwnd, fnBar);
    return s ? int(s->pos) : 0;
  });
}

void SetScrollRange(HWND hwnd, int fnBar, int nMin, int nMax, BOOL fRedraw) {
  w16::GuardedCall(0, [&] {
    scroll::BarState* s = scroll::Find(hwnd, fnBar);
    if (!s || !Fits16(nMin) || !Fits16(nMax)) return 0;
    // A maximum below the minimum leaves nothing to scroll; taking it as
    // written would run the thumb outside the bar.
    if (nMax < nMin) nMax = nMin;
    // The width must fit a short too: -20000 to 20000 passes both limit checks but spans 40000, so
    // the old range stays.
    if (nMax - nMin > SHRT_MAX) return 0;
    bool changed = s->min != nMin || s->max != nMax;
    s->min = short(nMin);
    s->max = short(nMax);
    // The position follows the range in: 80 becomes 50 when the range shrinks to 0 to 50.
    s->pos = short(std::clamp(int(s->pos), nMin, nMax));
    if (fnBar == SB_CTL) {
      if (fRedraw && changed) scroll::Redraw(hwnd, SB_CTL);
      return 0;
    }
    // An empty range hides a window's bar, any other shows it.
    Window* w = System().windows.Find(hwnd);
    // The style bit, not the old range, tells whether the bar shows now. A change of visibility
    // goes through the frame whatever fRedraw says; only a bar that stays as it was is redrawn on
    // request.
    bool shown = (w->style & StyleBit(fnBar)) != 0;
    if (shown != (nMin != nMax))
      ShowWindowBars(hwnd, StyleBit(fnBar), nMin != nMax);
    else if (fRedraw && changed)
      scroll::Redraw(hwnd, fnBar);
    return 0;
  });
}

void GetScrollRange(HWND hwnd, int fnBar, LPINT lpnMin, LPINT lpnMax) {
  w16::GuardedCall(0, [&] {
    // Bars never used report 0 to 0, although the state Find makes for a window starts at 0 to
    // 100.
    const scroll::BarState* s = scroll::Peek(hwnd, fnBar);
    if (lpnMin) *lpnMin = s ? s->min : 0;
    if (lpnMax) *lpnMax = s ? s->max : 0;
    return 0;
  });
}

void ShowScrollBar(HWND hwnd, int fnBar, BOOL fShow) {
  w16::GuardedCall(0, [&] {
    switch (fnBar) {
      case SB_HORZ:
      case SB_VERT:
        ShowWindowBars(hwnd, StyleBit(fnBar), fShow != FALSE);
        break;
      case SB_BOTH:
        // Both bits go in one call, so the frame is worked out once.
        ShowWindowBars(hwnd, WS_HSCROLL | WS_VSCROLL, fShow != FALSE);
        break;
      case SB_CTL:
        // Here hwnd is the control itself, so it is shown or hidden as a window.
        if (scroll::IsControl(hwnd)) ShowWindow(hwnd, fShow ? SW_SHOW : SW_HIDE);
        break;
      default:
        break;
    }
    return 0;
  });
}

BOOL EnableScrollBar(HWND hwnd, UINT fnSBFlags, UINT fuArrowFlags) {
  return w16::GuardedCall(BOOL(FALSE), [&]() -> BOOL {
    // -1 marks the unused second slot, which the loop skips.
    int bars[2] = {int(fnSBFlags), -1};
    if (fnSBFlags == SB_BOTH) {
      bars[0] = SB_HORZ;
      bars[1] = SB_VERT;
    }
    // Other bits are dropped, so the comparison with the stored state below sees only the two
    // arrows.
    UINT flags = fuArrowFlags & ESB_DISABLE_BOTH;
    bool any = false, changed = false;
    for (int bar : bars) {
      if (bar < 0) continue;
      scroll::BarState* s = scroll::Find(hwnd, bar);
      if (!s) continue;
      // For SB_BOTH, one bar that changes is enough to report TRUE.
      any = true;
      if (s->disabled == flags) continue;
      s->disabled = flags;
      changed = true;
      scroll::Redraw(hwnd, bar);
    }
    // Already in that state, like a bad handle, reports FALSE.
    return any && changed;
  });
}

}  // extern "C"

namespace w16::user::scroll {

std::optional<int> ScrollTarget(WORD code, int pos, int thumb, const ScrollSteps& steps) {
  int v = pos;
  switch (code) {
    case SB_LINEUP:
      v -= steps.line;
      break;
    case SB_LINEDOWN:
      v += steps.line;
      break;
    case SB_PAGEUP:
      v -= steps.page;
      break;
    case SB_PAGEDOWN:
      v += steps.page;
      break;
    case SB_THUMBTRACK:
      // The caller then leaves its view alone until SB_THUMBPOSITION arrives.
      if (!steps.followTrack) return std::nullopt;
      v = thumb;
      break;
    case SB_THUMBPOSITION:
      v = thumb;
      break;
    case SB_TOP:
      v = steps.first;
      break;
    case SB_BOTTOM:
      v = steps.last;
      break;
    default:
      return std::nullopt;
  }
  // Steps may overshoot until here: position 95 plus a page of 10 gives 105, cut to a last of 100.
  // The inner max keeps the bounds in order for std::clamp, so a last below first yields first.
  return std::clamp(v, steps.first, std::max(steps.first, steps.last));
}

}  // namespace w16::user::scroll
