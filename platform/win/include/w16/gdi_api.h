// The drawing API: device contexts, GDI objects, regions, clipping, mapping,
// drawing calls, palettes and DIBs.
#ifndef W16_GDI_API_H
#define W16_GDI_API_H

#include <w16/types.h>
#include <w16/gdi.h>
#include <w16/gdi_palette.h>
#include <w16/gdi_text.h>

// System colours; (HBRUSH)(COLOR_x + 1) stands for the colour's brush.
#define COLOR_SCROLLBAR 0
// Index 0 is a real colour, so the brush form adds 1 to keep it apart from a null handle:
// COLOR_WINDOW (5) travels as (HBRUSH)6.
#define COLOR_BACKGROUND 1
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT 20
// The highest index, not a count: a table of all system colours needs COLOR_ENDCOLORS + 1 = 21
// entries.
#define COLOR_ENDCOLORS COLOR_BTNHIGHLIGHT

// Stock objects (the fonts are in gdi_text.h).
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
// Shares one number space with the stock fonts, which take 10 to 14 and 16, so a new stock index
// must avoid both lists.
#define DEFAULT_PALETTE 15

// Brush styles.
#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define BS_HATCHED 2
#define BS_PATTERN 3
#define BS_INDEXED 4
#define BS_DIBPATTERN 5

// GetDeviceCaps indices.
#define DRIVERVERSION 0
// The indices are even and have gaps (44 is followed by 88), so they suit a switch rather than a
// dense array.
#define TECHNOLOGY 2
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMBRUSHES 16
#define NUMPENS 18
#define NUMMARKERS 20
#define NUMFONTS 22
#define NUMCOLORS 24
#define PDEVICESIZE 26
#define CURVECAPS 28
#define LINECAPS 30
#define POLYGONALCAPS 32
#define TEXTCAPS 34
#define CLIPCAPS 36
#define RASTERCAPS 38
#define ASPECTX 40
#define ASPECTY 42
#define ASPECTXY 44
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define SIZEPALETTE 104
#define NUMRESERVED 106
#define COLORRES 108

// TECHNOLOGY values.
#define DT_PLOTTER 0
// These are plain values, not bits. The DrawText flags in gdi_text.h use the same DT_ prefix, and
// DT_CENTER is also 1, so a mix-up of the two sets compiles silently.
#define DT_RASDISPLAY 1
#define DT_RASPRINTER 2
#define DT_RASCAMERA 3
#define DT_CHARSTREAM 4
#define DT_METAFILE 5
#define DT_DISPFILE 6

// RASTERCAPS bits.
#define RC_BITBLT 0x0001
#define RC_BANDING 0x0002
#define RC_SCALING 0x0004
#define RC_BITMAP64 0x0008
#define RC_GDI20_OUTPUT 0x0010
#define RC_DI_BITMAP 0x0080
#define RC_PALETTE 0x0100
#define RC_DIBTODEV 0x0200
#define RC_BIGFONT 0x0400
#define RC_STRETCHBLT 0x0800
#define RC_FLOODFILL 0x1000
#define RC_STRETCHDIB 0x2000

// CreateDIBitmap: initialise the bits.
#define CBM_INIT 0x04L

// White is 0x00FFFFFF; the top byte 0xFF matches none of the COLORREF forms (0, 1 or 2), so this
// failure value cannot be mistaken for a colour.
#define CLR_INVALID 0xFFFFFFFFL

#ifndef RC_INVOKED

typedef struct tagLOGPEN {
  UINT lopnStyle;
  // Only x holds the pen width; y is ignored. A width of 0 means one device pixel whatever the
  // mapping mode.
  POINT lopnWidth;
  COLORREF lopnColor;
} LOGPEN, *PLOGPEN, *NPLOGPEN, *LPLOGPEN;

typedef struct tagLOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  // Its meaning follows lbStyle: an HS_ value for BS_HATCHED, a bitmap handle for BS_PATTERN, a
  // packed DIB for BS_DIBPATTERN. Solid and null brushes ignore it.
  int lbHatch;
} LOGBRUSH, *PLOGBRUSH, *NPLOGBRUSH, *LPLOGBRUSH;

typedef struct tagBITMAP {
  int bmType;
  int bmWidth;
  int bmHeight;
  // Bytes per row, padded to 16 bits, while DIB rows are padded to 32: a 1-bit row of 8 pixels
  // takes 2 bytes here and 4 in a DIB.
  int bmWidthBytes;
  BYTE bmPlanes;
  BYTE bmBitsPixel;
  void* bmBits;
} BITMAP, *PBITMAP, *NPBITMAP, *LPBITMAP;

typedef void (*LINEDDAPROC)(int x, int y, LPARAM data);

extern "C" {

// Device contexts.
HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* initData);
HDC CreateIC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* initData);
// A new memory context holds a 1 by 1 mono bitmap, so a bitmap of the wanted size must be selected
// before drawing has a useful target.
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);
int SaveDC(HDC hdc);
// A positive level is one that SaveDC returned, and restoring it also discards the later ones:
// after three saves, level 1 drops 2 and 3 as well. A level of -1 restores the latest save.
BOOL RestoreDC(HDC hdc, int level);
int GetDeviceCaps(HDC hdc, int index);

// Attributes.
COLORREF SetBkColor(HDC hdc, COLORREF colour);
COLORREF GetBkColor(HDC hdc);
COLORREF SetTextColor(HDC hdc, COLORREF colour);
COLORREF GetTextColor(HDC hdc);
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);
int SetROP2(HDC hdc, int rop2);
int GetROP2(HDC hdc);
int SetStretchBltMode(HDC hdc, int mode);
int GetStretchBltMode(HDC hdc);
int SetPolyFillMode(HDC hdc, int mode);
int GetPolyFillMode(HDC hdc);
UINT SetTextAlign(HDC hdc, UINT align);
UINT GetTextAlign(HDC hdc);
DWORD SetBrushOrg(HDC hdc, int x, int y);
DWORD GetBrushOrg(HDC hdc);

// Mapping.
int SetMapMode(HDC hdc, int mode);
int GetMapMode(HDC hdc);
// The DWORD forms pack x in the low word and y in the high word, so each half must be cast to a
// signed 16-bit value: (-1, 2) comes back as 0x0002FFFF.
DWORD SetWindowOrg(HDC hdc, int x, int y);
DWORD GetWindowOrg(HDC hdc);
DWORD SetWindowExt(HDC hdc, int cx, int cy);
DWORD GetWindowExt(HDC hdc);
DWORD SetViewportOrg(HDC hdc, int x, int y);
DWORD GetViewportOrg(HDC hdc);
// Extents count only in MM_ISOTROPIC and MM_ANISOTROPIC. For MM_ISOTROPIC the window extent must
// be set first, because the viewport extent is adjusted to it to keep both axes at one scale.
DWORD SetViewportExt(HDC hdc, int cx, int cy);
DWORD GetViewportExt(HDC hdc);
BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT old);
BOOL GetWindowOrgEx(HDC hdc, LPPOINT out);
BOOL SetWindowExtEx(HDC hdc, int cx, int cy, LPSIZE old);
BOOL GetWindowExtEx(HDC hdc, LPSIZE out);
BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT old);
BOOL GetViewportOrgEx(HDC hdc, LPPOINT out);
BOOL SetViewportExtEx(HDC hdc, int cx, int cy, LPSIZE old);
BOOL GetViewportExtEx(HDC hdc, LPSIZE out);
DWORD OffsetWindowOrg(HDC hdc, int dx, int dy);
// Converts the points in place: device = (logical - window origin) * viewport extent / window
// extent + viewport origin. With origins 10 and 5 and extents 100 and 200, logical 30 gives 20 *
// 200 / 100 + 5 = 45.
BOOL LPtoDP(HDC hdc, LPPOINT points, int count);
BOOL DPtoLP(HDC hdc, LPPOINT points, int count);

// Objects.
HGDIOBJ GetStockObject(int index);
// Returns the object of the same kind that was selected before. Callers keep it and select it back
// before deleting their own, since an object must not be deleted while a context uses it.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj);
BOOL DeleteObject(HGDIOBJ obj);
int GetObject(HGDIOBJ obj, int size, void* out);
BOOL UnrealizeObject(HGDIOBJ obj);
HPEN CreatePen(int style, int width, COLORREF colour);
HPEN CreatePenIndirect(const LOGPEN* lp);
HBRUSH CreateSolidBrush(COLORREF colour);
HBRUSH CreateHatchBrush(int style, COLORREF colour);
HBRUSH CreatePatternBrush(HBITMAP bitmap);
HBRUSH CreateBrushIndirect(const LOGBRUSH* lb);
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
// Follows the bitmap selected in a memory context, so a fresh one gives a mono bitmap; pass the
// screen context to get colour.
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);
// The bitmap resource `name` (an id or a text) of a module, or of the
// platform with a null hInstance: a mono bitmap for a 1-bit resource, a
// screen-compatible one otherwise. 0 when there is none or it is broken.
HBITMAP LoadBitmap(HINSTANCE hInstance, LPCSTR name);

// Regions and clipping.
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* r);
void SetRectRgn(HRGN rgn, int left, int top, int right, int bottom);
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode);
// dest must already be a valid region, as its contents are replaced and no handle is created.
// RGN_COPY uses only a. The result is one of the region types, or ERROR (0).
int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode);
int OffsetRgn(HRGN rgn, int dx, int dy);
int GetRgnBox(HRGN rgn, LPRECT box);
BOOL PtInRegion(HRGN rgn, int x, int y);
// The context takes a copy, so the caller still owns rgn and must delete it. The region is in
// device units, unlike the logical rectangle of IntersectClipRect; a null region removes the
// clipping.
int SelectClipRgn(HDC hdc, HRGN rgn);
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom);
int GetClipBox(HDC hdc, LPRECT box);
BOOL RectVisible(HDC hdc, const RECT* r);
BOOL FillRgn(HDC hdc, HRGN rgn, HBRUSH brush);
BOOL PaintRgn(HDC hdc, HRGN rgn);

// Drawing.
DWORD MoveTo(HDC hdc, int x, int y);
BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT old);
DWORD GetCurrentPosition(HDC hdc);
// Draws from the current position up to but not including the end point, then moves the position
// there: from (0,0) to (5,0) paints x 0 to 4. Connected segments therefore do not paint a joint
// twice.
BOOL LineTo(HDC hdc, int x, int y);
BOOL Polyline(HDC hdc, const POINT* points, int count);
void LineDDA(int x1, int y1, int x2, int y2, LINEDDAPROC proc, LPARAM data);
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);
BOOL Arc(HDC hdc, int left, int top, int right, int bottom, int x1, int y1, int x2, int y2);
BOOL Pie(HDC hdc, int left, int top, int right, int bottom, int x1, int y1, int x2, int y2);
BOOL Polygon(HDC hdc, const POINT* points, int count);
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF colour);
COLORREF GetPixel(HDC hdc, int x, int y);
BOOL FloodFill(HDC hdc, int x, int y, COLORREF border);
int FillRect(HDC hdc, const RECT* r, HBRUSH brush);
int FrameRect(HDC hdc, const RECT* r, HBRUSH brush);
void InvertRect(HDC hdc, const RECT* r);
void DrawFocusRect(HDC hdc, const RECT* r);
BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop);
// When a mono source goes to a colour destination, 0 bits take the destination's text colour and 1
// bits its background colour, so both must be set before the call.
BOOL BitBlt(HDC hdc, int x, int y, int w, int h, HDC src, int xs, int ys, DWORD rop);
BOOL StretchBlt(HDC hdc, int x, int y, int w, int h, HDC src, int xs, int ys, int ws, int hs,
                DWORD rop);

// Palettes.
HPALETTE CreatePalette(const LOGPALETTE* lp);
UINT GetPaletteEntries(HPALETTE pal, UINT start, UINT count, LPPALETTEENTRY out);
UINT SetPaletteEntries(HPALETTE pal, UINT start, UINT count, const PALETTEENTRY* in);
UINT GetNearestPaletteIndex(HPALETTE pal, COLORREF colour);
HPALETTE SelectPalette(HDC hdc, HPALETTE pal, BOOL forceBackground);
// Maps the palette chosen by SelectPalette onto the system palette, so it comes after that call
// and before drawing with palette colours.
UINT RealizePalette(HDC hdc);
UINT GetSystemPaletteEntries(HDC hdc, UINT start, UINT count, LPPALETTEENTRY out);
COLORREF GetNearestColor(HDC hdc, COLORREF colour);

// DIBs.
int StretchDIBits(HDC hdc, int xDest, int yDest, int wDest, int hDest, int xSrc, int ySrc, int wSrc,
                  int hSrc, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
int SetDIBitsToDevice(HDC hdc, int xDest, int yDest, int cx, int cy, int xSrc, int ySrc,
                      UINT startScan, UINT scanLines, const void* bits, const BITMAPINFO* info,
                      UINT usage);
// With null bits it fills only the header in info, which lets a caller size the buffer first. The
// bitmap must not be selected in a context during the call.
int GetDIBits(HDC hdc, HBITMAP bitmap, UINT startScan, UINT scanLines, void* bits, BITMAPINFO* info,
              UINT usage);
int SetDIBits(HDC hdc, HBITMAP bitmap, UINT startScan, UINT scanLines, const void* bits,
              const BITMAPINFO* info, UINT usage);
HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage);

}  // extern "C"

#endif  // RC_INVOKED

#endif  // W16_GDI_API_H
