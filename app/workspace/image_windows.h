// Image windows: creating them from a DIB, their window procedure, painting,
// scrolling and zoom, and closing them.
#ifndef PEXAL_WORKSPACE_IMAGE_WINDOWS_H
#define PEXAL_WORKSPACE_IMAGE_WINDOWS_H

#include <windows.h>

#include "image_record.h"

// Flag of CreateImageWindowFromDib: open the window minimised.
#define IMAGE_OPEN_ICONIC 0x2000
// The window's private messages.
#define IWM_REALIZEPALETTE 1034
#define IWM_REDOSIZE 1074

extern "C" {

LRESULT ImageWindowProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
// The record and an MDI child for the DIB, which becomes the record's RGB
// DIB. lprc (MDI-client coordinates) places the window when not empty.
BOOL CreateImageWindowFromDib(HGLOBAL hDib, WORD wFlags, double zoom, const RECT FAR* lprc,
                              LPCSTR lpszPath, HWND FAR* lphwnd);
// The display DIB (palette indices) and the palette, from the RGB DIB.
WORD BuildDisplayDib(HWND hwnd);
WORD UpdateImageWindowTitle(HWND hwnd);
// 0 when handled, 1 when DefMDIChildProc must see the command too.
LRESULT ImageWindowCommand(HWND hwnd, WPARAM wCommand, LPARAM lParam);
// A new window at the old one's place, zoom and path holds the DIB and is
// marked modified; the old one closes without a question. 0 or an id.
WORD ReplaceImageWindow(HWND hwnd, HGLOBAL hDib);
// The active image window keeps its place with a new record for the DIB.
BOOL ReplaceActiveImageDib(HGLOBAL hDib);
// FALSE when the user declines an operation meant for grey images.
BOOL ConfirmColorImageOperation(HWND hwnd);
// Save (1003) and Save As: 0 once the image is in its file, else the id of
// what stopped it (16735 when cancelled).
WORD SaveImageCommand(HWND hwnd, BOOL fSaveAs);

// Asks to save a modified image; FALSE when the user cancels or the save
// does not happen. With fDestroy the window goes when TRUE.
BOOL CloseImageWindow(HWND hwnd, BOOL fDestroy);
BOOL QueryCloseImageWindow(HWND hwnd);
// Asks to save every modified image; FALSE when the user cancels.
BOOL QueryCloseAllImages(void);
// Destroys every MDI child except icon titles and the worksheet window.
void CloseAllChildWindows(void);

// The image window that last had the cursor or was activated; 0 after a
// deactivation.
extern HWND CursorImageWindow;
// Set by Escape in an image window; long operations read and clear it.
extern BOOL ImageEscapePressed;

// Painting and geometry.
LRESULT PaintImageWindow(HWND hwnd);
WORD AppPaint(HWND hwnd, HDC hdc, int h, int v, const RECT FAR* lprcUpdate);
WORD PaintImage(LPIMAGEPRIVDATA lpImage, HWND hwnd, HDC hdc, const RECT FAR* lprcUpdate);
WORD ComputeImageBlitRects(HWND hwnd, const RECT FAR* lprcUpdate, int FAR* lpxDst,
                           int FAR* lpyDst, int FAR* lpdxDst, int FAR* lpdyDst, int FAR* lpxSrc,
                           int FAR* lpySrc, int FAR* lpdxSrc, int FAR* lpdySrc);
void DrawAoiRectangle(HDC hdc, const RECT FAR* lprc);
WORD PaintIcon(HWND hwnd, HDC hdc, const RECT FAR* lprcUpdate, BOOL fRealize);
void UpdateScrollRanges(HWND hwnd);
void SizeImageWindowToZoom(HWND hwnd, BOOL fPostRedo);
BOOL ClientToImagePixel(HWND hwnd, POINT pt, POINT FAR* lpPixel);
BOOL ClientToImagePixelTopDown(HWND hwnd, POINT pt, POINT FAR* lpPixel);
BOOL ImagePixelToClient(HWND hwnd, POINT pixel, POINT FAR* lpPoint);
BOOL ClientRectToImageRect(HWND hwnd, const RECT FAR* lprcClient, RECT FAR* lprcImage);
BOOL ImageRectToClient(HWND hwnd, const RECT FAR* lprcImage, RECT FAR* lprcClient);
BOOL SnapPointToPixel(HWND hwnd, POINT FAR* lpPoint);
// A null point erases the box.
void TrackPixelBox(HWND hwnd, const POINT FAR* lpPoint);
void ZoomImage(HWND hwnd, BOOL fIn, BOOL fAroundCursor);

}  // extern "C"

#endif  // PEXAL_WORKSPACE_IMAGE_WINDOWS_H
