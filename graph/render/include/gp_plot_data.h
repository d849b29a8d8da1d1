// The data stages of line, scatter and bar plots and the pie graph's
// wedges, with the spline window the smooth line type walks the points
// through. Included by gp_render.h after the drawing context.
#ifndef GP_PLOT_DATA_H
#define GP_PLOT_DATA_H

#include <gp_graph.h>
#include <gp_solid.h>

// --- Line and scatter plots ------------------------------------------------------
// The data stage of a Line/Scatter plot: every tuple's points joined by the
// plot's line type, with drop lines, error bars and symbols. 0, 0x8D05 for
// missing axes or memory, 0x8D0A when a subscriber stops the drawing, or
// the code of a point that cannot be read.
short GPRenderLineScatterPlot(GPDrawContext FAR* context, HWND hwndCaller, LPGPPAGE page,
                              GPGraphRecord FAR* graph, GPPlotRecord FAR* plot);
// One tuple of the stage (a child-list walk's callback; the user value is
// the walk's state).
WORD CALLBACK GPRenderLineScatterTuple(HGLOBAL hTuple, LONG_PTR walk, LONG_PTR unused);
// The connection of the line type from the clip records' first endpoints to
// their second endpoints (1 straight, 2..5 steps, 6 the spline's segment).
void GPConnectPoints(GPDrawContext FAR* context, GPPlotRecord FAR* plot, short lineType);
// The drop lines the plot flags ask for, to the point at (x, y).
void GPDrawDropLines(GPDrawContext FAR* context, GPPlotRecord FAR* plot, short x, short y);

// The spline window: six points per axis in the clip records' blocks and
// their indexes in the plot's. Creating it: 0, or 0x8D05 with nothing left
// when a block cannot be made. A push takes the clip records' second
// endpoints (1), or refuses a point the plot flags skip (0); the end marker
// shifts the window. The output is the point two behind the newest one,
// copied into the second endpoints; its index, or the end marker.
#define GP_SPLINE_NOPOINT 0x0000FFFFUL
WORD GPSplineCreate(GPPlotRecord FAR* plot);
void GPSplineFree(GPPlotRecord FAR* plot);
WORD GPSplinePush(GPPlotRecord FAR* plot, DWORD index);
DWORD GPSplineOutput(GPPlotRecord FAR* plot);
BOOL GPSplineDrained(const GPPlotRecord FAR* plot, short lineType);
void GPSplineDrawSegment(GPDrawContext FAR* context, GPPlotRecord FAR* plot);

// The window's blocks, for the drawing and its tests.
typedef struct GPSplinePoints {
  QZREAL value[6];
  short coordinate[6];
  short range[6];
} GPSplinePoints;
typedef struct GPSplineArrays {
  QZREAL a3[6], a2[6], a1[6], d[6], m[6];
} GPSplineArrays;

// --- Bar plots ---------------------------------------------------------------------
short GPRenderBarPlot(GPDrawContext FAR* context, HWND hwndCaller, LPGPPAGE page,
                      GPGraphRecord FAR* graph, GPPlotRecord FAR* plot);
WORD CALLBACK GPRenderBarTuple(HGLOBAL hTuple, LONG_PTR walk, LONG_PTR unused);
// The spacing between bars on a position axis (in scale space) and the
// value bars stand on along a length axis.
long double GPBarSpacing(GPAxisRecord FAR* axis);
long double GPBarOrigin(const GPAxisRecord FAR* axis);

// --- Pie graphs ----------------------------------------------------------------------
// The pie of the graph's current plot: 0, 0x8D06 without current plot or
// tuple, or a pass's result.
short GPRenderPieGraph(GPDrawContext FAR* context, GPGraphRecord FAR* graph, HWND hwndCaller,
                       LPGPPAGE page);
short GPRenderPieWedges(LPCRECT16 extent, GPPlotRecord FAR* plot, GPDrawContext FAR* context);
void GPDrawWedge(GPDrawContext FAR* context, const GPSolidRecord FAR* solid, LPCRECT16 bounds,
                 POINT16 first, POINT16 second);
// The sum of the values among the first count of the region that get a
// wedge (finite numbers above 0).
void GPSumNumbers(DWORD count, const GPNumberRegion FAR* region, long double FAR* sum);

#endif  // GP_PLOT_DATA_H
