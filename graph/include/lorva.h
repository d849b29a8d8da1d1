// LORVA, the graph page library: what its callers use of it.
#ifndef LORVA_H
#define LORVA_H

#include <windows.h>

#ifndef RC_INVOKED
extern "C" {

DWORD IDENTIFYDLLVERSION(LPSTR lpszDestination, WORD FAR* lpwLength);
// TRUE for a window of the graph page window classes.
BOOL ISHANDLEPAGEWINDOW(HWND hwnd);

}  // extern "C"
#endif

#endif  // LORVA_H
