// DefWindowProc: what a window does with a message its procedure passes on.
#include <windows.h>

#include "kernel/memory_guard.h"
#include "user/menu_layout.h"
#include "user/menu_track.h"
#include "user/iconic.h"
#include "user/movesize.h"
#include "user/nc_paint.h"
#include "user/scroll_bar.h"
#include "user/user_system.h"

#include <algorithm>
#include <cstring>

using w16::user::Send;
using w16::user::System;
using w16::user::Window;
using w16::user::WindowManager;

namespace {

int Metric(int i) { return System().metrics.Get(i); }

// The tests run from the sizing frame down, and the first match wins. WS_CAPTION is WS_BORDER and
// WS_DLGFRAME together, so the second test matches a dialog frame without a border bit; a plain
// captioned window goes on to the thin border.
int FrameOf(const Window& w) {
  if (w.style & WS_THICKFRAME) return Metric(SM_CXFRAME);
  if ((w.exStyle & WS_EX_DLGMODALFRAME) || (w.style & WS_CAPTION) == WS_DLGFRAME)
    return Metric(SM_CXDLGFRAME);
  if (w.style & WS_BORDER) return Metric(SM_CXBORDER);
  return 0;
}

// The non-client part under a screen point, from the frame geometry.
int HitTest(HWND hwnd, POINT pt) {
  WindowManager& wm = System().windows;
  // Default has already found this window, so the pointer is used without a test.
  Window* w = wm.Find(hwnd);
  RECT r = wm.ScreenWindowRect(hwnd);
  if (!PtInRect(&r, pt)) return HTNOWHERE;
  // An icon counts as caption all over, so pressing it moves it and a double click restores it.
  if (w->style & WS_MINIMIZE) return HTCAPTION;
  RECT c = wm.ScreenClientRect(hwnd);
  if (PtInRect(&c, pt)) return HTCLIENT;
  int b = FrameOf(*w);
  if (b > 0 &&
      (pt.x < r.left + b || pt.x >= r.right - b || pt.y < r.top + b || pt.y >= r.bottom - b)) {
    if (!(w->style & WS_THICKFRAME)) return HTBORDER;
    // Corner zones reach along both edges.
    const int corner = 20;
    bool left = pt.x < r.left + corner, right = pt.x >= r.right - corner;
    bool top = pt.y < r.top + corner, bottom = pt.y >= r.bottom - corner;
    // The point is within the frame here, and the edges are tried top, bottom, left, then right.
    // With a frame of 4, a point 2 from the left edge and 10 from the top isn't on the top edge,
    // but the left edge's corner zone makes it HTTOPLEFT.
    if (pt.y < r.top + b) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
    if (pt.y >= r.bottom - b) return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
    if (pt.x < r.left + b) return top ? HTTOPLEFT : bottom ? HTBOTTOMLEFT : HTLEFT;
    return top ? HTTOPRIGHT : bottom ? HTBOTTOMRIGHT : HTRIGHT;
  }
  // From here y is the top of the next band, moving down past the caption to the menu bar.
  int y = r.top + b;
  if ((w->style & WS_CAPTION) == WS_CAPTION) {
    int cap = Metric(SM_CYCAPTION);
    if (pt.y < y + cap) {
      int size = Metric(SM_CXSIZE);
      if ((w->style & WS_SYSMENU) && pt.x < r.left + b + size) return HTSYSMENU;
      // The buttons are measured from the right, and the maximise box moves the limit for the
      // minimise box. With a right edge of 200, a frame of 4 and a size of 18, maximise starts at
      // 178 and minimise at 160. Without a maximise box, minimise takes the place at 178.
      int right = r.right - b;
      if (w->style & WS_MAXIMIZEBOX) {
        if (pt.x >= right - size) return HTMAXBUTTON;
        right -= size;
      }
      if ((w->style & WS_MINIMIZEBOX) && pt.x >= right - size) return HTMINBUTTON;
      return HTCAPTION;
    }
    y += cap;
  }
  if (wm.HasMenuBar(*w)) {
    // The height is worked out for the width inside the frame, as a narrow bar may wrap into more
    // rows.
    if (pt.y < y + w16::user::BarHeight(hwnd, r.right - r.left - 2 * b)) return HTMENU;
  }
  // The bars lie outside the client area, to its right and below it; the square where both meet is
  // reported as HTSIZE.
  bool inV = (w->style & WS_VSCROLL) && pt.x >= c.right;
  bool inH = (w->style & WS_HSCROLL) && pt.y >= c.bottom;
  if (inV && inH) return HTSIZE;
  if (inV) return HTVSCROLL;
  if (inH) return HTHSCROLL;
  return HTNOWHERE;
}

bool IsButtonDown(UINT m) {
  return m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN;
}

LRESULT SysCommand(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  // The low four bits can carry a hit code, as in SC_MOUSEMENU | HTSYSMENU, and are masked off to
  // leave the command.
  switch (wParam & 0xFFF0) {
    case SC_CLOSE:
      return Send(hwnd, WM_CLOSE, 0, 0);
    case SC_MINIMIZE:
      ShowWindow(hwnd, SW_MINIMIZE);
      return 0;
    case SC_MAXIMIZE:
      ShowWindow(hwnd, SW_SHOWMAXIMIZED);
      return 0;
    case SC_RESTORE:
      ShowWindow(hwnd, SW_RESTORE);
      return 0;
    case SC_KEYMENU:
      // The low byte is the character typed with Alt, or 0 when the menu key was pressed alone.
      w16::user::TrackKeyMenu(hwnd, char(BYTE(lParam)));
      return 0;
    case SC_HSCROLL:
    case SC_VSCROLL:
      // Each half of the position is read as a signed short, so 0xFFFF is -1 and points left of or
      // above the screen survive.
      w16::user::scroll::TrackWindowBar(hwnd, (wParam & 0xFFF0) == SC_HSCROLL ? SB_HORZ : SB_VERT,
                                        POINT{short(LOWORD(lParam)), short(HIWORD(lParam))});
      return 0;
    case SC_MOVE:
    case SC_SIZE:
      w16::user::MoveSize(hwnd, wParam, POINT{short(LOWORD(lParam)), short(HIWORD(lParam))});
      return 0;
    case SC_MOUSEMENU:
      w16::user::TrackMouseMenu(hwnd, POINT{short(LOWORD(lParam)), short(HIWORD(lParam))},
                                (wParam & 0x000F) == HTSYSMENU);
      return 0;
    default:
      return 0;  // menus, moving and sizing come with their own loops
  }
}

LRESULT Keys(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto& s = System();
  // Commands go to the top-level window, so the menu keys work while a child has the focus.
  HWND top = s.windows.TopLevelOf(hwnd);
  // Bit 29 of a key message is set while Alt is held.
  bool alt = (lParam & (1L << 29)) != 0;
  switch (msg) {
    // Bit 30 is set when the key was already down. A repeat of Alt therefore leaves menuKeyArmed
    // as it was: after Alt and then another key, further repeats of Alt can't arm it again.
    case WM_SYSKEYDOWN:
      if (wParam == VK_F4 && alt) {
        s.menuKeyArmed = false;
        Send(top, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
      }
      // Only a fresh press of Alt or F10 alone arms the menu key.
      if (wParam == VK_MENU || wParam == VK_F10)
        s.menuKeyArmed = !(lParam & (1L << 30)) || s.menuKeyArmed;
      else
        s.menuKeyArmed = false;
      return 0;
    case WM_KEYDOWN:
      s.menuKeyArmed = false;
      return 0;
    // The release may come as either message, since F10 and Alt don't depend on the same key
    // state. The menu opens on release, and only if no other key reached this function in between.
    case WM_SYSKEYUP:
    case WM_KEYUP:
      if ((wParam == VK_MENU || wParam == VK_F10) && s.menuKeyArmed) {
        s.menuKeyArmed = false;
        Send(top, WM_SYSCOMMAND, SC_KEYMENU, 0);
      }
      return 0;
    case WM_SYSCHAR:
      // Alt+F arrives here as the character f and opens the menu with it. Tab and Escape are left
      // out because they have system uses with Alt.
      if (alt && wParam != VK_TAB && wParam != VK_ESCAPE)
        Send(top, WM_SYSCOMMAND, SC_KEYMENU, LPARAM(wParam));
      return 0;
  }
  return 0;
}

LRESULT Default(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto& s = System();
  WindowManager& wm = s.windows;
  Window* w = wm.Find(hwnd);
  if (!w) return 0;
  switch (msg) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
      if (cs && cs->lpszName) w->text = cs->lpszName;
      return TRUE;
    }
    case WM_NCCALCSIZE: {
      bool menu = wm.HasMenuBar(*w);
      RECT* r = nullptr;
      // With wParam set, lParam points to a NCCALCSIZE_PARAMS whose first rectangle is the new
      // window; without it, lParam is a single RECT. Either way the client rectangle is written
      // over the same one.
      if (wParam) {
        if (auto* p = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)) r = &p->rgrc[0];
      } else {
        r = reinterpret_cast<RECT*>(lParam);
      }
      if (!r) return 0;
      // The frame is copied because the next statement overwrites it, and its width is needed for
      // the menu bar.
      RECT frame = *r;
      *r = WindowManager::ClientFromFrame(frame, w->style, w->exStyle, menu);
      if (menu && !(w->style & WS_MINIMIZE)) {
        // A bar that wraps takes more rows from the client.
        int b = FrameOf(*w);
        // One row of SM_CYMENU is already allowed for, so just the rest is added: a bar 40 high
        // with rows of 20 moves the top down by 20. The limit below keeps the top from passing the
        // bottom.
        int extra = w16::user::BarHeight(hwnd, frame.right - frame.left - 2 * b) - Metric(SM_CYMENU);
        r->top = std::min(r->top + extra, r->bottom);
      }
      return 0;
    }
    case WM_NCHITTEST:
      return HitTest(hwnd, POINT{short(LOWORD(lParam)), short(HIWORD(lParam))});
    case WM_SETTEXT:
      // A null text clears the title. It is stored before TextChanged runs.
      w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
      w16::user::TextChanged(hwnd);
      return TRUE;
    case WM_GETTEXT: {
      char* out = reinterpret_cast<char*>(lParam);
      if (!out || wParam == 0) return 0;
      // The size in wParam includes the closing zero: "Hello" with a size of 4 gives "Hel" and
      // returns 3.
      size_t n = std::min(w->text.size(), size_t(wParam) - 1);
      std::memcpy(out, w->text.data(), n);
      out[n] = '\0';
      return LRESULT(n);
    }
    case WM_GETTEXTLENGTH:
      return LRESULT(w->text.size());
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_SYSCOMMAND:
      return SysCommand(hwnd, wParam, lParam);
    case WM_CANCELMODE:
      w16::user::scroll::CancelTracking(hwnd);
      // The capture is released only when this window holds it, so another window's capture is
      // left alone.
      if (wm.Capture() == hwnd) wm.SetCapture(HWND());
      return 0;
    case WM_ACTIVATE:
      // The high word of lParam is nonzero for a minimised window, which should not take the
      // focus.
      if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(lParam) && !(w->style & WS_MINIMIZE)) {
        HWND f = wm.Focus();
        // Focus already on this window or on one of its descendants stays there.
        if (!f || (f != hwnd && !wm.IsDescendant(hwnd, f))) wm.SetFocus(hwnd);
      }
      return 0;
    case WM_NCACTIVATE:
      // The flag is set before the frame is redrawn, so that the redraw can use the new state.
      w->ncActive = wParam != 0;
      w16::user::nc::RedrawFrame(hwnd);
      if (w->style & WS_MINIMIZE) w16::user::SyncIconTitle(hwnd);
      return TRUE;
    case WM_NCPAINT:
      w16::user::nc::RedrawFrame(hwnd);
      return 0;
    case WM_ERASEBKGND: {
      HBRUSH brush = w->cls->background;
      // A result of 0 says that the background was not erased.
      if (!brush || !wParam) return 0;
      // The rectangle starts at 0, 0 because the DC counts from the client corner, while the
      // stored client rectangle does not.
      RECT rc{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
      FillRect(HDC(WORD(wParam)), &rc, brush);
      return 1;
    }
    case WM_ICONERASEBKGND: {
      // An icon shows what lies behind it: its parent's background.
      Window* p = wm.Find(w->parent);
      HBRUSH brush = p ? p->cls->background : HBRUSH();
      if (!brush || !wParam) return 0;
      RECT rc{0, 0, w->window.right - w->window.left, w->window.bottom - w->window.top};
      FillRect(HDC(WORD(wParam)), &rc, brush);
      return 1;
    }
    case WM_MOUSEACTIVATE:
      if (w->IsChild()) {
        // The parent is asked first and a nonzero answer stands. Each level passing the message on
        // does the same, so the outermost window decides first.
        if (LRESULT r = Send(w->parent, WM_MOUSEACTIVATE, wParam, lParam)) return r;
      }
      return MA_ACTIVATE;
    case WM_SETCURSOR: {
      if (w->IsChild() && Send(w->parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
      // Hit codes can be negative, HTERROR being -2, so the word must be read as signed.
      int hit = short(LOWORD(lParam));
      if (hit == HTERROR) {
        // The top-level window beeps once for the whole chain.
        if (!w->IsChild() && IsButtonDown(HIWORD(lParam))) w16::user::Beep(0);
        // wParam names the window under the cursor; the parents asked along the way leave the
        // arrow to it.
        if (WORD(wParam) == WORD(hwnd)) SetCursor(s.icons.Standard(IDC_ARROW));
        return FALSE;
      }
      // A parent asked first leaves the choice to the window under the cursor.
      if (WORD(wParam) != WORD(hwnd)) return FALSE;
      return w16::user::DefaultSetCursor(hwnd, hit) ? TRUE : FALSE;
    }
    case WM_WINDOWPOSCHANGING: {
      auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
      // Limits apply to a sizable window whose size is really changing, and not while it is
      // maximised or minimised.
      if (wp && !(wp->flags & SWP_NOSIZE) && (w->style & WS_THICKFRAME) &&
          !(w->style & (WS_MAXIMIZE | WS_MINIMIZE))) {
        MINMAXINFO mmi{};
        mmi.ptMinTrackSize = POINT{Metric(SM_CXMINTRACK), Metric(SM_CYMINTRACK)};
        // The largest size is the screen plus a frame on either side, so that the borders can lie
        // off screen: 640 with a frame of 4 gives 648.
        mmi.ptMaxTrackSize =
            POINT{Metric(SM_CXSCREEN) + 2 * FrameOf(*w), Metric(SM_CYSCREEN) + 2 * FrameOf(*w)};
        mmi.ptMaxSize = mmi.ptMaxTrackSize;
        // The window's own procedure may change these defaults, so the limits are read after the
        // call.
        Send(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
        // The lower limit is held to the upper one, since std::clamp needs them in order. If the
        // window sets a minimum of 100 and a maximum of 80, the width becomes 80.
        wp->cx = std::clamp(wp->cx, std::min(mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x),
                            mmi.ptMaxTrackSize.x);
        wp->cy = std::clamp(wp->cy, std::min(mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y),
                            mmi.ptMaxTrackSize.y);
      }
      return 0;
    }
    case WM_WINDOWPOSCHANGED: {
      auto* wp = reinterpret_cast<const WINDOWPOS*>(lParam);
      if (!wp) return 0;
      if (!(wp->flags & SWP_NOMOVE))
        Send(hwnd, WM_MOVE, 0, w16::user::PackPoint(w->client.left, w->client.top));
      // The WM_MOVE handler may have destroyed the window, so it is looked up again before its
      // fields are read.
      if (!(w = wm.Find(hwnd))) return 0;
      // A changed frame can alter the client area while the outer size stays the same, so it also
      // brings WM_SIZE.
      if (!(wp->flags & SWP_NOSIZE) || (wp->flags & SWP_FRAMECHANGED)) {
        WPARAM type = (w->style & WS_MINIMIZE)   ? SIZE_MINIMIZED
                      : (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED
                                                 : SIZE_RESTORED;
        Send(hwnd, WM_SIZE, type,
             w16::user::PackPoint(w->client.right - w->client.left,
                                  w->client.bottom - w->client.top));
      }
      return 0;
    }
    case WM_NCLBUTTONDOWN:
      // The bar and the system-menu box open their menus.
      if (wParam == HTMENU && wm.HasMenuBar(*w))
        return Send(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU | HTMENU, lParam);
      if (wParam == HTSYSMENU && (w->style & WS_SYSMENU))
        return Send(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU | HTSYSMENU, lParam);
      if (wParam == HTHSCROLL || wParam == HTVSCROLL)
        return Send(hwnd, WM_SYSCOMMAND, (wParam == HTHSCROLL ? SC_HSCROLL : SC_VSCROLL) | wParam,
                    lParam);
      // The caption (or an icon) moves the window, the sizing borders size it.
      if (wParam == HTCAPTION) return Send(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam);
      // A result of 0 means the hit code is no sizing border, and the press is then ignored.
      if (WPARAM size = w16::user::SizeCommandFor(int(wParam)))
        return Send(hwnd, WM_SYSCOMMAND, size, lParam);
      return 0;
    case WM_NCLBUTTONDBLCLK:
      // A quick second press on a bar is a press like the first.
      if (wParam == HTHSCROLL || wParam == HTVSCROLL)
        return Send(hwnd, WM_SYSCOMMAND, (wParam == HTHSCROLL ? SC_HSCROLL : SC_VSCROLL) | wParam,
                    lParam);
      // The system-menu box closes; the caption maximises or restores.
      if (wParam == HTSYSMENU && (w->style & WS_SYSMENU))
        return Send(hwnd, WM_SYSCOMMAND, SC_CLOSE | HTSYSMENU, lParam);
      // This comes before the test for a maximise box, so an icon whose window has no such box can
      // still be opened.
      if (wParam == HTCAPTION && (w->style & WS_MINIMIZE))
        return Send(hwnd, WM_SYSCOMMAND, SC_RESTORE | HTCAPTION, lParam);
      if (wParam == HTCAPTION && (w->style & WS_MAXIMIZEBOX)) {
        // A window that is already maximised goes back to its normal size; otherwise it is
        // maximised.
        WPARAM cmd = (w->style & (WS_MAXIMIZE | WS_MINIMIZE)) ? SC_RESTORE : SC_MAXIMIZE;
        return Send(hwnd, WM_SYSCOMMAND, cmd | HTCAPTION, lParam);
      }
      return 0;
    case WM_PAINT: {
      if (w16::user::PaintClassIcon(hwnd)) return 0;
      PAINTSTRUCT ps;
      // Nothing is drawn, but the pair marks the window as painted. Without it the update region
      // would remain and WM_PAINT would keep coming.
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
      return Keys(hwnd, msg, wParam, lParam);
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN:
      // TRUE agrees to the end of the session, or to the opening of an icon; a window that objects
      // answers the message itself.
      return TRUE;
    default:
      return 0;
  }
}

}  // namespace

extern "C" LRESULT DefWindowProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return w16::GuardedCall(LRESULT(0), [&] { return Default(hwnd, uMsg, wParam, lParam); });
}
