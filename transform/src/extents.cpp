// The factorial of a real, and the used extent of a run of worksheet
// columns or rows, for blocks whose far edge is left open.
#include "formiq_internal.h"

#include <algorithm>
#include <cmath>

namespace formiq {

namespace {

// The worksheet window's last used column and row (command 117), as
// indices.
bool LastUsed(const EVContext& c, DWORD& column, DWORD& row) {
  if (!c.worksheet) return false;
  DWORD used = static_cast<DWORD>(SendMessage(c.worksheetWindow, DWM_DATAWS, DWM_MAXUSEDCOLROW, 0));
  column = LOWORD(used);
  row = HIWORD(used);
  return true;
}

// The largest count over first .. min(last, lastUsed), stopping once it
// covers every used position (enough + 1).
WORD LargestCount(DWORD first, DWORD last, DWORD lastUsed, DWORD enough,
                  WORD (*count)(HDW, WORD), HDW hdw) {
  if (first > lastUsed) return 0;
  DWORD end = std::min(last, lastUsed);
  WORD largest = 0;
  for (DWORD i = first; i <= end; ++i) {
    largest = std::max(largest, count(hdw, static_cast<WORD>(i)));
    if (largest > enough) break;
  }
  return largest;
}

}  // namespace

long double Factorial(long double x) {
  long double n = std::floor(x);
  if (n != n || n < 0.0L) return MissingValue();
  if (n > 180.0L) return HUGE_VALL;
  long double product = 1.0L;
  for (long double k = n; k > 1.0L; k -= 1.0L) product *= k;
  return product;
}

namespace {

// The largest count of the given positions, along columns or along rows.
WORD UsedExtent(WORD first, WORD last, bool columns) {
  EVContext* c = Current();
  DWORD column = 0;
  DWORD row = 0;
  if (!c || !LastUsed(*c, column, row)) return 0;
  if (columns) return LargestCount(first, last, column, row, &DWGETCOLUMNSIZE, c->worksheet);
  return LargestCount(first, last, row, column, &DWROWSIZE, c->worksheet);
}

}  // namespace

WORD UsedColumnExtent(WORD firstColumn, WORD lastColumn) {
  return UsedExtent(firstColumn, lastColumn, true);
}

WORD UsedRowExtent(WORD firstRow, WORD lastRow) { return UsedExtent(firstRow, lastRow, false); }

}  // namespace formiq
