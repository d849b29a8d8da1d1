// Diagnostic output for the developer (AUXprintf) and error signalling to
// the user (QZSignalError and its forms, the error history).
#ifndef QZ_DIAG_H
#define QZ_DIAG_H

#include <windows.h>

#include <cstdarg>

// No particular help topic.
#ifndef HELP_NULL
#define HELP_NULL ((DWORD)-2)
#endif

// Flags of AUXprintf.
#define AUX_NOENDLINE 0x0001  // do not end the line
#define AUX_BEEP 0x0002       // beep first
#define AUX_CLEAR 0x0004      // 25 empty lines to the debugger first
#define AUX_FATAL 0x8000      // end the program after the output

extern "C" {

// A printf-style trace (wsprintf conventions) to the debugger or a box,
// when the build's [Development] switches turn it on. Always 0.
int AUXprintf(WORD wFlags, LPCSTR lpszFormat, ...);
int AUXvprintf(WORD wFlags, LPCSTR lpszFormat, va_list args);

// Sets the module's signalling state. 0 when the module, the instance, the
// caption id, the base id or the no-memory id is 0, or the no-memory text
// does not load.
BOOL QZInitSignalError(HMODULE hModule, HINSTANCE hStrings, WORD wSignature, UINT idCaption,
                       UINT idBase, UINT idNoMemory, DWORD dwHelpTopic);
BOOL QZShutdownSignalError(HMODULE hModule);
// Shows the stop box for an error code: the box's answer when the style asks
// for buttons (style & 0x0F), otherwise the code; -1 before
// QZInitSignalError.
int QZSignalError(HWND hwndOwner, WORD wCode, LPCSTR lpszExtra, WORD wReserved, UINT uStyle,
                  LPCSTR lpszLocation);
// The same with the location "file(line)".
int QZSignalErrorFileLine(HWND hwndOwner, WORD wCode, LPCSTR lpszExtra, WORD wReserved, UINT uStyle,
                          LPCSTR lpszFile, DWORD dwLine);
// The same with the location "%04x:%04x" of a code address.
int QZSignalErrorAt(HWND hwndOwner, WORD wCode, LPCSTR lpszExtra, WORD wReserved, UINT uStyle,
                    LPCVOID lpAddress);
// The point in the caller just behind its call of this function.
LPCVOID QZGetCallerAddress(void);
// The place of a code address: segment number in the high word, offset in
// the low word; 0 when it lies in no module.
DWORD QZLogicalAddress(LPCVOID lpAddress);
// Appends one entry to QUOREL.INI's [Error History]. Always 1.
BOOL QZAppendErrorHistory(WORD wCode, LPCSTR lpszModule, LPCSTR lpszLocation, LPCSTR lpszMessage,
                          LPCSTR lpszExtra);

// The one-line report of a bad argument: "BAD PARAMETER(S) PASSED TO "
// followed by the function's name, in the library's message box. Returns the
// box's answer.
int QZReportBadParameters(LPCSTR lpszFunctionName);

}  // extern "C"

#endif  // QZ_DIAG_H
