// A worksheet window's selection and view: the anchor, select and focus
// points, the first visible column and row, their limits and what they
// repaint, and the edit line's text.
#include "window_internal.h"

#include <algorithm>
#include <cstdlib>

namespace tabrin {

namespace {

bool RedrawOff(const WindowRecord& r) { return (r.flags & DWWF_REDRAWOFF) != 0; }

// Packs two words into a notification parameter; the change notices below put the old value low
// and the new one high.
LPARAM Pair(WORD low, WORD high) { return static_cast<LPARAM>(MAKELONG(low, high)); }

// Sets the focus point, telling the subscribers of each coordinate that
// changed.
void PlaceFocus(WindowRecord& r, WORD column, WORD row) {
  // Both coordinates are stored before anyone is told, so a subscriber reading the record sees the
  // complete new point.
  const WORD oldColumn = r.focusColumn, oldRow = r.focusRow;
  r.focusColumn = column;
  r.focusRow = row;
  if (oldColumn != column) DeliverGeneral(r, DWN_FOCUSCOLUMNCHANGED, 0, Pair(oldColumn, column));
  if (oldRow != row) DeliverGeneral(r, DWN_FOCUSROWCHANGED, 0, Pair(oldRow, row));
}

// The change from the selection on screen to the current one is drawn
// (what is on screen is known to the drawing, so nothing is remembered).
void RepaintSelection(WindowRecord& r) {
  if (RedrawOff(r)) return;
  RedrawSelection(r);
}

// A moved point shown: the selection's change drawn and the edit line
// loaded, unless drawing is off.
void ShowPointChange(WindowRecord& r) {
  if (RedrawOff(r)) return;
  RedrawSelection(r);
  ReloadEditLine(r);
}

// Clips an ordered range to [first, first + count); false when nothing is
// left.
bool Clip(WORD& a, WORD& b, WORD first, WORD count) {
  // The ends may come in either order: 5 and 2 clipped to 10 columns from 3 become 3 and 5.
  if (a > b) std::swap(a, b);
  if (count == 0) return false;
  // Computed in 32 bits, because first + count can pass 0xFFFF, and a wrapped end would reject
  // visible cells.
  const DWORD last = DWORD{first} + count - 1;
  if (b < first || a > last) return false;
  a = std::max(a, first);
  b = static_cast<WORD>(std::min<DWORD>(b, last));
  return true;
}

}  // namespace

void ForEachUsedColumn(HDW hdw, WORD first, WORD last, const std::function<void(WORD)>& fn) {
  // The search looks past the column it is given, so it starts one before first; for column 0 that
  // start is 0xFFFF. Since it goes on from the column just handled, fn may empty that column, as
  // ClearSelection does.
  WORD c = first == 0 ? 0xFFFF : static_cast<WORD>(first - 1);
  while (DWGETNEXTCOLUMN(hdw, c, &c) == 0 && c != 0xFFFF && c <= last) fn(c);
}

WORD ColumnLimit() { return State().columnLimit; }
WORD RowLimit() { return State().rowLimit; }

// 0xFFFF passes through unchanged as the value for no column, which ScrollIntoView and SetTopLeft
// test for. Other values past the limit become the last column.
WORD ClampColumn(WORD column) {
  if (column == 0xFFFF || column < ColumnLimit()) return column;
  return static_cast<WORD>(ColumnLimit() - 1);
}

WORD ClampRow(WORD row) {
  if (row == 0xFFFF || row < RowLimit()) return row;
  return static_cast<WORD>(RowLimit() - 1);
}

// Takes worksheet coordinates in either order and repaints only the part in view.
void InvalidateCells(WindowRecord& r, WORD c1, WORD r1, WORD c2, WORD r2) {
  if (!r.matrix || !Clip(c1, c2, r.leftColumn, r.visibleColumns) ||
      !Clip(r1, r2, r.topRow, r.visibleRows))
    return;
  // Positions are relative to the first visible cell. The rectangle takes one pixel more on the
  // right and below, so it also covers the edge shared with the next cell.
  const int P = r.columnPixels, lh = r.rowHeight;
  RECT rc{P * (c1 - r.leftColumn), lh * (r1 - r.topRow), P * (c2 - r.leftColumn + 1) + 1,
          lh * (r2 - r.topRow + 1) + 1};
  InvalidateRect(r.matrix, &rc, TRUE);
}

namespace {
// Titles and footers share the columns of the matrix pane but have no rows, so the strip runs over
// the pane's full height.
void InvalidateStrip(WindowRecord& r, HWND pane, WORD c1, WORD c2) {
  if (!pane || !Clip(c1, c2, r.leftColumn, r.visibleColumns)) return;
  RECT client;
  GetClientRect(pane, &client);
  const int P = r.columnPixels;
  RECT rc{P * (c1 - r.leftColumn), 0, P * (c2 - r.leftColumn + 1) + 1, client.bottom};
  InvalidateRect(pane, &rc, TRUE);
}
}  // namespace

void InvalidateTitles(WindowRecord& r, WORD c1, WORD c2) { InvalidateStrip(r, r.title, c1, c2); }
void InvalidateFooters(WindowRecord& r, WORD c1, WORD c2) { InvalidateStrip(r, r.footer, c1, c2); }

void InvalidateRowLabels(WindowRecord& r, WORD r1, WORD r2) {
  if (!r.rows || !Clip(r1, r2, r.topRow, r.visibleRows)) return;
  RECT client;
  GetClientRect(r.rows, &client);
  const int lh = r.rowHeight;
  RECT rc{0, lh * (r1 - r.topRow), client.right, lh * (r2 - r.topRow + 1) + 1};
  InvalidateRect(r.rows, &rc, TRUE);
}

// The layout is computed anew from the current client size, so the icon's place is not stored
// anywhere that could go stale.
void InvalidateModeIcon(WindowRecord& r) {
  RECT client;
  GetClientRect(r.self, &client);
  Layout l = ComputeLayout(r.digitWidth, r.rowHeight, r.rowPaneWidth, r.columnWidth, client.right,
                           client.bottom, (r.flags & DWWF_COMPACT) != 0, 4);
  InvalidateRect(r.self, &l.modeIcon, TRUE);
}

// Shows the cell at the focus point. A focus below the column's last cell, a failed read or a
// failed formatting leaves the line empty, so the text of an earlier cell does not linger.
void ReloadEditLine(WindowRecord& r) {
  if (!r.edit) return;
  char text[160] = "";
  if (r.focusRow < DWGETCOLUMNSIZE(r.hdw, r.focusColumn)) {
    DWCell cell;
    if (DWGETN(r.hdw, &cell, r.focusColumn, r.focusRow, 1) == 0) {
      LPSTR shown = DATAWSFORMATCELL(r.self, &cell, nullptr, 15, DWFMT_GENERAL);
      if (shown) lstrcpyn(text, shown, sizeof text);
    }
  }
  SetWindowText(r.edit, text);
}

// The one place that moves the view: the distances are first cut to the sheet, then the selection
// is taken off, the pixels moved and the selection drawn again.
void ScrollBy(WindowRecord& r, long dc, long dr) {
  // With left column 3, a move of -5 becomes -3.
  if (dc < 0 && r.leftColumn + dc < 0) dc = -long{r.leftColumn};
  // Keeps the last column at the right edge: with 100 columns, 10 visible and left column 85, a
  // move of 20 becomes 5. When the window shows more columns than there are, the maximum with 0
  // stops a backward move.
  if (dc > 0 && r.leftColumn + dc > long{ColumnLimit()} - r.visibleColumns)
    dc = std::max(0L, long{ColumnLimit()} - r.visibleColumns - r.leftColumn);
  if (dr < 0 && r.topRow + dr < 0) dr = -long{r.topRow};
  if (dr > 0 && r.topRow + dr > long{RowLimit()} - r.visibleRows)
    dr = std::max(0L, long{RowLimit()} - r.visibleRows - r.topRow);
  if (dc == 0 && dr == 0) return;
  const WORD oldLeft = r.leftColumn, oldTop = r.topRow;
  // The selection comes off the screen while the pixels move, and goes back
  // on where the cells now are.
  const bool markShown = !r.markHidden;
  if (markShown) FocusMark(r);
  DrawSelection(r, 3);
  const WORD oldFlags = r.flags;
  r.flags |= DWWF_NOSELECTION;
  // Pending paints are finished while leftColumn and topRow still match the pixels on screen.
  if (r.matrix) UpdateWindow(r.matrix);
  r.leftColumn = static_cast<WORD>(r.leftColumn + dc);
  r.topRow = static_cast<WORD>(r.topRow + dr);
  if (dc) DeliverGeneral(r, DWN_LEFTCOLUMNCHANGED, 0, Pair(oldLeft, r.leftColumn));
  if (dr) DeliverGeneral(r, DWN_TOPROWCHANGED, 0, Pair(oldTop, r.topRow));
  if (r.matrix) {
    // When the move is at least a full view in either direction, no pixels can be reused and the
    // whole pane is repainted.
    if (std::labs(dc) >= r.visibleColumns || std::labs(dr) >= r.visibleRows) {
      InvalidateRect(r.matrix, nullptr, TRUE);
    } else {
      RECT rc;
      GetClientRect(r.matrix, &rc);
      rc.right -= 1;
      rc.bottom -= 1;
      // Pixels move against the scroll direction: two columns to the right shift the picture left
      // by two column widths. ScrollWindow invalidates the uncovered strip, and the UpdateWindow
      // below paints it.
      ScrollWindow(r.matrix, static_cast<int>(-dc * r.columnPixels),
                   static_cast<int>(-dr * r.rowHeight), &rc, &rc);
    }
    UpdateWindow(r.matrix);
  }
  // Only the selection bit goes back to its earlier value, so other flags changed by a subscriber
  // during the notices survive.
  r.flags = static_cast<WORD>((r.flags & ~DWWF_NOSELECTION) | (oldFlags & DWWF_NOSELECTION));
  DrawSelection(r, 3);
  // The mark is put back only if it was shown before and is still hidden, since FocusMark is
  // called both to remove and to show it.
  if (markShown && r.markHidden) FocusMark(r);
  if (dc) {
    if (r.title) InvalidateRect(r.title, nullptr, TRUE);
    if (r.footer) InvalidateRect(r.footer, nullptr, TRUE);
  }
  if (dr && r.rows) InvalidateRect(r.rows, nullptr, TRUE);
  UpdateScrollBars(r, true);
  if (r.title) UpdateWindow(r.title);
  if (r.rows) UpdateWindow(r.rows);
}

// Bit 1 of which picks the select point instead of the focus point; with it, bit 2 leaves the rows
// alone. SelectColumn uses both when extending, because its select row is the sheet's last and
// would pull the view down.
void ScrollIntoView(WindowRecord& r, WORD which) {
  const bool select = (which & 1) != 0;
  const WORD c = select ? r.selectColumn : r.focusColumn;
  const WORD w = select ? r.selectRow : r.focusRow;
  long dc = 0, dr = 0;
  if (c != 0xFFFF) {
    if (c < r.leftColumn)
      dc = long{c} - r.leftColumn;
    else if (c >= long{r.leftColumn} + r.visibleColumns)
      dc = long{c} - (long{r.leftColumn} + r.visibleColumns) + 1;
  }
  if (w != 0xFFFF && !(select && (which & 2))) {
    if (w < r.topRow)
      dr = long{w} - r.topRow;
    else if (w >= long{r.topRow} + r.visibleRows)
      dr = long{w} - (long{r.topRow} + r.visibleRows) + 1;
  }
  ScrollBy(r, dc, dr);
}

// Collapses the selection to one cell. Anchor and select point are set before PlaceFocus, so its
// subscribers already find the new selection.
void SetCell(WindowRecord& r, WORD column, WORD row) {
  column = ClampColumn(column);
  row = ClampRow(row);
  r.anchorColumn = r.selectColumn = column;
  r.anchorRow = r.selectRow = row;
  PlaceFocus(r, column, row);
  if (RedrawOff(r)) return;
  ScrollIntoView(r, 0);
  RepaintSelection(r);
  ReloadEditLine(r);
}

// Moves only the select point, so the selection grows or shrinks from its anchor while the focus
// stays. Unlike SetSelectPoint it scrolls the point into view.
DWORD Stretch(WindowRecord& r, WORD column, WORD row) {
  const DWORD previous = MAKELONG(r.selectColumn, r.selectRow);
  r.selectColumn = ClampColumn(column);
  r.selectRow = ClampRow(row);
  if (!RedrawOff(r)) {
    ScrollIntoView(r, 1);
    RepaintSelection(r);
    ReloadEditLine(r);
  }
  return previous;
}

DWORD SetFocusPoint(WindowRecord& r, WORD column, WORD row) {
  const DWORD previous = MAKELONG(r.focusColumn, r.focusRow);
  column = ClampColumn(column);
  row = ClampRow(row);
  // The focus may not leave the selection: with the anchor at column 8 and the select point at 3,
  // a request for 10 gives 8. The ends are swapped first because std::clamp needs them in order.
  auto inside = [](WORD v, WORD a, WORD b) {
    if (a > b) std::swap(a, b);
    return std::clamp(v, a, b);
  };
  column = inside(column, r.anchorColumn, r.selectColumn);
  row = inside(row, r.anchorRow, r.selectRow);
  PlaceFocus(r, column, row);
  ShowPointChange(r);
  return previous;
}

DWORD SetSelectPoint(WindowRecord& r, WORD column, WORD row) {
  const DWORD previous = MAKELONG(r.selectColumn, r.selectRow);
  r.selectColumn = ClampColumn(column);
  r.selectRow = ClampRow(row);
  ShowPointChange(r);
  return previous;
}

// The focus goes along with the anchor, while the select point stays where it is.
DWORD SetAnchorPoint(WindowRecord& r, WORD column, WORD row) {
  const DWORD previous = MAKELONG(r.anchorColumn, r.anchorRow);
  r.anchorColumn = ClampColumn(column);
  r.anchorRow = ClampRow(row);
  PlaceFocus(r, r.anchorColumn, r.anchorRow);
  ShowPointChange(r);
  return previous;
}

DWORD SetTopLeft(WindowRecord& r, WORD column, WORD row) {
  const DWORD previous = MAKELONG(r.leftColumn, r.topRow);
  column = ClampColumn(column);
  row = ClampRow(row);
  // 0xFFFF leaves that direction unscrolled. The result is the earlier corner, and ScrollBy may
  // stop short of the requested one.
  ScrollBy(r, column == 0xFFFF ? 0 : long{column} - r.leftColumn,
           row == 0xFFFF ? 0 : long{row} - r.topRow);
  return previous;
}

// Option bit 2 extends from the existing anchor and keeps the rows; without it the column is
// selected from row 0 to the last row. Bit 4 scrolls it into view.
void SelectColumn(WindowRecord& r, WORD column, WORD options) {
  const bool extend = (options & 2) != 0;
  if (!extend) {
    r.anchorColumn = column;
    r.anchorRow = 0;
    PlaceFocus(r, column, 0);
    r.selectRow = static_cast<WORD>(RowLimit() - 1);
  }
  r.selectColumn = column;
  if (options & 4) ScrollIntoView(r, extend ? 3 : 0);
  RepaintSelection(r);
  ReloadEditLine(r);
}

// Option bit 2 extends from the existing anchor here too, but this function does not scroll.
void SelectRow(WindowRecord& r, WORD row, WORD options) {
  if (!(options & 2)) {
    r.anchorColumn = 0;
    r.anchorRow = row;
    PlaceFocus(r, 0, row);
    r.selectColumn = static_cast<WORD>(ColumnLimit() - 1);
  }
  r.selectRow = row;
  RepaintSelection(r);
  ReloadEditLine(r);
}

void MoveSelection(WindowRecord& r, short columns, short rows) {
  // The sum is formed in a long and held at 0, so a step of -5 from column 2 gives column 0
  // instead of wrapping to a high one.
  const long c = std::clamp(long{r.focusColumn} + columns, 0L, 0xFFFFL);
  const long w = std::clamp(long{r.focusRow} + rows, 0L, 0xFFFFL);
  SetCell(r, static_cast<WORD>(c), static_cast<WORD>(w));
}

// In a single cell the whole selection moves; in a larger one only the focus walks through the
// cells and wraps at the ends. Two zero steps send the focus back to the anchor.
void MoveFocus(WindowRecord& r, short across, short down) {
  if (r.anchorColumn == r.selectColumn && r.anchorRow == r.selectRow) {
    MoveSelection(r, across, down);
    return;
  }
  if (across == 0 && down == 0) {
    SetFocusPoint(r, r.anchorColumn, r.anchorRow);
    return;
  }
  const long left = std::min(r.anchorColumn, r.selectColumn);
  const long right = std::max(r.anchorColumn, r.selectColumn);
  const long top = std::min(r.anchorRow, r.selectRow);
  const long bottom = std::max(r.anchorRow, r.selectRow);
  const long long width = right - left + 1, height = bottom - top + 1;
  const long long cells = width * height;
  // Stepping one cell at a time would take about 10^9 steps in a whole
  // sheet; the walk is a position in row-major (across) or column-major
  // (down) order, moved by the count modulo the cell count.
  long long c = long{r.focusColumn} - left, w = long{r.focusRow} - top;
  c = std::clamp(c, 0LL, width - 1);
  w = std::clamp(w, 0LL, height - 1);
  if (across) {
    long long steps = across;
    while (steps < 0) steps += cells;
    // In a selection 3 wide and 2 high, one step across from the last cell of the first row has
    // index 0 * 3 + 2 + 1 = 3, which is the first cell of the second row. From the very last cell
    // the index wraps to 0.
    long long index = (w * width + c + steps) % cells;
    w = index / width;
    c = index % width;
  }
  if (down) {
    long long steps = down;
    while (steps < 0) steps += cells;
    long long index = (c * height + w + steps) % cells;
    c = index / height;
    w = index % height;
  }
  SetFocusPoint(r, static_cast<WORD>(left + c), static_cast<WORD>(top + w));
}

void ClearSelection(WindowRecord& r) {
  WORD c1 = std::min(r.anchorColumn, r.selectColumn), c2 = std::max(r.anchorColumn, r.selectColumn);
  const WORD r1 = std::min(r.anchorRow, r.selectRow), r2 = std::max(r.anchorRow, r.selectRow);
  WORD lastColumn = DWLASTCOLUMN(r.hdw);
  Sheet sheet;
  if (!GetSheet(r.hdw, sheet)) return;
  WORD usedColumn = 0xFFFF;
  WORD lastRow = 0;
  LastUsed(sheet.matrix, &usedColumn, &lastRow);
  if (usedColumn == 0xFFFF) return;
  // A selection reaching the sheet's last column is cut to the last column in use.
  if (c2 >= ColumnLimit() - 1) c2 = lastColumn;
  const WORD count = static_cast<WORD>(std::min<DWORD>(DWORD{r2} - r1 + 1, 0xFFFF));
  const bool allRows = r1 == 0 && r2 >= RowLimit() - 1;
  ForEachUsedColumn(r.hdw, c1, c2, [&](WORD c) {
    // Only when all rows are selected does a column lose its title as well as its cells.
    if (allRows) DWSETCOLUMNTITLE(r.hdw, c, "");
    DWDELN(r.hdw, c, r1, count);
  });
  // In insert mode the cells below close up over the deleted ones, so the selection shrinks to the
  // focus cell instead of covering what moved in.
  if (DWINSERTMODE(r.hdw, 0xFFFF) == 1) {
      r.anchorColumn = r.selectColumn = r.focusColumn;
    r.anchorRow = r.selectRow = r.focusRow;
    RepaintSelection(r);
  }
  if (r.matrix) UpdateWindow(r.matrix);
  ReloadEditLine(r);
}

}  // namespace tabrin

extern "C" BOOL ISDATAWSSELECTIONSINGLECELL(HWND window) {
  tabrin::WindowRecord* r = tabrin::FindRecord(window);
  if (!r) return FALSE;
  return r->anchorColumn == r->selectColumn && r->anchorRow == r->selectRow;
}
