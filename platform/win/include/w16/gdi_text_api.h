// The text calls, the memory metafile calls and the printer escapes.
#ifndef W16_GDI_TEXT_API_H
#define W16_GDI_TEXT_API_H

#include <w16/types.h>
#include <w16/gdi_text.h>

// Escapes.
#define NEWFRAME 1
#define ABORTDOC 2
#define NEXTBAND 3
#define QUERYESCSUPPORT 8
#define SETABORTPROC 9
#define STARTDOC 10
#define ENDDOC 11
#define GETPHYSPAGESIZE 12
#define GETPRINTINGOFFSET 13
#define BANDINFO 24

#ifndef RC_INVOKED

// What BANDINFO exchanges with a banding driver: whether the band takes
// graphics and text, and where the graphics of the page lie.
typedef struct tagBANDINFOSTRUCT {
  BOOL fGraphics;
  BOOL fText;
  RECT rcGraphics;
} BANDINFOSTRUCT;

// The abort procedure of a print job: FALSE stops the job.
typedef BOOL (*ABORTPROC)(HDC hdc, int code);

extern "C" {

// Fonts and text.
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                 BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                 BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, LPCSTR face);
HFONT CreateFontIndirect(const LOGFONT* lf);
BOOL GetTextMetrics(HDC hdc, LPTEXTMETRIC tm);
BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int count);
BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                const int* dx);
DWORD GetTextExtent(HDC hdc, LPCSTR text, int count);
BOOL GetTextExtentPoint(HDC hdc, LPCSTR text, int count, LPSIZE size);
int DrawText(HDC hdc, LPCSTR text, int count, LPRECT rect, UINT format);
LONG TabbedTextOut(HDC hdc, int x, int y, LPCSTR text, int count, int tabCount, const int* tabStops,
                   int tabOrigin);
DWORD GetTabbedTextExtent(HDC hdc, LPCSTR text, int count, int tabCount, const int* tabStops);

// Metafiles, in memory only.
HDC CreateMetaFile(LPCSTR file);
HMETAFILE CloseMetaFile(HDC hdc);
BOOL PlayMetaFile(HDC hdc, HMETAFILE mf);
BOOL DeleteMetaFile(HMETAFILE mf);
HGLOBAL GetMetaFileBits(HMETAFILE mf);
HMETAFILE SetMetaFileBits(HGLOBAL bits);

// Printer escapes.
int Escape(HDC hdc, int escape, int inCount, const void* in, void* out);

}  // extern "C"

#endif  // RC_INVOKED

#endif  // W16_GDI_TEXT_API_H
