// Help: WinHelp hands a request to the help viewer module.
#ifndef W16_USER_HELP_H
#define W16_USER_HELP_H

#include <w16/types.h>

#define HELP_CONTEXT 0x0001
#define HELP_QUIT 0x0002

#ifndef RC_INVOKED

extern "C" {

// HELP_CONTEXT shows the topic `dwData` of the help file; HELP_QUIT closes
// what was shown. FALSE when help cannot be shown.
BOOL WinHelp(HWND hwnd, LPCSTR lpszHelpFile, UINT fuCommand, DWORD dwData);

}  // extern "C"

#endif  // RC_INVOKED

#endif  // W16_USER_HELP_H
