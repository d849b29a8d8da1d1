// Cursors and icons.
#ifndef W16_USER_CURSOR_H
#define W16_USER_CURSOR_H

#include <w16/types.h>

// The system's cursors and icons, loaded with a null instance.
#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)
#define IDC_CROSS MAKEINTRESOURCE(32515)
#define IDC_UPARROW MAKEINTRESOURCE(32516)
#define IDC_SIZE MAKEINTRESOURCE(32640)
#define IDC_ICON MAKEINTRESOURCE(32641)
#define IDC_SIZENWSE MAKEINTRESOURCE(32642)
#define IDC_SIZENESW MAKEINTRESOURCE(32643)
#define IDC_SIZEWE MAKEINTRESOURCE(32644)
#define IDC_SIZENS MAKEINTRESOURCE(32645)

// IDI_APPLICATION and IDC_ARROW share the number 32512. Only the call tells them apart, as
// LoadIcon and LoadCursor look up different resource types.
#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDI_HAND MAKEINTRESOURCE(32513)
#define IDI_QUESTION MAKEINTRESOURCE(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCE(32515)
#define IDI_ASTERISK MAKEINTRESOURCE(32516)

#ifndef RC_INVOKED

extern "C" {

HCURSOR LoadCursor(HINSTANCE hinst, LPCSTR lpszCursor);
HICON LoadIcon(HINSTANCE hinst, LPCSTR lpszIcon);
// The two planes work together: the AND bit keeps or clears the screen pixel, then the XOR bit is
// applied. AND 1 with XOR 0 leaves the pixel transparent.
HCURSOR CreateCursor(HINSTANCE hinst, int xHotSpot, int yHotSpot, int nWidth,
                     int nHeight, const void* lpvANDplane, const void* lpvXORplane);
HICON CreateIcon(HINSTANCE hinst, int nWidth, int nHeight, BYTE bPlanes,
                 BYTE bBitsPixel, const void* lpvANDbits, const void* lpvXORbits);
// Meant for cursors made by CreateCursor. HCURSOR and HICON are one type, so the compiler does not
// notice a cursor passed to DestroyIcon.
BOOL DestroyCursor(HCURSOR hcur);
BOOL DestroyIcon(HICON hicon);
// Returns the cursor shown before.
HCURSOR SetCursor(HCURSOR hcur);
HCURSOR GetCursor(void);
BOOL DrawIcon(HDC hdc, int x, int y, HICON hicon);

}  // extern "C"

#endif  // RC_INVOKED

#endif  // W16_USER_CURSOR_H
