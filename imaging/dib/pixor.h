// PIXOR: packed DIBs, pixel and row access, fast image and overlay slots and
// the DIB palette functions. A packed DIB is a movable global block holding a
// BITMAPINFOHEADER, its colour table and the bottom-up pixel rows, each row
// padded to 4 bytes.
#ifndef PIXOR_H
#define PIXOR_H

#include <windows.h>

// Error codes of the pixel, row and fast calls (texts: PSTRDIBERRORMSG).
#define DIBERR_OUTSIDE (-1)
#define DIBERR_BADHANDLE (-2)
#define DIBERR_COMPRESSED (-3)
#define DIBERR_BADVALUE (-4)
#define DIBERR_TOOMANY (-5)
#define DIBERR_FORMAT (-6)
#define DIBERR_ACCESS (-7)
#define DIBERR_MEMORY (-8)
#define DIBERR_MEMACCESS (-9)
#define DIBERR_TOOWIDE (-10)
#define DIBERR_NOTMONO8 (-11)

// Codes of the library's error box (string-table ids).
#define DIBBOX_BADHANDLE 16
#define DIBBOX_NOMEMORY 18
#define DIBBOX_LOCK 19
#define DIBBOX_INTERNAL 20

// Palette types of colour tables and palettes.
#define DIBPAL_GREY 0
#define DIBPAL_COLOR (-4)
#define DIBPAL_EXPLICIT (-1)
#define DIBPAL_EMPTY 2

// "No such entry" of the entry queries.
#define DIBPAL_NOENTRY 0xFF000000UL

#define FAST_IMAGE_SLOTS 4
#define FAST_OVERLAY_SLOTS 5

// One open fast image or overlay plane.
typedef struct tagFastSlot {
  BYTE FAR* lpRowZero;  // first byte of stored row 0; NULL: the slot is free
  DWORD dwStride;       // bytes from one stored row to the next
  DWORD dwWidth;
  DWORD dwHeight;
  HGLOBAL hDib;    // locked while the slot is open
  WORD fReadable;  // the mode held "r"
  WORD fWritable;  // the mode held "w"
} FastSlot;

#ifndef RC_INVOKED
extern "C" {

DWORD IDENTIFYDLLVERSION(LPSTR lpszDestination, WORD FAR* lpwLength);

// Packed DIBs.
BOOL DIBINFO(HGLOBAL hDib, LPBITMAPINFOHEADER lpbi);
DWORD DIBNUMCOLORS(const void FAR* lpbi);
DWORD PALETTESIZE(const void FAR* lpbi);
DWORD DIBPALETTESIZE(const void FAR* lpbi);
LONG NUMPALCOLORS(HGLOBAL hDib);
LONG DIBHANDLENUMCOLORS(HGLOBAL hDib);
WORD BITSPERPIXEL(HGLOBAL hDib, short FAR* lpError);
BYTE FAR* GETPIXELLOC(void FAR* lpDib, LONG x, LONG y);
short NUMBITSTODEFAULTNUMCOLORS(WORD wBits);
HGLOBAL CREATEMONOPALDATA(WORD wStep, WORD wEntries, BYTE bFlags);
HGLOBAL NEWDIB(DWORD dwCompression, LONG lWidth, LONG lHeight, WORD wBits, HGLOBAL hPal);
HGLOBAL ALLOCDIB(LONG lWidth, LONG lHeight, WORD wBits, HGLOBAL hPal);
short DEALLOCDIB(HGLOBAL hDib);
HGLOBAL CREATEDIB(HGLOBAL hTemplate, LONG lWidth, LONG lHeight);
short ERASEDIB(HGLOBAL FAR* lphDib);

// Pixel and row access.
LONG GETDIBPIXEL(HGLOBAL hDib, LONG x, LONG y);
LONG GETLOCKEDDIBPIXEL(const void FAR* lpDib, LONG x, LONG y);
LONG PUTDIBPIXEL(HGLOBAL hDib, LONG x, LONG y, DWORD dwValue);
LONG PUTLOCKEDDIBPIXEL(void FAR* lpDib, LONG x, LONG y, DWORD dwValue);
LONG GETMONODIBINTENSITY(HGLOBAL hDib, LONG x, LONG y);
LONG GETDIBROW(HGLOBAL hDib, DWORD FAR* lpBuffer, LONG lRow, DWORD dwCount);
LONG PUTDIBROW(HGLOBAL hDib, const DWORD FAR* lpBuffer, LONG lRow, DWORD dwCount);
int _GETDIB8ROW(const void FAR* lpDib, BYTE FAR* lpBuffer, WORD wRow, WORD wFirst, WORD wLast);
int _PUTDIB8ROW(void FAR* lpDib, const BYTE FAR* lpBuffer, WORD wRow, WORD wFirst, WORD wLast);

// Fast image and overlay slots.
short OPENFASTIMAGE(HGLOBAL hDib, LPCSTR lpszMode, short FAR* lpError);
short CLOSEFASTIMAGE(short nSlot);
short GETFASTPIXEL(short nSlot, LONG x, LONG y);
short PUTFASTPIXEL(short nSlot, LONG x, LONG y, WORD wValue);
LONG GETFASTROW(short nSlot, LONG lRow, BYTE FAR* lpBuffer, short FAR* lpError);
LONG PUTFASTROW(short nSlot, LONG lRow, const BYTE FAR* lpBuffer, short FAR* lpError);
short OPENFASTOVERLAY(HGLOBAL hDib, LPCSTR lpszMode, short FAR* lpError);
short CLOSEFASTOVERLAY(short nSlot);
short GETOVERLAYPIXEL(short nSlot, LONG x, LONG y);
short PUTOVERLAYPIXEL(short nSlot, LONG x, LONG y, WORD wValue);
LONG GETOVERLAYROW(short nSlot, LONG lRow, BYTE FAR* lpBuffer, short FAR* lpError);
LONG PUTOVERLAYROW(short nSlot, LONG lRow, const BYTE FAR* lpBuffer, short FAR* lpError);
DWORD HUGEMOVEDATA(const void FAR* lpSource, void FAR* lpDest, DWORD dwCount);
BOOL FFASTIMAGECREATE(HGLOBAL hSource, HGLOBAL hDest, const WORD FAR* lpTable, short FAR* lpError);
short FASTIMAGECREATELOCK(HGLOBAL hSource, HGLOBAL hDest, HGLOBAL hTable);
LPSTR PSTRDIBERRORMSG(LONG lCode);

// DIB palette functions.
short DIBPALETTETYPE(HGLOBAL hDib);
BOOL ISDIBMONO(HGLOBAL hDib);
BOOL DIBPALCOLORS(HGLOBAL hDib);
BOOL FIS8BPPMONODIB(HGLOBAL hDib);
BOOL FIS8BPPCOLORDIB(HGLOBAL hDib);
DWORD PIXELFROMDIBPAL(HGLOBAL hDib, WORD wIndex);
DWORD PIXELFROMLOGPAL(HGLOBAL hPal, WORD wIndex);
WORD LOGPALNUMCOLORS(HGLOBAL hPal, short FAR* lpError);
BOOL LOGPALEQ(HGLOBAL hPal1, HGLOBAL hPal2);
short PALETTETYPE(HPALETTE hPal);
int PALENTRIESONDEVICE(HDC hdc);
HPALETTE GETSYSTEMPALETTE(int nMode);
HGLOBAL LOGPALETTEFROMSYSTEMPALETTE(int nMode);
WORD GDIPALNUMCOLORS(HPALETTE hPal, short FAR* lpError);
HPALETTE CREATEBIPALETTE(const void FAR* lpbi);
HPALETTE CREATEDIBPALETTE(HGLOBAL hDib);
WORD SETPALFLAGS(HPALETTE hPal, WORD wFirst, short nCount, BYTE bFlags);
BOOL PALEQ(HPALETTE hPal1, HPALETTE hPal2);
// Deletes the palette held in *lphPal, even while it is selected into the
// window's context, and sets the variable to 0.
BOOL FREEGDIPALETTE(HWND hwnd, HPALETTE FAR* lphPal);

// DIB conversion and drawing.
HGLOBAL DIBFROMBITMAP(HBITMAP hbm, DWORD dwCompression, WORD wBits, HPALETTE hPal, WORD wUsage);
HBITMAP BITMAPFROMDIB(HGLOBAL hDib, HPALETTE hPal, WORD wUsage);
HGLOBAL DIBFROMDIB(HGLOBAL hDib, DWORD dwCompression, WORD wBits, HPALETTE hPal, WORD wUsage);
BOOL SETDIBUSAGE(HGLOBAL hDib, HPALETTE hPal, WORD wUsage);
int STRETCHDIBBLT(HDC hdc, int x, int y, int dx, int dy, HGLOBAL hDib, int x0, int y0, int dx0,
                  int dy0, DWORD dwRop, WORD wUsage);
int DIBBLT(HDC hdc, int x, int y, int dx, int dy, HGLOBAL hDib, int x0, int y0, DWORD dwRop,
           WORD wUsage);
BOOL DISPLAYDIBINDC(HGLOBAL hDib, HDC hdc, HPALETTE hPal, int x, int y, int dx, int dy);
BOOL STRETCHBITMAP(HDC hdc, int x, int y, int dx, int dy, HBITMAP hbm, int x0, int y0, int dx0,
                   int dy0, DWORD dwRop);
BOOL DRAWBITMAP(HDC hdc, int x, int y, HBITMAP hbm, DWORD dwRop);
BYTE FAR* DIBLOCK(HGLOBAL hDib, DWORD x, DWORD y);
void DIBUNLOCK(HGLOBAL hDib);
BYTE FAR* DIBXY(void FAR* lpDib, DWORD x, DWORD y);

// Colour reduction. Results are string ids of the library (107 cancelled,
// 108 internal error, 116 no memory, 117 lock failure, 122 to 125 the new
// DIB could not be written), each after its message box; 0 is success.
// A DIB of 1, 2, 4 or 8 bits as it is; a 24-bit DIB reduced to 8 bits
// (the source then freed); 0 on failure, the source staying the caller's.
HGLOBAL CONVERTTOUSABLEFORMAT(HWND hwndOwner, HGLOBAL hDib, WORD wMethod, WORD FAR* lpwError);
// Method 0: best-fitting colours; 1: first stored byte as grey; 2: nearest
// grey. The source is never changed.
WORD CRCONVERTTO8(HGLOBAL hDib, WORD wMethod, HGLOBAL FAR* lphNewDib, HWND hwndOwner);
// The 256-entry grey ramp as a logical and a GDI palette, both the caller's.
WORD CRMAKE8MONOPALETTE(HGLOBAL FAR* lphLogPal, HPALETTE FAR* lphPal);

}  // extern "C"
#endif  // RC_INVOKED

#endif  // PIXOR_H
