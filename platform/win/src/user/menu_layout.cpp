/*
 * Computes where menu items go, for a window's bar and for popups, and stores the rectangles in
 * the items themselves. BarHeight counts the rows a bar needs, BarBand turns that into a band in
 * screen coordinates, and LayoutBar places the items inside it relative to the window's corner.
 * BarHeight and LayoutBar must wrap by the same rule, or the band would not fit its rows.
 * LayoutPopup works in columns instead, with its origin at the popup's own corner.
 */
#include "user/menu_layout.h"

#include "user/user_system.h"

#include <algorithm>

namespace w16::user {
namespace {

int Metric(int i) { return System().metrics.Get(i); }

// The tests run from the strongest style down, so a sizing border wins over the others. WS_CAPTION
// consists of WS_BORDER and WS_DLGFRAME, so the comparison matches a dialog frame without a
// border.
int FrameWidth(const Window& w) {
  if (w.style & WS_THICKFRAME) return Metric(SM_CXFRAME);
  if ((w.exStyle & WS_EX_DLGMODALFRAME) || (w.style & WS_CAPTION) == WS_DLGFRAME)
    return Metric(SM_CXDLGFRAME);
  if (w.style & WS_BORDER) return Metric(SM_CXBORDER);
  return 0;
}

// The part after the first tab, usually the shortcut: "Open\tCtrl+O" gives "Ctrl+O". Text without
// a tab gives an empty string.
std::string TabPart(const std::string& text) {
  size_t t = text.find('\t');
  return t == std::string::npos ? std::string() : text.substr(t + 1);
}

int ItemWidth(const MenuItem& it) {
  if (it.flags & MF_BITMAP) {
    BITMAP bm{};
    if (it.bitmap && GetObject(HBITMAP(it.bitmap), sizeof bm, &bm)) return bm.bmWidth;
    // Used when the item has no bitmap handle or the handle cannot be read.
    return Metric(SM_CXSIZE);
  }
  return MenuTextWidth()(PlainText(it.text));
}

// A bitmap item's bitmap height, 0 for other items and the platform's own.
int BitmapHeight(const MenuItem& it) {
  BITMAP bm{};
  if (!(it.flags & MF_BITMAP) || !it.bitmap || !GetObject(HBITMAP(it.bitmap), sizeof bm, &bm))
    return 0;
  return bm.bmHeight;
}

// The platform's own bar bitmaps (the maximised MDI child's system-menu box
// and restore button) are boxes of the caption buttons' size, unpadded.
int BarItemWidth(const MenuItem& it) {
  if ((it.flags & MF_BITMAP) && !it.bitmap) return Metric(SM_CXSIZE);
  return ItemWidth(it) + 2 * kBarItemPad;
}

}  // namespace

namespace {

bool Breaks(const MenuItem& it) { return (it.flags & (MF_MENUBREAK | MF_MENUBARBREAK)) != 0; }

}  // namespace

// Adds up item widths and starts a row when the next item would not fit. With width 200 and items
// of 90, 80 and 60, the third would reach 230, so the bar has two rows. An empty or missing menu
// still takes one row.
int BarHeight(HWND hwnd, int width) {
  Menu* m = FindMenu(WindowMenu(hwnd));
  int h = Metric(SM_CYMENU);
  if (!m) return h;
  int rows = 1, x = 0;
  for (size_t i = 0; i < m->items.size(); ++i) {
    int w = BarItemWidth(m->items[i]);
    // The first item never breaks, so one wider than the bar does not leave an empty row above it.
    if (i > 0 && (x + w > width || Breaks(m->items[i]))) {
      ++rows;
      x = 0;
    }
    x += w;
  }
  return rows * h;
}

RECT BarBand(HWND hwnd) {
  auto& wm = System().windows;
  Window* w = wm.Find(hwnd);
  if (!w || !wm.HasMenuBar(*w)) return RECT{};
  RECT r = wm.ScreenWindowRect(hwnd);
  int b = FrameWidth(*w);
  int top = r.top + b + ((w->style & WS_CAPTION) == WS_CAPTION ? Metric(SM_CYCAPTION) : 0);
  // The rows are counted for the width between the two frame sides, the same width LayoutBar
  // fills.
  return RECT{r.left + b, top, r.right - b, top + BarHeight(hwnd, r.right - r.left - 2 * b)};
}

RECT LayoutBar(HWND hwnd) {
  RECT band = BarBand(hwnd);
  Menu* m = FindMenu(WindowMenu(hwnd));
  if (!m || IsRectEmpty(&band)) return RECT{};
  RECT win = System().windows.ScreenWindowRect(hwnd);
  // From screen to window coordinates, since the item rectangles are relative to the window.
  int left = band.left - win.left, right = band.right - win.left, top = band.top - win.top;
  int h = Metric(SM_CYMENU);
  int x = left, y = top;
  size_t rowStart = 0, help = m->items.size();
  auto justifyHelp = [&](size_t end) {
    // Items from the MF_HELP one on go to the right end of their row.
    if (help >= end) return;
    // The free space after the row's last item. If the row ends at 220 and right is 300, the help
    // items all move by 80 and keep their order.
    int shift = right - m->items[end - 1].rect.right;
    if (shift > 0)
      for (size_t j = help; j < end; ++j) OffsetRect(&m->items[j].rect, shift, 0);
  };
  for (size_t i = 0; i < m->items.size(); ++i) {
    MenuItem& it = m->items[i];
    int w = BarItemWidth(it);
    if (i > rowStart && (x + w > right || Breaks(it))) {
      justifyHelp(i);
      // The item count stands for "no help item yet", so each row looks for its own.
      help = m->items.size();
      rowStart = i;
      x = left;
      y += h;
    }
    if ((it.flags & MF_HELP) && help == m->items.size()) help = i;
    it.rect = RECT{x, y, x + w, y + h};
    x += w;
  }
  justifyHelp(m->items.size());
  m->height = y + h - top;
  return band;
}

// Two passes: the first splits the items into columns and finds each column's widest text and
// shortcut, the second gives the items their rectangles. The order matters because all items of a
// column share its final width.
void LayoutPopup(HMENU menu) {
  Menu* m = FindMenu(menu);
  if (!m) return;
  int h = Metric(SM_CYMENU);
  // Columns: MF_MENUBREAK and MF_MENUBARBREAK start a new one.
  struct Column {
    size_t first, end;
    int textWidth = 0, tabWidth = 0;
  };
  std::vector<Column> cols;
  cols.push_back(Column{0, 0});
  for (size_t i = 0; i < m->items.size(); ++i) {
    const MenuItem& it = m->items[i];
    if (i > 0 && (it.flags & (MF_MENUBREAK | MF_MENUBARBREAK))) {
      cols.back().end = i;
      cols.push_back(Column{i, 0});
    }
    // Separators do not count towards the width but still get a rectangle across the column below.
    if (it.IsSeparator()) continue;
    cols.back().textWidth = std::max(cols.back().textWidth, ItemWidth(it));
    if (!(it.flags & MF_BITMAP))
      cols.back().tabWidth = std::max(cols.back().tabWidth, MenuTextWidth()(TabPart(it.text)));
  }
  cols.back().end = m->items.size();
  int x = 0, height = 0;
  for (const Column& c : cols) {
    int width =
        kPopupCheckSpace + c.textWidth + (c.tabWidth ? kTabGap + c.tabWidth : 0) + kPopupRightSpace;
    int y = 0;
    for (size_t i = c.first; i < c.end; ++i) {
      MenuItem& it = m->items[i];
      int ih = it.IsSeparator() ? kSeparatorHeight : std::max(h, BitmapHeight(it));
      it.rect = RECT{x, y, x + width, y + ih};
      y += ih;
    }
    // Columns can differ in height, and the popup is as tall as the tallest.
    height = std::max(height, y);
    x += width;
  }
  // The black border around the items.
  m->width = x + 2;
  m->height = height + 2;
  for (auto& it : m->items) OffsetRect(&it.rect, 1, 1);
}

// Moves a box back onto the screen. At x 600 with width 100 on a 640 wide screen it goes to 540. A
// box larger than the screen starts at 0, so its top left part stays visible.
POINT KeepOnScreen(int x, int y, int cx, int cy) {
  int sw = Metric(SM_CXSCREEN), sh = Metric(SM_CYSCREEN);
  x = std::max(0, std::min(x, sw - cx));
  y = std::max(0, std::min(y, sh - cy));
  return POINT{x, y};
}

}  // namespace w16::user
