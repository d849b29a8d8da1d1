// Texts: one line of rich text with a base face, size, style, colour and
// orientation, placed by a tack point and an alignment. Every edit goes
// through the rich text library on the string the record holds.
#ifndef GP_TEXT_H
#define GP_TEXT_H

#include <gp_model.h>
#include <texlo.h>

typedef struct GPTextRecord {
  GPObjectHeader header;  // crColor is the base colour
  char richText[512];     // zero-terminated, at most 511 characters, always valid
  short angle;            // tenths of a degree, relative to baseAngle with 0x4000
  WORD textFlags;
  WORD size;  // 1/1000 inch
  char faceName[32];
  WORD plainLength;  // RTFSTRLEN(richText)
  WORD selStart;
  WORD selEnd;
  WORD notifyOwner;  // told of changes through 0x5A3
  short baseAngle;
  POINT16 tackPoint;  // an offset from basePoint with 0x2000
  WORD align;
  RTFColorTable colorTable;
  RTFFontTable fontTable;
  WORD legendPlot;
  short legendTuple;
  short legendPoint;
  POINT16 keyPoint;
  short keySize;
  short keyLength;
  POINT16 startPoint;
  POINT16 basePoint;
  RTFExtentMetrics metrics;
} GPTextRecord, FAR* LPGPTEXT;

#define GPTF_BOLD 0x0004
#define GPTF_ITALIC 0x0008
#define GPTF_UNDERLINE 0x0010
#define GPTF_KEYAFTER 0x0100
#define GPTF_RELATIVEPOINT 0x2000
#define GPTF_RELATIVEANGLE 0x4000
#define GPTF_SHOWN 0x8000

// The longest text richText holds, and the capacity every in-place edit gets.
#define GPTEXT_CAPACITY 511

extern const GPTypeEntry kGPTextType;

HGLOBAL GPCreateText(HGLOBAL hPage);
GPVALUE GPGetTextAttributeDirect(HGLOBAL hText, WORD wAttr, LPVOID lpArg);
GPVALUE GPSetTextAttributeDirect(HGLOBAL hText, WORD wAttr, GPVALUE value);

#endif  // GP_TEXT_H
