// Runs of cells inside one column: lengths, moves and fills through the
// store, with a buffer when memory allows and one cell at a time otherwise.
#include "tabrin_internal.h"

#include <vorta.h>

namespace tabrin {

WORD ColumnLength(WORD matrix, WORD column) {
  WORD length = 0;
  if (VORTACOLUMNLENGTH(matrix, column, &length) != VORTA_OK) return 0;
  return length;
}

WORD EffectiveEnd(const Sheet& sheet, WORD column) {
  WORD length = ColumnLength(sheet.matrix, column);
  return length > sheet.reserved ? length : sheet.reserved;
}

void LastUsed(WORD matrix, WORD* column, WORD* row) {
  WORD c = 0xFFFF, r = 0xFFFF;
  if (VORTAINFO(matrix, nullptr, &c, &r, nullptr, nullptr, nullptr, nullptr) != VORTA_OK)
    c = r = 0xFFFF;
  if (column) *column = c;
  if (row) *row = r;
}

WORD MoveCells(const Sheet& sheet, WORD column, WORD s, WORD d, WORD n) {
  if (n == 0 || s == d) return 0;
  GlobalBuffer<DWCell> buffer(n);
  if (buffer.data) {
    WORD read = 0;
    WORD answer = VORTAGET(sheet.matrix, column, s, n, buffer.data, &read);
    if (static_cast<short>(answer) < 0) return answer;
    if (read == 0) return 0;
    return VORTAPUT(sheet.matrix, column, d, read, sheet.owner, buffer.data);
  }
  // One cell at a time, in the order that never overwrites a cell still to
  // be moved.
  for (WORD i = 0; i < n; ++i) {
    WORD k = s < d ? static_cast<WORD>(n - 1 - i) : i;
    DWCell cell;
    WORD read = 0;
    WORD answer = VORTAGET(sheet.matrix, column, static_cast<WORD>(s + k), 1, &cell, &read);
    if (static_cast<short>(answer) < 0) return answer;
    if (read == 0) DWBUILDBLANK(&cell);
    answer = VORTAPUT(sheet.matrix, column, static_cast<WORD>(d + k), 1, sheet.owner, &cell);
    if (answer) return answer;
  }
  return 0;
}

WORD FillCells(const Sheet& sheet, WORD column, WORD row, WORD n, const DWCell& cell) {
  if (n == 0) return 0;
  GlobalBuffer<DWCell> buffer(n);
  if (buffer.data) {
    for (WORD i = 0; i < n; ++i) buffer.data[i] = cell;
    return VORTAPUT(sheet.matrix, column, row, n, sheet.owner, buffer.data);
  }
  for (WORD i = 0; i < n; ++i)
    if (WORD answer =
            VORTAPUT(sheet.matrix, column, static_cast<WORD>(row + i), 1, sheet.owner, &cell))
      return answer;
  return 0;
}

}  // namespace tabrin
