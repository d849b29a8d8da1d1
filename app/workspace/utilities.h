// Small shared routines: modal dialogs with the rest of the interface held
// still, window placement, switching the main interface off and on, checks
// of numbers typed into dialogs, a 3-D frame, a pen pair and global-memory
// helpers.
#ifndef PEXAL_WORKSPACE_UTILITIES_H
#define PEXAL_WORKSPACE_UTILITIES_H

#include <windows.h>

// Placement flags of PlaceWindowRelative.
#define PLACE_HMASK 0x00F0
#define PLACE_LEFTALIGN 0x0000
#define PLACE_TOLEFT 0x0010
#define PLACE_LEFTALIGN2 0x0030
#define PLACE_HCENTRE 0x0040
#define PLACE_TORIGHT 0x0070
#define PLACE_VMASK 0x000F
#define PLACE_TOPALIGN 0x0000
#define PLACE_ABOVE 0x0001
#define PLACE_TOPALIGN2 0x0003
#define PLACE_VCENTRE 0x0004
#define PLACE_BELOW 0x0007
#define PLACE_SAMEWIDTH 0x1000
#define PLACE_SAMEHEIGHT 0x2000

// A pen selected into a DC, with the pen it replaced.
typedef struct tagPenPair {
  HDC hdc;
  HPEN hpenNew;
  HPEN hpenOld;
} PenPair;

extern "C" {

// The dialog's result, -1 when it could not run (reported).
int RunModalDialog(HINSTANCE hInstance, LPCSTR lpszTemplate, HWND hwndOwner, DLGPROC lpProc,
                   LPARAM lParam);

BOOL PlaceWindowRelative(HWND hwndRef, HWND hwnd, WORD wFlags);
// Beside the reference where the bounds window (0: the screen) has room.
WORD PlaceWindowBeside(HWND hwndRef, HWND hwnd, HWND hwndBounds);
WORD PlaceDialogBesideImage(HWND hDlg);
void BringWindowToTopIf(HWND hwnd, BOOL fFlag);
BOOL IsDirectChild(HWND hwndParent, HWND hwnd);
WORD ShowCloseInsteadOfCancel(HWND hDlg, int idControl);

void SetMainWindowsEnabled(BOOL fEnable);
// Nests: the interface comes back with the last of the enabling calls.
void EnableMainWindows(BOOL fEnable);
// The flag the image windows' mouse routing reads.
BOOL IsUIEnabled(void);

BOOL IsLongInRange(LONG lValue, LONG lBound1, LONG lBound2, UINT idMessage);
BOOL ValidateDlgIntRange(HWND hDlg, int idControl, LONG lBound1, LONG lBound2, UINT idMessage);
BOOL CheckDlgInteger(HWND hDlg, int idControl, BOOL fSigned, UINT idMessage);
BOOL CheckDlgNumber(HWND hDlg, int idControl, UINT idMessage);
BOOL IsNumberChar(int ch);

void Draw3DFrame(HWND hwnd, BOOL fErase, BOOL fRaised, int nPenWidth, int nInsetX,
                 int nInsetY);

short SelectNewPen(PenPair FAR* lpPair, int nStyle, int nWidth, COLORREF color);
short RestorePen(PenPair FAR* lpPair);

WORD GetGlobalLockCount(HGLOBAL hMem);
// Frees an unlocked block and clears the handle; a locked block is reported
// and kept.
void FreeGlobalHandle(HGLOBAL FAR* lphMem);
void UnlockAndFreeGlobal(HGLOBAL hMem);
LPVOID GlobalAllocLock(UINT uFlags, DWORD dwBytes);
LPVOID GlobalReAllocLock(LPVOID lpMem, DWORD dwBytes, UINT uFlags);

}  // extern "C"

#endif  // PEXAL_WORKSPACE_UTILITIES_H
