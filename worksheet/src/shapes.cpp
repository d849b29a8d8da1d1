// Inserting and deleting columns, rows and rectangles of cells.
#include "tabrin_internal.h"

#include <vorta.h>

#include <algorithm>

namespace tabrin {

namespace {

// The modes passed when cells are deleted or written: overwrite keeps the other cells in place,
// insert moves the cells below.
constexpr int kOverwrite = 0;
constexpr int kInsert = 1;

// The first used column at or after column, 0xFFFF when none.
WORD UsedColumnFrom(WORD matrix, WORD column) {
  if (ColumnLength(matrix, column) > 0) return column;
  WORD next = column;
  if (VORTANEXTCOLUMN(matrix, column, &next) != VORTA_OK) return 0xFFFF;
  return next;
}

// Any answer but success counts as the end, so a loop over columns stops at 0xFFFF.
WORD NextUsedColumn(WORD matrix, WORD column) {
  WORD next = column;
  if (VORTANEXTCOLUMN(matrix, column, &next) != VORTA_OK) return 0xFFFF;
  return next;
}

// Counts the rows a user sees: a stored length of 5 with 2 reserved rows gives 3, and a column
// holding only reserved rows gives 0.
WORD UserColumnSize(const Sheet& s, WORD column) {
  WORD length = ColumnLength(s.matrix, column);
  return length > s.reserved ? static_cast<WORD>(length - s.reserved) : 0;
}

// Makes user rows [top, bottom] of the column blank, in overwrite mode, so
// that a column ending inside the rows is shortened instead.
WORD ClearRows(const Sheet& s, WORD column, WORD top, WORD bottom) {
  return DeleteUserCells(s.hdw, column, top, static_cast<WORD>(bottom - top + 1), kOverwrite);
}

}  // namespace

// Fills out column by column: column i begins at element i * rows, the layout that CopyRectangle
// relies on.
WORD ReadRectangle(const Sheet& s, WORD left, WORD top, DWORD columns, DWORD rows, DWCell* out) {
  const DWORD first = DWORD{top} + s.reserved;
  const DWORD capacity = State().rowCapacity;
  // Rows at or past the capacity hold nothing: they stay blank.
  const DWORD readable = first < capacity ? std::min<DWORD>(rows, capacity - first) : 0;
  WORD error = 0;
  for (DWORD i = 0; i < columns; ++i) {
    DWCell* column = out + size_t{i} * rows;
    for (DWORD k = readable; k < rows; ++k) column[k] = State().blank;
    if (readable == 0) continue;
    WORD e = DWGETN(s.hdw, column, static_cast<WORD>(left + i), top, static_cast<WORD>(readable));
    // The first error is kept, yet the remaining columns are still read.
    if (e && !error) error = e;
  }
  return error;
}

// Copies a block sideways within the same rows. Everything is read into the buffer before the
// first write, so source and target may overlap in either direction.
WORD CopyRectangle(const Sheet& s, WORD left, WORD top, WORD right, WORD bottom, WORD newLeft) {
  const DWORD columns = DWORD{right} - left + 1;
  const DWORD rows = DWORD{bottom} - top + 1;
  // The sum is made in 32 bits, so a target past the column limit is refused before anything is
  // changed.
  if (DWORD{newLeft} + columns > State().columnLimit) return DWERR_BADARGUMENT;
  GlobalBuffer<DWCell> buffer(columns * rows);
  if (!buffer.data) return DWERR_NOMEMORY;
  // How many cells of each column lie inside the rows, so that only real
  // cells are written back and the rest are cleared.
  GlobalBuffer<WORD> lengths(columns);
  if (!lengths.data) return DWERR_NOMEMORY;
  WORD* used = lengths.data;
  for (DWORD i = 0; i < columns; ++i) {
    WORD column = static_cast<WORD>(left + i);
    WORD size = UserColumnSize(s, column);
    // A column of 8 user rows copied from row 5 over 10 rows has 3 real cells; one that ends at or
    // above top has none.
    used[i] = size > top ? static_cast<WORD>(std::min<DWORD>(size - top, rows)) : 0;
  }
  if (WORD e = ReadRectangle(s, left, top, columns, rows, buffer.data)) return e;
  for (DWORD i = 0; i < columns; ++i) {
    WORD column = static_cast<WORD>(newLeft + i);
    if (used[i])
      if (WORD e = WriteUserCells(s.hdw, buffer.data + i * rows, false, column, top, used[i],
                                  kOverwrite))
        return e;
    // The target rows below the copied cells are cleared, or older content of the target column
    // would show through.
    if (used[i] < rows)
      if (WORD e = ClearRows(s, column, static_cast<WORD>(top + used[i]), bottom)) return e;
  }
  return 0;
}

}  // namespace tabrin

using namespace tabrin;

namespace {

// Whole columns: the rows run from 0 to the last row or beyond.
bool WholeColumns(HDW hdw, WORD top, WORD bottom) { return top == 0 && bottom >= DWLASTROW(hdw); }

void OrderPair(WORD& a, WORD& b) {
  if (a > b) std::swap(a, b);
}

// Rows covering all data let the store remove whole columns; otherwise the cells to the right are
// copied over the gap and the columns left over at the end are cleared.
WORD DeleteColumns(HDW hdw, WORD first, WORD count, WORD top, WORD bottom) {
  Sheet s;
  if (!GetSheet(hdw, s)) return DWERR_BADHANDLE;
  if (count == 0) return 0;
  if (DWORD{first} + count > State().columnLimit) return DWERR_BADCOLUMN;
  OrderPair(top, bottom);
  const WORD last = DWLASTCOLUMN(hdw);
  if (WholeColumns(hdw, top, bottom)) {
    // Read before the deletion, so that the columns emptied at the end are also reported as
    // changed.
    WORD lastStore = DWLASTVORTACOLUMN(hdw);
    // The columns move without saving: saved blocks would name wrong cells.
    DWDiscardUndo(hdw);
    DWNotifyWindows(hdw, DWN_COLUMNSCHANGED, 0, Range(DWORD{first} + count, first));
    WORD answer = VORTADELETECOLUMNS(s.matrix, first, count, s.owner);
    if (answer == 0) {
      MarkChanged(hdw);
      for (DWORD c = first; c <= lastStore; ++c)
        DWNotifyWindows(hdw, DWN_CELLSCHANGED, static_cast<WORD>(c), Range(top, bottom));
    }
    return answer;
  }
  const WORD lastRow = DWLASTROW(hdw);
  if (top > lastRow || first > last) return 0;
  // Rows below the last used one hold nothing, so cutting the range keeps the copy buffer small.
  bottom = std::min(bottom, lastRow);
  DWORD from = DWORD{first} + count;
  if (from <= last) {
    if (WORD e = CopyRectangle(s, static_cast<WORD>(from), top, last, bottom, first)) return e;
  }
  // The last count columns (or all from first) lose those rows.
  DWORD clearFrom = from <= last ? DWORD{last} - count + 1 : first;
  // Runs from the last column down to clearFrom, both included.
  for (DWORD c = last + 1; c-- > clearFrom;)
    if (WORD e = ClearRows(s, static_cast<WORD>(c), top, bottom)) return e;
  return 0;
}

WORD DeleteRows(HDW hdw, WORD row, WORD count, WORD left, WORD right) {
  Sheet s;
  if (!GetSheet(hdw, s)) return DWERR_BADHANDLE;
  if (count == 0) return 0;
  OrderPair(left, right);
  // Columns past the last used one have no rows to close up.
  right = std::min(right, DWLASTCOLUMN(hdw));
  DWNotifyWindows(hdw, DWN_ROWSCHANGED, 0, Range(DWORD{row} + count, row));
  for (WORD c = UsedColumnFrom(s.matrix, left); c != 0xFFFF && c <= right;
       c = NextUsedColumn(s.matrix, c)) {
    // Insert mode moves the cells below the deleted rows up, column by column; columns outside
    // left to right keep their rows.
    if (WORD e = DeleteUserCells(hdw, c, row, count, kInsert)) return e;
    DWNotifyWindows(hdw, DWN_CELLSCHANGED, c, Range(row, UserColumnSize(s, c)));
  }
  return 0;
}

}  // namespace

extern "C" {

// The low and high words of rows give the row range in either order. As in DeleteColumns, the
// range decides between a move of whole columns in the store and a copy of part of the rows.
WORD DWINSERTCOLUMNS(HDW hdw, WORD first, WORD count, DWORD rows) {
  Sheet s;
  if (!GetSheet(hdw, s)) return DWERR_BADHANDLE;
  if (count == 0) return 0;
  if (DWORD{first} + count > DWORD{State().columnLimit} - 1) return DWERR_BADCOLUMN;
  WORD top = LOWORD(rows), bottom = HIWORD(rows);
  OrderPair(top, bottom);
  const WORD last = DWLASTCOLUMN(hdw);
  if (WholeColumns(hdw, top, bottom)) {
    DWNotifyWindows(hdw, DWN_COLUMNSCHANGED, 0, Range(first, DWORD{first} + count));
    // Whole columns move with their titles and reserved rows, which saved
    // blocks of user rows cannot put back: undoing would leave cells under
    // the wrong titles. As for deleting whole columns, the step goes.
    DWDiscardUndo(hdw);
    WORD answer = VORTAINSERTCOLUMNS(s.matrix, first, count, s.owner);
    if (answer == 0) {
      MarkChanged(hdw);
      WORD newLast = DWLASTVORTACOLUMN(hdw);
      for (DWORD c = first; c <= newLast; ++c)
        DWNotifyWindows(hdw, DWN_CELLSCHANGED, static_cast<WORD>(c), Range(top, bottom));
    }
    return answer;
  }
  const WORD lastRow = DWLASTROW(hdw);
  // With no data at or beyond the insertion point there is nothing to shift.
  if (top > lastRow || first > last) return 0;
  bottom = std::min(bottom, lastRow);
  // Inserting 3 columns at column 2 with last column 6 copies 2 to 6 onto 5 to 9, and the loop
  // below clears 2 to 4. The clearing must come second, since those columns are the source of the
  // copy.
  if (WORD e = CopyRectangle(s, first, top, last, bottom, static_cast<WORD>(first + count)))
    return e;
  for (DWORD c = first; c < DWORD{first} + count; ++c)
    if (WORD e = ClearRows(s, static_cast<WORD>(c), top, bottom)) return e;
  return 0;
}

WORD DWINSERTROWS(HDW hdw, WORD row, WORD count, DWORD columns) {
  Sheet s;
  if (!GetSheet(hdw, s)) return DWERR_BADHANDLE;
  if (count == 0) return 0;
  // The store counts reserved rows too, so the limit check and the cell moves use this row, while
  // undo and notices use the user's row.
  const DWORD r = DWORD{row} + s.reserved;
  const DWORD capacity = State().rowCapacity;
  if (r + count > capacity - 1) return DWERR_BADROW;
  WORD left = LOWORD(columns), right = HIWORD(columns);
  OrderPair(left, right);
  right = std::min(right, DWLASTCOLUMN(hdw));
  DWNotifyWindows(hdw, DWN_ROWSCHANGED, 0, Range(row, DWORD{row} + count));
  bool changed = false;
  for (WORD c = UsedColumnFrom(s.matrix, left); c != 0xFFFF && c <= right;
       c = NextUsedColumn(s.matrix, c)) {
    // A column that ends at or above the insertion row has no cells to move, and the comparison
    // below passes over it.
    WORD end = EffectiveEnd(s, c);
    if (r < end && DWORD{end} + count <= capacity) {
      // Saved before the move, while the old contents are still there. With 2 reserved rows, row
      // 4, end 10 and count 3, stored rows 6 to 9 move to 9 to 12, so user rows 4 to 10 are saved.
      if (WORD e = DWRegisterUndo(hdw, c, row, c,
                                  static_cast<WORD>(DWORD{end} + count - 1 - s.reserved)))
        return e;
      if (WORD e = MoveCells(s, c, static_cast<WORD>(r), static_cast<WORD>(r + count),
                             static_cast<WORD>(end - r)))
        return e;
      changed = true;
      // The move leaves the old cells in the opened rows, so they are overwritten with blanks.
      if (WORD e = FillCells(s, c, static_cast<WORD>(r), count, State().blank)) return e;
    }
    DWNotifyWindows(hdw, DWN_CELLSCHANGED, c, Range(row, UserColumnSize(s, c)));
  }
  if (changed) MarkChanged(hdw);
  return 0;
}

// The rectangle's size gives the count: cells move down by its height or right by its width.
WORD DWINSERTCELLS(HDW hdw, WORD left, WORD top, WORD right, WORD bottom, BOOL down) {
  OrderPair(left, right);
  OrderPair(top, bottom);
  if (down)
    return DWINSERTROWS(hdw, top, static_cast<WORD>(bottom - top + 1), MAKELONG(left, right));
  return DWINSERTCOLUMNS(hdw, left, static_cast<WORD>(right - left + 1), MAKELONG(top, bottom));
}

// With down set the cells below move up; otherwise the cells to the right move left.
WORD DWDELETECELLS(HDW hdw, WORD left, WORD top, WORD right, WORD bottom, BOOL down) {
  OrderPair(left, right);
  OrderPair(top, bottom);
  if (down) return DeleteRows(hdw, top, static_cast<WORD>(bottom - top + 1), left, right);
  return DeleteColumns(hdw, left, static_cast<WORD>(right - left + 1), top, bottom);
}

}  // extern "C"
