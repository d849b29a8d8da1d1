// Solids: a filled rectangle or ellipse with a frame, a drawing object of
// its own and the fill of plots.
#ifndef GP_SOLID_H
#define GP_SOLID_H

#include <gp_model.h>

typedef struct GPSolidRecord {
  GPObjectHeader header;  // crColor is the fill colour, wShape 1 rectangle or 2 ellipse
  WORD pattern;           // 1..8, 1 None, 2 Solid, 3.. hatches
  WORD solidFlags;
  DWORD frameColour;
  short frameWidth;  // 1/1000 inch
  WORD worksheet;
  short patternMode;  // 1 none, 2 fixed, 3 cycled, 4 worksheet column
  short fillMode;
  short frameMode;
  short patternColumn;
  short fillColumn;
  short frameColumn;
  WORD curveIndex;
  WORD effectivePattern;
  WORD effectiveDensity;
  DWORD effectiveFill;
  DWORD effectiveFrame;
  // Drawing objects, made by 161 and freed by 162; none outside that pair.
  HPEN pen;
  HBRUSH fillBrush;
  HBRUSH backBrush;
  HPEN framePen;
  // Which of the brushes above are the system's stock objects.
  WORD stockObjects;
} GPSolidRecord, FAR* LPGPSOLID;

#define GPSOLID_STOCKFILL 0x0001

extern const GPTypeEntry kGPSolidType;

HGLOBAL GPCreateSolid(HGLOBAL hPage);
GPVALUE GPGetSolidAttributeDirect(HGLOBAL hSolid, WORD wAttr, LPVOID lpArg);
GPVALUE GPSetSolidAttributeDirect(HGLOBAL hSolid, WORD wAttr, GPVALUE value);

#endif  // GP_SOLID_H
