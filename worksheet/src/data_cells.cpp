// Reading and changing the cells of a worksheet: user rows (after the
// reserved rows, with undo, the changed flag and broadcasts) and the
// absolute forms that write the store only.
#include "tabrin_internal.h"

#include <vorta.h>

namespace tabrin {

namespace {

// Reads, writes, fills and deletes runs of cells within one column. The calls look up the sheet by
// its handle first; the user forms then add the reserved rows to the row number, while the
// absolute forms use it as it is. WriteUserCells and DeleteUserCells register undo before they
// touch the store and send the change notification afterwards. Row sums are kept in 32 bits and
// are cut to 16 only after they have been checked or clipped.
bool ColumnOk(WORD column) { return column < State().columnLimit; }

// A run of rows [r, r + count) inside the row capacity, in 32 bits so that
// nothing wraps.
bool RowsOk(DWORD r, DWORD count) {
  // In 16 bits, row 65530 with a count of 10 would end at 4 and pass; here the sum is 65540 and is
  // compared as such.
  DWORD capacity = State().rowCapacity;
  return r < capacity && r + count <= capacity;
}

// Tags from 1 to DWT_TEXTMAX count as one kind, text; any other tag matches only itself.
bool IsKindOf(BYTE tag, BYTE kind) {
  auto isText = [](BYTE t) { return t >= 1 && t <= DWT_TEXTMAX; };
  return isText(tag) ? isText(kind) : tag == kind;
}

}  // namespace

WORD WriteUserCells(HDW hdw, LPCDWCELL cells, bool fill, WORD column, WORD row, WORD count,
                    int mode) {
  // With fill set, cells points to a single cell that is repeated; otherwise it must hold count
  // cells. A negative mode keeps the sheet's insert mode, and any other value replaces it in the
  // local copy, for this call only.
  Sheet s;
  if (!GetSheet(hdw, s)) return DWERR_BADHANDLE;
  if (mode >= 0) s.insertMode = static_cast<WORD>(mode);
  if (!cells) return DWERR_BADARGUMENT;
  if (count == 0) return 0;
  if (!ColumnOk(column)) return DWERR_BADCOLUMN;
  DWORD r = DWORD{row} + s.reserved;
  if (!RowsOk(r, count)) return DWERR_BADROW;
  const WORD res = s.reserved;
  const WORD length = ColumnLength(s.matrix, column);
  const WORD end = length > res ? length : res;

  bool makeRoom = s.insertMode && r < end && r < length;
  // An insertion that would push the column's end to the capacity is refused here, before undo is
  // registered or a cell has moved.
  if (s.insertMode && r < end && DWORD{end} + count >= State().rowCapacity) return DWERR_BADROW;
  // Every undo block is registered before the first cell moves; making room
  // changes every row from r to the column's new end.
  if (makeRoom)
    if (WORD e = DWRegisterUndo(hdw, column, static_cast<WORD>(r - res), column,
                                static_cast<WORD>(DWORD{length} + count - 1 - res)))
      return e;
  if (WORD e = DWRegisterUndo(hdw, column, static_cast<WORD>(r - res), column,
                              static_cast<WORD>(r + count - 1 - res)))
    return e;

  bool changed = false;
  WORD answer = 0;
  if (makeRoom) {
    // With length 10, r 4 and count 3, the six cells in rows 4 to 9 move to rows 7 to 12 and leave
    // rows 4 to 6 for the new ones.
    answer = MoveCells(s, column, static_cast<WORD>(r), static_cast<WORD>(r + count),
                       static_cast<WORD>(length - r));
    // Set even if the move failed, because it may have stopped after some cells were already
    // written.
    changed = true;
  }
  if (answer == 0) {
    answer = fill ? FillCells(s, column, static_cast<WORD>(r), count, *cells)
                  : VORTAPUT(s.matrix, column, static_cast<WORD>(r), count, s.owner, cells);
    if (answer == 0) {
      changed = true;
      // Writing below the end leaves a gap that is filled with blanks: with end 5 and r 8, rows 5
      // to 7. It comes after the write, so a failed write adds no blanks.
      if (r > end) FillCells(s, column, end, static_cast<WORD>(r - end), State().blank);
    }
  }
  if (changed) {
    MarkChanged(hdw);
    DWORD first = r - res;
    // In insert mode the cells below have moved too, so the reported range reaches down to the new
    // end; otherwise it covers just the rows written. Both bounds are user rows, without the
    // reserved ones.
    DWORD last =
        s.insertMode ? (r > end ? r + count : DWORD{end} + count) - res : r + count - 1 - res;
    DWNotifyWindows(hdw, DWN_CELLSCHANGED, column, Range(first, last));
  }
  return answer;
}

namespace {

// Reads count cells from a matrix row; places the store has no cell for
// come back blank.
WORD ReadCells(const Sheet& s, LPDWCELL cells, WORD column, DWORD r, WORD count) {
  // Fails here without touching the caller's buffer. The column is not tested and is left to
  // VORTAGET to judge.
  if (!RowsOk(r, count)) return DWERR_BADROW;
  WORD read = 0;
  WORD answer = VORTAGET(s.matrix, column, static_cast<WORD>(r), count, cells, &read);
  if (static_cast<short>(answer) < 0) read = 0;
  if (read > count) read = count;
  // Runs before the error is returned, so after a failed read the buffer holds blanks and not
  // leftover data.
  for (WORD i = read; i < count; ++i) DWBUILDBLANK(&cells[i]);
  if (static_cast<short>(answer) < 0) return answer;
  // A short read counts as success, since the missing places were filled with blanks.
  return read < count ? 0 : answer;
}

}  // namespace

WORD DeleteUserCells(HDW hdw, WORD column, WORD row, WORD count, int mode) {
  // In insert mode the cells below close the gap; otherwise the rows are blanked in place. Rows
  // beyond the column's end are ignored, and a run wholly beyond it returns 0 without undo or
  // notification.
  Sheet s;
  if (!GetSheet(hdw, s)) return DWERR_BADHANDLE;
  if (mode >= 0) s.insertMode = static_cast<WORD>(mode);
  if (count == 0) return 0;
  if (!ColumnOk(column)) return DWERR_BADCOLUMN;
  const WORD res = s.reserved;
  DWORD a = DWORD{row} + res;
  DWORD n = count;
  if (a + n >= State().rowCapacity) n = a < State().rowCapacity ? State().rowCapacity - a : 0;
  const WORD end = EffectiveEnd(s, column);
  if (a >= end || n == 0) return 0;
  // Clipping to the end lets a caller pass a count that is too large: with end 10, a 7 and a count
  // of 65535, three cells are deleted.
  if (a + n > end) n = end - a;

  // Both modes change every row from a to the end: cells move up or the
  // column is shortened.
  if (WORD e = DWRegisterUndo(hdw, column, static_cast<WORD>(a - res), column,
                              static_cast<WORD>(DWORD{end} - res)))
    return e;
  WORD answer = 0;
  if (s.insertMode) {
    // With end 10, a 4 and n 2, rows 6 to 9 move up to rows 4 to 7 and the length becomes 8. The
    // column is shortened only after a successful move, as the cut would otherwise drop cells that
    // had not been moved.
    if (a + n < end)
      answer = MoveCells(s, column, static_cast<WORD>(a + n), static_cast<WORD>(a),
                         static_cast<WORD>(end - a - n));
    if (answer == 0)
      answer = VORTASETCOLUMNLENGTH(s.matrix, column, static_cast<WORD>(end - n), s.owner);
  } else if (a + n == end) {
    // A run at the very end is cut off rather than blanked, so the column does not keep a tail of
    // blank cells.
    answer = VORTASETCOLUMNLENGTH(s.matrix, column, static_cast<WORD>(end - n), s.owner);
  } else {
    answer = FillCells(s, column, static_cast<WORD>(a), static_cast<WORD>(n), State().blank);
  }
  // Sent even when a step failed, since part of the cells may have changed by then.
  DWNotifyWindows(hdw, DWN_CELLSCHANGED, column, Range(a - res, DWORD{end} - res));
  MarkChanged(hdw);
  return answer;
}

}  // namespace tabrin

using namespace tabrin;

extern "C" {

WORD DWPUTN(HDW hdw, LPCDWCELL cells, WORD column, WORD row, WORD count) {
  return WriteUserCells(hdw, cells, false, column, row, count, -1);
}

WORD DWFILLN(HDW hdw, LPCDWCELL cell, WORD column, WORD row, WORD count) {
  return WriteUserCells(hdw, cell, true, column, row, count, -1);
}

WORD DWGETN(HDW hdw, LPDWCELL cells, WORD column, WORD row, WORD count) {
  Sheet s;
  if (!GetSheet(hdw, s)) return DWERR_BADHANDLE;
  if (!cells) return DWERR_BADARGUMENT;
  if (count == 0) return 0;
  return ReadCells(s, cells, column, DWORD{row} + s.reserved, count);
}

WORD DWGETABSOLUTEN(HDW hdw, LPDWCELL cells, WORD column, WORD row, WORD count) {
  Sheet s;
  if (!GetSheet(hdw, s)) return DWERR_BADHANDLE;
  if (!cells) return DWERR_BADARGUMENT;
  if (count == 0) return 0;
  return ReadCells(s, cells, column, row, count);
}

WORD DWDELN(HDW hdw, WORD column, WORD row, WORD count) {
  return DeleteUserCells(hdw, column, row, count, -1);
}

WORD DWPUTABSOLUTEN(HDW hdw, LPCDWCELL cells, WORD column, WORD row, WORD count) {
  Sheet s;
  if (!GetSheet(hdw, s)) return DWERR_BADHANDLE;
  if (!cells) return DWERR_BADARGUMENT;
  if (count == 0) return 0;
  if (!ColumnOk(column)) return DWERR_BADCOLUMN;
  if (!RowsOk(row, count)) return DWERR_BADROW;
  WORD answer = VORTAPUT(s.matrix, column, row, count, s.owner, cells);
  if (answer == 0) MarkChanged(hdw);
  return answer;
}

WORD DWDELABSOLUTEN(HDW hdw, WORD column, WORD row, WORD count) {
  Sheet s;
  if (!GetSheet(hdw, s)) return DWERR_BADHANDLE;
  if (count == 0) return 0;
  if (!ColumnOk(column)) return DWERR_BADCOLUMN;
  if (row >= State().rowCapacity) return DWERR_BADROW;
  DWORD n = count;
  // A count that runs past the capacity is shortened here, whereas DWPUTABSOLUTEN refuses it.
  if (DWORD{row} + n > State().rowCapacity) n = State().rowCapacity - row;
  const WORD end = EffectiveEnd(s, column);
  if (row >= end) return 0;
  if (row + n > end) n = end - row;
  // The insert mode plays no part: cells below keep their rows. With end 10, deleting 4 cells from
  // row 6 sets the length to 6, while deleting 2 from row 3 blanks rows 3 and 4.
  WORD answer = row + n == end ? VORTASETCOLUMNLENGTH(s.matrix, column, row, s.owner)
                               : FillCells(s, column, row, static_cast<WORD>(n), State().blank);
  if (answer == 0) MarkChanged(hdw);
  return answer;
}

WORD DWFILLABSOLUTEN(HDW hdw, LPCDWCELL cell, WORD column, WORD row, WORD count) {
  Sheet s;
  if (!GetSheet(hdw, s)) return DWERR_BADHANDLE;
  if (!cell) return DWERR_BADARGUMENT;
  if (count == 0) return 0;
  if (!ColumnOk(column)) return DWERR_BADCOLUMN;
  if (!RowsOk(row, count)) return DWERR_BADROW;
  // Must be read before the fill, which itself lengthens the column; read later, it would no
  // longer show the gap between the old end and row.
  const WORD end = EffectiveEnd(s, column);
  WORD answer = FillCells(s, column, row, count, *cell);
  if (answer == 0) {
    MarkChanged(hdw);
    if (row > end) FillCells(s, column, end, static_cast<WORD>(row - end), State().blank);
  }
  return answer;
}

WORD DWCLEARWORKSHEET(HDW hdw) {
  Sheet s;
  if (!GetSheet(hdw, s)) return DWERR_BADHANDLE;
  // Saved blocks would point at cells that are gone.
  DWDiscardUndo(hdw);
  return VORTACLEAR(s.matrix, s.owner);
}

// Counts the cells of the same kind that follow one another from the given row down, that cell
// included. A bad handle, a bad column, a row past the end or a failed first read gives 0.
WORD DWTYPECOUNT(HDW hdw, WORD column, WORD row) {
  Sheet s;
  if (!GetSheet(hdw, s)) return 0;
  if (!ColumnOk(column)) return 0;
  WORD length = ColumnLength(s.matrix, column);
  DWORD r = DWORD{row} + s.reserved;
  if (r >= length) return 0;
  DWCell cell;
  WORD read = 0;
  if (VORTAGET(s.matrix, column, static_cast<WORD>(r), 1, &cell, &read) != 0 || read != 1) return 0;
  const BYTE kind = cell.tag;
  WORD count = 1;
  DWCell chunk[64];
  for (DWORD at = r + 1; at < length;) {
    // Cells are fetched in blocks of up to 64 to save calls to the store: with length 200 and at
    // 150, the last block asks for 50.
    WORD want = static_cast<WORD>(length - at > 64 ? 64 : length - at);
    if (VORTAGET(s.matrix, column, static_cast<WORD>(at), want, chunk, &read) != 0 || read == 0)
      break;
    for (WORD i = 0; i < read; ++i) {
      if (!IsKindOf(chunk[i].tag, kind)) return count;
      ++count;
    }
    // Advances by the number really read, so a short block is continued where it stopped. A read
    // of zero has already left the loop, which could not end otherwise.
    at += read;
  }
  return count;
}

}  // extern "C"
