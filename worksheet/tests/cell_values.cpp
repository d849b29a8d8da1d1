/*
 * Wraps the library's cell calls so that a test can build a cell in one expression and read it
 * back as a plain C++ value, with numbers passing through QZREAL on the way in and out.
 */
#include "cell_values.h"

#include <qz_real.h>

DWCell Num(long double value) {
  QZREAL real = QZRealFromLongDouble(value);
  DWCell cell;
  DWBUILDNUMERIC(&cell, &real);
  return cell;
}

DWCell Text(const char* text) {
  DWCell cell;
  DWBUILDTEXT(&cell, text);
  return cell;
}

DWCell Blank() {
  DWCell cell;
  DWBUILDBLANK(&cell);
  return cell;
}

DWCell Missing() {
  DWCell cell;
  DWBUILDMISSING(&cell);
  return cell;
}

long double ValueOf(const DWCell& cell) {
  QZREAL real;
  DWGETNUMERIC(&cell, &real);
  return QZRealToLongDouble(real);
}

long double NumberOr(const DWCell& cell, long double none) {
  QZREAL real;
  // The tag is tested first, so a missing cell yields `none` and not the missing pattern.
  if (!DWISNUMERIC(&cell) || !DWGETNUMERIC(&cell, &real)) return none;
  return QZRealToLongDouble(real);
}

std::string TextOr(const DWCell& cell, const char* none) {
  char text[DWT_TEXTMAX + 1] = "";
  // DWGETTEXT also accepts a blank, as an empty text; the tag test turns that into `none`.
  if (!DWISTEXT(&cell) || !DWGETTEXT(&cell, text)) return none;
  return text;
}

DWCell CellAt(HDW hdw, WORD column, WORD row) {
  DWCell cell;
  DWGETN(hdw, &cell, column, row, 1);
  return cell;
}
