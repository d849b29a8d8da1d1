// GDI palettes: their entry counts, copies, and logical palette blocks made
// from them or blank.
#include "palette_internal.h"

extern "C" WORD COLORSINGDIPALETTE(HPALETTE hPal) {
  if (!hPal) {
    PaletteErrorBox(PALERR_BADPALETTE);
    return 0;
  }
  WORD count = 0;
  // A handle that GetObject rejects gives 0 without a box, unlike the null handle above.
  if (GetObject(HGDIOBJ(hPal), sizeof count, &count) == 0) return 0;
  return count;
}

extern "C" HGLOBAL GDIPALETTETOLOGPALETTE(HPALETTE hPal, short FAR* lpError) {
  WORD count = COLORSINGDIPALETTE(hPal);
  // A null handle, a rejected one and an empty palette all arrive here as 0. Only the id is set,
  // since the null case has already shown its box.
  if (count == 0) {
    SetPaletteError(lpError, PALERR_BADPALETTE);
    return HGLOBAL{};
  }
  int error = 0;
  HGLOBAL h = NewLogPaletteBlock(count, &error);
  if (!h) {
    SetPaletteError(lpError, error);
    return h;
  }
  auto* lp = static_cast<LOGPALETTE*>(GlobalLock(h));
  if (!lp) {
    GlobalFree(h);
    SetPaletteError(lpError, PaletteErrorBox(PALERR_LOCK));
    return HGLOBAL{};
  }
  // A short read would leave black entries in the block, so it is discarded instead.
  if (GetPaletteEntries(hPal, 0, count, lp->palPalEntry) < count) {
    GlobalUnlock(h);
    GlobalFree(h);
    SetPaletteError(lpError, PaletteErrorBox(PALERR_INTERNAL, "GetPaletteEntries call failed"));
    return HGLOBAL{};
  }
  lp->palVersion = 0x300;
  lp->palNumEntries = count;
  GlobalUnlock(h);
  return h;
}

extern "C" HPALETTE COPYGDIPALETTE(HPALETTE hPal, short FAR* lpError) {
  // Cleared first because GDIPALETTETOLOGPALETTE leaves the error untouched on success.
  SetPaletteError(lpError, 0);
  short error = 0;
  HGLOBAL h = GDIPALETTETOLOGPALETTE(hPal, &error);
  if (!h) {
    SetPaletteError(lpError, error);
    return HPALETTE{};
  }
  HPALETTE copy{};
  auto* lp = static_cast<const LOGPALETTE*>(GlobalLock(h));
  if (!lp) {
    SetPaletteError(lpError, PaletteErrorBox(PALERR_LOCK));
  } else {
    copy = CreatePalette(lp);
    if (!copy) SetPaletteError(lpError, PaletteErrorBox(PALERR_INTERNAL, "CreatePalette call failed"));
    GlobalUnlock(h);
  }
  // CreatePalette has taken its own copy of the entries, so the block is freed on success and
  // failure alike.
  GlobalFree(h);
  return copy;
}

// The entries are black because the new block is zeroed.
extern "C" HGLOBAL CREATEBLANKLOGPALETTE(WORD nEntries, short FAR* lpError) {
  int error = 0;
  HGLOBAL h = NewLogPaletteBlock(nEntries, &error);
  if (!h) SetPaletteError(lpError, error);
  return h;
}
