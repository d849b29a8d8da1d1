// Lines: a segment between two points with a pen and a decoration at each
// end, also the pen of axes, graphs, functions and plots.
#ifndef GP_LINE_H
#define GP_LINE_H

#include <gp_model.h>

typedef struct GPLineRecord {
  GPObjectHeader header;  // crColor is the line's colour
  WORD lineStyle;         // 1..8, 1 None, 2 Solid ...
  WORD lineWidth;         // 1/1000 inch, 0..8000
  WORD end1Style;         // 1 None, 2 Arrow, 3 Range, 4 Bullet
  short end1Angle;        // tenths of a degree, 0..1800
  WORD end1Size;          // 1/1000 inch, 0..4000
  WORD end2Style;
  short end2Angle;
  WORD end2Size;
  DWORD lineFlags;  // 0x04: drawn
  POINT16 startPoint;
  POINT16 endPoint;
  WORD worksheet;
  short styleMode;   // 1 none, 2 fixed, 3 cycled, 4 worksheet column
  short colourMode;  // likewise
  short styleColumn;
  short colourColumn;
  short orientationClass;  // -2 vertical, 0 horizontal, 1 rising, -1 falling
  WORD curveIndex;
  WORD effectiveStyle;
  DWORD effectiveColour;
} GPLineRecord, FAR* LPGPLINE;

#define GPLF_DRAWN 0x04L

extern const GPTypeEntry kGPLineType;

HGLOBAL GPCreateLine(HGLOBAL hPage);
GPVALUE GPGetLineAttributeDirect(HGLOBAL hLine, WORD wAttr, LPVOID lpArg);
GPVALUE GPSetLineAttributeDirect(HGLOBAL hLine, WORD wAttr, GPVALUE value);

#endif  // GP_LINE_H
