// The worksheet half of INKOVA: the portion request, the load over a file
// or over an opened reader, and the error reporter the page half shares.
#ifndef INKOVA_INTERNAL_H
#define INKOVA_INTERNAL_H

#include <dwfilter.h>
#include <rwfile.h>

// Which rows and columns to copy, 0-based and inclusive, and where they
// land. The arithmetic is 32-bit so that a target near the worksheet's edge
// is refused instead of wrapping onto its first rows or columns.
struct RWGPortion {
  HWND box;  // progress box, 0 none
  LPCSTR path;
  DWORD firstRow, lastRow;
  DWORD firstColumn, lastColumn;
  DWORD targetRow, targetColumn;
  HDW hdw;
  BOOL titles;
};

// The module instance whose strings and dialog are used.
extern HINSTANCE g_inkovaInstance;

// Opens the file (with its record index) and copies the portion.
WORD LoadRWGData(const RWGPortion& p);
// The same over a reader opened with RW_OPEN_INDEX; the caller closes it.
WORD LoadRWGDataFrom(RWFileHandle* h, const RWGPortion& p);
// Shows the code's text in "Error reading RWG file: %s", closes the reader
// when one is given, and returns the code.
WORD ReportRWGError(HWND owner, WORD code, RWFileHandle* h);

// The exported entries, which the dialog and the tests name.
extern "C" {
BOOL CALLBACK FSIMPORTRWGDLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
WORD WINAPI _ISIMPORTABLEDATA(LPCSTR lpszFile);
WORD WINAPI _ISIMPORTABLEPAGE(LPCSTR lpszFile);
WORD WINAPI _IMPORTDATA(HINSTANCE hHost, HWND hwndOwner, HWND hwndWorksheet, WORD wColumn,
                        WORD wRow, LPCSTR lpszFile, LPCSTR lpszProfile, DWORD dwFlags,
                        DWORD dwHelpTopic);
WORD WINAPI _IMPORTPAGE(HINSTANCE hHost, HWND hwndOwner, HWND hwndPage, HWND hwndWorksheet,
                        WORD wReserved, LPCSTR lpszFile, LPCSTR lpszProfile, DWORD dwFlags,
                        DWORD dwHelpTopic);
}

// Points the portion fields' helpers at this plug-in's dialog.
void InkovaSetLayout(HINSTANCE instance);

#endif  // INKOVA_INTERNAL_H
