// Image operations on whole images: arithmetic, standard palettes,
// duplicates and the image description, and the lists of open image windows
// their dialogs offer.
#ifndef PEXAL_WORKSPACE_IMAGE_OPS_H
#define PEXAL_WORKSPACE_IMAGE_OPS_H

#include <windows.h>

#include <cstdint>

// Operations of the image arithmetic (its radio buttons).
#define IMAGEMATH_ADD 107
#define IMAGEMATH_SUBTRACT 108
#define IMAGEMATH_AVERAGE 109

// A reference image's colours for one run of the standardization.
typedef struct tagStandardPalette {
  short indexTable[256];  // the reference display DIB's palette indices
  HPALETTE palette;       // a copy of the reference palette, or 0
} StandardPalette;

extern "C" {

// The titles of the client's image windows, in child order, into the combo
// or list box; item 0 selected. The number of image windows.
short FillImageWindowList(HWND hwndClient, HWND hDlg, int idControl);
// The first image window whose title is exactly the text, or 0.
HWND FindImageWindowByTitle(HWND hwndClient, LPCSTR lpszTitle);
// The MDI client's image window named by the dialog control's text, or 0.
HWND ListedImageWindow(HWND hDlg, int idControl);

// The two DIBs' common bottom-left part combined into a new grey DIB, or 0
// after a shown error or a cancel.
HGLOBAL CombineImages(HWND hwndOwner, HGLOBAL hSource, HGLOBAL hDest, short nOperation);
// One row of the combination: add saturates, subtract is (s - d + 255) / 2,
// average (s + d) / 2.
void CombinePixelRow(const BYTE* s, const BYTE* d, BYTE* out, uint64_t width, short nOperation);
BOOL IMAGEMATHDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

// Standard palettes: 0, 22844 (shown) for an image that cannot share a
// table of 256 palette indices, 16735 after a cancel, or another error id.
WORD MakeStandardPalette(HGLOBAL hDib, HPALETTE hpal, StandardPalette FAR* lpSet,
                         LPCSTR lpszTitle);
WORD StandardizeImagePalette(HGLOBAL hDib, HPALETTE FAR* lphPal, LPCSTR lpszTitle,
                             StandardPalette FAR* lpSet);

// Duplicates and the description.
// Planes 1 to 4 with their visible, colour and modified flags.
WORD CopyOverlayPlanes(HWND hwndFrom, HWND hwndTo);
BOOL IMAGESPECSDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

// The source's colour-table entries into the destination's table, as they
// are: 0, 16270, or 22707 when the destination has fewer entries or another
// header size.
WORD CopyColorTable(HGLOBAL hSource, HGLOBAL hDest);

}  // extern "C"

#endif  // PEXAL_WORKSPACE_IMAGE_OPS_H
