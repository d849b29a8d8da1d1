// Symbols: the markers plots draw at their points, a shape, a character or
// a text with a size, a fill, an edge and a fill style; each owns a label
// Text that supplies its characters.
#ifndef GP_SYMBOL_H
#define GP_SYMBOL_H

#include <gp_model.h>

typedef struct GPSymbolRecord {
  GPObjectHeader header;  // crColor is the fill colour
  WORD halfSize;          // 1/1000 inch
  WORD shape;             // 1..7 drawn shapes, 0xFFFF the label's text, others a character
  DWORD symbolFlags;      // fill style bits 0x200 Solid, 0x400 Dotted, 0x800 Crosshaired
  DWORD edgeColour;
  short edgeWidth;  // 1/1000 inch, 0..1000
  WORD label;       // the owned label Text, or 0
  WORD worksheet;
  short sizeMode;  // 1 none, 2 fixed, 3 cycled, 4 worksheet column
  short shapeMode;
  short fillMode;
  short edgeMode;
  short sizeColumn;
  short shapeColumn;
  short fillColumn;
  short edgeColumn;
  WORD curveIndex;
  WORD effectiveShape;
  WORD effectiveSize;
  DWORD effectiveFill;
  DWORD effectiveEdge;
  DWORD effectiveFlags;
  // Drawing objects, made by 161 and freed by 162; none outside that pair.
  HPEN pen;
  HPEN thinPen;
  HBRUSH brush;
  WORD stockObjects;  // which of pen and brush are the system's stock objects
} GPSymbolRecord, FAR* LPGPSYMBOL;

#define GPSYMBOL_TEXTSHAPE 0xFFFF
#define GPSYMBOL_SOLIDFILL 0x200L

extern const GPTypeEntry kGPSymbolType;

HGLOBAL GPCreateSymbol(HGLOBAL hPage);
GPVALUE GPGetSymbolAttributeDirect(HGLOBAL hSymbol, WORD wAttr, LPVOID lpArg);
GPVALUE GPSetSymbolAttributeDirect(HGLOBAL hSymbol, WORD wAttr, GPVALUE value);
// The background colour a symbol's thin pen takes: that of the graph it
// stands in, or of its page.
COLORREF _GPGetGraphColor(LPGPOBJECT rec);

#endif  // GP_SYMBOL_H
