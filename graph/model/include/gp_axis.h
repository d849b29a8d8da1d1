// Axes: one scaled dimension of a graph with its range, ticks, labels, grid,
// break and two sides, drawn by eight owned Lines and four owned Texts.
#ifndef GP_AXIS_H
#define GP_AXIS_H

#include <gp_model.h>
#include <qz_real.h>

// One stretch of an axis between its data bounds and their device
// coordinates, as validation leaves it: without a break the upper segment
// is a copy of the lower one. Only the render half reads it, so the reals
// are kept as long double and the per-point mapping converts nothing.
typedef struct GPAxisSegment {
  long double dataMinimum;  // a Probit axis's in percent
  long double dataMaximum;
  long double transformedMinimum;
  long double transformedMaximum;
  long double transformedSpan;
  short deviceStart;
  short deviceEnd;
  long double deviceLength;
} GPAxisSegment;

// Working state of the render half (segments, break in effect, tick
// iteration); it fills this and frees what it adds.
typedef struct GPAxisWork {
  GPAxisSegment segments[2];  // lower, upper
  WORD breakActive;
  // The major tick iteration: the next value, worksheet rows (count, next),
  // the table index, the segment it is in and the ticks given in it.
  long double tickCursor;
  WORD tickRows;
  WORD tickIndex;
  short secondSegment;
  DWORD ticksGiven;
  // The minor tick iteration: the major tick or decade it started from,
  // the position within it, and the positions given in the segment.
  long double minorBase;
  DWORD minorIndex;
  short minorSecond;
  DWORD minorsGiven;
  BYTE reserved;
  // In a 3D graph: the box edge each side is drawn on, and the view (the
  // elevation flag and quadrant) it was assigned for; quadrant 0 never.
  short sideEdges[2];
  short edgeViewE;
  short edgeViewQ;
  // How far each side reaches outside its position (ticks and labels), as
  // side layout found it: a 3D axis's title sits that far out from its edge.
  short titleDistance[2];
} GPAxisWork;

// The label prefix and suffix with their terminators.
#define GP_LABEL_PREFIX_MAX 31
#define GP_LABEL_SUFFIX_MAX 479

typedef struct GPTickSetWork {
  WORD exponentNotation;  // the formatters' exponent flag, computed
  WORD labelRows;         // rows of the label column
  WORD labelRow;          // the next of them
  BYTE reserved;
  // Label layout, per side: the labels' offset across the axis from the
  // side's position, their alignment code and their measured size across.
  short labelOffset[2];
  WORD labelAlign[2];
  short labelSize[2];
  // The first and last tick value inside the axis.
  long double firstTick;
  long double lastTick;
  // Decimals found for labels with automatic decimals (valid when set).
  WORD autoDecimalsSet;
  short autoDecimals;
  // Drawn before and after every label's value text, as typed.
  char prefix[GP_LABEL_PREFIX_MAX];
  char suffix[GP_LABEL_SUFFIX_MAX];
} GPTickSetWork;

struct GPTickSet;
// Writes the label text of a value (already divided by the factor).
typedef void (*GPTickLabelFormatter)(const struct GPTickSet* set, long double value, LPSTR text,
                                     int size);

typedef struct GPTickSet {
  WORD isMajor;
  WORD tickLength;  // 1..8000
  WORD labelDistance;
  WORD labelPlacement;
  WORD labelStyle;  // 1..7
  QZREAL labelDivisor;
  short labelDecimals;  // negative: automatic
  short labelValue425;
  short labelValue426;
  WORD labelText;
  WORD tickLine;
  WORD gridLine;
  short labelColumn;  // -1 none
  WORD labelBits;     // 0x1 alternative form, 0x2 labels from labelColumn
  GPTickLabelFormatter formatter;
  GPTickSetWork work;
  WORD gridLine2;
} GPTickSet;

// A side reads as a selectable shape: it begins with the object header.
typedef struct GPAxisSide {
  GPObjectHeader header;
  DWORD sideFlags;
  short offset;
  short relativeOffset;  // -9999..9999, 10000 none
  WORD title;
  RECT16 sideExtent;
} GPAxisSide;

typedef struct GPAxisRecord {
  GPObjectHeader header;
  DWORD flags;
  WORD scaleType;    // 1..6
  WORD orientation;  // 0 horizontal, 1 vertical, 2 depth
  QZREAL minimum;
  QZREAL maximum;
  WORD majorFromColumn;
  WORD flag433;
  short majorColumn;
  short column432;
  WORD worksheet;
  QZREAL majorInterval;
  QZREAL tickOrigin;
  WORD minorPerMajor;
  WORD logMinorMask;
  WORD probabilityDensity;
  GPTickSet minorTicks;
  GPTickSet majorTicks;
  WORD flag455;
  WORD breakOn;
  WORD breakPosition;  // 0..999
  WORD breakStyle;     // 1..4
  WORD breakGap;
  WORD breakMarkSize;
  QZREAL breakFrom;
  QZREAL breakTo;
  QZREAL majorIntervalAfterBreak;
  QZREAL tickOriginAfterBreak;
  WORD lineSelector;  // 1..8
  WORD axisLine;
  WORD breakLine;
  GPAxisSide sides[2];
  QZREAL autoInterval;
  GPAxisWork work;
  WORD pendingPart;  // 0 axis, 1 side 0, 2 side 1, 3 title 0, 4 title 1
  WORD currentPart;
  RECT16 fullExtent;
} GPAxisRecord, FAR* LPGPAXIS;

#define GPAF_AUTOINTERVAL 0x08
#define GPAF_SIDE0SHOWN 0x100
#define GPAF_SIDE1SHOWN 0x200
#define GPAF_3D 0x40000
#define GPSF_SHOWN 0x04
#define GPSF_TITLESHOWN 0x10000

extern const GPTypeEntry kGPAxisType;

// The handle slot of the line the selector 1..8 names, or null.
WORD FAR* GPAxisSelectedLine(LPGPAXIS axis, WORD selector);
// Stores a line handle in the selector's slot; the previous handle.
WORD GPSetAxisSelectedLine(LPGPAXIS axis, WORD selector, WORD line);

#endif  // GP_AXIS_H
