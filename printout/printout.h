// The image printing library: PRINTIMAGES shows a print dialog listing the
// caller's windows, prints each picked image window itself (one job of one
// page per image, its overlay planes drawn over it) and asks picked
// worksheet and graph page windows to print themselves; SETUPPRINTER runs
// the default printer driver's set-up dialog.
#ifndef PRINTOUT_H
#define PRINTOUT_H

#include <windows.h>

#ifndef RC_INVOKED

// The kinds of printable window.
#define PW_IMAGE 0
#define PW_WORKSHEET 1
#define PW_PAGE 2

// The longest window title a print list entry holds, without its zero.
#define PW_TITLEMAX 100

// One window of the print list; entries are a contiguous array.
typedef struct tagPrintableWindow {
  short kind;                 // PW_IMAGE, PW_WORKSHEET or PW_PAGE
  char title[PW_TITLEMAX + 1];  // the window title shown in the dialog's list
  HWND window;                // kinds 1 and 2: the window asked to print itself
  HGLOBAL image;              // kind 0: the packed DIB printed (RGB colour table)
  HGLOBAL overlays[4];        // kind 0: one-bit DIBs drawn over it; 0 is an unused slot
} PrintableWindow;

typedef struct tagPrintRequest {
  PrintableWindow FAR* windows;
  short count;
  HWND owner;     // owner of the print dialog and of the final error box
  short printed;  // out: windows printed during the call
} PrintRequest;

extern "C" {

DWORD IDENTIFYDLLVERSION(LPSTR lpszVersion, WORD FAR* lpwLength);
// The default printer's own set-up dialog: 0 when it ran, 1 when there is
// no printer or its driver offers none.
short SETUPPRINTER(HWND hwndOwner);
// Shows the print dialog and prints what the user picks; 0 when everything
// went through or the user cancelled the dialog, else the id of the error
// text shown.
short PRINTIMAGES(PrintRequest FAR* lpRequest);
// Export ABORTPROC: the C name is taken by the abort procedure type.
BOOL SpoolAbortProc(HDC hdc, int code) __asm__("ABORTPROC");
BOOL PRINTDLGPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
UINT PRINTHOOKPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PRINTABORTPROC(HDC hdc, int code);
BOOL PRINTABORTDLG(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL LAYOUTDLGPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

}  // extern "C"

#endif  // RC_INVOKED

#endif  // PRINTOUT_H
