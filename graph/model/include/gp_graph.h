// Graphs and plots: a graph is a coordinate frame on a page with its title,
// plots, axes, view values, back planes and frame lines; a plot is one data
// series of a graph with its tuples, the objects that draw it and its fit
// and band functions.
#ifndef GP_GRAPH_H
#define GP_GRAPH_H

#include <gp_model.h>
#include <qz_real.h>

// --- Graphs -------------------------------------------------------------------

// One end label's outline, kept by the 2D renderer so that later labels
// can be moved off earlier ones.
typedef struct GPEndLabelQuad {
  POINT16 corners[4];
} GPEndLabelQuad;

#define GPGRAPH_ENDLABELS 12

typedef struct GPGraphRecord {
  GPObjectHeader header;
  WORD title;      // owned Text
  WORD graphType;  // 1..8
  HLOCAL plots;    // child list, insertion order
  HLOCAL axes;     // child list
  WORD currentPlot;
  QZREAL viewAngle1;   // radians, 0..2 pi
  QZREAL viewAngle2;   // radians, -pi..pi
  QZREAL perspective;  // 0..100
  HRGN clipRegion;     // only during a hardcopy pass
  WORD worksheet;
  WORD frameSelector;  // 1..5
  LOGBRUSH plane1;
  WORD frameLine1;
  WORD planeFlagsA;  // bit 0: plane 1 drawn
  LOGBRUSH plane2;
  LOGBRUSH plane3;
  WORD planeFlagsB;  // bits 0, 1: planes 2, 3; bits 2..5: frame lines 2..5
  WORD frameLines[4];  // frame lines 2..5
  WORD shown;
  RECT16 overallExtent;  // the graph with its title and axes
  WORD state3D;          // 0x4 rebuild the frame tables, 0x8 layout changed
  LPVOID renderPlot;     // only while a 3D graph is drawn
  WORD hitChild;         // title or axis found by the last hit test

  // Working fields of the render half.
  GPEndLabelQuad endLabels[GPGRAPH_ENDLABELS];
  WORD endLabelCount;
} GPGraphRecord, FAR* LPGPGRAPH;

#define GPGRAPH_REBUILD3D 0x0004
#define GPGRAPH_LAYOUT3D 0x0008

extern const GPTypeEntry kGPGraphType;

HGLOBAL GPNewGraph(HGLOBAL hPage, HGLOBAL hTemplate);
// The title, the frame lines and the copied child lists of a new record
// (defaults or a template copy already in it): 0, or an error with
// everything it made undone.
WORD GPInitGraph(HGLOBAL hPage, HGLOBAL hGraph, HGLOBAL hTemplate);
// The page's ready-made graphs: 0, 0x8D04 for a plot type the family does
// not take, 0x8D05 (or the creator's error) when the graph or one of its
// parts could not be made; nothing is left behind then.
WORD GPMake2DGraph(HGLOBAL hPage, LPCRECT16 rect, WORD plotType);
WORD GPMake3DGraph(HGLOBAL hPage, LPCRECT16 rect, WORD plotType);
WORD GPMakePieGraph(HGLOBAL hPage, LPCRECT16 rect, WORD plotType);
WORD GPPrepareGraphObject(LPGPGRAPH graph, WORD child);
WORD GPRelinquishGraphObject(LPGPGRAPH graph, WORD child);

// --- Plots --------------------------------------------------------------------

// A segment of the plot clipped to one axis: the axis record locked for the
// pass, the two ends as values, coordinates and range codes, and the spline
// arrays of the segment.
typedef struct GPClipRecord {
  LPVOID lockedAxis;
  QZREAL firstValue;
  short firstCoordinate;
  short firstRange;
  QZREAL secondValue;
  short secondCoordinate;
  short secondRange;
  LPVOID splinePoints;
  LPVOID splineArrays;
} GPClipRecord;

typedef struct GPPlotRecord {
  GPObjectHeader header;
  WORD nameText;  // owned Text
  DWORD plotFlags;
  DWORD fitFlags;
  DWORD dimensionFlags[3];
  DWORD bandFlags;
  WORD plotType;    // 1..7
  WORD dataFormat;  // 0..8
  WORD worksheet;
  HLOCAL tuples;  // child list of Tuples
  WORD currentTuple;
  WORD functionSelector;  // 1..5 a curve, 6..10 a band, 0 none
  short lineSelector;     // 0..2 an extra line, -1 none
  WORD dimensionExtents[3];
  WORD symbol;
  WORD mainLine;
  WORD extraLines[3];
  WORD solid;
  WORD curves[5];  // curve 1 is the fitted curve, 2..5 linked to it
  WORD bands[5];
  WORD bandCodes[5];
  WORD axes[3];  // the graph's axes, by dimension
  WORD currentDimension;  // 0..2

  // Style and statistics values.
  WORD rowRangeOn;        // 0x314
  WORD firstRow;          // 0x315
  WORD lastRow;           // 0x316, 0xFFFF to the end
  short rowStep;          // 0x317
  WORD barAlignment;      // 0x337
  WORD keepFirstSpacing;  // 0x33C
  WORD barWidthsFromSheet;  // 0x33A
  WORD barWidthColumn;    // 0x33B and 0x32F
  WORD barWidth;          // 0x338
  WORD groupWidth;        // 0x339
  short lineType;         // 0x318
  short regressionOrder;  // 0x319
  short pieStartAngle;    // 0x334
  WORD explodedWedge;     // 0x335
  WORD explodeMode;       // 0x336
  WORD boxMeanLine;       // 0x33D
  WORD boxPercentiles;    // 0x33E
  short whiskerCapWidth;  // 0x33F
  WORD plotShown;         // 0x333

  QZREAL boundsA[6];  // data minima of X, Y, Z, then their maxima
  QZREAL boundsB[6];  // the extended range in the same order
  LPVOID renderScratch;
  DWORD resultFlags;
  GPRegionSet regions;
  WORD tupleCount;
  HLOCAL linkedTexts;  // Texts bound to the plot, not owned

  // Working fields of the render half.
  GPClipRecord clips[3];
  LPVOID splineIndex;
  LPVOID referenceTuple;
  WORD rangeShown[3];
  WORD referenceLinesPresent;
} GPPlotRecord, FAR* LPGPPLOT;

#define GPPLOT_DATASTALE 0x0100  // header flag: the data is read again

extern const GPTypeEntry kGPPlotType;

HGLOBAL GPNewPlot(HGLOBAL hPage, HGLOBAL hTemplate);
// The parts, functions and tuples of a new record (defaults or a template
// copy already in it): 0, or an error with everything it made undone.
WORD GPInitPlot(HGLOBAL hPage, HGLOBAL hPlot, HGLOBAL hTemplate);
// Graph attribute 0x246: 0, 0x8D04 for a type no graph plot takes, 0x8D05
// (or the creator's error) when the plot or an axis could not be made.
WORD GPMakePlotForGraph(HGLOBAL hGraph, DWORD value);
// The traits of a data format; 0 for an unknown one.
DWORD GPDataFormatTraits(WORD format);

#endif  // GP_GRAPH_H
