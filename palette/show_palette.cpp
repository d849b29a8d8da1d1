// Repainting a window at once with a new set of colours.
#include "palette_internal.h"

extern "C" short SHOWWINDOWWITHNEWLOGPAL(HWND hwnd, HGLOBAL hLogPal) {
  if (!hwnd || !hLogPal) return static_cast<short>(PaletteErrorBox(PALERR_BADARGS));
  auto* lp = static_cast<const LOGPALETTE*>(GlobalLock(hLogPal));
  if (!lp) return static_cast<short>(PaletteErrorBox(PALERR_LOCK));
  // A block that declares more entries than it holds cannot be read safely.
  if (!LogPaletteFits(hLogPal, lp)) {
    GlobalUnlock(hLogPal);
    return static_cast<short>(PaletteErrorBox(PALERR_LOCK));
  }
  int result = 0;
  HDC hdc = GetDC(hwnd);
  if (!hdc) {
    result = PaletteErrorBox(PALERR_NORESOURCES);
  } else if (HPALETTE pal = CreatePalette(lp); !pal) {
    ReleaseDC(hwnd, hdc);
    result = PaletteErrorBox(PALERR_NORESOURCES);
  } else if (HPALETTE previous = SelectPalette(hdc, pal, FALSE); !previous) {
    ReleaseDC(hwnd, hdc);
    DeleteObject(HGDIOBJ(pal));
    result = PaletteErrorBox(PALERR_INTERNAL, "Unable to select palette");
  } else {
    // Setting the entries again and unrealising makes the realisation
    // below map every entry afresh, even when the palette looks unchanged.
    SetPaletteEntries(pal, 0, lp->palNumEntries, lp->palPalEntry);
    UnrealizeObject(HGDIOBJ(pal));
    RealizePalette(hdc);
    InvalidateRect(hwnd, nullptr, FALSE);
    UpdateWindow(hwnd);
    SelectPalette(hdc, previous, FALSE);
    DeleteObject(HGDIOBJ(pal));
    ReleaseDC(hwnd, hdc);
  }
  GlobalUnlock(hLogPal);
  return static_cast<short>(result);
}
