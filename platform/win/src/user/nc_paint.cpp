/*
 * Paints a window's frame from the outside in: border, caption, menu band, scroll bars, then the
 * corner between the bars. DrawFrame measures the border once and hands a running top row to the
 * caption, which moves it down so the menu band lands beneath. Coordinates count from the window's
 * top-left corner. The menu and scroll bar painters are function pointers shared by all windows,
 * and the window is looked up again after each of them runs.
 */
#include "user/nc_paint.h"

#include "user/menu_layout.h"
#include "user/user_system.h"

#include <algorithm>

namespace w16::user::nc {
namespace {

int Metric(int i) { return System().metrics.Get(i); }

MenuBarPainter gMenuBar = nullptr;
ScrollBarPainter gScrollBars = nullptr;

class Painter {
 public:
  explicit Painter(HDC dc) : dc_(dc) {}
  HDC dc() const { return dc_; }
  void Fill(int l, int t, int r, int b, int colour) const {
    // Windows too small for their parts give inverted spans here, which draw nothing.
    if (r <= l || b <= t) return;
    RECT rc{l, t, r, b};
    // FillRect takes a system colour index plus one in place of a brush, so that colour 0 is not a
    // null handle.
    FillRect(dc_, &rc, HBRUSH(colour + 1));
  }
  // A one-pixel outline inside the rectangle.
  void Outline(int l, int t, int r, int b, int colour) const {
    Fill(l, t, r, t + 1, colour);
    Fill(l, b - 1, r, b, colour);
    Fill(l, t, l + 1, b, colour);
    Fill(r - 1, t, r, b, colour);
  }
  // A solid triangle pointing up or down, its base `half` * 2 + 1 wide,
  // centred on cx with its tip on row `tip`.
  void Triangle(int cx, int tip, int half, bool up) const {
    // With half 3 the rows are 1, 3, 5 and 7 pixels wide, going down from the tip when up is true
    // and up from it otherwise.
    for (int i = 0; i <= half; ++i) {
      int y = up ? tip + i : tip - i;
      Fill(cx - i, y, cx + i + 1, y + 1, COLOR_BTNTEXT);
    }
  }

 private:
  HDC dc_;
};

// The window text centred in the caption between its boxes, clipped to
// them; text too wide for the space starts at its left.
void DrawCaptionText(HDC dc, const Window& w, RECT space) {
  if (w.text.empty() || space.right <= space.left) return;
  HGDIOBJ oldFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  COLORREF oldColour =
      SetTextColor(dc, GetSysColor(w.ncActive ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
  int oldMode = SetBkMode(dc, TRANSPARENT);
  const int n = int(w.text.size());
  DWORD extent = GetTextExtent(dc, w.text.c_str(), n);
  int cx = LOWORD(extent), cy = HIWORD(extent);
  // Text 60 wide in a space of 100 starts 20 in; text 140 wide would start at -20, so max holds it
  // at the left edge and the clip cuts its end.
  int x = space.left + std::max(0, (space.right - space.left - cx) / 2);
  int y = space.top + (space.bottom - space.top - cy) / 2;
  ExtTextOut(dc, x, y, ETO_CLIPPED, &space, w.text.c_str(), UINT(n), nullptr);
  SetBkMode(dc, oldMode);
  SetTextColor(dc, oldColour);
  SelectObject(dc, oldFont);
}

int FrameWidth(const Window& w) {
  if (w.style & WS_THICKFRAME) return Metric(SM_CXFRAME);
  // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so this matches a dialog frame without the
  // border bit; a plain captioned window falls through to WS_BORDER.
  if ((w.exStyle & WS_EX_DLGMODALFRAME) || (w.style & WS_CAPTION) == WS_DLGFRAME)
    return Metric(SM_CXDLGFRAME);
  if (w.style & WS_BORDER) return Metric(SM_CXBORDER);
  return 0;
}

void DrawBorder(const Painter& p, const Window& w, int width, int height, int b) {
  if (b <= 0) return;
  p.Outline(0, 0, width, height, COLOR_WINDOWFRAME);
  if (b == 1) return;
  if (w.style & WS_THICKFRAME) {
    int ring = w.ncActive ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER;
    // With b = 4, rings 1 and 2 take the border colour between the window-frame lines at 0 and 3.
    for (int i = 1; i < b - 1; ++i) p.Outline(i, i, width - i, height - i, ring);
    p.Outline(b - 1, b - 1, width - b + 1, height - b + 1, COLOR_WINDOWFRAME);
    // Marks across the frame where the corner zones end.
    int c = Metric(SM_CYCAPTION) - 1;
    for (int x : {c, width - 1 - c}) {
      p.Fill(x, 1, x + 1, b - 1, COLOR_WINDOWFRAME);
      p.Fill(x, height - b + 1, x + 1, height - 1, COLOR_WINDOWFRAME);
    }
    for (int y : {c, height - 1 - c}) {
      p.Fill(1, y, b - 1, y + 1, COLOR_WINDOWFRAME);
      p.Fill(width - b + 1, y, width - 1, y + 1, COLOR_WINDOWFRAME);
    }
    return;
  }
  // Dialog frames take the caption's colour.
  int ring = w.ncActive ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION;
  for (int i = 1; i < b; ++i) p.Outline(i, i, width - i, height - i, ring);
}

// A caption button's face: grey with a white top-left and grey bottom-right
// edge, a black separator on its left.
void DrawButtonFace(const Painter& p, int l, int t, int r, int b) {
  p.Fill(l, t, l + 1, b, COLOR_WINDOWFRAME);
  ++l;
  p.Fill(l, t, r, b, COLOR_BTNFACE);
  p.Fill(l, t, r - 1, t + 1, COLOR_BTNHIGHLIGHT);
  p.Fill(l, t, l + 1, b - 1, COLOR_BTNHIGHLIGHT);
  p.Fill(l, b - 1, r, b, COLOR_BTNSHADOW);
  p.Fill(r - 1, t, r, b, COLOR_BTNSHADOW);
}

// y comes in as the caption's top row and leaves moved down by the caption height, or unchanged
// when there is no caption. The boxes are taken off the two ends, and the text gets what is left.
void DrawCaption(const Painter& p, const Window& w, int width, int b, int& y) {
  if ((w.style & WS_CAPTION) != WS_CAPTION) return;
  const int cap = Metric(SM_CYCAPTION), size = Metric(SM_CXSIZE);
  const int top = y, bottom = y + cap - 1;  // the last row is the line under it
  int left = b, right = width - b;
  p.Fill(left, top, right, bottom, w.ncActive ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
  p.Fill(left, bottom, right, bottom + 1, COLOR_WINDOWFRAME);
  if (w.style & WS_SYSMENU) {
    int r = left + size;
    p.Fill(left, top, r - 1, bottom, COLOR_BTNFACE);
    p.Fill(r - 1, top, r, bottom, COLOR_WINDOWFRAME);
    // The bar that stands for the system menu.
    int mid = top + (bottom - top) / 2;
    p.Outline(left + 3, mid - 2, r - 4, mid + 2, COLOR_BTNTEXT);
    p.Fill(left + 4, mid - 1, r - 5, mid + 1, COLOR_BTNHIGHLIGHT);
    p.Fill(left + 4, mid + 2, r - 3, mid + 3, COLOR_BTNSHADOW);
    p.Fill(r - 4, mid - 1, r - 3, mid + 3, COLOR_BTNSHADOW);
  }
  const int cy = top + (bottom - top) / 2;
  if (w.style & WS_MAXIMIZEBOX) {
    int l = right - size;
    DrawButtonFace(p, l, top, right, bottom);
    // The extra 1 skips the separator column, so the arrow centres on the face.
    int cx = l + 1 + (size - 1) / 2;
    if (w.style & WS_MAXIMIZE) {
      // Two arrows mean restore: the tips at cy - 6 and cy + 6 leave rows cy - 2 to cy + 2 free
      // between the bases.
      p.Triangle(cx, cy - 6, 3, true);
      p.Triangle(cx, cy + 6, 3, false);
    } else {
      p.Triangle(cx, cy - 2, 3, true);
    }
    // The minimise box goes left of this one, or to the corner when there is no maximise box.
    right = l;
  }
  if (w.style & WS_MINIMIZEBOX) {
    int l = right - size;
    DrawButtonFace(p, l, top, right, bottom);
    p.Triangle(l + 1 + (size - 1) / 2, cy + 2, 3, false);
    right = l;
  }
  if (w.style & WS_SYSMENU) left += size;
  DrawCaptionText(p.dc(), w, RECT{left, top, right, bottom});
  y += cap;
}

}  // namespace

void DrawFrame(HWND hwnd, HDC dc) {
  WindowManager& wm = System().windows;
  Window* w = wm.Find(hwnd);
  if (!w || !dc || (w->style & WS_MINIMIZE)) return;
  const Painter p(dc);
  const int width = w->window.right - w->window.left;
  const int height = w->window.bottom - w->window.top;
  const int b = FrameWidth(*w);
  DrawBorder(p, *w, width, height, b);
  int y = b;
  DrawCaption(p, *w, width, b, y);
  if (wm.HasMenuBar(*w)) {
    // The band the menu bar is drawn in, one row or as many as it wraps into.
    int menu = BarHeight(hwnd, width - 2 * b);
    p.Fill(b, y, width - b, y + menu - 1, COLOR_MENU);
    p.Fill(b, y + menu - 1, width - b, y + menu, COLOR_WINDOWFRAME);
    if (gMenuBar) gMenuBar(hwnd, dc, RECT{b, y, width - b, y + menu});
    // The painter is a call out of this code, and the window may be gone when it returns.
    if (!(w = wm.Find(hwnd))) return;
  }
  if (gScrollBars && (w->style & (WS_VSCROLL | WS_HSCROLL))) {
    gScrollBars(hwnd, dc);
    if (!(w = wm.Find(hwnd))) return;
  }
  if ((w->style & WS_VSCROLL) && (w->style & WS_HSCROLL)) {
    // The client's bottom-right corner is where the two bars meet; subtracting the window's origin
    // turns it into DC coordinates.
    int l = w->client.right - w->window.left, t = w->client.bottom - w->window.top;
    p.Fill(l, t, l + Metric(SM_CXVSCROLL), t + Metric(SM_CYHSCROLL), COLOR_BTNFACE);
  }
}

void SetMenuBarPainter(MenuBarPainter painter) { gMenuBar = painter; }
void SetScrollBarPainter(ScrollBarPainter painter) { gScrollBars = painter; }

void RedrawFrame(HWND hwnd) {
  WindowManager& wm = System().windows;
  if (!wm.ReallyVisible(hwnd)) return;
  HDC dc = System().dcs.Get(hwnd, WindowDcs::Kind::Window);
  if (!dc) return;
  DrawFrame(hwnd, dc);
  System().dcs.Release(dc);
}

}  // namespace w16::user::nc
