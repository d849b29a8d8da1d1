// Painting: update regions, WM_PAINT, window device contexts, scrolling a
// window's pixels and the palette messages.
#ifndef W16_USER_PAINT_H
#define W16_USER_PAINT_H

#include <w16/types.h>
#include <w16/gdi.h>

#define WM_QUERYNEWPALETTE 0x030F
#define WM_PALETTEISCHANGING 0x0310
#define WM_PALETTECHANGED 0x0311

#ifndef RC_INVOKED

typedef struct tagPAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[16];
} PAINTSTRUCT, *PPAINTSTRUCT, *NPPAINTSTRUCT, *LPPAINTSTRUCT;

extern "C" {

// Update regions, in client coordinates. A null window stands for every
// window on the screen. Children overlapping the area are included unless
// the window has WS_CLIPCHILDREN.
void InvalidateRect(HWND hwnd, const RECT* lprc, BOOL fErase);
void InvalidateRgn(HWND hwnd, HRGN hrgn, BOOL fErase);
void ValidateRect(HWND hwnd, const RECT* lprc);
void ValidateRgn(HWND hwnd, HRGN hrgn);
BOOL GetUpdateRect(HWND hwnd, LPRECT lprc, BOOL fErase);
int GetUpdateRgn(HWND hwnd, HRGN hrgn, BOOL fErase);
// Sends WM_PAINT to this window now when it has something to paint.
void UpdateWindow(HWND hwnd);

// A DC clipped to the update region; WM_NCPAINT and WM_ERASEBKGND go first
// as needed. EndPaint releases it.
HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT lpps);
void EndPaint(HWND hwnd, const PAINTSTRUCT* lpps);

// DCs on a window's client area, its whole window, or (null window) the
// screen, with fresh attributes each time; clipped to what is visible.
HDC GetDC(HWND hwnd);
HDC GetWindowDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC hdc);

// Moves the visible pixels of the client area (or of lprcScroll) by dx, dy
// inside lprcClip, invalidates what no visible pixel came to, and moves the
// children when no scroll rectangle is given.
void ScrollWindow(HWND hwnd, int dx, int dy, const RECT* lprcScroll, const RECT* lprcClip);

}  // extern "C"

#endif  // RC_INVOKED

#endif  // W16_USER_PAINT_H
