// How far a worksheet's columns and rows reach.
#include "tabrin_internal.h"

#include <vorta.h>

using namespace tabrin;

extern "C" {

// Counts only the rows below the reserved ones: a stored length of 12 with 2 reserved gives 10,
// and a column no longer than the reserved part gives 0. Error codes come back through the same
// WORD as sizes.
WORD DWGETCOLUMNSIZE(HDW hdw, WORD column) {
  Sheet s;
  if (!GetSheet(hdw, s)) return DWERR_BADHANDLE;
  if (column >= State().columnLimit) {
    State().lastError = DWERR_BADCOLUMN;
    return DWERR_BADCOLUMN;
  }
  WORD length = ColumnLength(s.matrix, column);
  return length > s.reserved ? static_cast<WORD>(length - s.reserved) : 0;
}

WORD DWGETCOLUMNSIZEABSOLUTE(HDW hdw, WORD column) {
  Sheet s;
  if (!GetSheet(hdw, s)) return DWERR_BADHANDLE;
  if (column >= State().columnLimit) return DWERR_BADCOLUMN;
  return ColumnLength(s.matrix, column);
}

WORD DWSETCOLUMNSIZE(HDW hdw, WORD column, WORD length) {
  Sheet s;
  if (!GetSheet(hdw, s)) return DWERR_BADHANDLE;
  if (column >= State().columnLimit) return DWERR_BADCOLUMN;
  // The sum is made in 32 bits, so a length near 65535 plus the reserved rows is refused by the
  // capacity test instead of wrapping to a small number.
  DWORD b = DWORD{length} + s.reserved;
  if (b > State().rowCapacity) return DWERR_BADROW;
  WORD old = ColumnLength(s.matrix, column);
  WORD answer = 0;
  // Shrinking from 12 stored rows to length 4 with 2 reserved gives b = 6 and announces Range(4,
  // 10), in user rows. An unchanged length announces nothing, and neither does a failed change.
  if (b < old) {
    answer = VORTASETCOLUMNLENGTH(s.matrix, column, static_cast<WORD>(b), s.owner);
    if (answer == 0)
      DWNotifyWindows(hdw, DWN_CELLSCHANGED, column,
                      Range(b - s.reserved, DWORD{old} - s.reserved));
  } else if (b > old) {
    answer = FillCells(s, column, old, static_cast<WORD>(b - old), State().blank);
    // Filling may begin inside the reserved rows, but the notice may not: with old = 1, 2 reserved
    // and b = 7, six cells are filled from stored row 1, and the notice is Range(0, 5).
    DWORD first = old > s.reserved ? old : s.reserved;
    if (answer == 0)
      DWNotifyWindows(hdw, DWN_CELLSCHANGED, column, Range(first - s.reserved, b - s.reserved));
  }
  return answer;
}

// Here length includes the reserved rows, and this function sends no DWN_CELLSCHANGED itself.
WORD DWSETCOLUMNSIZEABSOLUTE(HDW hdw, WORD column, WORD length) {
  Sheet s;
  if (!GetSheet(hdw, s)) return DWERR_BADHANDLE;
  if (column >= State().columnLimit) return DWERR_BADCOLUMN;
  if (length > State().rowCapacity) return DWERR_BADROW;
  WORD old = ColumnLength(s.matrix, column);
  if (old < length)
    return FillCells(s, column, old, static_cast<WORD>(length - old), State().blank);
  if (old > length) return VORTASETCOLUMNLENGTH(s.matrix, column, length, s.owner);
  return 0;
}

// Walks left from the last used column to the first one that reaches the row and returns its index
// plus one. Column 0 needs no test, as the answer is 1 whether or not it reaches the row.
WORD DWROWSIZE(HDW hdw, WORD row) {
  Sheet s;
  if (!GetSheet(hdw, s)) return DWERR_BADHANDLE;
  DWORD r = DWORD{row} + s.reserved;
  WORD last;
  LastUsed(s.matrix, &last, nullptr);
  if (last == 0xFFFF) return 1;
  for (WORD c = last; c >= 1; --c)
    if (ColumnLength(s.matrix, c) > r) return static_cast<WORD>(c + 1);
  return 1;
}

WORD DWLASTCOLUMN(HDW hdw) {
  Sheet s;
  if (!GetSheet(hdw, s)) return DWERR_BADHANDLE;
  WORD c;
  LastUsed(s.matrix, &c, nullptr);
  // 0xFFFF means that no column is used. Otherwise the loop below passes over columns that hold
  // nothing but reserved rows, which DWLASTVORTACOLUMN still counts.
  if (c == 0xFFFF) return 0;
  while (c > 0 && ColumnLength(s.matrix, c) <= s.reserved) --c;
  return c;
}

WORD DWLASTVORTACOLUMN(HDW hdw) {
  Sheet s;
  if (!GetSheet(hdw, s)) return DWERR_BADHANDLE;
  WORD c;
  LastUsed(s.matrix, &c, nullptr);
  return c == 0xFFFF ? 0 : c;
}

static WORD UserLastRow(WORD matrixRow, WORD reserved) {
  // The 0xFFFF mark must be caught before the subtraction, which would turn it into a large row
  // number. Stored row 11 with 2 reserved becomes row 9.
  if (matrixRow == 0xFFFF || matrixRow < reserved) return 0;
  return static_cast<WORD>(matrixRow - reserved);
}

WORD DWLASTROW(HDW hdw) {
  Sheet s;
  if (!GetSheet(hdw, s)) return DWERR_BADHANDLE;
  WORD r;
  LastUsed(s.matrix, nullptr, &r);
  return UserLastRow(r, s.reserved);
}

// Either pointer may be null, as the pair is also returned packed, column in the low word. An
// empty sheet gives 0, 0, the same as a sheet with only its first cell in use.
DWORD DWLASTCOLUMNANDROW(HDW hdw, WORD FAR* column, WORD FAR* row) {
  Sheet s;
  if (!GetSheet(hdw, s)) return DWERR_BADHANDLE;
  WORD c, r;
  LastUsed(s.matrix, &c, &r);
  if (c == 0xFFFF) c = 0;
  r = UserLastRow(r, s.reserved);
  if (column) *column = c;
  if (row) *row = r;
  return MAKELONG(c, r);
}

WORD DWGETNEXTCOLUMN(HDW hdw, WORD, WORD FAR* next) {
  Sheet s;
  if (!GetSheet(hdw, s)) return DWERR_BADHANDLE;
  // *next is both the column handed to the store and the place for its answer, so the caller sets
  // it before the call.
  if (!next) return DWERR_BADARGUMENT;
  return VORTANEXTCOLUMN(s.matrix, *next, next);
}

}  // extern "C"
