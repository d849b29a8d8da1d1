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
// TRUE when the file is a data worksheet interchange file.
BOOL IsInterchangeFile(LPCSTR lpszName);
// The worksheet's column titles: the units of the current measurement set's
// columns for the image window (or empty titles for 0). Returns 0.
WORD SetMeasurementColumnTitles(HWND hwnd);

}  // extern "C"

#endif  // PEXAL_WORKSPACE_WORKSHEET_GLUE_H
