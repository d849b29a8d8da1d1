// The 3-D look of frames and panels in the module's display style, and
// bitmaps drawn through a mask.
#include <qz_window.h>

#include "state_reset.h"

namespace {

int g_style = 0;  // 0 until detected or set

// The pen of a style's dark lines, selected into the DC for the life of the
// object, with the white pen of the light lines at hand.
class FramePens {
 public:
  FramePens(HDC dc, int style) : dc_(dc) {
    switch (style) {
      case 1:
        // The null pen draws nothing, so in style 1 the dark lines vanish while the frame code
        // runs unchanged.
        dark_ = HPEN(GetStockObject(NULL_PEN));
        break;
      case 2:
        dark_ = HPEN(GetStockObject(BLACK_PEN));
        break;
      case 3:
        dark_ = created_ = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
        break;
      default:
        dark_ = created_ = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
        break;
    }
    previous_ = HPEN(SelectObject(dc_, dark_));
  }
  ~FramePens() {
    // The old pen goes back first, because a pen must not be deleted while it is selected into a
    // DC. Stock pens are not deleted.
    SelectObject(dc_, previous_);
    if (created_) DeleteObject(created_);
  }
  // A copy would restore the DC and delete the pen a second time.
  FramePens(const FramePens&) = delete;
  FramePens& operator=(const FramePens&) = delete;
  void White() { SelectObject(dc_, GetStockObject(WHITE_PEN)); }

 private:
  HDC dc_;
  HPEN dark_, created_, previous_;
};

// A line through the points, end point excluded.
void Line(HDC dc, std::initializer_list<POINT> points) {
  auto it = points.begin();
  MoveTo(dc, it->x, it->y);
  for (++it; it != points.end(); ++it) LineTo(dc, it->x, it->y);
}

// In styles 1 and 2 sunken and raised frames cover the same pixels with the one pen: the outline
// and a second line at r and b, one pixel outside it. From style 3 on, the dark and white sides
// tell them apart.
void SunkenFrame(HDC dc, int l, int t, int r, int b) {
  int s = QZGetDisplayStyle();
  // From style 3 on, k shortens the dark lines so that the two corners where dark meets white stay
  // unpainted. For a frame from 0 to 10 the dark lines cover 0 to 8 on the left and top, the white
  // ones 1 to 9 on the right and bottom, leaving (9,0) and (0,9).
  int k = s >= 3 ? 1 : 0;
  FramePens pens(dc, s);
  Line(dc, {{l, b - k - 1}, {l, t}, {r - k, t}});
  if (s <= 2) {
    Line(dc, {{r, t + 2}, {r, b}, {l + 1, b}});
    Line(dc, {{r - 1, t + 1}, {r - 1, b - 1}, {l, b - 1}});
  } else {
    pens.White();
    Line(dc, {{r - 1, t + 1}, {r - 1, b - 1}, {l, b - 1}});
  }
}

void RaisedFrame(HDC dc, int l, int t, int r, int b) {
  int s = QZGetDisplayStyle();
  int k = s >= 3 ? 1 : 0;
  FramePens pens(dc, s);
  Line(dc, {{r - 1, t + k}, {r - 1, b - 1}, {l - 1 + k, b - 1}});
  if (s <= 2)
    Line(dc, {{r, t + 2}, {r, b}, {l + 1, b}});
  else
    pens.White();
  // In styles 1 and 2 the dark pen is still selected here, so this closes the outline instead of
  // lighting it.
  Line(dc, {{l, b - 2}, {l, t}, {r - 1, t}});
}

int Panel(HDC dc, int l, int t, int r, int b, LPCSTR text, UINT format,
          void (*frame)(HDC, int, int, int, int)) {
  RECT rc = {l, t, r, b};
  // Without text a nonzero format means frame only: the background is left as it is. Without text
  // the result is 0, otherwise it is what DrawText returns.
  if (text || format == 0) {
    if (QZGetDisplayStyle() == 3) {
      FillRect(dc, &rc, HBRUSH(GetStockObject(LTGRAY_BRUSH)));
    } else {
      HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
      FillRect(dc, &rc, face);
      DeleteObject(face);
    }
  }
  frame(dc, l, t, r, b);
  if (!text) return 0;
  // The text rectangle is drawn in by one pixel on each side to keep the text off the frame.
  InflateRect(&rc, -1, -1);
  return DrawText(dc, text, -1, &rc, format);
}

}  // namespace

extern "C" {

// A button face that isn't white gives 4. With a white face, a white shadow gives 2 and any other
// shadow gives 3. Style 1 is never detected and has to be set.
int QZDetectDisplayStyle(void) {
  constexpr COLORREF kWhite = RGB(255, 255, 255);
  if (GetSysColor(COLOR_BTNFACE) != kWhite) return 4;
  return GetSysColor(COLOR_BTNSHADOW) == kWhite ? 2 : 3;
}

// A value outside 1 to 4, such as 0, detects the style afresh. The result is the style now in
// force.
int QZSetDisplayStyle(int nStyle) {
  g_style = nStyle >= 1 && nStyle <= 4 ? nStyle : QZDetectDisplayStyle();
  return g_style;
}

int QZGetDisplayStyle(void) {
  if (!g_style) g_style = QZDetectDisplayStyle();
  return g_style;
}

void QZDrawSunkenFrame(HDC hdc, int left, int top, int right, int bottom) {
  SunkenFrame(hdc, left, top, right, bottom);
}

void QZDrawRaisedFrame(HDC hdc, int left, int top, int right, int bottom) {
  RaisedFrame(hdc, left, top, right, bottom);
}

int QZDrawSunkenPanel(HDC hdc, int left, int top, int right, int bottom, LPCSTR lpszText,
                      UINT uFormat) {
  return Panel(hdc, left, top, right, bottom, lpszText, uFormat, &SunkenFrame);
}

int QZDrawRaisedPanel(HDC hdc, int left, int top, int right, int bottom, LPCSTR lpszText,
                      UINT uFormat) {
  return Panel(hdc, left, top, right, bottom, lpszText, uFormat, &RaisedFrame);
}

void QZDrawMaskBitmap(HDC hdc, LPCRECT lprc, HBITMAP hbmMask, COLORREF rgb) {
  if (!lprc || !hbmMask) return;
  BITMAP bm = {};
  if (!GetObject(hbmMask, sizeof bm, &bm)) return;
  POINT size[2] = {{0, 0}, {bm.bmWidth, bm.bmHeight}};
  // The bitmap's size is in device pixels, while the target is in logical units. Both corners are
  // converted and subtracted, so a shifted origin cancels out. A width of 20 in a target from 0 to
  // 100 then starts at 40.
  DPtoLP(hdc, size, 2);
  int width = size[1].x - size[0].x;
  int height = size[1].y - size[0].y;
  int x = (lprc->left + lprc->right - width) / 2;
  int y = (lprc->top + lprc->bottom - height) / 2;

  HDC mem = CreateCompatibleDC(hdc);
  if (!mem) return;
  HGDIOBJ previous = SelectObject(mem, hbmMask);
  // Black pixels of the mask clear the target and white ones keep it; then
  // the black pixels are painted in the colour.
  COLORREF text = SetTextColor(hdc, RGB(0, 0, 0));
  COLORREF back = SetBkColor(hdc, RGB(255, 255, 255));
  BitBlt(hdc, x, y, width, height, mem, 0, 0, SRCAND);
  SetTextColor(hdc, rgb);
  // The white pixels of the mask now become black, which SRCPAINT combines with the target without
  // changing it.
  SetBkColor(hdc, RGB(0, 0, 0));
  BitBlt(hdc, x, y, width, height, mem, 0, 0, SRCPAINT);
  SetTextColor(hdc, text);
  SetBkColor(hdc, back);
  // The mask belongs to the caller and can be selected into only one DC at a time, so it is
  // released before the DC goes.
  SelectObject(mem, previous);
  DeleteDC(mem);
}

}  // extern "C"

#ifdef QZ_TESTING
namespace qz::detail {
void ResetDisplayStyle() { g_style = 0; }
}  // namespace qz::detail
#endif
