// Copies of memory blocks, palettes, bitmaps and DIBs.
#ifndef PEXAL_WORKSPACE_COPIES_H
#define PEXAL_WORKSPACE_COPIES_H

#include <windows.h>

extern "C" {

// A new moveable, zero-initialised block with the same bytes; 0 (reported)
// for a null handle or when memory runs out.
HGLOBAL DuplicateGlobalBlock(HGLOBAL hMem);
// A new palette with the same entries and no flags; 0 for a null or empty
// palette or when memory runs out.
HPALETTE CopyPalette(HPALETTE hpal);
// A new bitmap holding that part of the bitmap; 0 for a null bitmap.
HBITMAP CopyBitmapRect(HBITMAP hbm, const RECT FAR* lprc);
HBITMAP CopyBitmap(HBITMAP hbm);

// *lphDest becomes a copy of the DIB whose colour table holds the RGB
// colours of the palette. The DIB it held before is freed, unless it is the
// source; on failure *lphDest is left as it was. 0, 16290 or 22741.
WORD CopyDibAsRgb(HGLOBAL hDib, HGLOBAL FAR* lphDest, HPALETTE hpal);
// The window's RGB DIB becomes a fresh copy of its display DIB.
WORD RebuildRgbImageDib(HWND hwnd);

}  // extern "C"

#endif  // PEXAL_WORKSPACE_COPIES_H
