// The program's data worksheet window and its transform context.
#ifndef PEXAL_WORKSPACE_WORKSHEET_GLUE_H
#define PEXAL_WORKSPACE_WORKSHEET_GLUE_H

#include <windows.h>

#include <qz_real.h>

extern "C" {

// TRUE when the worksheet window exists or could be opened.
BOOL EnsureDataWorksheet(void);
// Forgets the worksheet window and shuts the worksheet library down.
void CloseDataWorksheetWindow(void);
// Asks to save a changed worksheet: 0, 16735 for a cancel, or a failure.
WORD SaveWorksheetIfChanged(void);
void CloseTransformContext(void);
// One cell (0-based row and column) as a number; 0.0 with *lpIsNumber 0
// when it holds none.
QZREAL GetWorksheetNumber(WORD wRow, WORD wColumn, BOOL FAR* lpIsNumber);
// The values (and the title above them) from the column's first free row;
// 1, or 0 when nothing was written.
BOOL WriteColumnValues(WORD wColumn, const QZREAL FAR* lpValues, WORD wCount, LPCSTR lpszTitle);
// TRUE when the control holds an unsigned number that is a valid column.
BOOL ValidateColumnField(HWND hDlg, int idControl, UINT idMessage);
// TRUE when the file is a data worksheet interchange file.
BOOL IsInterchangeFile(LPCSTR lpszName);
// The worksheet's column titles: the units of the current measurement set's
// columns for the image window (or empty titles for 0). Returns 0.
WORD SetMeasurementColumnTitles(HWND hwnd);
// Appends the values as numbers below the column's last used cell.
WORD AppendValuesToColumn(HWND hwndDW, const short* pValues, WORD wCount, WORD wColumn);
// Writes the number into a cell, or "Undefined" for a NaN: 0 or the id of
// the error shown.
WORD PutWorksheetNumber(WORD wRow, WORD wColumn, QZREAL value);
WORD PutWorksheetText(WORD wRow, WORD wColumn, LPCSTR lpszText);
// The worksheet's column limit: what its window says when it opens, 16300
// before.
WORD GetWorksheetColumnLimit(void);

// The window: opened beside the last image, titled, kept alive.
BOOL OpenDataWorksheetWindow(void);
void SetWorksheetTitle(HWND hwnd, LPCSTR lpszName);
LRESULT DWPROC(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
WORD SubclassWorksheetWindow(HWND hwnd);
void UnsubclassWorksheetWindow(HWND hwnd);
WORD CALLBACK DATAWSFOOTERFUNC(HWND hwndWs, WORD wColumn, LPSTR lpszBuffer, WORD wSize);
// The first column after the last used one.
WORD FindFreeWorksheetColumn(HWND hwndWs);

// Column numbers typed into dialogs (1-based), with a warning when wrong.
BOOL IsValidWorksheetColumn(LONG lColumn, UINT idMessage);
BOOL CheckColumnPair(LONG lFirst, LONG lLast, LONG FAR* lpBad, UINT idMessage);
// TRUE when the control holds a valid 1-based worksheet column; otherwise
// the message, the focus on the control, and FALSE.
BOOL ValidateColumnField(HWND hDlg, int idControl, UINT idMessage);
BOOL ValidateColumnRangeFields(HWND hDlg, int idFirst, int idLast, int FAR* lpidFix,
                               UINT idMessage);

// TRUE when the file's extension is "kwb" in any case.
BOOL IsInterchangeFile(LPCSTR lpszName);

}  // extern "C"

#endif  // PEXAL_WORKSPACE_WORKSHEET_GLUE_H
