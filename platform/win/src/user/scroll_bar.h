// Scroll bars: the state of one bar (range, position, disabled arrows), the
// geometry of a bar in a rectangle, its drawing in the Windows 3.1 look, and
// the window bars that live in a frame's non-client area.
#ifndef W16_SRC_USER_SCROLL_BAR_H
#define W16_SRC_USER_SCROLL_BAR_H

#include <windows.h>

#include "user/window.h"

#include <optional>

namespace w16::user::scroll {

struct BarState {
  short min = 0;
  short max = 0;
  short pos = 0;
  UINT disabled = 0;  // ESB_DISABLE_LTUP, ESB_DISABLE_RTDN
};

// The two bars of a window (WS_HSCROLL, WS_VSCROLL), kept beside it.
struct WindowBars : InternalState {
  BarState horz{0, 100, 0, 0};
  BarState vert{0, 100, 0, 0};
  // An MDI client shows and hides its bars by its children only when it was
  // made with them.
  bool mdiWantsHorz = false;
  bool mdiWantsVert = false;
  bool mdiPending = false;  // the message working them out is queued
};

// The "SCROLLBAR" control's state.
struct ControlState : InternalState {
  BarState bar;
};

// The bar a call names: SB_HORZ or SB_VERT of any window (made on first
// use), SB_CTL of a scroll-bar control. nullptr for a stale handle, another
// bar code, or SB_CTL on a window that is not a scroll-bar control.
BarState* Find(HWND hwnd, int bar);
// The same, without making a window's bars: nullptr when they were never used.
const BarState* Peek(HWND hwnd, int bar);
WindowBars* BarsOf(HWND hwnd);
bool IsControl(HWND hwnd);
LRESULT ControlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Draws a control on a DC of its client area.
void PaintControl(HWND hwnd, HDC dc);

// The parts of a bar, along its length.
enum class Part { None, LineUp, PageUp, Thumb, PageDown, LineDown };

// Where a bar's parts lie. Coordinates along the bar are x for a horizontal
// bar and y for a vertical one. The arrow boxes, the separators and the
// thumb carry black outlines that they share with their neighbours.
struct Layout {
  RECT rc{};  // the whole bar, its outline included
  bool vertical = false;
  int face = 0;      // the thickness inside the outline: arrows and thumb are square
  int sep1 = 0;      // the line ending the first arrow box
  int sep2 = 0;      // the line starting the second one
  int thumb = 0;     // the first line of the thumb box
  int thumbLen = 0;  // the thumb box with its two lines
  bool thumbShown = false;

  int Start() const { return vertical ? rc.top : rc.left; }
  int End() const { return vertical ? rc.bottom : rc.right; }
  int Along(POINT p) const { return vertical ? p.y : p.x; }
  // The free travel of the thumb's first line, from sep1.
  int Travel() const { return sep2 + 1 - sep1 - thumbLen; }
};

// The layout of a bar drawn in rc with that state; `active` is false when
// the whole bar is disabled (no thumb).
Layout MakeLayout(RECT rc, bool vertical, const BarState& s, bool active);
Part PartAt(const Layout& l, POINT pt);
// The rectangle a part covers, for drawing it pressed.
RECT PartRect(const Layout& l, Part part);
// The position a thumb whose first line is at `start` stands for.
int PositionForThumb(const Layout& l, const BarState& s, int start);

// What a bar looks like beside its state while it is tracked.
struct Look {
  Part pressed = Part::None;
  std::optional<int> dragOffset;  // the dragged thumb's first line, from sep1
};

void Draw(HDC dc, const Layout& l, const BarState& s, bool active, HBRUSH track, const Look& look);

// False when both arrows are disabled: the bar shows no thumb and takes no
// presses.
inline bool BarActive(const BarState& s) {
  return (s.disabled & ESB_DISABLE_BOTH) != ESB_DISABLE_BOTH;
}

// A window bar's rectangle in window coordinates (its top-left corner at
// 0,0); false when the window does not show that bar.
bool WindowBarRect(HWND hwnd, int bar, RECT& rc);
// The non-client painter: both bars of the window on its window DC.
void PaintWindowBars(HWND hwnd, HDC windowDc);
// Draws one bar again now: a window bar, or SB_CTL for a control.
void Redraw(HWND hwnd, int bar);
// Sets the non-client painter (once per fresh window manager).
void InstallPainter();

// The modal loop that follows a press on a bar: arrows and page areas
// repeat, the thumb is dragged. Window bars send WM_HSCROLL/WM_VSCROLL to
// the window, controls to their parent with their handle in the high word.
void TrackWindowBar(HWND hwnd, int bar, POINT screen);
void TrackControl(HWND control, POINT screen);
// WM_CANCELMODE: a loop tracking a bar of this window ends.
void CancelTracking(HWND hwnd);
// True while a bar is tracked; the window whose bar (or the control) it is.
bool IsTracking();
HWND TrackedWindow();
// The tracking look of a bar (hwnd, SB_*), none when it is not tracked.
Look TrackingLook(HWND hwnd, int bar);

// Where a scroll code moves a position kept in first..last: a line and a page
// are the steps given, the thumb codes take `thumb` (SB_THUMBTRACK only
// while followTrack), SB_TOP and SB_BOTTOM the ends; the result is clamped.
// None for a code that moves nothing.
struct ScrollSteps {
  int line = 1;
  int page = 1;
  int first = 0;
  int last = 0;
  bool followTrack = true;
};
std::optional<int> ScrollTarget(WORD code, int pos, int thumb, const ScrollSteps& steps);

// The MDI client's bars.
void MdiClientCreated(HWND client);
// The children moved or sized: the bars are worked out again when the
// queue next runs.
void MdiScheduleBars(HWND client);
// The client's private message that does it, and its scroll messages.
inline constexpr UINT kMdiCalcBars = 0x003F;
void MdiCalcBars(HWND client);
void MdiScroll(HWND client, int bar, WORD code, short pos);

}  // namespace w16::user::scroll

#endif  // W16_SRC_USER_SCROLL_BAR_H
