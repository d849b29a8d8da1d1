// What the library's sources share: its instance, its error box, the
// logical palette blocks it makes.
#ifndef PALETTE_INTERNAL_H
#define PALETTE_INTERNAL_H

#include <windows.h>

#include "palette.h"

HINSTANCE PaletteInstance();

// Shows the text of error id, formatted with the further values, with the
// place in the library that raised it, in a box owned by the window that has
// the focus. Returns id.
int PaletteErrorBoxAt(const char* file, int line, int id, ...);
#define PaletteErrorBox(...) PaletteErrorBoxAt(__FILE__, __LINE__, __VA_ARGS__)

// Bytes of a logical palette block of n entries.
inline DWORD LogPaletteBytes(DWORD n) { return n * 4 + 8; }

// Sets *lpError when the caller gave somewhere to put it.
inline void SetPaletteError(short FAR* lpError, int id) {
  if (lpError) *lpError = static_cast<short>(id);
}

// A new zeroed logical palette block of n entries with its version and
// count set, or 0 with the error (2 or 3, its box shown) in *error.
HGLOBAL NewLogPaletteBlock(WORD n, int* error);

// The entry count of a locked logical palette block, 0 when the block is
// too small to hold the entries it declares.
bool LogPaletteFits(HGLOBAL h, const LOGPALETTE* lp);

#endif  // PALETTE_INTERNAL_H
