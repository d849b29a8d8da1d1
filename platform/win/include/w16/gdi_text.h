// Fonts and text: logical fonts, text metrics, alignment, ExtTextOut and
// DrawText flags, and the stock fonts.
#ifndef W16_GDI_TEXT_H
#define W16_GDI_TEXT_H

#include <w16/types.h>

// Counts the terminating zero, so a face name has at most 31 characters.
#define LF_FACESIZE 32

// Weights.
#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_EXTRALIGHT 200
#define FW_ULTRALIGHT 200
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_REGULAR 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_DEMIBOLD 600
#define FW_BOLD 700
#define FW_EXTRABOLD 800
#define FW_ULTRABOLD 800
#define FW_HEAVY 900
#define FW_BLACK 900

// Character sets.
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define SHIFTJIS_CHARSET 128
#define HANGEUL_CHARSET 129
#define CHINESEBIG5_CHARSET 136
#define OEM_CHARSET 255

// Output precision.
#define OUT_DEFAULT_PRECIS 0
#define OUT_STRING_PRECIS 1
#define OUT_CHARACTER_PRECIS 2
#define OUT_STROKE_PRECIS 3
#define OUT_TT_PRECIS 4
#define OUT_DEVICE_PRECIS 5
#define OUT_RASTER_PRECIS 6
#define OUT_TT_ONLY_PRECIS 7

// Clipping precision.
#define CLIP_DEFAULT_PRECIS 0
#define CLIP_CHARACTER_PRECIS 1
#define CLIP_STROKE_PRECIS 2
// Separates the precision value in the low nibble from the flag bits above it: 0x12 & CLIP_MASK
// leaves CLIP_STROKE_PRECIS.
#define CLIP_MASK 0x0F
#define CLIP_LH_ANGLES 0x10
#define CLIP_TT_ALWAYS 0x20
#define CLIP_EMBEDDED 0x80

// Quality.
#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY 1
#define PROOF_QUALITY 2

// Pitch (low bits of the pitch and family byte) and family (high nibble).
#define DEFAULT_PITCH 0
// Combined with a family by OR: FIXED_PITCH | FF_MODERN is 0x31. The same bit in tmPitchAndFamily
// means the opposite.
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30
#define FF_SCRIPT 0x40
#define FF_DECORATIVE 0x50

// tmPitchAndFamily bits. TMPF_FIXED_PITCH set means a variable-pitch font.
#define TMPF_FIXED_PITCH 0x01
#define TMPF_VECTOR 0x02
#define TMPF_TRUETYPE 0x04
#define TMPF_DEVICE 0x08

// Text alignment.
#define TA_NOUPDATECP 0
#define TA_UPDATECP 1
#define TA_LEFT 0
#define TA_RIGHT 2
// Contains the TA_RIGHT bit, as TA_BASELINE contains TA_BOTTOM, so testing one bit is not enough:
// mask with TA_CENTER (6) or TA_BASELINE (24) and compare the result.
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24

// ExtTextOut options.
#define ETO_GRAYED 0x0001
#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004

// DrawText format.
#define DT_TOP 0x0000
#define DT_LEFT 0x0000
#define DT_CENTER 0x0001
#define DT_RIGHT 0x0002
// Vertical centring and DT_BOTTOM take effect only together with DT_SINGLELINE.
#define DT_VCENTER 0x0004
#define DT_BOTTOM 0x0008
#define DT_WORDBREAK 0x0010
#define DT_SINGLELINE 0x0020
#define DT_EXPANDTABS 0x0040
// The tab width goes in the high byte of the format, so 0x0480 means 4 characters. That byte also
// carries DT_NOCLIP, DT_EXTERNALLEADING, DT_CALCRECT and DT_NOPREFIX, which therefore cannot be
// combined with this flag.
#define DT_TABSTOP 0x0080
#define DT_NOCLIP 0x0100
#define DT_EXTERNALLEADING 0x0200
// Measures without drawing and writes the needed size back into the rectangle.
#define DT_CALCRECT 0x0400
#define DT_NOPREFIX 0x0800
#define DT_INTERNAL 0x1000

// Stock fonts (GetStockObject).
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define SYSTEM_FIXED_FONT 16

#ifndef RC_INVOKED

// The integer fields are 16 bits, as on the target.
typedef struct tagLOGFONT {
  // Positive asks for a cell height, negative for a character height without internal leading, and
  // 0 for a default size.
  short lfHeight;
  short lfWidth;
  // In tenths of a degree, counterclockwise: 900 makes the text run upwards.
  short lfEscapement;
  short lfOrientation;
  short lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  char lfFaceName[LF_FACESIZE];
} LOGFONT, *PLOGFONT, *NPLOGFONT, *LPLOGFONT;

typedef struct tagTEXTMETRIC {
  short tmHeight;
  short tmAscent;
  short tmDescent;
  // Already part of tmAscent, and so of tmHeight (ascent plus descent). tmExternalLeading is not,
  // so line spacing is tmHeight + tmExternalLeading.
  short tmInternalLeading;
  short tmExternalLeading;
  short tmAveCharWidth;
  short tmMaxCharWidth;
  short tmWeight;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmFirstChar;
  BYTE tmLastChar;
  BYTE tmDefaultChar;
  BYTE tmBreakChar;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
  short tmOverhang;
  short tmDigitizedAspectX;
  short tmDigitizedAspectY;
} TEXTMETRIC, *PTEXTMETRIC, *NPTEXTMETRIC, *LPTEXTMETRIC;

// Five shorts (10 bytes) and eight BYTEs put the face name at 18, and its 32 characters end at 50;
// plain int fields would break this layout.
static_assert(sizeof(LOGFONT) == 50);
static_assert(offsetof(LOGFONT, lfFaceName) == 18);

#endif  // RC_INVOKED

#endif  // W16_GDI_TEXT_H
