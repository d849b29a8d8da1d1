// Measured values into the data worksheet: their rows and columns, the last
// value of every entry, the next free row and the worksheet's scrolling.
#include "measurement.h"

#include "state.h"
#include "worksheet_glue.h"

#include <tabrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

WORD RealPut(WORD wRow, WORD wColumn, QZREAL value) {
  return PutWorksheetNumber(wRow, wColumn, value);
}

// With no live worksheet window the answer is 0, which callers read as "no worksheet":
// RealColumnSize then reports an empty column and ScrollWorksheetToRow stops at its first query.
LRESULT RealCommand(WORD wCode, LPARAM lParam) {
  if (!hWndDW || !IsWindow(hWndDW)) return 0;
  return SendMessage(hWndDW, DWM_DATAWS, wCode, lParam);
}

WORD RealColumnSize(WORD wColumn) {
  const HDW hdw = HDW(RealCommand(DWM_MATRIXHANDLE, 0));
  return hdw ? DWGETCOLUMNSIZE(hdw, wColumn) : 0;
}

// The sum is formed in 32 bits and held at 65535, so 65535 plus 1 stays there instead of wrapping
// to row 0.
WORD AddRows(WORD row, DWORD n) {
  const DWORD r = DWORD(row) + n;
  return r > 0xFFFF ? WORD(0xFFFF) : WORD(r);
}

}  // namespace

extern "C" {

// The functions below reach the worksheet through this table, so replacing an entry redirects
// them. RealColumnSize calls RealCommand directly, so replacing command alone does not change the
// column sizes.
MeasurementOutputHooks MeasurementOutput = {&RealPut, &RealColumnSize, &RealCommand};
double MeasurementLastValues[MEASUREMENT_VALUE_ROWS][4];

QZREAL MeasurementMissingValue(void) {
  QZREAL r;
  std::memset(&r, 0xFF, sizeof r);
  return r;
}

// Returns the rows used, for the caller to advance by: three values written down give 3, the same
// three written across give 1. The set's currentRow is read here but not moved.
WORD WriteMeasurementValues(short nEntry, const double* pValues, short nCount, BOOL fAcross,
                            WORD FAR* lpError) {
  MeasurementSet* s = CurrentMeasurementSet;
  if (!s || nEntry < 0 || nEntry >= MEASUREMENT_ENTRIES) return 0;
  const MeasurementEntry& e = s->entries[nEntry];
  WORD row = s->currentRow;
  WORD column = WORD(e.column);
  WORD steps = 0;
  for (short i = 0; i < nCount && i < 4; ++i) {
    // Kept before the test of writeValues, so the last values stay current even when nothing goes
    // to the worksheet.
    MeasurementLastValues[nEntry][i] = pValues[i];
    if (!MeasurementWork.writeValues) continue;
    // Every value that is not a number, infinities included, is written as
    // the missing value, which the worksheet shows as "Undefined".
    const double v = pValues[i];
    const QZREAL real = std::isfinite(v) ? QZRealFromLongDouble(v) : MeasurementMissingValue();
    const WORD error = MeasurementOutput.put(row, column, real);
    // Counted before the error is looked at, so a row whose write failed still counts as used.
    if (!fAcross || steps == 0) ++steps;
    if (error) {
      if (lpError) *lpError = error;
      break;
    }
    if (fAcross)
      ++column;
    else
      row = AddRows(row, 1);
  }
  if (!MeasurementWork.writeValues) return 0;
  // With writing on, an entry without values still takes one row.
  return steps ? steps : 1;
}

// Rows count from 0, so the size of the longest column is also the first row free in the columns
// checked: sizes 7 and 12 give row 12.
void FindNextFreeRow(MeasurementSet FAR* s) {
  if (!s) return;
  WORD highest = 0;
  for (short i = 0; i < s->count && i < MEASUREMENT_ENTRIES; ++i) {
    const MeasurementEntry& e = s->entries[i];
    if (!e.selected) continue;
    highest = std::max(highest, MeasurementOutput.columnSize(WORD(e.column)));
    if (e.type == 1) highest = std::max(highest, MeasurementOutput.columnSize(WORD(e.column + 1)));
  }
  s->currentRow = highest;
}

void ScrollWorksheetToRow(WORD wRow) {
  if (!CurrentMeasurementSet) return;
  if (!MeasurementOutput.command(DWM_MATRIXHANDLE, 0)) return;
  const long top = HIWORD(DWORD(MeasurementOutput.command(DWM_GETTOPLEFT, 0)));
  const long count = HIWORD(DWORD(MeasurementOutput.command(DWM_GETWINDOWSIZE, 0)));
  long by;
  // A row below the window is brought to its last visible line: with top 10 and 20 rows shown, row
  // 35 gives 35 + 1 - 30 = 6.
  if (count == 0)
    by = long(wRow) - top - 1;
  else if (long(wRow) > top && long(wRow) < top + count)
    return;
  else
    by = long(wRow) + 1 - (top + count);
  if (by == 0) return;
  // The command takes the count in a signed 16-bit word.
  by = std::clamp(by, -32768L, 32767L);
  MeasurementOutput.command(DWM_SCROLLWINDOW, MAKELPARAM(0, WORD(short(by))));
}

// All selected entries share row wRow, each writing across from its own column, so the row
// advances by one at most, and by none when writing is off. The first error ends the loop but not
// the scrolling and advance.
WORD WriteObjectValues(const double (*values)[4], WORD wRow) {
  MeasurementSet* s = CurrentMeasurementSet;
  if (!s) return 0;
  s->currentRow = wRow;
  WORD error = 0, rows = 0;
  for (short i = 0; i < s->count && i < MEASUREMENT_ENTRIES && !error; ++i) {
    const MeasurementEntry& e = s->entries[i];
    if (!e.selected) continue;
    rows = std::max(rows, WriteMeasurementValues(i, values[i], e.valueCount, TRUE, &error));
  }
  ScrollWorksheetToRow(wRow);
  AdvanceMeasurementRow(rows);
  return error;
}

// Copies the whole table, so the caller's array needs MEASUREMENT_VALUE_ROWS rows.
void LoadLastValues(double (*values)[4]) {
  std::memcpy(values, MeasurementLastValues, sizeof MeasurementLastValues);
}

}  // extern "C"
