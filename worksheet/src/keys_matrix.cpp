// The cell matrix's keyboard: the arrow and paging keys move the focus or,
// with Shift, stretch the selection; typed characters start an entry in the
// edit line.
#include "window_internal.h"

#include <algorithm>

namespace tabrin {

namespace {

constexpr WPARAM kShift = 16, kControl = 17;
constexpr WPARAM kPageUp = 33, kPageDown = 34, kEnd = 35, kHome = 36;
constexpr WPARAM kLeft = 37, kUp = 38, kRight = 39, kDown = 40;
constexpr UINT kCaretKeysMessage = 0x2B10;

void Beep() { MessageBeep(0); }

}  // namespace

LRESULT MatrixKeyDown(WindowRecord& r, WPARAM key, LPARAM lParam) {
  if (key == kShift) {
    r.shiftDown = 1;
    return 0;
  }
  if (key == kControl) {
    r.ctrlDown = 1;
    return 0;
  }
  if (key < kPageUp || key > kDown) return 0;
  const bool shift = r.shiftDown != 0;
  const bool single = r.anchorColumn == r.selectColumn && r.anchorRow == r.selectRow;
  // EditLine relays its keys with a zero lParam; a real key press carries at least a repeat count
  // there.
  const bool fromUser = lParam != 0;
  if (!single && !fromUser && !shift && (key == kRight || key == kDown)) {
    // Tab and Enter from the edit line walk inside the selection.
    MoveFocus(r, key == kRight ? 1 : 0, key == kDown ? 1 : 0);
    ScrollIntoView(r, 0);
    return 0;
  }
  // With Shift the moving end of the selection is the starting point, otherwise the focus cell is.
  // The 0xFFFF values are turned into 0 before any arithmetic.
  WORD column = shift ? r.selectColumn : r.focusColumn;
  WORD row = shift ? r.selectRow : r.focusRow;
  if (column == 0xFFFF) column = 0;
  if (row == 0xFFFF) row = 0;
  const WORD lastColumn = static_cast<WORD>(ColumnLimit() - 1);
  const WORD lastRow = static_cast<WORD>(RowLimit() - 1);
  switch (key) {
    case kPageUp:
      if (row == 0) Beep();
      // Signed long arithmetic keeps a short page from wrapping: row 5 less 20 visible rows is
      // -15, which becomes row 0. The beep comes only when the row was already 0.
      row = static_cast<WORD>(std::max<long>(0, long{row} - r.visibleRows));
      break;
    case kPageDown:
      if (row >= lastRow) Beep();
      row = static_cast<WORD>(std::min<long>(lastRow, long{row} + r.visibleRows));
      break;
    case kEnd: {
      // The first End goes to the column's last row, and End pressed there goes to the sheet's
      // last used column and row. With 10 rows in use, row 3 leads to row 9, and a second press
      // leaves the column. An empty column counts as ending at row 0.
      const WORD size = DWGETCOLUMNSIZE(r.hdw, column);
      const WORD end = size ? static_cast<WORD>(size - 1) : 0;
      if (row == end) {
        WORD c = 0, w = 0;
        DWLASTCOLUMNANDROW(r.hdw, &c, &w);
        column = c;
        row = w;
      } else {
        row = end;
      }
      break;
    }
    case kHome:
      // Home works in two steps as well: first to the top of the column, then to column 0.
      if (row == 0)
        column = 0;
      else
        row = 0;
      break;
    case kLeft:
      if (column == 0)
        Beep();
      else
        --column;
      break;
    case kUp:
      if (row == 0)
        Beep();
      else
        --row;
      break;
    case kRight:
      if (column >= lastColumn)
        Beep();
      else
        ++column;
      break;
    case kDown:
      if (row >= lastRow)
        Beep();
      else
        ++row;
      break;
  }
  if (shift) {
    // Extending moves only the select point: the focus cell, and so the
    // edit line's text, stay as they are.
    r.selectColumn = ClampColumn(column);
    r.selectRow = ClampRow(row);
    // The select point has already moved, so with redraw off only the drawing is skipped.
    if (r.flags & DWWF_REDRAWOFF) return 0;
    if (!single && !fromUser) ReloadEditLine(r);
    ScrollIntoView(r, 1);
    RedrawSelection(r);
  } else if (single || fromUser) {
    SetCell(r, column, row);
  } else {
    // Reached by relayed keys while several cells are selected. Right and Down have returned
    // further up, so from the edit line only Left and Up arrive here.
    SetFocusPoint(r, column, row);
    ScrollIntoView(r, 0);
  }
  return 0;
}

LRESULT MatrixChar(WindowRecord& r, WPARAM ch) {
  if (ch == 9 || ch == 27) return 0;
  if (r.flags & DWWF_COMPACT) {
    DeliverGeneral(r, DWN_PREVIEW, 0x0102, static_cast<LPARAM>(ch));
    return 0;
  }
  if (!r.edit) return 0;
  // Selecting the whole text lets the first typed character replace the old entry.
  SendMessage(r.edit, EM_SETSEL, 0, MAKELONG(0, 0x7FFF));
  // The focus must move before the messages below: WM_SETFOCUS sets editCaretKeys to 0 and would
  // undo the caret mode that Enter turns on.
  SetFocus(r.edit);
  if (ch == 13)
    SendMessage(r.edit, kCaretKeysMessage, 1, 0);
  else
    SendMessage(r.edit, WM_CHAR, ch, 0);
  return 0;
}

}  // namespace tabrin
