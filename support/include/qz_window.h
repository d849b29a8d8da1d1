// Window helpers: 32-bit properties and user longs, window texts and
// captions, rectangles and placement, message pumping, edit output; the 3-D
// frames and panels, the wait cursor, printer device contexts and set-up,
// and two dialog helpers.
#ifndef QZ_WINDOW_H
#define QZ_WINDOW_H

#include <windows.h>

// Flags of QZSetWindowCaption.
#define QZCAPTION_WINDOW 0x0001    // the argument's low word is a window: its caption
#define QZCAPTION_STRINGID 0x0002  // the argument is a string id of the window's module
#define QZCAPTION_NODRIVE 0x2000   // the drive of the text is dropped
#define QZCAPTION_NODIR 0x4000     // the directory of the text is dropped
#define QZCAPTION_REPLACE 0x8000   // the text alone, without the title and " - "

// Actions of QZSpinDlgItemInt.
#define QZSPIN_UP 0
#define QZSPIN_DOWN 1
#define QZSPIN_PAGEUP 2
#define QZSPIN_PAGEDOWN 3
#define QZSPIN_TOP 6
#define QZSPIN_BOTTOM 7

extern "C" {

// A 32-bit value kept as two 16-bit properties, "Lo" and "Hi" followed by
// the first 15 characters of the name. A name given as an atom is refused.
// Removing gives nonzero when both halves held a value (a half holding 0
// reads as missing).
BOOL QZSetWindowPropLong(HWND hwnd, LPCSTR lpszName, LONG lValue);
LONG QZGetWindowPropLong(HWND hwnd, LPCSTR lpszName);
BOOL QZRemoveWindowPropLong(HWND hwnd, LPCSTR lpszName);

// The 32-bit value at offset 8 of the window's extra bytes.
BOOL QZSetWindowUserLong(HWND hwnd, LONG lValue);
LONG QZGetWindowUserLong(HWND hwnd);
void QZClearWindowUserLong(HWND hwnd);

// lpszText is a text or another window (QZ_WINDOWTEXT) whose text is used.
// The new length, -1 for no window or no memory (or, appending, a text that
// would pass 65535 characters).
int QZCopyWindowText(HWND hwnd, LPCSTR lpszText);
int QZAppendWindowText(HWND hwnd, LPCSTR lpszText);
// Sets the caption "title - text" (see the QZCAPTION_ flags); a null text
// removes the " - " part.
void QZSetWindowCaption(HWND hwnd, LPCSTR lpszText, WORD wFlags);

void QZScreenToClientRect(HWND hwnd, LPRECT lprc);
void QZClientToScreenRect(HWND hwnd, LPRECT lprc);
// Moves lprc against the reference lprcRef without changing its size: the
// high nibble of the code's low byte places it horizontally, the low nibble
// vertically (1 outside before, 2 centred on the near edge, 3 near edges
// equal, 4 centres equal, 5 far edges equal, 6 centred on the far edge,
// 7 outside after, 8 unchanged; 0 and 9 to 15 centre).
void QZAlignRect(LPRECT lprc, LPCRECT lprcRef, WORD wCode);
// Aligns the window to the reference window (0: the screen) by the code's
// low byte and, unless the code has 0x0100, keeps it on the screen. 0 when
// a window is not one.
BOOL QZPlaceWindow(HWND hwnd, HWND hwndRef, WORD wCode);
// Width in the low word, height in the high word; the outs may be null.
DWORD QZGetBitmapSize(HBITMAP hbm, LPINT lpnWidth, LPINT lpnHeight);
// Dispatches every message waiting; 1 when a WM_PAINT of hwnd was among them.
BOOL QZPumpMessages(HWND hwnd);
// Inserts formatted text at the caret of an edit control, each "\n" as
// "\r\n". Always 0.
int QZEditPrintf(HWND hwndEdit, LPCSTR lpszFormat, ...);
int QZEditSetTabStops(HWND hwndEdit, int nCount, const int* lpnStops);

// The look of frames and panels: 1 no lines, 2 black lines, 3 black and
// white lines on light grey, 4 the button-shadow colour and white.
int QZDetectDisplayStyle(void);
// 0 detects; the style now in force.
int QZSetDisplayStyle(int nStyle);
int QZGetDisplayStyle(void);
void QZDrawSunkenFrame(HDC hdc, int left, int top, int right, int bottom);
void QZDrawRaisedFrame(HDC hdc, int left, int top, int right, int bottom);
// DrawText's result, 0 without a text.
int QZDrawSunkenPanel(HDC hdc, int left, int top, int right, int bottom, LPCSTR lpszText,
                      UINT uFormat);
int QZDrawRaisedPanel(HDC hdc, int left, int top, int right, int bottom, LPCSTR lpszText,
                      UINT uFormat);
// Centres a monochrome bitmap in the rectangle: its black pixels in the
// colour, its white pixels leaving the target as it was.
void QZDrawMaskBitmap(HDC hdc, LPCRECT lprc, HBITMAP hbmMask, COLORREF rgb);

// The hourglass, shown over a system without a mouse too. Always 1.
BOOL QZBeginWaitCursor(WORD wReserved1, WORD wReserved2, WORD wReserved3);
BOOL QZEndWaitCursor(void);

// A printer device context for a WIN.INI device (NULL: the default
// printer); 0 when there is none. The driver named must be a bare module
// name, found by the module search.
HDC QZCreatePrinterDC(LPCSTR lpszDevice);
// The default printer's set-up dialog; 0 when there is no printer or its
// driver cannot be loaded or has no set-up.
BOOL QZPrinterSetup(HWND hwndOwner);

// Steps the number in a dialog's edit field (keeping any text behind it)
// between the limits; 1 when the value was held at a limit.
BOOL QZSpinDlgItemInt(HWND hwndDlg, int idControl, int nSmall, int nLarge, int nMin, int nMax,
                      int nAction, BOOL fSigned);
// Moves the dialog's right edge to the marker control's right edge (fRight)
// or left edge, and its bottom edge likewise, and disables the marker: a
// dialog shown cut at the marker is later expanded past it. Nonzero when
// either direction was asked.
BOOL QZExpandDialog(HWND hwndDlg, int idMarker, BOOL fRight, BOOL fDown);

}  // extern "C"

#endif  // QZ_WINDOW_H
