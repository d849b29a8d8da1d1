#include "user/movesize.h"

#include "user/iconic.h"
#include "user/user_system.h"

#include <algorithm>

namespace w16::user {

namespace {

int Metric(int i) { return System().metrics.Get(i); }

LPCSTR SizeCursorFor(int hit) {
  switch (hit) {
    case HTLEFT:
    case HTRIGHT:
      return IDC_SIZEWE;
    case HTTOP:
    case HTBOTTOM:
      return IDC_SIZENS;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
    case HTSIZE:
      return IDC_SIZENWSE;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
      return IDC_SIZENESW;
    default:
      return nullptr;
  }
}

// The edges a sizing drag moves.
enum Edge { kLeft = 1, kRight = 2, kTop = 4, kBottom = 8 };

// SC_SIZE + 1 ... + 8, in hit-test order from HTLEFT.
constexpr int kEdgesOfCommand[9] = {0,       kLeft,           kRight,
                                    kTop,    kTop | kLeft,    kTop | kRight,
                                    kBottom, kBottom | kLeft, kBottom | kRight};

int HitOfEdges(int e) {
  for (int i = 1; i <= 8; ++i)
    if (kEdgesOfCommand[i] == e) return HTLEFT + i - 1;
  return HTNOWHERE;
}

constexpr int kKeyStep = 8;             // pixels an arrow key moves the outline
constexpr UINT kDoubleClickTime = 500;  // as the mouse input's double clicks

class Tracker {
 public:
  Tracker(HWND hwnd, bool sizing, int edges, POINT pt)
      : hwnd_(hwnd), sizing_(sizing), edges_(edges), anchor_(pt) {
    WindowManager& wm = System().windows;
    Window* w = wm.Find(hwnd);
    original_ = start_ = rect_ = wm.ScreenWindowRect(hwnd);
    iconic_ = (w->style & WS_MINIMIZE) != 0;
    // A child's outline stays inside its parent's client area.
    bounds_ = w->IsChild() ? wm.ScreenClientRect(w->parent)
                           : RECT{0, 0, Metric(SM_CXSCREEN), Metric(SM_CYSCREEN)};
    int b = w->style & WS_THICKFRAME ? Metric(SM_CXFRAME) : Metric(SM_CXBORDER);
    mmi_.ptMaxSize = POINT{Metric(SM_CXSCREEN) + 2 * b, Metric(SM_CYSCREEN) + 2 * b};
    mmi_.ptMaxPosition = POINT{-b, -b};
    mmi_.ptMinTrackSize = POINT{Metric(SM_CXMINTRACK), Metric(SM_CYMINTRACK)};
    mmi_.ptMaxTrackSize = mmi_.ptMaxSize;
    if (sizing_) Send(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi_));
  }

  // True when the window was moved or sized.
  bool Run(bool keyboard) {
    WindowManager& wm = System().windows;
    keyboard_ = keyboard;
    if (keyboard_) {
      // The cursor goes to the middle of the window (moving) or of the edge
      // to be sized, once one is chosen.
      anchor_ = POINT{(rect_.left + rect_.right) / 2, iconic_ || sizing_
                                                          ? (rect_.top + rect_.bottom) / 2
                                                          : rect_.top + Metric(SM_CYCAPTION) / 2};
      SetCursorPos(anchor_.x, anchor_.y);
      cursorAt_ = anchor_;
    }
    // The cursor the drag shows goes when it ends.
    const HCURSOR before = GetCursor();
    if (iconic_) SetCursor(DragIcon());
    wm.SetCapture(hwnd_);
    dc_ = GetDC(HWND());
    Outline();
    bool accept = false;
    for (bool done = false; !done;) {
      MSG m;
      if (!GetMessage(&m, HWND(), 0, 0)) {
        PostQuitMessage(int(m.wParam));
        break;
      }
      if (CallMsgFilter(&m, sizing_ ? MSGF_SIZE : MSGF_MOVE)) continue;
      if (!wm.Find(hwnd_)) break;
      switch (m.message) {
        case WM_MOUSEMOVE:
        case WM_NCMOUSEMOVE:
          Track(m.pt);
          break;
        case WM_LBUTTONUP:
        case WM_NCLBUTTONUP:
          Track(m.pt);
          accept = done = true;
          break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
          if (m.wParam == VK_ESCAPE) {
            done = true;
          } else if (m.wParam == VK_RETURN) {
            accept = done = true;
          } else {
            Arrow(WORD(m.wParam));
          }
          break;
        case WM_KEYUP:
        case WM_SYSKEYUP:
        case WM_CHAR:
        case WM_SYSCHAR:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_NCLBUTTONDOWN:
          break;
        default:
          // Whatever else runs draws on a screen without the outline.
          Outline();
          DispatchMessage(&m);
          if (wm.Find(hwnd_)) Outline();
      }
      // Someone else took the mouse (WM_CANCELMODE): the drag is over.
      if (!wm.Find(hwnd_) || wm.Capture() != hwnd_) done = true;
    }
    Outline();
    ReleaseDC(HWND(), dc_);
    SetCursor(before);
    if (wm.Capture() == hwnd_) wm.SetCapture(HWND());
    if (!accept || !wm.Find(hwnd_) || EqualRect(&rect_, &original_)) return false;
    Window* w = wm.Find(hwnd_);
    POINT o = w->IsChild() ? wm.ClientOrigin(w->parent) : POINT{0, 0};
    SetWindowPos(hwnd_, HWND(), rect_.left - o.x, rect_.top - o.y, rect_.right - rect_.left,
                 rect_.bottom - rect_.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | (sizing_ ? 0 : SWP_NOSIZE));
    if ((w = wm.Find(hwnd_)) && iconic_) w->minPos = POINT{w->window.left, w->window.top};
    return true;
  }

 private:
  HCURSOR DragIcon() {
    Window* w = System().windows.Find(hwnd_);
    if (w->cls->icon && System().icons.Find(w->cls->icon)) return w->cls->icon;
    HICON asked = HICON(WORD(Send(hwnd_, WM_QUERYDRAGICON, 0, 0)));
    if (System().icons.Find(asked)) return asked;
    return System().icons.Standard(IDC_ICON);
  }

  // Toggles the outline: the frame's width, inverted.
  void Outline() {
    if (!dc_) return;
    const int t = sizing_ ? Metric(SM_CXFRAME) : std::max(1, Metric(SM_CXFRAME) - 1);
    RECT r = rect_;
    int saved = SaveDC(dc_);
    IntersectClipRect(dc_, bounds_.left, bounds_.top, bounds_.right, bounds_.bottom);
    int w = r.right - r.left, h = r.bottom - r.top;
    PatBlt(dc_, r.left, r.top, w, t, DSTINVERT);
    PatBlt(dc_, r.left, r.bottom - t, w, t, DSTINVERT);
    PatBlt(dc_, r.left, r.top + t, t, h - 2 * t, DSTINVERT);
    PatBlt(dc_, r.right - t, r.top + t, t, h - 2 * t, DSTINVERT);
    RestoreDC(dc_, saved);
  }

  // The outline for the cursor at pt.
  void Track(POINT pt) {
    cursorAt_ = pt;
    if (sizing_ && !edges_) return;  // keyboard sizing: no edge chosen yet
    RECT r = start_;
    int dx = pt.x - anchor_.x, dy = pt.y - anchor_.y;
    if (!sizing_) {
      OffsetRect(&r, dx, dy);
    } else {
      const int minW = mmi_.ptMinTrackSize.x, minH = mmi_.ptMinTrackSize.y;
      const int maxW = std::max(minW, int(mmi_.ptMaxTrackSize.x));
      const int maxH = std::max(minH, int(mmi_.ptMaxTrackSize.y));
      if (edges_ & kLeft)
        r.left =
            std::clamp(int(start_.left) + dx, int(start_.right) - maxW, int(start_.right) - minW);
      if (edges_ & kRight)
        r.right =
            std::clamp(int(start_.right) + dx, int(start_.left) + minW, int(start_.left) + maxW);
      if (edges_ & kTop)
        r.top =
            std::clamp(int(start_.top) + dy, int(start_.bottom) - maxH, int(start_.bottom) - minH);
      if (edges_ & kBottom)
        r.bottom =
            std::clamp(int(start_.bottom) + dy, int(start_.top) + minH, int(start_.top) + maxH);
    }
    if (EqualRect(&r, &rect_)) return;
    Outline();
    rect_ = r;
    Outline();
  }

  void Arrow(WORD vk) {
    int dx = vk == VK_LEFT ? -1 : vk == VK_RIGHT ? 1 : 0;
    int dy = vk == VK_UP ? -1 : vk == VK_DOWN ? 1 : 0;
    if (!dx && !dy) return;
    if (sizing_ && keyboard_) {
      int want = dx < 0 ? kLeft : dx > 0 ? kRight : dy < 0 ? kTop : kBottom;
      bool horizontal = dx != 0;
      bool has = horizontal ? (edges_ & (kLeft | kRight)) : (edges_ & (kTop | kBottom));
      if (!has) {
        // The first arrow of each direction takes hold of that edge.
        edges_ |= want;
        POINT at = cursorAt_;
        if (horizontal)
          at.x = want == kLeft ? rect_.left : rect_.right - 1;
        else
          at.y = want == kTop ? rect_.top : rect_.bottom - 1;
        // Taking hold moves nothing: measure from here.
        start_ = rect_;
        anchor_ = at;
        cursorAt_ = at;
        SetCursorPos(at.x, at.y);
        SetCursor(System().icons.Standard(SizeCursorFor(HitOfEdges(edges_))));
        return;
      }
    }
    POINT at{cursorAt_.x + dx * kKeyStep, cursorAt_.y + dy * kKeyStep};
    SetCursorPos(at.x, at.y);
    Track(System().input.Clamp(at.x, at.y));
  }

  HWND hwnd_;
  bool sizing_;
  int edges_;
  POINT anchor_;
  POINT cursorAt_{};
  RECT original_{};  // the window's rectangle before the drag
  RECT start_{};     // where the rectangle was when the anchor was taken
  RECT rect_{}, bounds_{};
  bool iconic_ = false;
  bool keyboard_ = false;
  MINMAXINFO mmi_{};
  HDC dc_;
};

// A click on an icon opens its system menu once the double-click time has
// passed without a second click: a double click restores instead.
void IconMenuDue(HWND, UINT, UINT id, DWORD) {
  KillTimer(HWND(), id);
  MoveSizeState& st = System().moveSize;
  if (id != st.clickTimer) return;
  HWND icon = st.clickedIcon;
  st.clickedIcon = HWND();
  st.clickTimer = 0;
  Window* w = System().windows.Find(icon);
  if (w && (w->style & WS_MINIMIZE) && w->Visible()) Send(icon, WM_SYSCOMMAND, SC_KEYMENU, ' ');
}

}  // namespace

bool DefaultSetCursor(HWND hwnd, int hit) {
  UserSystem& s = System();
  Window* w = s.windows.Find(hwnd);
  if (!w) return false;
  if (hit == HTCLIENT) {
    // Without a class cursor the window sets its own.
    if (!w->cls->cursor) return false;
    SetCursor(w->cls->cursor);
    return true;
  }
  // The size box between two scroll bars sizes only a sizing frame.
  LPCSTR size = hit == HTSIZE && !(w->style & WS_THICKFRAME) ? nullptr : SizeCursorFor(hit);
  SetCursor(s.icons.Standard(size ? size : IDC_ARROW));
  return true;
}

bool InMoveSizeLoop() { return System().moveSize.tracking; }

WPARAM SizeCommandFor(int hit) {
  if (hit == HTSIZE) hit = HTBOTTOMRIGHT;
  if (hit < HTLEFT || hit > HTBOTTOMRIGHT) return 0;
  return SC_SIZE + WPARAM(hit - HTLEFT + 1);
}

void MoveSize(HWND hwnd, WPARAM command, POINT pt) {
  WindowManager& wm = System().windows;
  Window* w = wm.Find(hwnd);
  if (!w || !wm.ReallyVisible(hwnd) || wm.Capture()) return;
  const bool sizing = (command & 0xFFF0) == SC_SIZE;
  const int hold = int(command & 0x000F);
  // Maximised windows neither move nor size; icons only move.
  if (w->style & WS_MAXIMIZE) return;
  if (sizing && ((w->style & WS_MINIMIZE) || !(w->style & WS_THICKFRAME))) return;
  const bool iconic = (w->style & WS_MINIMIZE) != 0;
  MoveSizeState& st = System().moveSize;
  if (iconic && st.clickTimer) {
    KillTimer(HWND(), st.clickTimer);
    st.clickTimer = 0;
    st.clickedIcon = HWND();
  }
  Tracker t(hwnd, sizing, sizing ? kEdgesOfCommand[std::min(hold, 8)] : 0, pt);
  st.tracking = true;
  bool moved = t.Run(hold == 0);
  System().moveSize.tracking = false;
  if (!moved && iconic && hold != 0 && wm.Find(hwnd)) {
    System().moveSize.clickedIcon = hwnd;
    System().moveSize.clickTimer = SetTimer(HWND(), 0, kDoubleClickTime, &IconMenuDue);
  }
}

}  // namespace w16::user
