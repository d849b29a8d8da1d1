// FORMIQ, the transform library: what its callers use of it.
#ifndef FORMIQ_H
#define FORMIQ_H

#include <windows.h>

#ifndef RC_INVOKED
extern "C" {

DWORD IDENTIFYDLLVERSION(LPSTR lpszDestination, WORD FAR* lpwLength);
// Claims a transform context for the owner; its number (1 to 4) in *lpContext.
WORD EVOPENTFCONTEXT(short FAR* lpContext, short nOwner, short nFlags);
// The modal transform editor for the context.
WORD EVTFEDITDIALOG(short nContext, HWND hwndParent, HWND hwndOwner, DWORD dwHelp, short n1,
                    short n2);
WORD EVCLOSETFCONTEXT(short nContext, short nReserved);

}  // extern "C"
#endif

#endif  // FORMIQ_H
