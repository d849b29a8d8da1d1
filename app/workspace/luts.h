// Look-up tables: new colours for an image's palette, the colour models
// they are built with, the LUT Setup dialog, and the operations that burn a
// palette into the pixels or turn a colour image grey.
#ifndef PEXAL_WORKSPACE_LUTS_H
#define PEXAL_WORKSPACE_LUTS_H

#include <windows.h>

// Kinds of the LUT Setup dialog (its radio buttons).
#define LUT_STANDARD_MONO 200
#define LUT_MONO_RECTANGLE 201
#define LUT_MONO_SAWTOOTH 202
#define LUT_PSEUDO_RECTANGLE 203
#define LUT_PSEUDO_SAWTOOTH 204
#define LUT_SPIRAL 205
#define LUT_WORKSHEET_MONO 206
#define LUT_WORKSHEET_PSEUDO 207

struct tagThresholdDialogState;

extern "C" {

// Colour models. Packed HLS: byte 0 hue, 1 saturation, 2 lightness, 3 a flag
// (255: the hue is undefined).
BOOL RgbToHls(DWORD dwColor, DWORD* lpHls);
BOOL HlsToRgb(DWORD dwHls, DWORD FAR* lpColor);
double HlsComponent(double m1, double m2, double hue);

// The colour-table entry count of the window's processing DIB: the number
// of LUT entries; 0 when it has no record or DIB.
WORD LutEntryCount(HWND hwnd);
// 1, or 0 after a shown error: the block's entries become the image's
// palette colours from entry 0.
BOOL SetLutToImagePalette(HWND hwnd, HGLOBAL hLogPal);
// Each builds its table for the window's image and applies it to the
// active image window: 0, 16100 or 16270.
WORD ApplyStandardMonoLut(HWND hwnd);
WORD ApplySawtoothLut(HWND hwnd, WORD wCount, BOOL fPseudo);
WORD ApplyRectangleLut(HWND hwnd, WORD wCount, BOOL fPseudo);
WORD ApplySpiralLut(HWND hwnd, WORD wTurns, short nAxis);
WORD ApplyWorksheetLut(HWND hwnd, WORD wRed, WORD wGreen, WORD wBlue);
HGLOBAL MakeHueSawtoothPalette(short nStep, WORD wEntries, BYTE bFlags);
// A copy with every flags byte 0; 0 copies a grey ramp of the active image's
// colour count.
HGLOBAL CopyLogPalette(HGLOBAL hLogPal);
BOOL ShowThresholdInPalette(const WORD FAR* lpPositionToIndex, BOOL fMono,
                            struct tagThresholdDialogState FAR* lpState);

BOOL SETLUTDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
BOOL GRAYFILTERSDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
BOOL LDCALDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

// Pixel operations.
WORD ConvertColorToMono(HWND hwnd);
WORD RemapPixelsThroughPalette(HGLOBAL hDib, HPALETTE hpal);
WORD BurnPaletteIntoPixels(HWND hwnd);
// Every pixel v becomes table[v], all or nothing: 0, 16735 after a cancel,
// 16290 or 16100.
WORD RemapPixelsByTable(HGLOBAL hDib, const WORD FAR* lpTable);

// "Operation canceled at your request" over the owner.
void ShowCancelMessage(HWND hwndOwner);

}  // extern "C"

#endif  // PEXAL_WORKSPACE_LUTS_H
