// The modal loop that follows a press on a scroll bar until the button is
// released. Arrows and page areas send their code at once and repeat while
// the pointer stays on them; the thumb follows the pointer and reports its
// position, but the bar itself moves only when the program sets it.
#include "user/scroll_bar.h"
#include "user/user_system.h"

#include <algorithm>

namespace w16::user::scroll {
namespace {

// The repeat runs on a window timer of the tracked window, so that every
// loop dispatching the queue (and a test advancing the clock) drives it.
constexpr UINT kRepeatTimer = 0xFFFA;
constexpr UINT kFirstDelay = 400;
constexpr UINT kRepeatDelay = 50;

WORD CodeOf(Part p) {
  switch (p) {
    case Part::LineUp:
      return SB_LINEUP;
    case Part::LineDown:
      return SB_LINEDOWN;
    case Part::PageUp:
      return SB_PAGEUP;
    default:
      return SB_PAGEDOWN;
  }
}

class Tracker;
Tracker* gCurrent = nullptr;

void CALLBACK RepeatProc(HWND, UINT, UINT, DWORD);

class Tracker {
 public:
  Tracker(HWND owner, int bar) : owner_(owner), bar_(bar) {}

  void Run(POINT pt) {
    Layout l;
    BarState s;
    bool active = false;
    if (!LayoutNow(l, s, active) || !active) return;
    part_ = PartAt(l, pt);
    if (part_ == Part::None) return;
    if ((part_ == Part::LineUp && (s.disabled & ESB_DISABLE_LTUP)) ||
        (part_ == Part::LineDown && (s.disabled & ESB_DISABLE_RTDN)))
      return;
    auto& wm = System().windows;
    // The tracker is known to the painter and the timer only while it runs,
    // however the loop ends.
    struct Current {
      Tracker* outer;
      explicit Current(Tracker* t) : outer(gCurrent) { gCurrent = t; }
      ~Current() { gCurrent = outer; }
      Current(const Current&) = delete;
      Current& operator=(const Current&) = delete;
    } current(this);
    wm.SetCapture(owner_);
    over_ = true;
    if (part_ == Part::Thumb) {
      grab_ = l.Along(pt) - l.thumb;
      dragOffset_ = l.thumb - l.sep1;
      dragPos_ = s.pos;
      Redraw(owner_, bar_);
    } else {
      Redraw(owner_, bar_);
      Notify(CodeOf(part_), 0);
      if (Alive()) SetTimer(owner_, kRepeatTimer, kFirstDelay, &RepeatProc);
    }
    Loop();
    if (Alive()) KillTimer(owner_, kRepeatTimer);
    if (wm.Capture() == owner_) wm.SetCapture(HWND());
    part_ = Part::None;
    if (!Alive()) return;
    Redraw(owner_, bar_);
    Notify(SB_ENDSCROLL, 0);
  }

  void Repeat() {
    if (!repeating_) {
      repeating_ = true;
      SetTimer(owner_, kRepeatTimer, kRepeatDelay, &RepeatProc);
    }
    if (part_ == Part::Thumb || part_ == Part::None) return;
    POINT pt{};
    GetCursorPos(&pt);
    Layout l;
    BarState s;
    bool active = false;
    if (!LayoutNow(l, s, active)) {
      done_ = true;
      return;
    }
    bool over = PartAt(l, pt) == part_;
    if (over != over_) {
      over_ = over;
      Redraw(owner_, bar_);
    }
    if (!over) return;
    Notify(CodeOf(part_), 0);
    // The program's SetScrollPos may have moved the thumb onto the pointer.
    if (Alive() && LayoutNow(l, s, active) && PartAt(l, pt) != part_) {
      over_ = false;
      Redraw(owner_, bar_);
    }
  }

  void Cancel() {
    done_ = true;
    PostMessage(owner_, WM_NULL, 0, 0);  // wakes the loop
  }

  HWND Owner() const { return owner_; }
  int Bar() const { return bar_; }
  Look CurrentLook() const {
    Look look;
    if (part_ == Part::Thumb)
      look.dragOffset = dragOffset_;
    else if (over_)
      look.pressed = part_;
    return look;
  }

 private:
  bool Control() const { return bar_ == SB_CTL; }

  bool Alive() const {
    auto& wm = System().windows;
    return Control() ? IsControl(owner_) : wm.Find(owner_) != nullptr;
  }

  // The bar in screen coordinates, with its state.
  bool LayoutNow(Layout& l, BarState& state, bool& active) const {
    auto& wm = System().windows;
    Window* w = wm.Find(owner_);
    const BarState* s = w ? Find(owner_, bar_) : nullptr;
    if (!s) return false;
    state = *s;
    RECT rc;
    bool vertical;
    if (Control()) {
      if (w->style & SBS_SIZEBOX) return false;
      rc = RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
      POINT o = wm.ClientOrigin(owner_);
      OffsetRect(&rc, o.x, o.y);
      vertical = (w->style & SBS_VERT) != 0;
      active = BarActive(state) && wm.ReallyEnabled(owner_);
    } else {
      if (!WindowBarRect(owner_, bar_, rc)) return false;
      RECT win = wm.ScreenWindowRect(owner_);
      OffsetRect(&rc, win.left, win.top);
      vertical = bar_ == SB_VERT;
      active = BarActive(state);
    }
    l = MakeLayout(rc, vertical, state, active);
    return true;
  }

  void Notify(WORD code, int pos) {
    auto& wm = System().windows;
    Window* w = wm.Find(owner_);
    if (!w) return;
    if (Control()) {
      UINT msg = (w->style & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
      Send(w->parent, msg, code, MAKELPARAM(WORD(short(pos)), WORD(owner_)));
    } else {
      UINT msg = bar_ == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
      Send(owner_, msg, code, MAKELPARAM(WORD(short(pos)), 0));
    }
  }

  void Loop() {
    auto& wm = System().windows;
    while (!done_) {
      if (!Alive() || wm.Capture() != owner_) break;
      MSG m;
      if (!GetMessage(&m, HWND(), 0, 0)) {
        PostQuitMessage(int(m.wParam));
        break;
      }
      if (CallMsgFilter(&m, MSGF_SCROLLBAR)) continue;
      switch (m.message) {
        case WM_MOUSEMOVE:
        case WM_NCMOUSEMOVE:
          Move(m.pt);
          break;
        case WM_LBUTTONUP:
        case WM_NCLBUTTONUP:
          if (part_ == Part::Thumb) Notify(SB_THUMBPOSITION, dragPos_);
          done_ = true;
          break;
        default:
          // Other input waits out the drag; everything else goes on.
          if ((m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) ||
              (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) ||
              (m.message >= WM_NCMOUSEMOVE && m.message <= WM_NCMBUTTONDBLCLK))
            break;
          DispatchMessage(&m);
          break;
      }
    }
  }

  void Move(POINT pt) {
    Layout l;
    BarState s;
    bool active = false;
    if (!LayoutNow(l, s, active)) {
      done_ = true;
      return;
    }
    if (part_ == Part::Thumb) {
      dragOffset_ = std::clamp(l.Along(pt) - grab_ - l.sep1, 0, std::max(0, l.Travel()));
      dragPos_ = PositionForThumb(l, s, l.sep1 + dragOffset_);
      Redraw(owner_, bar_);
      Notify(SB_THUMBTRACK, dragPos_);
      return;
    }
    bool over = PartAt(l, pt) == part_;
    if (over != over_) {
      over_ = over;
      Redraw(owner_, bar_);
    }
  }

  HWND owner_;
  int bar_;
  Part part_ = Part::None;
  bool over_ = false;
  bool repeating_ = false;
  bool done_ = false;
  int grab_ = 0;
  int dragOffset_ = 0;
  int dragPos_ = 0;
};

void CALLBACK RepeatProc(HWND hwnd, UINT, UINT, DWORD) {
  if (gCurrent && gCurrent->Owner() == hwnd)
    gCurrent->Repeat();
  else
    KillTimer(hwnd, kRepeatTimer);  // left from a loop that is gone
}

}  // namespace

void TrackWindowBar(HWND hwnd, int bar, POINT screen) {
  if (bar != SB_HORZ && bar != SB_VERT) return;
  Tracker(hwnd, bar).Run(screen);
}

void TrackControl(HWND control, POINT screen) {
  if (!IsControl(control)) return;
  Tracker(control, SB_CTL).Run(screen);
}

void CancelTracking(HWND hwnd) {
  if (gCurrent && gCurrent->Owner() == hwnd) gCurrent->Cancel();
}

bool IsTracking() { return gCurrent != nullptr; }
HWND TrackedWindow() { return gCurrent ? gCurrent->Owner() : HWND(); }

Look TrackingLook(HWND hwnd, int bar) {
  if (gCurrent && gCurrent->Owner() == hwnd && gCurrent->Bar() == bar)
    return gCurrent->CurrentLook();
  return Look{};
}

}  // namespace w16::user::scroll
