// Modules: loading, exports, file names, the task.
#ifndef W16_MODULES_H
#define W16_MODULES_H

#include <w16/types.h>

// SetErrorMode flags. The mode is stored only: the platform shows no
// critical-error or open-file boxes of its own.
#define SEM_FAILCRITICALERRORS 0x0001
#define SEM_NOGPFAULTERRORBOX 0x0002
#define SEM_NOOPENFILEERRORBOX 0x8000

#ifndef RC_INVOKED

extern "C" {

// A module by bare name ("TABRIN", "tabrin.dll": ".DLL" is added when there
// is no extension) is searched in the program's folder, then in the folders of
// PEXAL_MODULE_PATH, never in the current directory; a name with '\', '/' or
// ':' is a DOS path. A module already loaded (by file, name or alias) only
// gains a use. Below 32 is an error: 2 not found or a dependency missing,
// 3 folder missing, 8 out of memory, 11 not a module, 20 LibMain failed.
HINSTANCE LoadLibrary(LPCSTR lpLibFileName);
void FreeLibrary(HINSTANCE hLibModule);

// lpProcName is an export name (compared without case) or, below 0x10000, an
// ordinal. A null module is the program.
FARPROC GetProcAddress(HINSTANCE hModule, LPCSTR lpProcName);

// The module of that name or alias, or of that file for a DOS path; 0 when
// none is loaded.
HMODULE GetModuleHandle(LPCSTR lpModuleName);

// The module's file as a DOS path and its length; 0 when it does not fit in
// nSize characters with its terminating NUL (the path is never cut).
int GetModuleFileName(HINSTANCE hModule, LPSTR lpFileName, int nSize);

int GetModuleUsage(HINSTANCE hModule);

FARPROC MakeProcInstance(FARPROC lpProc, HINSTANCE hInstance);
void FreeProcInstance(FARPROC lpProc);

HTASK GetCurrentTask(void);

UINT SetErrorMode(UINT fuErrorMode);

}  // extern "C"

#endif  // RC_INVOKED

#endif  // W16_MODULES_H
