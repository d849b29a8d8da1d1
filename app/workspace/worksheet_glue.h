// The program's data worksheet window and its transform context.
#ifndef PEXAL_WORKSPACE_WORKSHEET_GLUE_H
#define PEXAL_WORKSPACE_WORKSHEET_GLUE_H

#include <windows.h>

extern "C" {

// TRUE when the worksheet window exists or could be opened.
BOOL EnsureDataWorksheet(void);
// Forgets the worksheet window and shuts the worksheet library down.
void CloseDataWorksheetWindow(void);
// Asks to save a changed worksheet: 0, 16735 for a cancel, or a failure.
WORD SaveWorksheetIfChanged(void);
void CloseTransformContext(void);
// The worksheet's column titles: the units of the current measurement set's
// columns for the image window (or empty titles for 0). Returns 0.
WORD SetMeasurementColumnTitles(HWND hwnd);

// One cell of the data worksheet (0-based row and column) as a number; the
// flag, when given, says whether the cell holds one.
long double GetWorksheetNumber(WORD wRow, WORD wColumn, BOOL FAR* lpIsNumber);
// Appends the values as numbers below the column's last used cell.
WORD AppendValuesToColumn(HWND hwndDW, const short* pValues, WORD wCount, WORD wColumn);
// TRUE when the control holds a valid 1-based worksheet column; otherwise
// the message, the focus on the control, and FALSE.
BOOL ValidateColumnField(HWND hDlg, int idControl, UINT idMessage);

}  // extern "C"

#endif  // PEXAL_WORKSPACE_WORKSHEET_GLUE_H
