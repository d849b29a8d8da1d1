// Overlay slots and planes: the five slots of every image record, the
// one-bit planes they hold, the drawing surfaces lent on them, and the
// extent of what annotation drew.
//
// Plane rows count from the bottom (row 0 is the first row stored); drawing
// surfaces count from the top, so plane row y is surface row height - 1 - y.
#ifndef PEXAL_ANALYSIS_OVERLAY_H
#define PEXAL_ANALYSIS_OVERLAY_H

#include <windows.h>

// One overlay plane of an image record. Slots 0 to 3 are the user's planes
// (red, green, blue, yellow), slot 4 a scratch plane.
typedef struct tagOverlaySlot {
  HGLOBAL plane;       // one-bit packed DIB; 0 when the slot holds no plane
  WORD visible;        // painted over the image
  DWORD valueSet[8];   // grey value or palette index v: bit v % 32 of word v / 32
  COLORREF color;      // the plane's colour, 0x00BBGGRR
  WORD madeByThreshold;
  WORD flag2;          // always 0
  WORD annotated;      // annotation mode started on the plane
  WORD flag4;          // always 0
  HGLOBAL OvlDD;       // device-dependent copy of the plane; none is ever stored
  WORD modified;       // differs from what was last loaded or saved
  short xMin, xMax;    // extent of what was drawn; xMin -1: none
  short yMin, yMax;
} OverlaySlot;

#define OVERLAY_SLOTS 5
#define OVERLAY_USER_PLANES 4

// Result of an operation given a slot number it has no slot for.
#define OVERLAY_BAD_SLOT (-4)

#ifndef RC_INVOKED

struct tagImagePrivData;

extern "C" {

// Plane creation and colour, on the active image window.
short CreateOverlayPlane(short n);
WORD SetOverlayColor(short slot, short red, short green, short blue);
WORD GetOverlayColor(short slot, COLORREF FAR* lpColor);

// Clearing.
void ResetOverlaySlot(short n);
void ClearOverlayPlane(short n);
WORD ClearOverlays(HWND hwnd, short n, BOOL fAll);

// Drawing surfaces and drawing.
HDC GetOverlayDC(HWND hwnd, short n, WORD FAR* lpError);
WORD ReleaseOverlayDC(HWND hwnd, short n, HDC hdc);
WORD DrawOverlayLine(short n, short x1, short y1, short x2, short y2);
WORD DrawOverlayPoint(short n, short x, short y);
WORD DrawOverlayText(short n, short x, short y, LPCSTR lpszText);
short SetOverlayPixel(short x, short y, short n);
WORD FloodFillOverlay(HWND hwnd, short x, short y, DWORD dwMode);
WORD FlipOverlayPoint(HWND hwnd, POINT FAR* lpPoint);
WORD SetOverlayModified(HWND hwnd, short n, WORD wValue);
WORD CopyDcToPlane(HDC hdc, HGLOBAL hPlane);
HGLOBAL DibFromBitmap(HBITMAP hbm, DWORD dwCompression, WORD wBits, HPALETTE hPal);
HGLOBAL GrowDib(HGLOBAL hDib, DWORD dwExtra, WORD FAR* lpError);

// Extents of planes 0 to 3, in image pixels with y from the bottom row.
void GetOverlayExtent(short plane, short FAR* lpxMin, short FAR* lpxMax, short FAR* lpyMin,
                      short FAR* lpyMax);
void SetOverlayExtent(short plane, short xMin, short xMax, short yMin, short yMax);
void ExtendOverlayExtent(short plane, short x, short y);
void InflateOverlayExtent(short plane, short a);
void GetAOIRect(short FAR* lpLeft, short FAR* lpRight, short FAR* lpTop, short FAR* lpBottom);

// The name of user plane k (0 to 3) as the dialogs list it; "" for others.
LPCSTR OverlayNames(short k);

}  // extern "C"

// The record-level core under the operations above. Each works on a locked
// record (or a slot and the image's size), returns the operation's result
// and shows nothing: the operations above report and repaint.
namespace overlay {

// A new empty plane of the image's size in the slot, coloured from `color`,
// visible and modified: 0, -999 when the processing DIB's header cannot be
// read, -5 when the DIB cannot be made. The slot must hold no plane.
short CreatePlane(tagImagePrivData& rec, short n);
short CreatePlaneOfSize(OverlaySlot& slot, LONG width, LONG height);
// Colour table (black, colour) and `color`: 0 or 16270.
WORD SetColor(OverlaySlot& slot, BYTE red, BYTE green, BYTE blue);
WORD GetColor(const OverlaySlot& slot, COLORREF* color);
// Empties a slot that holds a plane, keeping its colour; a slot without a
// plane is left as it is.
void ResetSlot(OverlaySlot& slot);

// Lends a surface on plane n of the record (making the plane when there is
// none); 0 with the error id in *error.
HDC LendSurface(tagImagePrivData& rec, short n, WORD* error);
// Takes it back and stores what was drawn: 0, 22782, 16290 or 16270.
WORD ReturnSurface(tagImagePrivData& rec, short n, HDC hdc);
// True while a surface of slot number n is lent.
bool SurfaceLent(short n);
// Draws into a lent surface of a plane `height` rows high, in plane
// coordinates.
void LineOnSurface(HDC hdc, short height, short x1, short y1, short x2, short y2);
void TextOnSurface(HDC hdc, short height, short x, short y, LPCSTR text);
// Every pixel of the context that is not black sets the plane's bit: 0,
// 16100 with the row-access code in *dibError, or 16270.
WORD CopySurfaceToPlane(HDC hdc, HGLOBAL plane, short* dibError);
// DibFromBitmap's depth: below 2 gives 1, below 5 gives 4, below 9 gives 8,
// else 24; and the image size it computes when GetDIBits leaves none, in 64
// bits (three halves of the rows for a compressed format).
WORD RoundDibDepth(WORD bits);
unsigned long long ComputedImageBytes(LONG width, LONG height, WORD depth, DWORD compression);
// GrowDib without its box.
HGLOBAL GrowDibBlock(HGLOBAL dib, DWORD extra, WORD* error);

void FlipPoint(const tagImagePrivData& rec, POINT* point);
void GetExtent(const tagImagePrivData& rec, short plane, short* xMin, short* xMax, short* yMin,
               short* yMax);
void SetExtent(tagImagePrivData& rec, short plane, short xMin, short xMax, short yMin, short yMax);
void ExtendExtent(tagImagePrivData& rec, short plane, short x, short y);
void InflateExtent(tagImagePrivData& rec, short plane, short a);
void AoiRect(const tagImagePrivData& rec, short* left, short* right, short* top, short* bottom);

}  // namespace overlay

#endif  // RC_INVOKED

#endif  // PEXAL_ANALYSIS_OVERLAY_H
