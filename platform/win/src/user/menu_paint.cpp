#include "user/menu_paint.h"

#include "user/menu_layout.h"
#include "user/menu_object.h"
#include "user/user_system.h"

#include <algorithm>
#include <map>
#include <string>

namespace w16::user {
namespace {

int Metric(int i) { return System().metrics.Get(i); }

void Fill(HDC dc, int l, int t, int r, int b, int colour) {
  if (r <= l || b <= t) return;
  RECT rc{l, t, r, b};
  FillRect(dc, &rc, HBRUSH(WORD(colour + 1)));
}

void Outline(HDC dc, int l, int t, int r, int b, int colour) {
  Fill(dc, l, t, r, t + 1, colour);
  Fill(dc, l, b - 1, r, b, colour);
  Fill(dc, l, t, l + 1, b, colour);
  Fill(dc, r - 1, t, r, b, colour);
}

// Keeps the DC's text state and clipping as they were on every path.
class DcState {
 public:
  explicit DcState(HDC dc) : dc_(dc), saved_(SaveDC(dc)) {
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SetBkMode(dc, TRANSPARENT);
  }
  ~DcState() { RestoreDC(dc_, saved_); }
  DcState(const DcState&) = delete;
  DcState& operator=(const DcState&) = delete;

 private:
  HDC dc_;
  int saved_;
};

// The check mark, seven pixels wide and six high, one string a row.
constexpr const char* kCheck[] = {
    "......#", ".....##", "#...##.", "##.##..", ".###...", "..#....",
};

void DrawCheck(HDC dc, int x, int y, int colour) {
  for (int row = 0; row < 6; ++row)
    for (int col = 0; col < 7; ++col)
      if (kCheck[row][col] == '#') Fill(dc, x + col, y + row, x + col + 1, y + row + 1, colour);
}

// The arrow that marks an item opening a further popup: a solid triangle
// pointing right, its tip at x.
void DrawSubmenuArrow(HDC dc, int tipX, int cy, int colour) {
  for (int i = 0; i <= 3; ++i) Fill(dc, tipX - 3 + i, cy - 3 + i, tipX - 2 + i, cy + 4 - i, colour);
}

// A triangle pointing up or down centred on cx, its tip on row `tip`.
void DrawTriangle(HDC dc, int cx, int tip, int half, bool up, int colour) {
  for (int i = 0; i <= half; ++i) {
    int y = up ? tip + i : tip - i;
    Fill(dc, cx - i, y, cx + i + 1, y + 1, colour);
  }
}

// The maximised MDI child's system-menu box: a grey box with a short bar.
void DrawChildSysBox(HDC dc, int l, int t, int r, int b) {
  Fill(dc, l, t, r, b, COLOR_BTNFACE);
  int mid = t + (b - t) / 2;
  Outline(dc, l + 5, mid - 2, r - 5, mid + 2, COLOR_BTNTEXT);
  Fill(dc, l + 6, mid - 1, r - 6, mid + 1, COLOR_BTNHIGHLIGHT);
  Fill(dc, l + 6, mid + 2, r - 4, mid + 3, COLOR_BTNSHADOW);
  Fill(dc, r - 5, mid - 1, r - 4, mid + 3, COLOR_BTNSHADOW);
}

// The restore button: a raised grey face with an arrow up and one down.
void DrawRestoreButton(HDC dc, int l, int t, int r, int b) {
  Fill(dc, l, t, l + 1, b, COLOR_WINDOWFRAME);
  ++l;
  Fill(dc, l, t, r, b, COLOR_BTNFACE);
  Fill(dc, l, t, r - 1, t + 1, COLOR_BTNHIGHLIGHT);
  Fill(dc, l, t, l + 1, b - 1, COLOR_BTNHIGHLIGHT);
  Fill(dc, l, b - 1, r, b, COLOR_BTNSHADOW);
  Fill(dc, r - 1, t, r, b, COLOR_BTNSHADOW);
  int cx = l + (r - l - 1) / 2, cy = t + (b - t) / 2;
  DrawTriangle(dc, cx, cy - 6, 3, true, COLOR_BTNTEXT);
  DrawTriangle(dc, cx, cy + 6, 3, false, COLOR_BTNTEXT);
}

// A bitmap item: the program's bitmap, inverted when highlighted.
void DrawBitmap(HDC dc, HBITMAP bitmap, int x, int y, bool hilite) {
  BITMAP bm{};
  if (!GetObject(bitmap, sizeof bm, &bm)) return;
  HDC mem = CreateCompatibleDC(dc);
  if (!mem) return;
  HGDIOBJ old = SelectObject(mem, bitmap);
  BitBlt(dc, x, y, bm.bmWidth, bm.bmHeight, mem, 0, 0, hilite ? NOTSRCCOPY : SRCCOPY);
  SelectObject(mem, old);
  DeleteDC(mem);
}

// The platform's own bar bitmaps (bitmap handle 0): the maximised MDI
// child's system-menu box and restore button, inverted when selected.
bool DrawOwnBarBitmap(HDC dc, const MenuItem& it, const RECT& r, bool hilite) {
  if (it.bitmap) return false;
  int size = Metric(SM_CXSIZE);
  RECT box{r.left, r.top, r.left + size, r.top + Metric(SM_CYMENU) - 1};
  if (it.flags & MF_POPUP) {
    DrawChildSysBox(dc, box.left, box.top, box.right, box.bottom);
  } else if (it.id == SC_RESTORE) {
    OffsetRect(&box, r.right - box.right, 0);
    DrawRestoreButton(dc, box.left, box.top, box.right, box.bottom);
  } else {
    return false;
  }
  if (hilite) InvertRect(dc, &box);
  return true;
}

int TextColour(const MenuItem& it, bool hilite) {
  if (it.flags & MF_GRAYED) return COLOR_GRAYTEXT;
  return hilite ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
}

void DrawLabel(HDC dc, std::string_view text, RECT r, int colour) {
  SetTextColor(dc, GetSysColor(colour));
  DrawText(dc, text.data(), int(text.size()), &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

std::string_view Before(std::string_view text, char c) { return text.substr(0, text.find(c)); }
std::string_view After(std::string_view text, char c) {
  size_t t = text.find(c);
  return t == std::string_view::npos ? std::string_view() : text.substr(t + 1);
}

void DrawBarItem(HDC dc, const MenuItem& it, RECT r, bool hilite) {
  if (it.flags & MF_BITMAP) {
    if (DrawOwnBarBitmap(dc, it, r, hilite)) return;
    if (hilite) Fill(dc, r.left, r.top, r.right, r.bottom, COLOR_HIGHLIGHT);
    DrawBitmap(dc, HBITMAP(it.bitmap), r.left + kBarItemPad, r.top, hilite);
    return;
  }
  if (hilite) Fill(dc, r.left, r.top, r.right, r.bottom, COLOR_HIGHLIGHT);
  r.left += kBarItemPad;
  DrawLabel(dc, Before(it.text, '\t'), r, TextColour(it, hilite));
}

}  // namespace

void PaintMenuBar(HWND hwnd, HDC dc, const RECT& band) {
  Menu* m = FindMenu(WindowMenu(hwnd));
  Fill(dc, band.left, band.top, band.right, band.bottom - 1, COLOR_MENU);
  Fill(dc, band.left, band.bottom - 1, band.right, band.bottom, COLOR_WINDOWFRAME);
  if (!m) return;
  LayoutBar(hwnd);
  if (!(m = FindMenu(WindowMenu(hwnd)))) return;
  DcState state(dc);
  // Long texts are cut at the band, and the line under the bar stays.
  IntersectClipRect(dc, band.left, band.top, band.right, band.bottom - 1);
  for (size_t i = 0; i < m->items.size(); ++i) {
    const MenuItem& it = m->items[i];
    RECT r = it.rect;
    r.bottom = std::min<LONG>(r.bottom, band.bottom - 1);
    DrawBarItem(dc, it, r, int(i) == m->hilite && !it.IsSeparator());
  }
}

void RedrawMenuBar(HWND hwnd) {
  auto& s = System();
  Window* w = s.windows.Find(hwnd);
  if (!w || !s.windows.HasMenuBar(*w) || !s.windows.ReallyVisible(hwnd) || (w->style & WS_MINIMIZE))
    return;
  RECT band = BarBand(hwnd);
  RECT win = s.windows.ScreenWindowRect(hwnd);
  OffsetRect(&band, -win.left, -win.top);
  HDC dc = s.dcs.Get(hwnd, WindowDcs::Kind::Window);
  if (!dc) return;
  PaintMenuBar(hwnd, dc, band);
  s.dcs.Release(dc);
}

void PaintPopupMenu(HMENU menu, HDC dc) {
  Menu* m = FindMenu(menu);
  if (!m) return;
  Fill(dc, 0, 0, m->width, m->height, COLOR_MENU);
  Outline(dc, 0, 0, m->width, m->height, COLOR_WINDOWFRAME);
  DcState state(dc);
  // Each column's "\t" parts line up after its widest text.
  std::map<LONG, int> textWidth;
  for (const MenuItem& it : m->items)
    if (!it.IsSeparator() && !(it.flags & MF_BITMAP)) {
      int& w = textWidth[it.rect.left];
      w = std::max(w, MenuTextWidth()(PlainText(it.text)));
    }
  const int h = Metric(SM_CYMENU);
  for (size_t i = 0; i < m->items.size(); ++i) {
    const MenuItem& it = m->items[i];
    const RECT r = it.rect;
    if (i > 0 && (it.flags & MF_MENUBARBREAK))
      Fill(dc, r.left, 1, r.left + 1, m->height - 1, COLOR_WINDOWFRAME);
    if (it.IsSeparator()) {
      int y = r.top + (r.bottom - r.top) / 2;
      Fill(dc, r.left + 1, y, r.right - 1, y + 1, COLOR_MENUTEXT);
      continue;
    }
    const bool hilite = int(i) == m->hilite;
    if (hilite) Fill(dc, r.left, r.top, r.right, r.bottom, COLOR_HIGHLIGHT);
    const int colour = TextColour(it, hilite);
    const int cy = r.top + (r.bottom - r.top) / 2;
    if (it.flags & MF_CHECKED) DrawCheck(dc, r.left + (kPopupCheckSpace - 7) / 2, cy - 3, colour);
    if (it.flags & MF_POPUP) DrawSubmenuArrow(dc, r.right - 5, cy, colour);
    if (it.flags & MF_BITMAP) {
      DrawBitmap(dc, HBITMAP(it.bitmap), r.left + kPopupCheckSpace, r.top, hilite);
      continue;
    }
    RECT text{r.left + kPopupCheckSpace, r.top, r.right, r.top + h};
    DrawLabel(dc, Before(it.text, '\t'), text, colour);
    std::string_view tab = After(it.text, '\t');
    if (!tab.empty()) {
      text.left += textWidth[r.left] + kTabGap;
      // The accelerator column shows its text as it is: no "&" underlines.
      SetTextColor(dc, GetSysColor(colour));
      DrawText(dc, tab.data(), int(tab.size()), &text,
               DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
  }
}

}  // namespace w16::user
