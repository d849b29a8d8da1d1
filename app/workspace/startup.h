// The program's start-up, main loop and exit.
#ifndef PEXAL_WORKSPACE_STARTUP_H
#define PEXAL_WORKSPACE_STARTUP_H

#include <windows.h>

// One DLL whose version must match: same major, minor at least the one given.
typedef struct tagDllVersionRow {
  LPCSTR lpszFile;
  WORD wMajor;
  WORD wMinor;
} DllVersionRow;

extern "C" {

BOOL RegisterWindowClasses(void);
// Every row is checked, so that the user sees every wrong DLL at once.
BOOL VerifyDllVersions(void);
BOOL VerifyDllVersion(LPCSTR lpszFile, WORD wMajor, WORD wMinor);
BOOL CheckDeviceDriver(LPCSTR lpszDriver);
BOOL CheckImageSupport(void);
BOOL InitInstance(LPSTR lpszCmdLine, int nCmdShow);
WORD StartupDocument(LPSTR lpszCmdLine);
// 1 when free global memory is low.
WORD CheckFreeMemory(void);
void ExitInstance(void);
// One message of the main loop: the MDI and frame accelerators, the
// keyboard-mouse dialog, then the window.
void ProgramDispatch(MSG* lpMsg);

}  // extern "C"

// Test seams: another DLL table (null: the program's own), and a class
// registration made to fail (1 to 3; 0: none).
extern const DllVersionRow* StartupDllTable;
extern int StartupDllCount;
extern int StartupFailRegistration;
// Whether the image-file kit's files are there (the kit's own answer).
extern BOOL (*StartupKitFilesAvailable)(void);

#endif  // PEXAL_WORKSPACE_STARTUP_H
