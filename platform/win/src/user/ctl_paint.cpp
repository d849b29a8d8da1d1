/*
 * Paints the parts that controls are built from and settles the colours they use. A control first
 * gets its background brush through ControlColor, which leaves text and background colours set in
 * the DC for the text drawn afterwards; DrawLabel then changes those settings only for its own
 * duration. The button faces are layered: a fill first, then the border, then bevel lines from
 * HLine and VLine, so later strokes cover earlier ones. Nothing is kept between calls except in
 * the DC, and in MeasureDc for its own lifetime.
 */
#include "user/ctl_paint.h"

#include "user/dialog_internal.h"
#include "user/user_system.h"

namespace w16::user {

HBRUSH ControlColor(HWND control, HDC dc, WORD type) {
  return AskColor(GetParent(control), control, dc, type);
}

HBRUSH AskColor(HWND to, HWND control, HDC dc, WORD type) {
  // The defaults go into the DC before the parent is asked, so whatever colours its handler sets
  // there win. They also stand when there is no window to ask.
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  int bk = type == CTLCOLOR_SCROLLBAR ? COLOR_SCROLLBAR : COLOR_WINDOW;
  SetBkColor(dc, GetSysColor(bk));
  if (to) {
    LRESULT r = Send(to, WM_CTLCOLOR, WPARAM(WORD(dc)), MAKELPARAM(WORD(control), type));
    // A zero answer falls through to the default brush, but colours the parent has set in the DC
    // stay.
    if (r) return HBRUSH(WORD(r));
  }
  return SysBrush(bk);
}

MeasureDc::MeasureDc(HFONT font) : dc_(CreateCompatibleDC(HDC())) {
  // The previous font is kept so that the destructor can put it back. If no DC could be made,
  // nothing is selected and Height answers its fallback.
  if (dc_) old_ = SelectObject(dc_, font ? HGDIOBJ(font) : GetStockObject(SYSTEM_FONT));
}

MeasureDc::~MeasureDc() {
  if (!dc_) return;
  // The caller's font must leave the DC before the DC goes; the font itself is not deleted here.
  if (old_) SelectObject(dc_, old_);
  DeleteDC(dc_);
}

int MeasureDc::Height() const {
  TEXTMETRIC tm{};
  if (!dc_ || !GetTextMetrics(dc_, &tm)) return 16;
  return int(tm.tmHeight);
}

void HLine(HDC dc, int x0, int x1, int y, int color) {
  RECT r{x0, y, x1, y + 1};
  // The end is exclusive: x0 = 2 and x1 = 5 paint pixels 2, 3 and 4. Empty or reversed spans paint
  // nothing, so callers need not check narrow rectangles.
  if (x1 > x0) FillRect(dc, &r, SysBrush(color));
}

void VLine(HDC dc, int x, int y0, int y1, int color) {
  RECT r{x, y0, x + 1, y1};
  if (y1 > y0) FillRect(dc, &r, SysBrush(color));
}

void FrameSys(HDC dc, const RECT& r, int color) { FrameRect(dc, &r, SysBrush(color)); }

void DrawPushFace(HDC dc, RECT r, bool pushed, bool thick, HBRUSH corners) {
  FillRect(dc, &r, SysBrush(COLOR_BTNFACE));
  // The four corner pixels take the parent's brush after the face is filled, or the face would
  // cover them.
  for (POINT p : {POINT{r.left, r.top}, POINT{r.right - 1, r.top}, POINT{r.left, r.bottom - 1},
                  POINT{r.right - 1, r.bottom - 1}}) {
    RECT c{p.x, p.y, p.x + 1, p.y + 1};
    FillRect(dc, &c, corners);
  }
  // The black border leaves the corners out: the rounded look.
  int w = r.right - r.left, h = r.bottom - r.top;
  // Too small for a bevel: a plain frame is drawn, which also covers the corner pixels.
  if (w < 4 || h < 4) {
    FrameSys(dc, r, COLOR_WINDOWFRAME);
    return;
  }
  HLine(dc, r.left + 1, r.right - 1, r.top, COLOR_WINDOWFRAME);
  HLine(dc, r.left + 1, r.right - 1, r.bottom - 1, COLOR_WINDOWFRAME);
  VLine(dc, r.left, r.top + 1, r.bottom - 1, COLOR_WINDOWFRAME);
  VLine(dc, r.right - 1, r.top + 1, r.bottom - 1, COLOR_WINDOWFRAME);
  InflateRect(&r, -1, -1);
  if (thick) {
    FrameSys(dc, r, COLOR_WINDOWFRAME);
    InflateRect(&r, -1, -1);
  }
  if (pushed) {
    HLine(dc, r.left, r.right, r.top, COLOR_BTNSHADOW);
    VLine(dc, r.left, r.top, r.bottom, COLOR_BTNSHADOW);
    return;
  }
  // Highlight on the top and left, two pixels of shadow on the bottom and right.
  HLine(dc, r.left, r.right - 1, r.top, COLOR_BTNHIGHLIGHT);
  VLine(dc, r.left, r.top, r.bottom - 1, COLOR_BTNHIGHLIGHT);
  // The shadow starts one pixel in and the highlight stops one short, so the bottom left and top
  // right pixels keep the face colour. The second shadow line starts two pixels in, which gives
  // the bevel its slanted ends.
  HLine(dc, r.left + 1, r.right, r.bottom - 1, COLOR_BTNSHADOW);
  HLine(dc, r.left + 2, r.right, r.bottom - 2, COLOR_BTNSHADOW);
  VLine(dc, r.right - 1, r.top + 1, r.bottom, COLOR_BTNSHADOW);
  VLine(dc, r.right - 2, r.top + 2, r.bottom, COLOR_BTNSHADOW);
}

RECT DrawLabel(HDC dc, const std::string& text, RECT r, UINT format, bool enabled, bool measure) {
  int mode = SetBkMode(dc, TRANSPARENT);
  COLORREF old = 0;
  if (!enabled) old = SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  // Without measuring, the box stays as large as r, so the placement below gives r back unchanged.
  RECT box = r;
  if (measure) DrawText(dc, text.c_str(), int(text.size()), &box, format | DT_CALCRECT);
  // DT_CALCRECT keeps the left and top: place the box as the format says.
  int bw = box.right - box.left, bh = box.bottom - box.top;
  // A text 40 wide in a rectangle from 10 to 110 gets left = 10 + (100 - 40) / 2 = 40 and right =
  // 80.
  if (format & DT_CENTER)
    box.left = r.left + (r.right - r.left - bw) / 2;
  else if (format & DT_RIGHT)
    box.left = r.right - bw;
  else
    box.left = r.left;
  box.right = box.left + bw;
  if (format & DT_VCENTER) {
    box.top = r.top + (r.bottom - r.top - bh) / 2;
    box.bottom = box.top + bh;
  }
  DrawText(dc, text.c_str(), int(text.size()), &r, format);
  if (!enabled) SetTextColor(dc, old);
  SetBkMode(dc, mode);
  return box;
}

void DrawCheckBox(HDC dc, int x, int y, WORD check, bool pushed) {
  RECT box{x, y, x + kCheckSize, y + kCheckSize};
  FillRect(dc, &box, SysBrush(check == BST_INDETERMINATE ? COLOR_BTNFACE : COLOR_WINDOW));
  FrameSys(dc, box, COLOR_WINDOWFRAME);
  if (pushed) {
    // A pressed box shows a double border.
    RECT in = box;
    InflateRect(&in, -1, -1);
    FrameSys(dc, in, COLOR_WINDOWFRAME);
  }
  if (check == BST_CHECKED || check == BST_INDETERMINATE) {
    int color = check == BST_CHECKED ? COLOR_WINDOWTEXT : COLOR_BTNSHADOW;
    COLORREF c = GetSysColor(color);
    // Both diagonals cross the inside of the border: with a size of 13, i runs from 0 to 10 and
    // covers offsets 1 to 11.
    for (int i = 0; i < kCheckSize - 2; ++i) {
      SetPixel(dc, x + 1 + i, y + 1 + i, c);
      SetPixel(dc, x + kCheckSize - 2 - i, y + 1 + i, c);
    }
  }
}

void DrawRadio(HDC dc, int x, int y, bool checked, bool pushed) {
  HPEN pen = CreatePen(PS_SOLID, pushed ? 2 : 1, GetSysColor(COLOR_WINDOWFRAME));
  {
    // The inner block puts the old pen and brush back before DeleteObject, as a pen must not be
    // deleted while a DC has it selected.
    Selected p(dc, pen);
    Selected b(dc, GetStockObject(WHITE_BRUSH));
    Ellipse(dc, x, y, x + 12, y + 12);
    if (checked) {
      Selected fill(dc, GetStockObject(BLACK_BRUSH));
      Ellipse(dc, x + 3, y + 3, x + 9, y + 9);
    }
  }
  DeleteObject(pen);
}

void DrawDropButton(HDC dc, RECT r, bool pushed) {
  FillRect(dc, &r, SysBrush(COLOR_BTNFACE));
  FrameSys(dc, r, COLOR_WINDOWFRAME);
  RECT in = r;
  InflateRect(&in, -1, -1);
  if (pushed) {
    HLine(dc, in.left, in.right, in.top, COLOR_BTNSHADOW);
    VLine(dc, in.left, in.top, in.bottom, COLOR_BTNSHADOW);
  } else {
    HLine(dc, in.left, in.right - 1, in.top, COLOR_BTNHIGHLIGHT);
    VLine(dc, in.left, in.top, in.bottom - 1, COLOR_BTNHIGHLIGHT);
    HLine(dc, in.left, in.right, in.bottom - 1, COLOR_BTNSHADOW);
    VLine(dc, in.right - 1, in.top, in.bottom, COLOR_BTNSHADOW);
  }
  // The arrow: a black triangle seven pixels wide over a bar, as in 3.1.
  int cx = (r.left + r.right) / 2 + (pushed ? 1 : 0);
  int cy = (r.top + r.bottom) / 2 - 2 + (pushed ? 1 : 0);
  // The rows are 7, 5, 3 and 1 pixels wide. The bar at cy + 5 leaves one empty row below the tip.
  for (int i = 0; i < 4; ++i) HLine(dc, cx - 3 + i, cx + 4 - i, cy + i, COLOR_WINDOWTEXT);
  HLine(dc, cx - 3, cx + 4, cy + 5, COLOR_WINDOWTEXT);
}

std::vector<int> TabStops(HFONT font, const std::vector<int>& quarters) {
  int cx = CellOf(font).cx;
  std::vector<int> out;
  if (quarters.empty()) {
    out.push_back(32 * cx / 4);
    return out;
  }
  // Multiplying before dividing keeps the fraction: 2 quarters of a width of 7 give 14 / 4 = 3,
  // where 7 / 4 first would give 2.
  for (int q : quarters) out.push_back(q * cx / 4);
  return out;
}

}  // namespace w16::user
