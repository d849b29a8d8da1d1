// Worksheet cells for tests: built from a number, a text or nothing, read
// back as a number or a text, and fetched one at a time from a worksheet.
// Every test program that puts or reads cells links this one copy.
#ifndef TABRIN_TESTS_CELL_VALUES_H
#define TABRIN_TESTS_CELL_VALUES_H

#include <tabrin.h>

#include <string>

DWCell Num(long double value);
DWCell Text(const char* text);
DWCell Blank();
DWCell Missing();

// The cell's number as DWGETNUMERIC gives it (all bits set for a cell
// without one).
long double ValueOf(const DWCell& cell);
// The number of a number cell; `none` for any other cell.
long double NumberOr(const DWCell& cell, long double none);
// The text of a text cell; `none` for any other cell.
std::string TextOr(const DWCell& cell, const char* none);

// The one cell at column, row of the worksheet.
DWCell CellAt(HDW hdw, WORD column, WORD row);

#endif  // TABRIN_TESTS_CELL_VALUES_H
