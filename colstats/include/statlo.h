// STATLO, the column statistics library: what its callers use of it.
#ifndef STATLO_H
#define STATLO_H

#include <windows.h>

#ifndef RC_INVOKED
extern "C" {

DWORD IDENTIFYDLLVERSION(LPSTR lpszDestination, WORD FAR* lpwLength);
BOOL INITCOLSTAT(HINSTANCE hInstance);
// 0x8000 for a coordinate places the window beside the worksheet window.
HWND OPENCOLSTATWINDOW(HWND hwndMDIClient, short x, short y, short cx, short cy,
                       HWND hwndWorksheet);
BOOL CLOSECOLSTATWINDOW(HWND hwndStats);
BOOL SHUTDOWNCOLSTAT(HINSTANCE hInstance);

}  // extern "C"
#endif

#endif  // STATLO_H
