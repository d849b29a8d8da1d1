// The palette library: converts between a GDI palette, a logical palette
// held in a movable global block (LOGPALETTE: version 0x300, entry count,
// entries) and the colour table of a packed DIB, kept either as RGB entries
// or as 16-bit palette indices in the same space. Every failure is shown in
// the library's own message box and returned as the id of its text.
#ifndef PALETTE_H
#define PALETTE_H

#include <windows.h>

#include "resource.h"

#ifndef RC_INVOKED

extern "C" {

DWORD IDENTIFYDLLVERSION(LPSTR lpszVersion, WORD FAR* lpwLength);

// The DIB's RGB colour table becomes palette indices of hPal's nearest
// colours; the pixels and the block's size never change. 0 or an error id.
short RGBTOPALCOLORS(HGLOBAL hDib, HPALETTE hPal);
// Palette indices back to the RGB entries they name in hPal. An index
// beyond the palette leaves the table as it was (error 10).
short PALTORGBCOLORS(HGLOBAL hDib, HPALETTE hPal);
// Repaints the window at once through a palette made from the logical
// palette block, which stays the caller's.
short SHOWWINDOWWITHNEWLOGPAL(HWND hwnd, HGLOBAL hLogPal);
// A new logical palette block of the DIB's colour table, or 0.
HGLOBAL LOGPALFROMDIB(HGLOBAL hDib);
// A new GDI palette with hPal's entries, or 0; *lpError 0 or the error id.
HPALETTE COPYGDIPALETTE(HPALETTE hPal, short FAR* lpError);
// A new logical palette block of hPal's entries, or 0 with the error id in
// *lpError (left as it was on success).
HGLOBAL GDIPALETTETOLOGPALETTE(HPALETTE hPal, short FAR* lpError);
// hPal's entry count; 0 for a null handle.
WORD COLORSINGDIPALETTE(HPALETTE hPal);
// A new logical palette block of n black entries, or 0 with the error id in
// *lpError (left as it was on success).
HGLOBAL CREATEBLANKLOGPALETTE(WORD nEntries, short FAR* lpError);

}  // extern "C"

#endif  // RC_INVOKED

#endif  // PALETTE_H
