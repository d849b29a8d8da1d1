// System information, the clock and debugging output.
#ifndef W16_SYSTEM_H
#define W16_SYSTEM_H

#include <w16/types.h>

#define WF_PMODE 0x0001
#define WF_CPU386 0x0004
#define WF_ENHANCED 0x0020
#define WF_80x87 0x0400

#ifndef RC_INVOKED

extern "C" {

// Windows 3.10 on DOS 6.0: the Windows version in the low word (major in the
// low byte), DOS in the high word.
DWORD GetVersion(void);
// 386 enhanced mode with a coprocessor.
DWORD GetWinFlags(void);

// Milliseconds since the system started (the platform clock).
DWORD GetTickCount(void);
DWORD GetCurrentTime(void);

// Writes the text as it stands to the debug sink.
void OutputDebugString(LPCSTR text);
// Logs the code and ends the program at once.
[[noreturn]] void FatalExit(int code);

}  // extern "C"

#endif  // RC_INVOKED

#endif  // W16_SYSTEM_H
