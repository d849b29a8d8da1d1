// Copies of memory blocks, palettes, bitmaps and DIBs.
#include "copies.h"
#include "errors.h"
#include "image_record.h"

#include <palette.h>

#include <vector>

// Makes separate copies of Windows objects, each owned by whoever receives the handle. DIBs build
// on DuplicateGlobalBlock: CopyDibAsRgb duplicates the block, converts its colours and only then
// replaces the destination handle, and RebuildRgbImageDib applies that to a window's locked image
// record. Palettes and bitmaps are rebuilt through GDI instead, with CopyBitmap handing its full
// area to CopyBitmapRect.
extern "C" HGLOBAL DuplicateGlobalBlock(HGLOBAL hMem) {
  if (!hMem) {
    SHOW_ERROR(IDS_NULLHANDLE, HWND(), 0);
    return HGLOBAL();
  }
  const DWORD size = GlobalSize(hMem);
  HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  if (!copy) {
    SHOW_ERROR(IDS_NOMEMORY, HWND(), 0);
    return HGLOBAL();
  }
  // A zero-sized moveable block has no memory to lock, so going on would report an empty source as
  // a lock failure.
  if (size == 0) return copy;
  const void* from = GlobalLock(hMem);
  void* to = GlobalLock(copy);
  if (!from || !to) {
    if (from) GlobalUnlock(hMem);
    GlobalFree(copy);
    SHOW_ERROR(IDS_CANTLOCK, HWND(), 0);
    return HGLOBAL();
  }
  hmemcpy(to, from, LONG(size));
  GlobalUnlock(copy);
  GlobalUnlock(hMem);
  return copy;
}

extern "C" HPALETTE CopyPalette(HPALETTE hpal) {
  if (!hpal) return HPALETTE();
  WORD entries = 0;
  // For a palette, GetObject stores just the entry count, as one WORD.
  if (!GetObject(hpal, sizeof entries, &entries) || entries == 0) return HPALETTE();
  // LOGPALETTE already contains one entry, so the block has room to spare: 16 colours get space
  // for 17.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT,
                              sizeof(LOGPALETTE) + DWORD(entries) * sizeof(PALETTEENTRY));
  auto* lp = block ? static_cast<LOGPALETTE*>(GlobalLock(block)) : nullptr;
  if (!lp) {
    if (block) GlobalFree(block);
    SHOW_ERROR(IDS_NOMEMORY, HWND(), 0);
    return HPALETTE();
  }
  lp->palVersion = 0x300;
  lp->palNumEntries = entries;
  GetPaletteEntries(hpal, 0, entries, lp->palPalEntry);
  for (WORD i = 0; i < entries; ++i) lp->palPalEntry[i].peFlags = 0;
  HPALETTE copy = CreatePalette(lp);
  GlobalUnlock(block);
  GlobalFree(block);
  if (!copy) SHOW_ERROR(IDS_NOMEMORY, HWND(), 0);
  return copy;
}

extern "C" HBITMAP CopyBitmapRect(HBITMAP hbm, const RECT FAR* lprc) {
  if (!hbm || !lprc) return HBITMAP();
  BITMAP bm{};
  if (!GetObject(hbm, sizeof bm, &bm)) return HBITMAP();
  const int width = lprc->right - lprc->left, height = lprc->bottom - lprc->top;
  // Taking the source's planes and depth lets BitBlt move the pixels without converting colours.
  HBITMAP copy = CreateBitmap(width, height, bm.bmPlanes, bm.bmBitsPixel, nullptr);
  if (!copy) {
    SHOW_ERROR(IDS_NOMEMORY, HWND(), 0);
    return HBITMAP();
  }
  HDC from = CreateCompatibleDC(HDC());
  HDC to = CreateCompatibleDC(HDC());
  bool copied = false;
  if (from && to) {
    HGDIOBJ oldFrom = SelectObject(from, hbm);
    HGDIOBJ oldTo = SelectObject(to, copy);
    copied = oldFrom && oldTo &&
             BitBlt(to, 0, 0, width, height, from, lprc->left, lprc->top, SRCCOPY);
    // Both bitmaps must leave their DCs first, since GDI does not delete a selected bitmap and the
    // failure path below deletes the copy.
    if (oldFrom) SelectObject(from, oldFrom);
    if (oldTo) SelectObject(to, oldTo);
  }
  if (from) DeleteDC(from);
  if (to) DeleteDC(to);
  if (!copied) {
    DeleteObject(copy);
    SHOW_ERROR(IDS_NORESOURCES, HWND(), 0);
    return HBITMAP();
  }
  return copy;
}

extern "C" HBITMAP CopyBitmap(HBITMAP hbm) {
  if (!hbm) return HBITMAP();
  BITMAP bm{};
  if (!GetObject(hbm, sizeof bm, &bm)) return HBITMAP();
  const RECT whole{0, 0, bm.bmWidth, bm.bmHeight};
  return CopyBitmapRect(hbm, &whole);
}

extern "C" WORD CopyDibAsRgb(HGLOBAL hDib, HGLOBAL FAR* lphDest, HPALETTE hpal) {
  // Copy and convert before anything is let go: a failure keeps the DIB the
  // variable held, and the variable may hold the source itself.
  HGLOBAL copy = DuplicateGlobalBlock(hDib);
  if (!copy) return IDS_NOMEMORY;
  if (PALTORGBCOLORS(copy, hpal) != 0) {
    GlobalFree(copy);
    return IDS_GENERALERROR;
  }
  // If both are the same handle, the source stays allocated but *lphDest stops referring to it, so
  // the caller needs another reference to it.
  if (*lphDest && *lphDest != hDib) GlobalFree(*lphDest);
  *lphDest = copy;
  return 0;
}

extern "C" WORD RebuildRgbImageDib(HWND hwnd) {
  LPIMAGEPRIVDATA p = LockImageRecord(hwnd);
  if (!p) {
    SHOW_ERROR_TEXT(IDS_INTERNALERROR, LoadStringRotating(IDS_NOLOCKIMAGE), HWND(), 0);
    return IDS_NOLOCKIMAGE;
  }
  // The record stays locked across the call because the result is written through a pointer into
  // it.
  const WORD result = CopyDibAsRgb(p->hdib, &p->hbi, p->hpal);
  UnlockImageRecord(hwnd);
  return result;
}
