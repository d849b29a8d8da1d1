// The geometry and the drawing of one scroll bar: black-outlined arrow boxes
// at both ends, the track in the scroll-bar colour between them and a square
// thumb standing for the position.
#include "user/scroll_bar.h"

#include <algorithm>

namespace w16::user::scroll {
namespace {

// Fills and inverts rectangles on a DC it does not own. Right and bottom are exclusive, and empty
// or reversed rectangles are dropped, so callers may pass bands that came out with no length.
class Painter {
 public:
  explicit Painter(HDC dc) : dc_(dc) {}
  // FillRect accepts a system colour index plus one in place of a brush handle; the one keeps
  // index 0 from looking like a null brush.
  void Fill(RECT r, int colour) const { Fill(r, HBRUSH(WORD(colour + 1))); }
  void Fill(RECT r, HBRUSH brush) const {
    if (r.right <= r.left || r.bottom <= r.top) return;
    FillRect(dc_, &r, brush);
  }
  void Fill(int l, int t, int r, int b, int colour) const { Fill(RECT{l, t, r, b}, colour); }
  void Outline(RECT r, int colour) const {
    Fill(r.left, r.top, r.right, r.top + 1, colour);
    Fill(r.left, r.bottom - 1, r.right, r.bottom, colour);
    Fill(r.left, r.top, r.left + 1, r.bottom, colour);
    Fill(r.right - 1, r.top, r.right, r.bottom, colour);
  }
  void Invert(RECT r) const {
    if (r.right > r.left && r.bottom > r.top) InvertRect(dc_, &r);
  }

 private:
  HDC dc_;
};

RECT Inset(RECT r, int d) { return RECT{r.left + d, r.top + d, r.right - d, r.bottom - d}; }

// The band [a0, a1) along the bar, across its whole thickness.
RECT Span(const Layout& l, int a0, int a1) {
  RECT r = l.rc;
  if (l.vertical) {
    r.top = a0;
    r.bottom = a1;
  } else {
    r.left = a0;
    r.right = a1;
  }
  return r;
}

// A button face: raised with a white top-left and a grey bottom-right edge;
// pressed, flat with the grey edge on the top-left.
void Face(const Painter& p, RECT f, bool pressed) {
  p.Fill(f, COLOR_BTNFACE);
  // Too small to hold two opposite edges, so it stays plain.
  if (f.right - f.left < 2 || f.bottom - f.top < 2) return;
  if (pressed) {
    p.Fill(f.left, f.top, f.right, f.top + 1, COLOR_BTNSHADOW);
    p.Fill(f.left, f.top, f.left + 1, f.bottom, COLOR_BTNSHADOW);
    return;
  }
  // The white edges stop one pixel short, leaving the top-right and bottom-left corners to the
  // grey ones.
  p.Fill(f.left, f.top, f.right - 1, f.top + 1, COLOR_BTNHIGHLIGHT);
  p.Fill(f.left, f.top, f.left + 1, f.bottom - 1, COLOR_BTNHIGHLIGHT);
  p.Fill(f.left, f.bottom - 1, f.right, f.bottom, COLOR_BTNSHADOW);
  p.Fill(f.right - 1, f.top, f.right, f.bottom, COLOR_BTNSHADOW);
}

enum class Dir { Up, Down, Left, Right };

// A solid triangle centred in the face, pointing along dir.
void Triangle(const Painter& p, RECT f, Dir dir, int dx, int colour) {
  const int w = f.right - f.left, h = f.bottom - f.top;
  // A 15 by 15 face gives half = 16 / 4 - 1 = 3, so four rows of 1, 3, 5 and 7 pixels.
  const int half = std::max(0, (std::min(w, h) + 1) / 4 - 1);
  const int rows = half + 1;
  const bool vertical = dir == Dir::Up || dir == Dir::Down;
  // c is the centre line across the arrow and a0 its first row along it. dx is added to both, so
  // it shifts the triangle down as well as right.
  const int c = (vertical ? f.left + (w - 1) / 2 : f.top + (h - 1) / 2) + dx;
  const int a0 = (vertical ? f.top + (h - rows) / 2 : f.left + (w - rows) / 2) + dx;
  for (int i = 0; i <= half; ++i) {
    // Up and Left start at the tip and widen; Down and Right start at the base and narrow.
    int width = (dir == Dir::Up || dir == Dir::Left) ? i : half - i;
    if (vertical)
      p.Fill(c - width, a0 + i, c + width + 1, a0 + i + 1, colour);
    else
      p.Fill(a0 + i, c - width, a0 + i + 1, c + width + 1, colour);
  }
}

void Arrow(const Painter& p, RECT box, Dir dir, bool pressed, bool greyed) {
  p.Outline(box, COLOR_WINDOWFRAME);
  RECT f = Inset(box, 1);
  Face(p, f, pressed);
  if (greyed) {
    // Etched: a white copy one pixel down and right under a grey one.
    Triangle(p, f, dir, 1, COLOR_BTNHIGHLIGHT);
    Triangle(p, f, dir, 0, COLOR_BTNSHADOW);
  } else {
    Triangle(p, f, dir, pressed ? 1 : 0, COLOR_BTNTEXT);
  }
}

}  // namespace

Layout MakeLayout(RECT rc, bool vertical, const BarState& s, bool active) {
  Layout l;
  l.rc = rc;
  l.vertical = vertical;
  const int thickness = vertical ? rc.right - rc.left : rc.bottom - rc.top;
  const int len = std::max(0, l.End() - l.Start());
  l.face = std::max(0, thickness - 2);
  // Short bars squeeze their arrows; the two boxes never overlap.
  const int box = std::max(1, std::min(l.face + 2, len / 2));
  // Both separators are pixels inside their arrow boxes. A horizontal bar from 0 to 100, 17 thick,
  // has boxes of 17, sep1 at 16 and sep2 at 83.
  l.sep1 = l.Start() + box - 1;
  l.sep2 = l.End() - box;
  l.thumbLen = l.face + 2;
  const int range = s.max - s.min;
  const int travel = l.Travel();
  // Squeezed arrows also mean no thumb. A range above zero is what makes the division below
  // possible.
  l.thumbShown = active && range > 0 && travel >= 0 && box == l.face + 2;
  l.thumb = l.sep1;
  if (l.thumbShown) {
    int at = std::clamp(int(s.pos), int(s.min), int(s.max)) - s.min;
    // Half the range is added to round to the nearest pixel. In the bar above travel is 51, so
    // position 50 of 0 to 100 gives (2550 + 50) / 100 = 26 and the thumb starts at 42.
    l.thumb = l.sep1 + (at * travel + range / 2) / range;
  }
  return l;
}

Part PartAt(const Layout& l, POINT pt) {
  if (!PtInRect(&l.rc, pt)) return Part::None;
  const int a = l.Along(pt);
  // The separators count as arrows, so a thumb resting on sep1 gives up its first line to LineUp.
  if (a <= l.sep1) return Part::LineUp;
  if (a >= l.sep2) return Part::LineDown;
  if (!l.thumbShown) return a < (l.sep1 + l.sep2) / 2 ? Part::PageUp : Part::PageDown;
  if (a < l.thumb) return Part::PageUp;
  if (a >= l.thumb + l.thumbLen) return Part::PageDown;
  return Part::Thumb;
}

RECT PartRect(const Layout& l, Part part) {
  // Without a thumb both page areas meet at the same middle that PartAt splits on.
  const int mid = l.thumbShown ? l.thumb : (l.sep1 + l.sep2) / 2;
  const int midEnd = l.thumbShown ? l.thumb + l.thumbLen : mid;
  switch (part) {
    case Part::LineUp:
      return Span(l, l.Start(), l.sep1 + 1);
    case Part::LineDown:
      return Span(l, l.sep2, l.End());
    case Part::Thumb:
      return Span(l, l.thumb, l.thumb + l.thumbLen);
    case Part::PageUp:
      // With the thumb at sep1 this band comes out reversed, and Painter draws nothing for it.
      return Span(l, l.sep1 + 1, mid);
    case Part::PageDown:
      return Span(l, midEnd, l.sep2);
    default:
      return RECT{};
  }
}

int PositionForThumb(const Layout& l, const BarState& s, int start) {
  const int travel = l.Travel();
  // Guards the division by travel below.
  if (travel <= 0 || s.max <= s.min) return s.min;
  const int range = s.max - s.min;
  const int at = std::clamp(start - l.sep1, 0, travel);
  // The reverse of MakeLayout's rounding, but not exact when the range exceeds the travel: the
  // thumb at 42 above gives (2600 + 25) / 51 = 51, not 50.
  return s.min + (at * range + travel / 2) / travel;
}

void Draw(HDC dc, const Layout& l, const BarState& s, bool active, HBRUSH track, const Look& look) {
  const Painter p(dc);
  if (l.rc.right <= l.rc.left || l.rc.bottom <= l.rc.top) return;
  p.Outline(l.rc, COLOR_WINDOWFRAME);
  p.Fill(Inset(l.rc, 1), track ? track : HBRUSH(WORD(COLOR_SCROLLBAR + 1)));
  const bool firstGrey = !active || (s.disabled & ESB_DISABLE_LTUP);
  const bool secondGrey = !active || (s.disabled & ESB_DISABLE_RTDN);
  Arrow(p, PartRect(l, Part::LineUp), l.vertical ? Dir::Up : Dir::Left,
        look.pressed == Part::LineUp, firstGrey);
  Arrow(p, PartRect(l, Part::LineDown), l.vertical ? Dir::Down : Dir::Right,
        look.pressed == Part::LineDown, secondGrey);
  // Without a thumb a pressed page area is not inverted either.
  if (!l.thumbShown) return;
  if (look.pressed == Part::PageUp || look.pressed == Part::PageDown) {
    RECT page = PartRect(l, look.pressed);
    // Trimmed across the bar so that its black outline is not inverted.
    if (l.vertical) {
      page.left += 1;
      page.right -= 1;
    } else {
      page.top += 1;
      page.bottom -= 1;
    }
    p.Invert(page);
  }
  int start = l.thumb;
  // A dragged thumb is drawn from the look alone, held within its travel, while the position in
  // the state stays as it is.
  if (look.dragOffset) start = l.sep1 + std::clamp(*look.dragOffset, 0, l.Travel());
  RECT box = Span(l, start, start + l.thumbLen);
  p.Outline(box, COLOR_WINDOWFRAME);
  Face(p, Inset(box, 1), false);
}

}  // namespace w16::user::scroll
