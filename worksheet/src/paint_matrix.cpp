// Drawing a worksheet window: the selection inverted cell by cell as it
// changes, the focus mark, the scroll bars, and the painting of the cell
// matrix and of the title, footer and row panes.
#include "window_internal.h"

#include <qz_window.h>

#include <algorithm>
#include <vector>

namespace tabrin {

namespace {

// Drawing is held back while the matrix paints without a selection or
// the window's redraw is off.
bool Suppressed(const WindowRecord& r) {
  return (r.flags & (DWWF_NOSELECTION | DWWF_REDRAWOFF)) != 0;
}

// A range of cells, ordered.
struct Cells {
  // Both corners belong to the range. Signed longs let clipping produce an end before the start,
  // which empty() reports, for example r2 = topRow - 1 when no rows are visible.
  long c1, r1, c2, r2;
  bool empty() const { return c1 > c2 || r1 > r2; }
};

// The select point may lie above or left of the anchor, so each axis is sorted on its own.
Cells Ordered(WORD ac, WORD ar, WORD sc, WORD sr) {
  return Cells{std::min(ac, sc), std::min(ar, sr), std::max(ac, sc), std::max(ar, sr)};
}

// The drawn array holds the two corners of the selection as last put on the screen, which may lag
// behind the anchor and select points.
Cells DrawnCells(const WindowRecord& r) {
  return Ordered(r.drawn[0], r.drawn[1], r.drawn[2], r.drawn[3]);
}

// With leftColumn 10 and 5 visible columns, columns 8 to 20 become 10 to 14; a range wholly
// outside the view comes out empty.
Cells Visible(const WindowRecord& r, Cells c) {
  c.c1 = std::max<long>(c.c1, r.leftColumn);
  c.r1 = std::max<long>(c.r1, r.topRow);
  c.c2 = std::min<long>(c.c2, long{r.leftColumn} + r.visibleColumns - 1);
  c.r2 = std::min<long>(c.r2, long{r.topRow} + r.visibleRows - 1);
  return c;
}

// The cells' pixels. Cells tile the matrix, so a range inverted in pieces
// looks the same as the range inverted at once.
RECT Pixels(const WindowRecord& r, const Cells& c) {
  // The right and bottom edges are exclusive, hence the + 1. With leftColumn 10 and 60 pixels a
  // column, column 12 covers 120 up to 180.
  const long P = r.columnPixels, lh = r.rowHeight;
  return RECT{static_cast<int>(P * (c.c1 - r.leftColumn)),
              static_cast<int>(lh * (c.r1 - r.topRow)),
              static_cast<int>(P * (c.c2 - r.leftColumn + 1)),
              static_cast<int>(lh * (c.r2 - r.topRow + 1))};
}

// Inverting the same cells twice restores them, so this one function both draws and removes a
// selection.
void Invert(const WindowRecord& r, HDC dc, const Cells& cells) {
  const Cells v = Visible(r, cells);
  if (v.empty()) return;
  RECT rc = Pixels(r, v);
  InvertRect(dc, &rc);
}

// The cells of a that are not in b, as up to four ranges.
std::vector<Cells> Subtract(const Cells& a, const Cells& b) {
  if (a.empty()) return {};
  const Cells i{std::max(a.c1, b.c1), std::max(a.r1, b.r1), std::min(a.c2, b.c2),
                std::min(a.r2, b.r2)};
  if (i.empty()) return {a};
  std::vector<Cells> out;
  // The pieces must not overlap, or a shared cell would be inverted back. The bands above and
  // below take a's full width, and the side pieces only the rows of the intersection. Taking
  // columns and rows 2 to 6 from 0 to 4 leaves rows 0 to 1 in full and columns 0 to 1 of rows 2 to
  // 4.
  if (a.r1 < i.r1) out.push_back({a.c1, a.r1, a.c2, i.r1 - 1});
  if (i.r2 < a.r2) out.push_back({a.c1, i.r2 + 1, a.c2, a.r2});
  if (a.c1 < i.c1) out.push_back({a.c1, i.r1, i.c1 - 1, i.r2});
  if (i.c2 < a.c2) out.push_back({i.c2 + 1, i.r1, a.c2, i.r2});
  return out;
}

bool MatrixShown(const WindowRecord& r) { return r.matrix && IsWindowVisible(r.matrix); }

void MarkAt(const WindowRecord& r, HDC dc, WORD column, WORD row) {
  if (column < r.leftColumn || long{column} >= long{r.leftColumn} + r.visibleColumns ||
      row < r.topRow || long{row} >= long{r.topRow} + r.visibleRows)
    return;
  const Cells c{column, row, column, row};
  RECT rc = Pixels(r, c);
  InflateRect(&rc, -2, -2);
  // DrawFocusRect works by XOR, so a second call at the same place erases the mark.
  DrawFocusRect(dc, &rc);
}

}  // namespace

// Kind 0 resets the drawn record to the anchor cell without drawing, and 1 also inverts that cell.
// Kind 2 moves the screen from the recorded selection to the current one, 3 inverts the recorded
// cells and keeps the record, and 4 only invalidates the current range.
void DrawSelection(WindowRecord& r, int kind) {
  const Cells now = Ordered(r.anchorColumn, r.anchorRow, r.selectColumn, r.selectRow);
  if (kind == 0 || kind == 1) {
    r.drawn[0] = r.drawn[2] = r.anchorColumn;
    r.drawn[1] = r.drawn[3] = r.anchorRow;
    if (kind == 0) return;
  }
  if (kind == 4) {
    if (!Suppressed(r))
      InvalidateCells(r, r.anchorColumn, r.anchorRow, r.selectColumn, r.selectRow);
    return;
  }
  // For kind 2, leaving here also leaves the record alone, so it goes on describing what is on the
  // screen.
  if (Suppressed(r) || !r.matrix) return;
  HDC dc = GetDC(r.matrix);
  if (!dc) return;
  if (kind == 1 || kind == 3) {
    Invert(r, dc, DrawnCells(r));
  } else if (kind == 2) {
    // Only the difference is inverted, which avoids flicker: growing from rows 2 to 4 to rows 2 to
    // 6 touches rows 5 and 6 alone.
    const Cells was = DrawnCells(r);
    for (const Cells& c : Subtract(Visible(r, was), Visible(r, now))) Invert(r, dc, c);
    for (const Cells& c : Subtract(Visible(r, now), Visible(r, was))) Invert(r, dc, c);
    // The full range is recorded, not the clipped one, so PaintMatrix can invert cells of it that
    // scroll into view later.
    r.drawn[0] = r.anchorColumn;
    r.drawn[1] = r.anchorRow;
    r.drawn[2] = r.selectColumn;
    r.drawn[3] = r.selectRow;
  }
  ReleaseDC(r.matrix, dc);
}

// A toggle: each call that gets a device context draws or erases the mark and flips markHidden,
// even when the cell is outside the view.
void FocusMark(WindowRecord& r) {
  if (Suppressed(r) || !MatrixShown(r)) return;
  HDC dc = GetDC(r.matrix);
  if (!dc) return;
  // The position is taken from the focus only when the mark is about to appear. Erasing uses the
  // stored position, as the focus may have moved since.
  if (r.markHidden) {
    r.markColumn = r.focusColumn;
    r.markRow = r.focusRow;
  }
  MarkAt(r, dc, r.markColumn, r.markRow);
  r.markHidden = r.markHidden ? 0 : 1;
  ReleaseDC(r.matrix, dc);
}

void RedrawSelection(WindowRecord& r) {
  if (Suppressed(r)) return;
  // The mark is lifted from its old cell first and set again at the focus cell last, so a move of
  // the focus carries it along.
  if (!r.markHidden) FocusMark(r);
  DrawSelection(r, 2);
  if (r.markHidden) FocusMark(r);
}

void UpdateScrollBars(WindowRecord& r, bool redraw) {
  WORD lastColumn = 0, lastRow = 0;
  DWLASTCOLUMNANDROW(r.hdw, &lastColumn, &lastRow);
  auto set = [&](int bar, long last, long visible, long position) {
    long extent = std::max(last + 1, visible);
    // Scroll bar values are limited to 16-bit signed range, so from 32768 on both extent and
    // position are halved: 50000 and 40000 become 25000 and 20000.
    int shift = extent >= 32768 ? 1 : 0;
    SetScrollRange(r.self, bar, 0, static_cast<int>(extent >> shift), FALSE);
    SetScrollPos(r.self, bar, static_cast<int>(position >> shift), redraw);
  };
  set(SB_HORZ, lastColumn == 0xFFFF ? 0 : lastColumn, r.visibleColumns, r.leftColumn);
  set(SB_VERT, lastRow == 0xFFFF ? 0 : lastRow, r.visibleRows, r.topRow);
}

void PaintMatrix(WindowRecord& r, HWND matrix) {
  UpdateScrollBars(r, false);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(matrix, &ps);
  if (!dc) return;
  HINSTANCE inst = OwnInstance();
  HBITMAP posInf = LoadBitmap(inst, "PosInf1");
  HBITMAP negInf = LoadBitmap(inst, "NegInf1");
  HGDIOBJ oldFont = SelectObject(dc, WindowFont(r));
  HPEN pen{};
  HGDIOBJ gridPen{};
  switch (QZGetDisplayStyle()) {
    case 1:
      gridPen = GetStockObject(NULL_PEN);
      break;
    case 2:
      gridPen = GetStockObject(BLACK_PEN);
      break;
    default:
      // Only this pen is created and so deleted at the end; the other two cases borrow stock pens
      // and leave pen null.
      pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
      gridPen = pen;
      break;
  }
  HGDIOBJ oldPen = gridPen ? SelectObject(dc, gridPen) : HGDIOBJ{};
  const int oldMode = SetBkMode(dc, TRANSPARENT);

  RECT client;
  GetClientRect(matrix, &client);
  QZDrawSunkenPanel(dc, client.left, client.top, client.right, client.bottom, nullptr, 0);
  const int P = r.columnPixels, lh = r.rowHeight;
  for (int i = 1; i < r.visibleRows; ++i) {
    MoveTo(dc, 1, i * lh);
    LineTo(dc, client.right - 1, i * lh);
  }
  for (int i = 1; i < r.visibleColumns; ++i) {
    MoveTo(dc, i * P, 1);
    LineTo(dc, i * P, client.bottom - 1);
  }

  const WORD widthPlaces = DWWIDTHPLACES(r.columnWidth + 1, r.places);
  const WORD style = r.flags & DWWF_STYLEMASK;
  std::vector<DWCell> strip(r.visibleRows);
  for (int i = 0; i < r.visibleColumns; ++i) {
    const DWORD column = DWORD{r.leftColumn} + i;
    if (column >= ColumnLimit()) break;
    RECT stripRect{i * P + 1, 0, i * P + P - 1, client.bottom};
    if (!RectVisible(dc, &stripRect)) continue;
    const DWORD size = DWGETCOLUMNSIZE(r.hdw, static_cast<WORD>(column));
    // A column that ends above the first visible row has nothing to show, and the unsigned
    // subtraction below relies on this test. With size 12, topRow 5 and 20 visible rows, 7 cells
    // are read.
    if (size <= r.topRow) continue;
    const WORD count = static_cast<WORD>(std::min<DWORD>(size - r.topRow, r.visibleRows));
    if (DWGETN(r.hdw, strip.data(), static_cast<WORD>(column), r.topRow, count) != 0) continue;
    for (int j = 0; j < count; ++j) {
      RECT cell{i * P, j * lh, i * P + P, j * lh + lh - 1};
      if (!RectVisible(dc, &cell)) continue;
      DWCell& c = strip[j];
      if (c.tag == DWT_OWNER && r.renderProc) {
        // The cell's place is published before the callback runs, column in the low word. Without
        // a renderProc such a cell falls through to the branches below.
        Windows().ownerDrawLocation = MAKELONG(WORD(column), WORD(r.topRow + j));
        // The callback gets its own copy of the rectangle, shifted one pixel to clear the grid
        // lines.
        RECT moved = cell;
        OffsetRect(&moved, 1, 1);
        r.renderProc(matrix, &c, dc, &moved, 0);
      } else if (c.tag == 17 && c.value[14] != 0) {
        QZDrawMaskBitmap(dc, &cell, c.value[14] == 1 ? posInf : negInf, RGB(0, 0, 0));
      } else {
        WORD align = 0;
        LPSTR text = DWFORMATCELL(&c, &align, widthPlaces, style);
        if (text) DrawText(dc, text, -1, &cell, align);
      }
    }
  }

  // Painting has wiped the inversion, so it is put back from the drawn record and not from the
  // current points; the next kind 2 difference starts from that record. BeginPaint clips to the
  // update region, so cells that were not repainted are not inverted a second time.
  if (!(r.flags & DWWF_NOSELECTION)) {
    Invert(r, dc, DrawnCells(r));
    if (!r.markHidden) MarkAt(r, dc, r.markColumn, r.markRow);
  }
  SetBkMode(dc, oldMode);
  // The old objects go back into the device context first, because a pen must not be deleted while
  // it is selected.
  if (gridPen) SelectObject(dc, oldPen);
  SelectObject(dc, oldFont);
  EndPaint(matrix, &ps);
  if (pen) DeleteObject(pen);
  if (posInf) DeleteObject(posInf);
  if (negInf) DeleteObject(negInf);
}

void PaintColumnStrip(WindowRecord& r, HWND pane, bool footers) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(pane, &ps);
  if (!dc) return;
  HGDIOBJ oldFont = SelectObject(dc, WindowFont(r));
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  RECT client;
  GetClientRect(pane, &client);
  const int P = r.columnPixels;
  for (int i = 0; i < r.visibleColumns; ++i) {
    const DWORD column = DWORD{r.leftColumn} + i;
    if (column >= ColumnLimit()) break;
    // Boxes after the first start 2 pixels in, and the last one is 4 pixels wider. With 60 pixels
    // a column and 5 columns, box 1 spans 62 to 117 and box 4 spans 242 to 301.
    RECT box{i * P + (i > 0 ? 2 : 0), client.top + 1,
             i * P + P - 3 + (i == r.visibleColumns - 1 ? 4 : 0), client.bottom - 3};
    if (!RectVisible(dc, &box)) continue;
    char text[DWT_TEXTMAX + 48] = "";
    if (footers) {
      if (r.footerProc) r.footerProc(r.self, WORD(column), text, 32);
      // The callback is told 32, and this ends the text even if it filled all 32 characters.
      // Without a footerProc the text stays empty.
      text[32] = '\0';
    } else {
      char title[DWT_TEXTMAX + 1] = "";
      DWGETCOLUMNTITLE(r.hdw, WORD(column), title);
      title[sizeof title - 1] = '\0';
      // Columns are numbered from 1 on screen, so column 0 shows "-1-". The title follows on a
      // second line, which is why only footers use DT_SINGLELINE.
      wsprintf(text, "-%u-\n", unsigned(column + 1));
      lstrcpyn(text + lstrlen(text), title, static_cast<int>(sizeof text) - lstrlen(text));
    }
    QZDrawSunkenPanel(dc, box.left, box.top, box.right, box.bottom, text,
                      DT_CENTER | DT_NOPREFIX | (footers ? DT_SINGLELINE | DT_VCENTER : 0));
  }
  SetBkMode(dc, oldMode);
  SelectObject(dc, oldFont);
  EndPaint(pane, &ps);
}

void PaintRowLabels(WindowRecord& r, HWND pane) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(pane, &ps);
  if (!dc) return;
  HGDIOBJ oldFont = SelectObject(dc, WindowFont(r));
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  RECT client;
  GetClientRect(pane, &client);
  QZDrawSunkenPanel(dc, 0, 0, client.right - 3,
                    client.bottom - (QZGetDisplayStyle() == 4 ? 0 : 1), nullptr, 0);
  const int lh = r.rowHeight;
  for (int j = 0; j < r.visibleRows; ++j) {
    const DWORD row = DWORD{r.topRow} + j;
    if (row >= RowLimit()) break;
    // The right edge stays one digit width clear of the panel's edge, so the right-aligned labels
    // do not touch it.
    RECT rc{0, j * lh, client.right - 3 - r.digitWidth, j * lh + lh};
    if (!RectVisible(dc, &rc)) continue;
    char text[40] = "";
    if (r.rowProc) r.rowProc(r.self, WORD(row), text, 32);
    // As with the footers, the text is ended after 32 characters whatever rowProc wrote within
    // them.
    text[32] = '\0';
    DrawText(dc, text, -1, &rc, DT_NOPREFIX | DT_SINGLELINE | DT_RIGHT);
  }
  SetBkMode(dc, oldMode);
  SelectObject(dc, oldFont);
  EndPaint(pane, &ps);
}

}  // namespace tabrin
