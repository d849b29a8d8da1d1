// The "SCROLLBAR" control: a bar filling its window (or a size box) that
// tells its parent what the mouse and, with the focus, the keyboard ask for.
#include "kernel/memory_guard.h"
#include "user/scroll_bar.h"
#include "user/user_system.h"

namespace w16::user::scroll {
namespace {

int Metric(int i) { return System().metrics.Get(i); }

// The alignment styles give the bar its standard thickness at one side of
// the rectangle the window was made with.
void Align(HWND h, const CREATESTRUCT& cs) {
  const DWORD style = DWORD(cs.style);
  const int cxv = Metric(SM_CXVSCROLL), cyh = Metric(SM_CYHSCROLL);
  int x = cs.x, y = cs.y, cx = cs.cx, cy = cs.cy;
  // The kind of bar is settled first because the alignment styles of the three kinds share the
  // same bits. With no alignment bit the window keeps its rectangle, and the far side wins if both
  // bits are set.
  if (style & SBS_SIZEBOX) {
    if (style & SBS_SIZEBOXBOTTOMRIGHTALIGN) {
      x += cx - cxv;
      y += cy - cyh;
    } else if (!(style & SBS_SIZEBOXTOPLEFTALIGN)) {
      return;
    }
    cx = cxv;
    cy = cyh;
  } else if (style & SBS_VERT) {
    // The right edge stays put: x = 10, cx = 100 and a thickness of 17 give x = 93, which still
    // ends at 110.
    if (style & SBS_RIGHTALIGN)
      x += cx - cxv;
    else if (!(style & SBS_LEFTALIGN))
      return;
    cx = cxv;
  } else {
    if (style & SBS_BOTTOMALIGN)
      y += cy - cyh;
    else if (!(style & SBS_TOPALIGN))
      return;
    cy = cyh;
  }
  SetWindowPos(h, HWND(), x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Maps both arrow pairs alike, whichever way the bar runs. Other keys give 0xFFFF, since 0 is
// already SB_LINEUP.
WORD KeyCode(WPARAM vk) {
  switch (vk) {
    case VK_LEFT:
    case VK_UP:
      return SB_LINEUP;
    case VK_RIGHT:
    case VK_DOWN:
      return SB_LINEDOWN;
    case VK_PRIOR:
      return SB_PAGEUP;
    case VK_NEXT:
      return SB_PAGEDOWN;
    case VK_HOME:
      return SB_TOP;
    case VK_END:
      return SB_BOTTOM;
    default:
      return 0xFFFF;
  }
}

LRESULT Control(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto& sys = System();
  Window* w = sys.windows.Find(h);
  if (!w) return 0;
  // The state is attached here, and IsControl is false until then, so earlier messages get default
  // handling.
  if (msg == WM_NCCREATE) {
    w->control = std::make_shared<ControlState>();
    return DefWindowProc(h, msg, wParam, lParam);
  }
  if (!IsControl(h)) return DefWindowProc(h, msg, wParam, lParam);
  // Holds the state for the whole message, even if a handler called on the way destroys the
  // window.
  std::shared_ptr<InternalState> keep = w->control;
  switch (msg) {
    case WM_CREATE:
      if (auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam)) Align(h, *cs);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if ((w->style & WS_TABSTOP) && sys.windows.Focus() != h) SetFocus(h);
      // SetFocus runs other windows' code, which may have destroyed this one.
      if (!sys.windows.Find(h)) return 0;
      POINT o = sys.windows.ClientOrigin(h);
      // The mouse words are signed, hence the short casts; the client origin is added to them
      // before tracking starts.
      TrackControl(h, POINT{o.x + short(LOWORD(lParam)), o.y + short(HIWORD(lParam))});
      return 0;
    }
    case WM_KEYDOWN:
    case WM_KEYUP: {
      // Each press (and its repeats) scrolls; the release ends the action.
      WORD code = KeyCode(wParam);
      if (code == 0xFFFF || (w->style & SBS_SIZEBOX)) return 0;
      // Set after the key check, so releasing a key that does not scroll sends no SB_ENDSCROLL.
      if (msg == WM_KEYUP) code = SB_ENDSCROLL;
      UINT m = (w->style & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
      // The code travels in wParam, and the bar's handle in the high word of lParam; the low word,
      // the position, is 0 because no key drags the thumb.
      Send(w->parent, m, code, MAKELPARAM(0, WORD(h)));
      return 0;
    }
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      if (dc) PaintControl(h, dc);
      // Runs even without a DC, to pair with BeginPaint.
      EndPaint(h, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return TRUE;  // the painting covers the whole window
    case WM_ENABLE:
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    case WM_CANCELMODE:
      CancelTracking(h);
      return DefWindowProc(h, msg, wParam, lParam);
    default:
      return DefWindowProc(h, msg, wParam, lParam);
  }
}

}  // namespace

// Needs both the class procedure and a ControlState, so a true answer makes the static_cast in
// PaintControl valid.
bool IsControl(HWND hwnd) {
  Window* w = System().windows.Find(hwnd);
  return w && w->cls && w->cls->proc == &ControlProc &&
         dynamic_cast<ControlState*>(w->control.get()) != nullptr;
}

void PaintControl(HWND h, HDC dc) {
  auto& sys = System();
  Window* w = sys.windows.Find(h);
  if (!w) return;
  const RECT rc{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  if (w->style & SBS_SIZEBOX) {
    FillRect(dc, &rc, HBRUSH(WORD(COLOR_BTNFACE + 1)));
    return;
  }
  // The parent may choose the track's brush; 0 keeps the scroll-bar colour.
  LRESULT r =
      Send(w->parent, WM_CTLCOLOR, WPARAM(WORD(dc)), MAKELPARAM(WORD(h), CTLCOLOR_SCROLLBAR));
  // The parent's handler may have destroyed the window, so it is checked and looked up again
  // before its state is read.
  if (!IsControl(h)) return;
  w = sys.windows.Find(h);
  const BarState& s = static_cast<ControlState*>(w->control.get())->bar;
  // A disabled window shows an inactive bar even if its range could scroll.
  const bool active = BarActive(s) && sys.windows.ReallyEnabled(h);
  Layout l = MakeLayout(rc, (w->style & SBS_VERT) != 0, s, active);
  Draw(dc, l, s, active, HBRUSH(WORD(r)), TrackingLook(h, SB_CTL));
}

LRESULT ControlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return GuardedCall(LRESULT(0), [&] { return Control(hwnd, msg, wParam, lParam); });
}

}  // namespace w16::user::scroll
