/*
 * Turns raw mouse and key events into window messages in separate stages. MouseMove, MouseButton
 * and Key stamp an event with the cursor, buttons and time of that moment and post it to the
 * system queue; Route later chooses the window and fills in the MSG, or marks the event dropped;
 * Retrieved then brings the synchronous key state up to that event. Two key tables make this work:
 * async_ changes as events come in, sync_ as they are taken out. Routing a mouse event sends
 * messages to windows, so handles are looked up again after such sends.
 */
#include "user/input.h"

#include "user/child_activate.h"
#include "user/user_system.h"

#include <w16/clock.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace w16::user {
namespace {

// In milliseconds; a second press exactly this long after the first still makes a double click.
constexpr DWORD kDoubleClickTime = 500;

// Set-1 scan codes of the US keyboard, by virtual key.
WORD ScanCodeFor(WORD vk) {
  static const char kLetters[] =
      "\x1E\x30\x2E\x20\x12\x21\x22\x23\x17\x24\x25\x26\x32\x31\x18"
      "\x19\x10\x13\x1F\x14\x16\x2F\x11\x2D\x15\x2C";
  if (vk >= 'A' && vk <= 'Z') return BYTE(kLetters[vk - 'A']);
  // The digits are consecutive from '1', so '4' gives 0x02 + 3 = 0x05; '0' comes after '9' and
  // needs its own line.
  if (vk >= '1' && vk <= '9') return WORD(0x02 + (vk - '1'));
  if (vk == '0') return 0x0B;
  if (vk >= VK_F1 && vk <= VK_F10) return WORD(0x3B + (vk - VK_F1));
  switch (vk) {
    case VK_F11:
      return 0x57;
    case VK_F12:
      return 0x58;
    case VK_ESCAPE:
      return 0x01;
    case VK_BACK:
      return 0x0E;
    case VK_TAB:
      return 0x0F;
    case VK_RETURN:
      return 0x1C;
    case VK_CONTROL:
      return 0x1D;
    case VK_SHIFT:
      return 0x2A;
    case VK_MENU:
      return 0x38;
    case VK_SPACE:
      return 0x39;
    case VK_CAPITAL:
      return 0x3A;
    case VK_HOME:
      return 0x47;
    case VK_UP:
      return 0x48;
    case VK_PRIOR:
      return 0x49;
    case VK_LEFT:
      return 0x4B;
    case VK_RIGHT:
      return 0x4D;
    case VK_END:
      return 0x4F;
    case VK_DOWN:
      return 0x50;
    case VK_NEXT:
      return 0x51;
    case VK_INSERT:
      return 0x52;
    case VK_DELETE:
      return 0x53;
    default:
      return 0;
  }
}

// The keys of the extended block: their lParam has bit 24 set.
bool IsExtendedKey(WORD vk) {
  switch (vk) {
    case VK_HOME:
    case VK_UP:
    case VK_PRIOR:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_END:
    case VK_DOWN:
    case VK_NEXT:
    case VK_INSERT:
    case VK_DELETE:
    case VK_DIVIDE:
      return true;
    default:
      return false;
  }
}

// Returns 0 for messages that are not button presses or releases, which is how Retrieved leaves
// the key state alone on mouse moves.
WORD ButtonVk(UINT message) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      return VK_LBUTTON;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      return VK_RBUTTON;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
      return VK_MBUTTON;
    default:
      return 0;
  }
}

bool IsDown(UINT m) { return m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN; }

// The topmost visible window under pt below `parent` whose WM_NCHITTEST is
// not HTTRANSPARENT, the deepest such child first. Disabled children are
// passed over, so that their parent gets the mouse.
std::pair<HWND, int> HitBelow(HWND parent, POINT pt) {
  WindowManager& wm = System().windows;
  Window* p = wm.Find(parent);
  if (!p) return {HWND(), HTNOWHERE};
  // A copy, because the WM_NCHITTEST handlers called in the loop may create, destroy or reorder
  // children.
  std::vector<HWND> kids = p->children;
  for (HWND c : kids) {
    Window* w = wm.Find(c);
    if (!w || !w->Visible()) continue;
    // Disabled windows that are not children stay in the search; RouteMouse finds them and answers
    // with HTERROR instead of letting the mouse through to what lies behind.
    if (w->IsChild() && !w->Enabled()) continue;
    RECT r = wm.ScreenWindowRect(c);
    if (!PtInRect(&r, pt)) continue;
    RECT cr = wm.ScreenClientRect(c);
    // Children are searched just where the client area is hit; on the frame, or on an icon, the
    // window itself is asked.
    if (!(w->style & WS_MINIMIZE) && PtInRect(&cr, pt)) {
      auto sub = HitBelow(c, pt);
      if (sub.first) return sub;
    }
    // HTTRANSPARENT is -1, so the result is cut to a signed 16-bit value: 0xFFFF has to compare as
    // -1.
    int code = int(short(Send(c, WM_NCHITTEST, 0, PackPoint(pt.x, pt.y))));
    if (!wm.Find(c) || code == HTTRANSPARENT) continue;
    return {c, code};
  }
  return {HWND(), HTNOWHERE};
}

}  // namespace

RECT Input::ClipRect() const {
  const Metrics& m = System().metrics;
  RECT screen{0, 0, m.Get(SM_CXSCREEN), m.Get(SM_CYSCREEN)};
  RECT r;
  // A clip rectangle wholly off the screen has an empty intersection and counts as no clipping, so
  // the cursor keeps somewhere to go.
  if (!clipped_ || !IntersectRect(&r, &clip_, &screen)) return screen;
  return r;
}

void Input::Clip(const RECT* r) {
  clipped_ = r != nullptr;
  if (r) clip_ = *r;
  // The cursor moves into the new rectangle at once, without a WM_MOUSEMOVE being posted.
  cursor_ = Clamp(cursor_.x, cursor_.y);
}

POINT Input::Clamp(int x, int y) const {
  RECT r = ClipRect();
  // Right and bottom are exclusive: on a screen 640 wide the largest x is 639.
  return POINT{std::clamp(x, int(r.left), int(r.right) - 1),
               std::clamp(y, int(r.top), int(r.bottom) - 1)};
}

// Bit 0x80 means down and bit 0x01 is the toggle, which flips on a press but not on its repeats.
// From 0x00 a press gives 0x81, a repeat leaves 0x81, the release gives 0x01, and the next press
// gives 0x80.
void Input::Apply(std::array<BYTE, 256>& state, WORD vk, bool down) {
  BYTE& s = state[vk & 0xFF];
  if (down) {
    if (!(s & 0x80)) s ^= 0x01;
    s |= 0x80;
  } else {
    s &= BYTE(~0x80);
  }
}

WORD Input::Buttons() const {
  WORD b = 0;
  if (async_[VK_LBUTTON] & 0x80) b |= MK_LBUTTON;
  if (async_[VK_RBUTTON] & 0x80) b |= MK_RBUTTON;
  if (async_[VK_MBUTTON] & 0x80) b |= MK_MBUTTON;
  if (async_[VK_SHIFT] & 0x80) b |= MK_SHIFT;
  if (async_[VK_CONTROL] & 0x80) b |= MK_CONTROL;
  return b;
}

void Input::MouseMove(int x, int y) {
  cursor_ = Clamp(x, y);
  InputEvent e;
  e.message = WM_MOUSEMOVE;
  e.pt = cursor_;
  e.buttons = Buttons();
  e.time = clock::Now();
  System().queue.PostInput(e);
}

void Input::MouseButton(enum MouseButton button, bool down, int x, int y) {
  cursor_ = Clamp(x, y);
  UINT base = button == MouseButton::Left    ? WM_LBUTTONDOWN
              : button == MouseButton::Right ? WM_RBUTTONDOWN
                                             : WM_MBUTTONDOWN;
  InputEvent e;
  // Each button's up message is its down message plus one, as WM_LBUTTONDOWN 0x0201 and
  // WM_LBUTTONUP 0x0202.
  e.message = down ? base : base + 1;
  // Applied before Buttons() is read, so a press includes its own button in the flags and a
  // release does not.
  Apply(async_, ButtonVk(e.message), down);
  e.pt = cursor_;
  e.buttons = Buttons();
  e.time = clock::Now();
  System().queue.PostInput(e);
}

void Input::Key(WORD vk, bool down, char typed, WORD scan, bool extended) {
  vk &= 0xFF;
  InputEvent e;
  e.key = true;
  e.message = down ? WM_KEYDOWN : WM_KEYUP;
  e.vk = vk;
  e.scan = scan ? scan : ScanCodeFor(vk);
  e.extended = extended || IsExtendedKey(vk);
  // Read before Apply changes the table; afterwards each press would look like a repeat.
  e.previous = (async_[vk] & 0x80) != 0;
  Apply(async_, vk, down);
  // When Alt itself is released the table already shows it up, yet the release still has to count
  // as an Alt key to become WM_SYSKEYUP.
  e.alt = (async_[VK_MENU] & 0x80) != 0 || (vk == VK_MENU && !down);
  e.typed = typed;
  e.pt = cursor_;
  e.time = clock::Now();
  System().queue.PostInput(e);
}

void Input::Retrieved(const InputEvent& e) {
  // Alt (or F10) opens the menu on release only when no other key came
  // between, whoever handled that key.
  if (e.key && e.message == WM_KEYDOWN && e.vk != VK_MENU && e.vk != VK_F10)
    System().menuKeyArmed = false;
  if (e.key)
    Apply(sync_, e.vk, e.message == WM_KEYDOWN);
  else if (WORD vk = ButtonVk(e.message))
    Apply(sync_, vk, IsDown(e.message));
}

char Input::TypedFor(const MSG& m) const {
  // The message is recognised by its fields; one that differs in any of these five gets no
  // character.
  if (m.hwnd == lastKey_.hwnd && m.message == lastKey_.message && m.wParam == lastKey_.wParam &&
      m.lParam == lastKey_.lParam && m.time == lastKey_.time)
    return lastTyped_;
  return 0;
}

void Input::Route(InputEvent& e) {
  if (e.key)
    RouteKey(e);
  else
    RouteMouse(e);
}

void Input::RouteKey(InputEvent& e) {
  WindowManager& wm = System().windows;
  bool ctrl = (async_[VK_CONTROL] & 0x80) != 0;
  // Ctrl together with Alt gives ordinary key messages; F10 is a system key even alone.
  bool sys = (e.alt && !ctrl) || e.vk == VK_F10;
  HWND target = wm.Focus();
  if (!target) {
    // With no focus the active window hears keys as system keys.
    target = wm.Active();
    sys = true;
  }
  if (!target) {
    e.dropped = true;
    return;
  }
  bool down = e.message == WM_KEYDOWN;
  UINT msg = sys ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : e.message;
  // The low word is a repeat count of 1 and the scan code sits in bits 16 to 23. A first press of
  // '1', scan code 0x02, gives 0x00020001; its release adds bits 30 and 31 for 0xC0020001.
  DWORD lp = 1 | (DWORD(e.scan & 0xFF) << 16);
  if (e.extended) lp |= 1u << 24;
  // Bit 29 tells that Alt is held, so F10 alone and keys sent without a focus window are system
  // messages with the bit clear.
  if (e.alt && sys) lp |= 1u << 29;
  if (e.previous || !down) lp |= 1u << 30;
  if (!down) lp |= 1u << 31;
  e.msg = MSG{target, msg, e.vk, LPARAM(lp), e.time, e.pt};
}

void Input::RouteMouse(InputEvent& e) {
  WindowManager& wm = System().windows;
  // A window with the capture gets the mouse directly: no hit test, activation or WM_SETCURSOR,
  // and hit stays HTCLIENT, so it receives client messages even for points outside it.
  HWND target = wm.Capture();
  int hit = HTCLIENT;
  bool down = IsDown(e.message);
  if (!target) {
    auto [h, code] = HitBelow(wm.Desktop(), e.pt);
    if (!h) {
      ShowDesktopCursor();
      e.dropped = true;
      return;
    }
    target = h;
    hit = code;
    LPARAM setCursor = LPARAM(DWORD(WORD(short(hit))) | (DWORD(e.message) << 16));
    if (!wm.ReallyEnabled(target)) {
      // A disabled window (a modal dialog's owner) gets no mouse messages.
      Send(target, WM_SETCURSOR, WPARAM(WORD(target)),
           LPARAM(DWORD(WORD(short(HTERROR))) | (DWORD(e.message) << 16)));
      e.dropped = true;
      return;
    }
    if (down) {
      HWND top = wm.TopLevelOf(target);
      // A press right on the active top-level window has nothing to ask; a press on one of its
      // children still sends WM_MOUSEACTIVATE.
      if (target != top || top != wm.Active()) {
        LRESULT r = Send(target, WM_MOUSEACTIVATE, WPARAM(WORD(top)), setCursor);
        if (r != MA_NOACTIVATE && wm.Find(top) && top != wm.Active())
          wm.SetActive(top, WA_CLICKACTIVE);
        if (r != MA_NOACTIVATE) ChildActivateOnPress(target);
        // MA_ACTIVATEANDEAT activates but swallows the press; the handlers may also have destroyed
        // the target.
        if (r == MA_ACTIVATEANDEAT || !wm.Find(target)) {
          e.dropped = true;
          return;
        }
      }
    }
    Send(target, WM_SETCURSOR, WPARAM(WORD(target)), setCursor);
    if (!wm.Find(target)) {
      e.dropped = true;
      return;
    }
  }
  Window* w = wm.Find(target);
  bool client = hit == HTCLIENT;
  UINT msg = e.message;
  if (down) {
    // Presses on the frame can pair whatever the class style says; in the client area the class
    // must ask for it.
    bool wants = !client || (w->cls->style & CS_DBLCLKS);
    // Doubling the distance lets the metric be the full width of the area: with a value of 4 the
    // second press may be 2 pixels to either side. The unsigned time difference stays right when
    // the clock wraps.
    if (wants && lastClick_.valid && lastClick_.hwnd == target && lastClick_.message == msg &&
        lastClick_.client == client && e.time - lastClick_.time <= kDoubleClickTime &&
        std::abs(e.pt.x - lastClick_.pt.x) * 2 <= System().metrics.Get(SM_CXDOUBLECLK) &&
        std::abs(e.pt.y - lastClick_.pt.y) * 2 <= System().metrics.Get(SM_CYDOUBLECLK)) {
      msg += 2;  // the DBLCLK of the same button
      // A third quick press then starts a new pair, so three presses give down, double click,
      // down.
      lastClick_.valid = false;
    } else {
      lastClick_ = Click{target, msg, e.pt, e.time, client, true};
    }
  }
  if (client) {
    POINT o = wm.ClientOrigin(target);
    e.msg = MSG{target, msg, e.buttons, PackPoint(e.pt.x - o.x, e.pt.y - o.y), e.time, e.pt};
  } else {
    // The non-client messages lie in the same order as the client ones: WM_LBUTTONDOWN 0x0201 -
    // 0x0200 + 0x00A0 gives WM_NCLBUTTONDOWN 0x00A1. They carry the hit code and screen
    // coordinates.
    e.msg = MSG{target,
                msg - WM_MOUSEMOVE + WM_NCMOUSEMOVE,
                WPARAM(WORD(short(hit))),
                PackPoint(e.pt.x, e.pt.y),
                e.time,
                e.pt};
  }
}

}  // namespace w16::user
