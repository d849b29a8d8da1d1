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
// The worksheet's column titles: the units of the current measurement set's
// columns for the image window (or empty titles for 0). Returns 0.
WORD SetMeasurementColumnTitles(HWND hwnd);

// The window: opened beside the last image, titled, kept alive.
BOOL OpenDataWorksheetWindow(void);
void SetWorksheetTitle(HWND hwnd, LPCSTR lpszName);
LRESULT DWPROC(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
WORD SubclassWorksheetWindow(HWND hwnd);
void UnsubclassWorksheetWindow(HWND hwnd);
WORD CALLBACK DATAWSFOOTERFUNC(HWND hwndWs, WORD wColumn, LPSTR lpszBuffer, WORD wSize);
// The first column after the last used one.
WORD FindFreeWorksheetColumn(HWND hwndWs);

// Cells, by 0-based row and column; values are 80-bit reals.
long double GetWorksheetNumber(WORD wRow, WORD wColumn, BOOL FAR* lpfIsNumber);
WORD PutWorksheetNumber(WORD wRow, WORD wColumn, long double value);
WORD PutWorksheetText(WORD wRow, WORD wColumn, LPCSTR lpszText);
// The values (and a title above them) below the column's last cell: 1 or 0.
BOOL WriteColumnValues(WORD wColumn, const long double FAR* lpValues, WORD wCount,
                       LPCSTR lpszTitle);
WORD AppendValuesToColumn(HWND hwndWs, const short* lpValues, WORD wCount, WORD wColumn);

// Column numbers typed into dialogs (1-based), with a warning when wrong.
BOOL IsValidWorksheetColumn(LONG lColumn, UINT idMessage);
BOOL CheckColumnPair(LONG lFirst, LONG lLast, LONG FAR* lpBad, UINT idMessage);
BOOL ValidateColumnField(HWND hDlg, int idControl, UINT idMessage);
BOOL ValidateColumnRangeFields(HWND hDlg, int idFirst, int idLast, int FAR* lpidFix,
                               UINT idMessage);

// TRUE when the file's extension is "kwb" in any case.
BOOL IsInterchangeFile(LPCSTR lpszName);

}  // extern "C"

#endif  // PEXAL_WORKSPACE_WORKSHEET_GLUE_H
