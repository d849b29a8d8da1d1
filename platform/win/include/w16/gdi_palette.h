// Colours, palettes, mapping modes and device-independent bitmap headers.
#ifndef W16_GDI_PALETTE_H
#define W16_GDI_PALETTE_H

#include <w16/types.h>

// Flags of a logical palette entry.
#define PC_RESERVED 0x01
// The low word of such an entry is an index into the hardware palette, not a colour.
#define PC_EXPLICIT 0x02
#define PC_NOCOLLAPSE 0x04

// Mapping modes.
#define MM_TEXT 1
#define MM_LOMETRIC 2
#define MM_HIMETRIC 3
#define MM_LOENGLISH 4
#define MM_HIENGLISH 5
#define MM_TWIPS 6
#define MM_ISOTROPIC 7
#define MM_ANISOTROPIC 8

// What a DIB's colour table holds.
#define DIB_RGB_COLORS 0
// The table then holds 16-bit palette indices instead of RGBQUADs: 256 entries take 512 bytes, not
// 1024, which moves the start of bits that follow the table.
#define DIB_PAL_COLORS 1

// DIB compression.
#define BI_RGB 0L
#define BI_RLE8 1L
#define BI_RLE4 2L

// COLORREF forms: plain RGB, an index of the selected palette, or an RGB
// matched against the selected palette.
#define RGB(r, g, b) \
  ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
#define PALETTERGB(r, g, b) (0x02000000UL | RGB(r, g, b))
// The top byte tells the forms apart: PALETTEINDEX(5) is 0x01000005, while PALETTERGB(255, 0, 0)
// is 0x020000FF.
#define PALETTEINDEX(i) ((COLORREF)(0x01000000UL | (DWORD)(WORD)(i)))
#define GetRValue(rgb) ((BYTE)(rgb))
#define GetGValue(rgb) ((BYTE)(((WORD)(rgb)) >> 8))
#define GetBValue(rgb) ((BYTE)((rgb) >> 16))

#ifndef RC_INVOKED

typedef struct tagPALETTEENTRY {
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  BYTE peFlags;
} PALETTEENTRY, *PPALETTEENTRY, *LPPALETTEENTRY;

typedef struct tagLOGPALETTE {
  WORD palVersion;
  WORD palNumEntries;
  // Really palNumEntries long; one entry is already in sizeof, so 256 colours need 8 + 255 * 4 =
  // 1028 bytes.
  PALETTEENTRY palPalEntry[1];
} LOGPALETTE, *PLOGPALETTE, *NPLOGPALETTE, *LPLOGPALETTE;

typedef struct tagRGBQUAD {
  // Blue comes first, the reverse of PALETTEENTRY, so converting between them must swap red and
  // blue; a plain copy will not do.
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
} RGBQUAD, *LPRGBQUAD;

typedef struct tagRGBTRIPLE {
  BYTE rgbtBlue;
  BYTE rgbtGreen;
  BYTE rgbtRed;
} RGBTRIPLE, *LPRGBTRIPLE;

typedef struct tagBITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  // A positive height means the rows are stored bottom row first.
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  // 0 means the full table for the bit depth, such as 256 entries at 8 bits.
  DWORD biClrUsed;
  DWORD biClrImportant;
} BITMAPINFOHEADER, *PBITMAPINFOHEADER, *LPBITMAPINFOHEADER;

typedef struct tagBITMAPCOREHEADER {
  // The leading size tells the two header kinds apart: 12 here, 40 for BITMAPINFOHEADER.
  DWORD bcSize;
  WORD bcWidth;
  WORD bcHeight;
  WORD bcPlanes;
  WORD bcBitCount;
} BITMAPCOREHEADER, *PBITMAPCOREHEADER, *LPBITMAPCOREHEADER;

typedef struct tagBITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
} BITMAPINFO, *PBITMAPINFO, *LPBITMAPINFO;

typedef struct tagBITMAPCOREINFO {
  BITMAPCOREHEADER bmciHeader;
  RGBTRIPLE bmciColors[1];
} BITMAPCOREINFO, *PBITMAPCOREINFO, *LPBITMAPCOREINFO;

// The file header has no padding: bfSize follows bfType directly.
#pragma pack(push, 2)
typedef struct tagBITMAPFILEHEADER {
  WORD bfType;
  DWORD bfSize;
  WORD bfReserved1;
  WORD bfReserved2;
  DWORD bfOffBits;
} BITMAPFILEHEADER, *PBITMAPFILEHEADER, *LPBITMAPFILEHEADER;
#pragma pack(pop)

static_assert(sizeof(PALETTEENTRY) == 4);
static_assert(sizeof(LOGPALETTE) == 8);
static_assert(sizeof(RGBQUAD) == 4);
static_assert(sizeof(RGBTRIPLE) == 3);
static_assert(sizeof(BITMAPINFOHEADER) == 40);
static_assert(sizeof(BITMAPCOREHEADER) == 12);
static_assert(sizeof(BITMAPINFO) == 44);
// Checks the offset because sizeof includes tail padding: 12 + 3 = 15 rounds up to 16.
static_assert(offsetof(BITMAPCOREINFO, bmciColors) == 12);
static_assert(sizeof(BITMAPFILEHEADER) == 14);
// With natural alignment bfSize would land at 4 and the header would grow to 16 bytes, so files
// read straight into it would be misparsed.
static_assert(offsetof(BITMAPFILEHEADER, bfSize) == 2 && offsetof(BITMAPFILEHEADER, bfOffBits) == 10);

#endif  // RC_INVOKED

#endif  // W16_GDI_PALETTE_H
