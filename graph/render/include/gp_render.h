// The render half's services that the object model calls: geometry helpers,
// validation, drawing of outlines and handles, extent invalidation and page
// notifications.
#ifndef GP_RENDER_H
#define GP_RENDER_H

#include <gp_model.h>
#include <tabrin.h>

// A drawing pass's context: the output DC and the one measured with, the
// pen, brush, font and colours the renderers chose, the state saved for a
// restore, the output switch, the dash state of patterned lines and the 3D
// projection. Ids 169, 174, 178 and 181 carry a pointer to it.
#define GP_CONTEXT_HEADGUARD 1234
#define GP_CONTEXT_TAILGUARD 5678
typedef struct GPDrawContext {
  short headGuard;
  struct GPDrawContext FAR* saved;  // the most recent saved copy, or 0
  HDC hdc;
  HWND hwndCaller;
  HDC hdcInfo;
  HPEN pen;  // 0: none chosen (the black pen)
  HBRUSH brush;
  HFONT font;
  COLORREF textColour;
  COLORREF backColour;
  COLORREF penColour;  // of the last line pen made here
  short backMode;
  short penWidth;
  short renderMode;  // 1 normal, 2 smart hardcopy
  short patternStyle;
  short patternWidth;
  short separateInfo;
  short outputEnabled;
  short on3D;
  long double azimuth;    // radians, 0..2 pi
  long double elevation;  // radians, -pi/2..pi/2
  long double perspective;  // 0..100
  short mirrored;
  LONG coeff[8];  // fixed point, 1024 = 1.0
  LONG distance;
  short projected[4];  // width, height, centre x, centre y of the projected cube
  short target[4];     // the same of the target rectangle
  RECT16 targetRect;
  POINT16 current;
  short patterned;
  DWORD patternBits;
  DWORD patternMask;
  short patternLength;
  short patternIndex;
  short pixelsPerBit;
  short pixelCounter;
  short penDown;
  short tailGuard;
} GPDrawContext;

// A line pen's style (1-based, "None|Solid|Long Dash|..."), width and colour.
typedef struct GPPenSpec {
  short style;
  short width;
  COLORREF colour;
} GPPenSpec;

// Context life, saved states and choices; each choice answers the previous
// value and is put into the output DC only while output is enabled.
GPDrawContext FAR* GPCreateDrawContext(HDC hdc, HDC hdcInfo);
GPDrawContext FAR* GPCreateDrawContextForDC(HDC hdc);
WORD GPDestroyDrawContext(GPDrawContext FAR* context);
GPDrawContext FAR* GPSaveDrawState(GPDrawContext FAR* context);
WORD GPRestoreDrawState(GPDrawContext FAR* context);
HWND GPSetCallerWindow(GPDrawContext FAR* context, HWND hwnd);
HWND GPGetCallerWindow(GPDrawContext FAR* context);
HPEN GPSelectPen(GPDrawContext FAR* context, HPEN pen);
HBRUSH GPSelectBrush(GPDrawContext FAR* context, HBRUSH brush);
HFONT GPSelectFont(GPDrawContext FAR* context, HFONT font);
COLORREF GPSetTextColour(GPDrawContext FAR* context, COLORREF colour);
COLORREF GPSetBackColour(GPDrawContext FAR* context, COLORREF colour);
short GPSetBackMode(GPDrawContext FAR* context, short mode);
short GPGetBackMode(GPDrawContext FAR* context);
BOOL GPIsOutputEnabled(GPDrawContext FAR* context);
// Line pens: the previous pen (not deleted; the caller restores it and
// deletes the new one). Style 1 the null pen, 3..8 dashed, others solid.
HPEN GPSetLinePen(GPDrawContext FAR* context, short style, short width, COLORREF colour,
                  GPPenSpec FAR* previous);
HPEN GPSetLinePenFromSpec(GPDrawContext FAR* context, const GPPenSpec FAR* spec,
                          GPPenSpec FAR* previous);
HPEN GPSetSolidLinePen(GPDrawContext FAR* context, short width, COLORREF colour,
                       GPPenSpec FAR* previous);
// The pen of a Line object (by handle; 0 when it is no line) or of a line
// record: its effective style and colour and its width.
HPEN GPSetLinePenFromLine(GPDrawContext FAR* context, HGLOBAL hLine, GPPenSpec FAR* previous);
HPEN GPSetLinePenFromRecord(GPDrawContext FAR* context, const GPLineRecord FAR* line,
                            GPPenSpec FAR* previous);

// Primitives in page units (3D coordinates when the projection is on).
WORD GPMoveTo(GPDrawContext FAR* context, short x, short y);
WORD GPLineTo(GPDrawContext FAR* context, short x, short y);
WORD GPTextOut(GPDrawContext FAR* context, short x, short y, LPCSTR text, short length);
WORD GPPolygon(GPDrawContext FAR* context, const POINT16 FAR* points, WORD count);
WORD GPEllipse(GPDrawContext FAR* context, POINT16 a, POINT16 b);
WORD GPRectangle(GPDrawContext FAR* context, short x1, short y1, short x2, short y2);
WORD GPFrameRect(GPDrawContext FAR* context, POINT16 a, POINT16 b);
WORD GPPolyline(GPDrawContext FAR* context, HGLOBAL hPointList);
WORD GPMoveTo3D(GPDrawContext FAR* context, short a, short b, short c);
WORD GPLineTo3D(GPDrawContext FAR* context, short a, short b, short c);
WORD GPTextOut3D(GPDrawContext FAR* context, short a, short b, short c, LPCSTR text,
                 short length);
// A point of the 3D forms: first, second and third coordinate.
typedef struct GPPoint3D {
  short a, b, c;
} GPPoint3D;
WORD GPPolygon3D(GPDrawContext FAR* context, const GPPoint3D FAR* points, WORD count);
WORD GPQuad3D(GPDrawContext FAR* context, short a1, short b1, short c1, short a2, short b2,
              short c2, short a3, short b3, short c3, short a4, short b4, short c4);
WORD GPEllipse3D(GPDrawContext FAR* context, GPPoint3D a, GPPoint3D b);

// Page mapping: page units, y upward, the page centred in the client.
void GPSetPageMapping(HDC hdc, const RECT FAR* client, const POINT16 FAR* scroll, short zoom,
                      HGLOBAL hPage);
HDC GPGetPageViewDC(HWND hwnd, HGLOBAL hPage);
BOOL GPReleasePageViewDC(HWND hwnd, HDC hdc);

// The 3D projection.
void GPSet3DView(GPDrawContext FAR* context, long double azimuth, long double elevation,
                 long double perspective, const RECT16 FAR* target);
POINT16 GPProject3D(GPDrawContext FAR* context, LONG a, LONG b, LONG c);
POINT16 GPProject3DFitted(GPDrawContext FAR* context, LONG a, LONG b, LONG c);
POINT16 GPProjectPoint(GPDrawContext FAR* context, short x, short y);
void GPFitPointsToTarget(GPDrawContext FAR* context, POINT16 FAR* points, WORD count);
short GPQuadrant(long double angle);
short GPOctant(long double angle);
void GPWrapAngle(long double FAR* angle, long double low, long double high);

// Geometry.
DWORD GPRectArea(LPCRECT16 rect);
// Orders the corners ascending; TRUE when the vertical pair was swapped.
BOOL GPNormalizeRect(LPRECT16 rect);
// The point in a copy of the rectangle with its corners in order (right and
// bottom exclusive).
BOOL GPPtInRectNormalized(LPCRECT16 rect, POINT16 pt);
// The point inside the convex polygon of a point-list block.
BOOL GPPtInConvexPolygon(POINT16 pt, HGLOBAL hPointList);
// A new block with the list's count and points into *out, 0 when there is
// none or memory is short.
void GPCopyPointList(WORD FAR* out, HGLOBAL hPointList);
// Aligns the rectangle to the reference by alignment id 23..28; 0, or
// 0x8D06 for another id.
WORD GPAlignRect(LPRECT16 rect, LPCRECT16 reference, WORD wAlign);
// A new region equal to the given one (an empty one for 0), 0 when it
// cannot be made.
HRGN GPCopyRegion(HRGN region);
// Adds (dx, dy) rotated by the angle (tenths of a degree) to the point.
void GPOffsetRotated(POINT16 FAR* point, short dx, short dy, short angle);
// The two points `length` from p2 at ± angle (tenths of a degree) from the
// direction back to p1.
void GPArrowPoints(POINT16 p1, POINT16 p2, short length, short angle, POINT16 FAR* a,
                   POINT16 FAR* b);
DWORD GPEllipsePerimeter(LPCRECT16 rect);
// Grows the rectangle outward by dx on the left and right and dy on the top
// and bottom, whatever the order of its corners.
void GPInflateSigned(LPRECT16 rect, short dx, short dy);
void GPPointRect(LPRECT16 out, POINT16 pt);
// The region of the rectangle with its corners in order.
HRGN GPRectRegion(LPCRECT16 rect);
BOOL GPIsRightAngle(short angle);
// The object's extent aligned to the reference by the support library's
// rectangle alignment code, offset by (dx, dy) and set back.
WORD GPAlignObjectExtent(HGLOBAL hObject, LPCRECT16 reference, WORD alignment, short dx,
                         short dy);
// The z of (a - origin) x (b - origin), saturated to 32 bits.
LONG GPCross(POINT16 a, POINT16 b, POINT16 origin);
// A numeric cell's value mapped onto the axis: its range code when that is
// 1 or 2 (the value and coordinate written), else -1.
typedef struct GPAxisPoint {
  QZREAL value;
  short coordinate;
} GPAxisPoint;
short GPMapCellToAxis(GPAxisPoint FAR* out, LPCDWCELL cell, const GPAxisRecord FAR* axis);
// The n-th 32-bit word (0..3) of a type-20 cell; other cells give 0 and
// 0x8D06.
WORD GPCellWord(LPCDWCELL cell, WORD n, DWORD FAR* out);

// Page state and notification.
void GPInvalidateObjectExtent(LPGPOBJECT rec);
GPVALUE GPNotifyPageSubscribersByHandle(HGLOBAL hPage, WORD wCode, WORD wArg, GPVALUE value);

// Selection handles and highlights.
// The handle code (0..8) under the point among the handle bits, or -1, in
// device pixels of the handle context (else the screen at real size); the
// size is the caller's half width and is not needed here.
short GPHitTestRectHandles(LPCRECT16 rect, POINT16 pt, WORD wHandles, short size);
// The handle squares of the bits, in R2_NOT: drawing twice erases.
WORD GPDrawRectHandles(GPDrawContext FAR* context, LPCRECT16 rect, WORD wHandles, BOOL filled);
// The point of handle code 0..8 on the rectangle; 0x8D04 without one.
WORD GPHandlePoint(LPCRECT16 rect, short code, POINT16 FAR* out);
BOOL GPHitTestPointHandle(POINT16 handle, POINT16 pt);
// The handles' half size in device pixels (from the first painting DC, else
// the screen), and the context whose mapping handle queries use (0: the
// screen at real size); the previous one is answered.
void GPGetHandleSize(short FAR* hx, short FAR* hy);
GPDrawContext FAR* GPSetHandleContext(GPDrawContext FAR* context);
void GPDrawXorOutline(GPDrawContext FAR* context, LPGPOBJECT rec);
WORD GPDrawXorShape(GPDrawContext FAR* context, LPCVOID recordOrShape);

// Validation: 1 when the object was not marked, else 0 after the work.
WORD GPCheckObject(LPGPOBJECT rec);
WORD GPValidatePage(LPGPOBJECT rec);
WORD GPValidateExternal(LPGPOBJECT rec);

// Externals: the render callback called with the context's DCs (the value
// is the render request of 170; 0 without a callback), the stock kinds'
// picture callback (the data a packed DIB) and the callback that draws
// nothing.
WORD GPRenderExternal(GPVALUE request, LPGPOBJECT rec);
WORD CALLBACK GPDrawDibExternal(HDC hdc, HDC hdcInfo, HGLOBAL hExternal, GPVALUE data);
WORD CALLBACK GPRenderEmptyExternal(HDC hdc, HDC hdcInfo, HGLOBAL hExternal, GPVALUE data);

// A bag's extent becomes the union of its members' extents.
WORD GPValidateBag(LPGPOBJECT rec);

// Pages: the child under a point (the last in list order that answers
// SOA_HITTEST), the bounding rectangle of the selected children, the
// selection operations, notifications, rendering and the cached picture.
WORD GPHitTestPage(LPGPPAGE page, const POINT16 FAR* pt);
void GPSelectionExtent(LPGPPAGE page, LPRECT16 out);
void GPGroupSelection(LPGPPAGE page);
void GPUngroupSelection(LPGPPAGE page);
void GPBringSelectionToFront(LPGPPAGE page);
void GPSendSelectionToBack(LPGPPAGE page);
GPVALUE GPNotifyPageSubscribers(LPGPPAGE page, WORD wCode, WORD wHandle, GPVALUE value);
void GPCancelPageUpdate(HGLOBAL hPage);
WORD GPRenderPageBody(LPGPPAGE page, GPVALUE context);
// A METAFILEPICT block of the whole page drawn with the given page flags,
// or 0.
HGLOBAL GPMakePageMetafilePictFlags(HWND hwnd, HGLOBAL hPage, DWORD dwFlags);
// The same, recording first the window of the page's extent (its top-left
// corner at the origin, y up) for readers that set only a viewport.
HGLOBAL GPRecordPagePicture(HWND hwnd, HGLOBAL hPage, DWORD dwFlags, BOOL withMapping);
// The whole page from its top-left corner, for the clipboard, without handles,
// frame or shadow.
HGLOBAL GPMakePageMetafilePict(HWND hwnd, HGLOBAL hPage);
// Deletes the block's metafile and frees the block; 0 does nothing.
void GPFreeMetafilePict(HGLOBAL hPict);

// A render request (SOA_RENDER): the drawing context, the window asking,
// the page's record and the answer.
typedef struct GPRenderRequest {
  GPDrawContext FAR* context;
  HWND hwndCaller;
  LPVOID lpPage;
  short result;
} GPRenderRequest;

// Columns copied between worksheets when an object joins another page.
struct GPColumnMap;
void GPImportColumns(GPColumnMap FAR* map, WORD hdwSource, short first, short last);
short GPRemapColumn(GPColumnMap FAR* map, WORD hdwSource, short column);
// Replaces the target column by the source column's cells: 1, or 0x8D05
// when no block for them can be made.
WORD GPCopyWorksheetColumn(HDW target, short targetColumn, HDW source, short sourceColumn);

// Lines.
WORD GPValidateLine(LPGPOBJECT rec);
WORD GPRenderLine(LPGPOBJECT rec, GPDrawContext FAR* context);
WORD GPDrawLineXorOutline(GPDrawContext FAR* context, LPGPOBJECT rec);
WORD GPDrawLineXorShape(GPDrawContext FAR* context, LPGPOBJECT rec);
void GPDrawPointHandle(GPDrawContext FAR* context, POINT16 pt, BOOL filled);

// Symbols and solids.
WORD GPValidateSymbol(LPGPOBJECT rec);
WORD GPValidateSolid(LPGPOBJECT rec);
void GPDrawSolidShape(GPDrawContext FAR* context, LPGPOBJECT rec, HPEN pen, HBRUSH brush);


// Texts: the base formatting as a rich text state (its table pointers
// point into the record), the absolute and relative tack point and
// orientation. 0x8D04 for a null point.
short GPNormalizeAngle(short angle);
void GPLoadRichTextState(RTFTextState* ts, GPTextRecord FAR* text);
WORD GPGetTextAnchor(const GPTextRecord FAR* text, POINT16 FAR* out);
WORD GPGetTextAnchorOffset(const GPTextRecord FAR* text, POINT16 FAR* out);
short GPGetTextOrientation(const GPTextRecord FAR* text);
short GPGetTextRelativeOrientation(const GPTextRecord FAR* text);
WORD GPValidateText(LPGPOBJECT rec);
// Draws the text into the context; the rich text library's result. The
// reference is a POINT16 anchor (0: the text's own), the text replaces the
// text's own, a nonzero alignment (a text alignment word) its own; the last
// argument carries the call's flags: GPRT_KEEPFRAME stores the frame of a
// text laid out elsewhere.
#define GPRT_KEEPFRAME 0x0001
short GPRenderTextObject(GPDrawContext FAR* context, HGLOBAL hText, LPVOID reference,
                         LPCSTR text, WORD alignment, LPVOID output);
// The rich text library's alignment word for a text alignment word (low
// byte horizontal 0..5, high byte vertical 0..4).
WORD GPTextAlignmentCode(WORD alignment);
// The extents of the text as it would be drawn (0 and nothing written for
// a hidden text), and the plain extent metrics of its or the given text.
short GPMeasureTextObject(GPDrawContext FAR* context, HGLOBAL hText, const POINT16 FAR* anchor,
                          LPCSTR text, WORD alignment, RTFExtentMetrics FAR* metrics);
short GPTextExtentMetrics(HDC dc, HGLOBAL hText, LPCSTR text, RTFExtentMetrics FAR* metrics);
// The layout stored in the text (on the screen mapped as its page without a
// DC; a text that cannot be measured keeps its previous layout), and its
// hit shape from the four frame corners.
short GPLayoutText(GPTextRecord FAR* text, HDC dc);
void GPSetTextFramePolygon(GPTextRecord FAR* text, const POINT16 FAR* corners);
// The legend key of a text at the key origin: a line with symbols for line
// and scatter plots, a filled box for the others.
void GPDrawLegendKey(GPDrawContext FAR* context, GPTextRecord FAR* text, POINT16 origin);


// Functions: the value at x of a locked function (the invalid real, all 80
// bits set, for anything that is not a number), and one transform chain.
long double GPEvaluateFunction(long double x, const GPFunctionRecord FAR* function);
long double GPApplyTransformChain(long double x, WORD chain, long double parameter);
long double GPInvalidReal(void);
WORD GPValidateFunction(LPGPOBJECT rec);
// A function's curve drawn with the plot's X and Y axes (locked here unless
// the caller holds them), its labels placed at the ends and drawn; 0, or
// 0x8D06 (reported) for axes that cannot be had, a range that cannot be
// converted or a missing orientation.
short GPRenderFunctionCurve(GPDrawContext FAR* context, GPPlotRecord FAR* plot,
                            GPFunctionRecord FAR* function);
// Both values clamped into the axis's validated range, lower segment's
// minimum to upper segment's maximum.
void GPClampToAxisRange(const GPAxisRecord FAR* axis, long double FAR* start,
                        long double FAR* end);
// The label Texts' anchors and alignments at the curve's start and end,
// through the mapping routine (value or scale space).
void GPPlaceFunctionLabels(GPFunctionRecord FAR* function,
                           short (*map)(const GPAxisRecord FAR*, LPCQZREAL, short FAR*, short),
                           const GPAxisRecord FAR* x, const GPAxisRecord FAR* y,
                           long double start, long double end, BOOL alongX);


// Tuples: every region's owned block and value list freed; validation.
void GPFreeRegionSet(GPRegionSet FAR* set);
WORD GPValidateTuple(LPGPOBJECT rec);

// Number regions: the index-th value of a region as a cell (walked by
// columns, or by rows), a value at a column and row index of its range,
// and writes into cell ranges. 0, 0x8D06 for a kind, index or position
// outside the region, 0xFFFF for an owned block that cannot be locked.
WORD GPRegionRead(const GPNumberRegion FAR* region, LPDWCELL cell, DWORD index, BOOL byRows);
WORD GPRegionWrite(GPNumberRegion FAR* region, LPCDWCELL cell, DWORD index, BOOL byRows);
WORD GPRegionReadAt(const GPNumberRegion FAR* region, LPDWCELL cell, WORD column, WORD row);
WORD GPRegionWriteAt(GPNumberRegion FAR* region, LPCDWCELL cell, WORD column, WORD row);
// Storage: a zeroed owned block of valueCount cells (0x8D06 for an open
// region, 0x8D05 without memory); the storage released; owned cells copied.
WORD GPAllocRegionData(GPNumberRegion FAR* region);
WORD GPClearNumberRegion(GPNumberRegion FAR* region);
WORD GPCopyRegionData(GPNumberRegion FAR* target, const GPNumberRegion FAR* source);

// Region sets: one tuple by the set's format (null cells are skipped, a
// coordinate the format does not use reads blank), a grid point, the grid
// size, conversion into another format, mapping onto axes into type-20
// cells (bytes 0-3 the coordinate, 4-7 the range code), the last region a
// format uses, owned blocks for every used region, and the point counts.
WORD GPRegionSetRead(const GPRegionSet FAR* set, LPDWCELL x, LPDWCELL y, LPDWCELL z, DWORD index);
WORD GPRegionSetWrite(GPRegionSet FAR* set, LPCDWCELL x, LPCDWCELL y, LPCDWCELL z, DWORD index);
WORD GPRegionSetReadGrid(const GPRegionSet FAR* set, LPDWCELL x, LPDWCELL y, LPDWCELL z,
                         WORD column, WORD row);
WORD GPRegionSetGridSize(const GPRegionSet FAR* set, DWORD FAR* columns, DWORD FAR* rows,
                         DWORD FAR* total, BOOL FAR* xSlowest);
WORD GPRegionSetConvert(const GPRegionSet FAR* source, GPRegionSet FAR* target, WORD format,
                        WORD mode);
WORD GPRegionSetMapToAxes(GPRegionSet FAR* set, const GPAxisRecord FAR* x,
                          const GPAxisRecord FAR* y, const GPAxisRecord FAR* z);
short GPRegionSetLastIndex(WORD format);
WORD GPAllocRegionSet(GPRegionSet FAR* set);
WORD GPRegionSetPointCount(const GPRegionSet FAR* set, DWORD FAR* first, DWORD FAR* second);
// The plot's bar regions: value i + 1 of region 0 (i = -1: value 0),
// value i of region 1, region 2 at a grid position.
WORD GPRegionSetReadX(const GPRegionSet FAR* set, long i, LPDWCELL cell);
WORD GPRegionSetWriteX(GPRegionSet FAR* set, long i, LPCDWCELL cell);
WORD GPRegionSetReadY(const GPRegionSet FAR* set, long i, LPDWCELL cell);
WORD GPRegionSetWriteY(GPRegionSet FAR* set, long i, LPCDWCELL cell);
WORD GPRegionSetReadZAt(const GPRegionSet FAR* set, WORD column, WORD row, LPDWCELL cell);
WORD GPRegionSetWriteZAt(GPRegionSet FAR* set, WORD column, WORD row, LPCDWCELL cell);

// A tuple's current region and the column bindings of its regions; the
// points the renderers walk and set 0's stored count.
void GPSetTupleRegionIndex(GPTupleRecord FAR* tuple, WORD index);
WORD GPTupleRegionIndex(const GPTupleRecord FAR* tuple);
void GPResetTupleRegionRows(GPTupleRecord FAR* tuple, short column);
void GPLinkTupleRegionRows(GPTupleRecord FAR* tuple, WORD set, short column);
void GPSetTupleRegionRowCount(GPTupleRecord FAR* tuple, short count);
void GPMatchRegionColumns(GPTupleRecord FAR* tuple, WORD set, WORD region);
DWORD GPTuplePointCount(const GPTupleRecord FAR* tuple);
DWORD GPTupleStoredCount(const GPTupleRecord FAR* tuple);
// Lowers (raises) the value to the smallest (largest) values of the fit's
// curves that the regression flags show: 0x10 the fit, 0x40 the prediction
// bands, else 0x20 the confidence bands.
void GPCurvesMinimum(const HGLOBAL FAR* slots, LPQZREAL value, DWORD flags);
void GPCurvesMaximum(const HGLOBAL FAR* slots, LPQZREAL value, DWORD flags);

// Statistic regions: the mean of coordinate 0 or 1 of the accumulator into
// the region's constant and its error bar into the error-bar region's, or
// the box block of the region's column (codes 1000, 1001).
struct RegrAccumulator;
WORD GPComputeStatisticRegion(GPNumberRegion FAR* region, GPNumberRegion FAR* errorBar,
                              const GPAxisRecord FAR* axis, const RegrAccumulator FAR* acc,
                              WORD coordinate, DWORD regressionSettings);

// Axes: validation; a value mapped onto the axis (coordinate in the low
// word, range code in the high word); the prefix (0) and suffix (1) of a
// label template.
WORD GPValidateAxis(LPGPOBJECT rec);
// The range code of a value on an axis whose segments are built: 0 for a
// NaN or a value outside the scale's domain (nothing written), -3 below,
// -2 above, -1 inside the break, 1 and 2 the lower and upper segment. For
// -3 to -1 the coordinate is taken through the upper segment when the hint
// is 2, else the lower one.
short GPMapValueToAxis(const GPAxisRecord FAR* axis, LPCQZREAL value, short FAR* coordinate,
                       short hint);
// The same for a value already in transformed units.
short GPMapTransformedValueToAxis(const GPAxisRecord FAR* axis, LPCQZREAL value,
                                  short FAR* coordinate, short hint);
// The scale's forward and inverse transforms: 1, or 0 for a value outside
// the domain (the written value is still defined).
short GPScaleForward(const GPAxisRecord FAR* axis, LPCQZREAL in, LPQZREAL out);
short GPScaleInverse(const GPAxisRecord FAR* axis, LPCQZREAL in, LPQZREAL out);
// The normal quantile of a percentage (clamped to 0.001..99.999) and the
// normal distribution function in percent.
long double GPNormalQuantilePercent(long double percent);
long double GPNormalCdfPercent(long double z);

// Axis ranges. The data extent of the graph's plots on the axis (their
// union with what the bounds hold); the automatic range (it may set the
// computed interval); the nice linear and the decade ranges (flag 0x4: no
// margin, no extra decade); rounding to whole steps; the segments of the
// range with the break (break active), their transforms and the break's
// centre in thousandths of the axis.
void GPAxisDataExtent(HGLOBAL hGraph, HGLOBAL hAxis, LPQZREAL minimum, LPQZREAL maximum);
void GPAxisAutoRange(GPAxisRecord FAR* axis, LPQZREAL minimum, LPQZREAL maximum);
void GPNiceLinearRange(LPQZREAL minimum, LPQZREAL maximum, GPAxisRecord FAR* axis, short flags);
void GPDecadeRange(LPQZREAL minimum, LPQZREAL maximum, GPAxisRecord FAR* axis, short flags);
void GPRoundRangeToStep(LPQZREAL minimum, LPQZREAL maximum, LPCQZREAL step);
short GPAxisSetupSegments(GPAxisRecord FAR* axis, LPCQZREAL minimum, LPCQZREAL maximum);
void GPAxisSegmentTransforms(GPAxisRecord FAR* axis);
short GPAxisBreakPosition(const GPAxisRecord FAR* axis);

// Tick iteration. Start with first = 1, take values while Next answers 1,
// map each; at a value that does not map inside, Start with first = 0 moves
// to the upper segment of a broken axis (0: the iteration is over). Minor
// positions flag the ones that are major positions; GPTickValueNext skips
// those for minor ticks.
short GPFirstLinearTick(LPCQZREAL value, LPCQZREAL origin, LPCQZREAL step, LPQZREAL tick);
short GPTickStart(GPAxisRecord FAR* axis, short first);
short GPTickNext(GPAxisRecord FAR* axis, LPQZREAL value);
short GPMinorTickStart(GPAxisRecord FAR* axis, short first);
short GPMinorTickNext(GPAxisRecord FAR* axis, LPQZREAL value, short FAR* major);
short GPTickValueNext(GPAxisRecord FAR* axis, LPQZREAL value, short major);

// Tick labels: texts of at most GP_TICK_LABEL_MAX bytes with the
// terminator, rich text.
#define GP_TICK_LABEL_MAX 64
GPTickLabelFormatter GPChooseLabelFormatter(WORD scaleType, WORD kind, BOOL exponent,
                                            BOOL automaticDecimals);
void GPSetLabelFormatter(GPAxisRecord FAR* axis, short major);
void GPTickLabelText(BOOL isLog, const GPTickSet FAR* set, LPCQZREAL value, LPSTR text);
short GPTickLabelStart(GPAxisRecord FAR* axis, short first, short major);
short GPTickLabelNext(GPAxisRecord FAR* axis, LPQZREAL value, LPSTR text, short major);
void GPGetNumberRegionTexts(HGLOBAL hText, WORD which, LPSTR buffer);
void GPSetNumberRegionTexts(HGLOBAL hText, WORD which, LPCSTR text);
// A text copied with "\\", "{" and "}" escaped, so that rich text shows it
// as typed; at most size bytes with the terminator.
void GPEscapeRichText(LPCSTR in, LPSTR out, int size);

// Axis validation and label layout. The exponent flag, the first and last
// tick value inside the axis and the automatic decimals of one tick set
// (major nonzero: the major set); the labels' angle on a side (tenths of a
// degree); one set's label layout on one side; the widest labels of a set
// measured on the page's scale (0, or the rich text library's error); one
// side's rectangle, title and extent; the axis's whole extent.
void GPLabelExponentCheck(GPAxisRecord FAR* axis, short major);
void GPLabelTickExtremes(GPAxisRecord FAR* axis, short major);
void GPLabelAutoDecimals(GPAxisRecord FAR* axis, short major);
short GPLabelAngle(WORD orientation, short side);
// A set's labels measured once for both sides of one validation.
typedef struct GPLabelMetrics {
  BOOL measured;
  RTFExtentMetrics metrics;
} GPLabelMetrics;
void GPLabelLayout(GPAxisRecord FAR* axis, short major, short side, short sideAngle,
                   GPLabelMetrics FAR* measured);
short GPLabelMeasure(GPAxisRecord FAR* axis, short major, RTFExtentMetrics FAR* out);
void GPAxisSideLayout(GPAxisRecord FAR* axis, short side);
void GPAxisFullExtent(GPAxisRecord FAR* axis);
// The alignment code of a side's labels from their drawing angle and
// alignment kind (the signs of the first and last tick value matter at 900
// and 2700).
WORD GPLabelAlignmentCode(short drawingAngle, WORD kind, BOOL signsDiffer);
// A label's whole text: prefix, value text and suffix, the prefix and
// suffix escaped.
#define GP_LABEL_TEXT_MAX (2 * GP_LABEL_PREFIX_MAX + GP_TICK_LABEL_MAX + 2 * GP_LABEL_SUFFIX_MAX)
void GPComposeLabelText(const GPTickSet FAR* set, LPCSTR value, LPSTR out);

// Axis drawing: both sides of the axis with grid lines over the plot's
// crossing axis (0, 0x8D04 for an axis that cannot be locked, 0x8D06 for
// a missing crossing axis); a break mark of a style (1 none, 2 diagonal, 3
// perpendicular, 4 S-curve) with the line's pen at a position along and
// across the axis; whether a major tick at the position is left out for
// the break's marks.
WORD GPRenderAxis(GPDrawContext FAR* context, HGLOBAL hAxis, HWND hwndCaller, LPVOID lpPage,
                  GPPlotRecord FAR* plot);
void GPAxisBreakMark(GPDrawContext FAR* context, WORD style, HGLOBAL hLine, short along,
                     short across, short size, BOOL vertical);
short GPAxisBreakHidesTick(const GPAxisRecord FAR* axis, short position);

// --- Page windows ------------------------------------------------------------

// A page window's own record, in the library's local heap for the window's
// life (window word 0 holds its handle, locked from WM_CREATE to
// WM_NCDESTROY).
#define GP_VIEW_HEADGUARD 0x4343
#define GP_VIEW_TAILGUARD 0x1212
#define GP_VIEW_SUBSCRIBERS 4
typedef struct GPPageViewRecord {
  WORD wHeadGuard;
  HWND hwnd;
  HWND hwndNotify;     // told of the window's creation, activation and end; may be 0
  HWND hwndWorksheet;  // 0 until the worksheet's refresh binds the window
  HGLOBAL hPage;
  WORD wUnit;  // of attribute texts: 1 inch, 2 millimetre, 3 point
  short zoom;  // 0 fits the page
  short xScroll, yScroll;
  short xRange, yRange;
  WORD wTextMode;  // 0: text results replace the caller's buffer
  WORD wMDI;
  WORD wTool;  // 0-based
  HCURSOR toolCursors[5];
  HCURSOR handleCursors[11];
  HCURSOR sizeCursors[11];
  HGLOBAL hDefaultLine, hDefaultSolid, hDefaultText;
  RECT rcDrag;
  GPSubscriber subscribers[GP_VIEW_SUBSCRIBERS];
  // Calls out running with the record held; a window destroyed meanwhile
  // leaves the freeing of its record to the outermost one.
  WORD wHolds;
  WORD wDead;
  HLOCAL hSelf;
  WORD wTailGuard;
} GPPageViewRecord, FAR* LPGPPAGEVIEW;

// The record of a page window, 0 for any other window.
LPGPPAGEVIEW GPGetPageViewRecord(HWND hwnd);
// The message handler both page window classes run; mdi chooses the
// default processing.
LRESULT GPPageWindowHandler(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, BOOL mdi);

// The library-wide state the other parts of the render half read.
HINSTANCE GPGetLibraryInstance(void);
UINT GPGetUpdateMessage(void);
UINT GPGetPageClipboardFormat(void);
HICON GPGetPageIcon(void);
// The library's load: window classes, the clipboard page, the registered
// message, the icon and the clipboard format; FALSE leaves none of them.
BOOL GPLoadPageLibrary(HINSTANCE hInstance);
// What the load made, undone (the module's end).
void GPUnloadPageLibrary(void);
// Deletes the page now, or once nothing holds it locked any more (a
// drawing or a Set up the stack).
void GPDeletePageWhenUnlocked(HGLOBAL hPage);

// Deferred page updates, driven by the library's 100 ms timer.
BOOL GPStartUpdateTimer(void);
void GPStopUpdateTimer(void);
void GPScheduleUpdate(HGLOBAL hPage, short ticks, short hold);
void GPSchedulePageUpdate(HGLOBAL hPage);
// Frees the page's slot, held or not (the page is going away).
void GPDropPageUpdate(HGLOBAL hPage);
short GPHoldPageUpdate(HGLOBAL hPage, BOOL hold, short ticks);
void GPUpdateTimerTick(void);
void GPFlushPageUpdates(void);

// Subscribers of a page window: deliveries (the first nonzero answer, read
// as a short) and the plot-level render check.
GPVALUE GPNotifyWindowSubscribers(HWND hwnd, WORD wCode, WORD wArg, GPVALUE value);
GPVALUE GPRenderCheck(LPGPPAGE page, GPDrawContext FAR* context);
GPVALUE GPRenderCheckByHandle(HGLOBAL hPage, GPDrawContext FAR* context);
// The subscriber messages 0x1510..0x1514 on a window's record.
LRESULT GPSubscriberMessage(LPGPPAGEVIEW view, UINT message, LPARAM lParam);

// Page rendering: the page's handler of SOA_RENDER (value: a render
// request), a page drawn on DCs (0x8D05 when no context can be made), its
// cached picture played, a page window painted (flags 4: drawn at once) and
// its WM_PAINT.
WORD GPRenderPageEx(HGLOBAL hPage, HDC hdc, HDC hdcInfo, HWND hwndCaller);
WORD GPRenderPageDirect(HGLOBAL hPage, HDC hdc, HWND hwndCaller);
WORD GPPlayPagePicture(HGLOBAL hPage, GPDrawContext FAR* context);
void GPPaintPageView(LPGPPAGEVIEW view, HWND hwnd, HDC hdc, WORD flags);
LRESULT GPPaintPageWindow(HWND hwnd, LPGPPAGEVIEW view, BOOL mdi);
// The page's flags changed for a drawing only (a flag command, or the word
// put back), in its record, so that nothing is marked and no update
// scheduled; the previous word.
DWORD GPSetPageFlagsQuietly(HGLOBAL hPage, DWORD flags, bool command);
// The handle size from the first painting DC. Stand-ins until the
// selection tools, the clipboard and printing land: the mouse routing,
// selection refresh and operations (the attribute applied), the clipboard's
// entries.
void GPInitHandleSize(HDC hdc);
void GPPageMouseMessage(HWND hwnd, LPGPPAGEVIEW view, UINT message, WPARAM wParam, LPARAM lParam);
// The handle code under a client point on the page's primary selected
// object, -1 for none.
short GPHandleUnderPoint(HWND hwnd, LPGPPAGEVIEW view, POINT device);
void GPRefreshSelection(HWND hwnd, GPDrawContext FAR* context, LPGPPAGEVIEW view);
GPVALUE GPSelectionOp(HWND hwnd, LPGPPAGEVIEW view, WORD wAttr, GPVALUE value, BOOL refresh);
WORD GPCopySelection(HWND hwnd);
WORD GPClearSelection(HWND hwnd);
WORD GPCopySelectionToClipboardPage(HWND hwnd);
WORD GPPasteIntoPage(HWND hwnd);
HANDLE GPMakeClipboardData(HWND hwnd, UINT format, HGLOBAL hPage);
LRESULT GPClipboardFormatQuery(WPARAM wParam, LPARAM lParam);
BOOL GPPrintPage(HWND hwnd, HDC hdc, LPCSTR lpszName);
// 1 when the page's width and height were swapped to the printer's
// orientation; a width or height of 0 takes the page's own size.
WORD GPSetPageSizeFromPrinter(HGLOBAL hPage, short width, short height);

// Undo and redo of a page: one slot, which belongs to the page it was saved
// for. The save keeps at most 47 characters of the description; the text
// ("Undo ..." or "Redo ...", empty for another page's slot) is copied into
// at most size bytes and answers its length + 1; an undo answers 0, 0x8D09
// without a copy of this page, 0x8D05 when the page could not be filled
// again from it (the page then holds what it held before).
WORD GPSaveUndo(HGLOBAL hPage, LPCSTR lpszText);
WORD GPUndoText(HGLOBAL hPage, LPSTR buffer, WORD size);
WORD GPUndo(HGLOBAL hPage);

// The page window's private messages (TRUE when handled, the answer in
// *result), the value names also answered without a window, and the plot
// type named by a text.
BOOL GPPageMessage(HWND hwnd, LPGPPAGEVIEW view, UINT message, WPARAM wParam, LPARAM lParam,
                   LRESULT FAR* result);
BOOL GPValueNameMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT FAR* result);
LRESULT GPFindPlotType(WPARAM fallback, LPARAM lParam);

// Switching a context's output: the previous flag.
WORD GPEnableOutput(GPDrawContext FAR* context, WORD flag);
// Stand-ins until the tools land: choosing a tool (0, or 0x8D06 outside
// 1..5), and the undo page's release and its forgetting of a deleted page.
WORD GPSetTool(HWND hwnd, LPGPPAGEVIEW view, WORD tool);
void GPDiscardUndo(void);
void GPForgetUndo(HGLOBAL hPage);

// Graphs and plots: validation, and a graph drawn into a context (the
// render request's caller window and page passed on).
WORD GPValidateGraph(LPGPOBJECT rec);
// The frame line the graph's selector names (1..5), 0 for another selector;
// storing one into that slot (another selector stores nothing).
WORD GPGraphSelectedLine(const GPGraphRecord FAR* graph);
void GPSetGraphSelectedLine(GPGraphRecord FAR* graph, WORD line);
// 2 for the 3D types 2, 7 and 8, 0 for pie (3), 1 otherwise.
WORD GPGraphDimensionClass(const GPGraphRecord FAR* graph);
WORD GPValidatePlot(LPGPOBJECT rec);
WORD GPRenderGraph(GPDrawContext FAR* context, HGLOBAL hGraph, HWND hwndCaller, LPVOID lpPage);

// --- Plot clipping -------------------------------------------------------------
// A segment between the clip records' endpoints drawn where it lies inside
// both axes' segments (in data values, or in scale space for the Scaled
// form); the pen ends at the second endpoint. The records are not changed.
void GPClipSegment(GPDrawContext FAR* context, const GPClipRecord FAR* x, const GPClipRecord FAR* y);
void GPClipSegmentScaled(GPDrawContext FAR* context, const GPClipRecord FAR* x,
                         const GPClipRecord FAR* y);
// Open sides of a rectangle; GPRECT_TRANSPOSED turns it for bars along the
// other axis.
#define GPRECT_TRANSPOSED 0x0001
#define GPRECT_OPENLEFT 0x1000
#define GPRECT_OPENTOP 0x2000
#define GPRECT_OPENRIGHT 0x4000
#define GPRECT_OPENBOTTOM 0x8000
// A rectangle filled and framed from the Solid, cut to the clip rectangle
// and around the exclusions (each optional); cut sides are drawn open.
void GPDrawClippedRect(WORD flags, LPCRECT16 clip, LPCRECT16 exclusion1, LPCRECT16 exclusion2,
                       LPCRECT16 rect, const GPSolidRecord FAR* fill, GPDrawContext FAR* context);
void GPDrawOpenRect(GPDrawContext FAR* context, LPCRECT16 rect, const GPSolidRecord FAR* fill,
                    WORD flags);
// The highest axis index the plot has (0 X, 1 Y, 2 Z), -1 without an X
// axis; locking its axes into the clip records (-1 when one fails; unlock
// in any case), validating the locked ones again, and unlocking them.
short GPPlotAxisCount(const GPPlotRecord FAR* plot);
short GPLockPlotAxes(GPPlotRecord FAR* plot);
void GPValidatePlotAxes(GPPlotRecord FAR* plot);
void GPUnlockPlotAxes(GPPlotRecord FAR* plot);
// The break gaps of the plot's locked X and Y axes as bands across the
// graph's extent, empty for an axis without an active break.
void GPPlotBreakExclusions(const GPPlotRecord FAR* plot, const GPGraphRecord FAR* graph,
                           LPRECT16 xGap, LPRECT16 yGap);

// --- Symbols and solid shapes ---------------------------------------------------
// A marker of the Symbol's effective shape, size and fill centred on (x, y),
// drawn with the pens and brush it prepared; the vertices of shapes 4..7
// (their count, 0 for another shape); a Symbol by handle (0x8D02 reported
// for another type); a marker at a 3D point, flat; range codes 1 and 2.
WORD GPDrawSymbol(GPDrawContext FAR* context, const GPSymbolRecord FAR* symbol, short x, short y);
WORD GPSymbolPolygon(WORD shape, POINT16 FAR* out, short x, short y, WORD size);
WORD GPRenderSymbolObject(GPDrawContext FAR* context, HGLOBAL hSymbol, short x, short y);
void GPDrawSymbol3D(GPDrawContext FAR* context, const GPSymbolRecord FAR* symbol, short a, short b,
                    short c);
BOOL GPSymbolCodeInside(short code);

// --- Line objects ----------------------------------------------------------------
// One end decoration of a Line (the end point's when atEnd, else the start
// point's) by its style, opening angle and length; an arrowhead at the tip
// pointing away from (fromX, fromY), its wings `length` long and `angle`
// tenths of a degree apart.
void GPDrawLineEnd(GPDrawContext FAR* context, const GPLineRecord FAR* line, BOOL atEnd);
void GPDrawArrowHead(GPDrawContext FAR* context, short fromX, short fromY, short tipX, short tipY,
                     short angle, WORD length);

// --- Error bars ------------------------------------------------------------------
// The directions of a point's bars from its direction word (0x8 larger,
// 0x10 smaller, 0x4 relative to zero) and value: 1 larger, 2 smaller, 3
// both. One bar from (x, y) along the axis by length page units, cut to the
// axis segments, with a cap where it ends inside one.
WORD GPErrorDirection(DWORD word, long double value);
void GPDrawAxisBar(GPDrawContext FAR* context, short x, short y, WORD capWidth, short length,
                   const GPAxisRecord FAR* axis, BOOL alongX);
// The error bars of one point of the plot's current tuple, drawn at page
// coordinates (x, y): the point's values, range codes and axes are the
// first ends of the plot's X and Y clip records; its errors are value index
// of regions 0 and 1 of the tuple's set 1, its direction cells (settings
// bit 0x40) those of set 2. The context's current position is kept.
void GPDrawErrorBars(GPDrawContext FAR* context, GPPlotRecord FAR* plot, short x, short y,
                     DWORD index);

// --- 3D graphs: frame, mesh and scatter ------------------------------------------

// The view classes of the context's angles: elevation flag (1 when the
// elevation is at least 0), quadrant and octant of the azimuth.
typedef struct GP3DView {
  short e, q, o;
} GP3DView;
GP3DView GP3DViewOf(const GPDrawContext FAR* context);
// Box edge n (0..11): per axis X, Y, Z 0 at the device start, 1 at the end,
// 2 along the axis. The nine back and three front edges of a view, the
// edges of the six axis sides (X 0, X 1, Y 0, Y 1, Z 0, Z 1), an edge's
// label direction code (0..3) and its label offset direction (0 the first
// perpendicular coordinate, 1 the second).
extern const BYTE GP3DEdgeCodes[12][3];
const BYTE FAR* GP3DBackEdges(short e, short q);
const BYTE FAR* GP3DFrontEdges(short e, short q);
const BYTE FAR* GP3DSideEdges(short e, short q);
BYTE GP3DLabelDirection(short e, short octant, short edge);
BYTE GP3DOffsetDirection(short e, short q, short edge);
// The title alignment code for a drawing angle (tenths of a degree) and a
// label direction code; the angle of a projected edge turned to read well
// by that code.
WORD GPLabelAlignment(short angle, short code);
short GP3DReadableAngle(POINT16 from, POINT16 to, short code);
// TRUE when a corner of either quadrilateral lies inside the other.
BOOL GP3DQuadsOverlap(const GPEndLabelQuad FAR* a, const GPEndLabelQuad FAR* b);

// What a 3D graph's stages hand each plot: the context, the locked graph,
// the render flags and the plot.
typedef struct GP3DState {
  GPDrawContext FAR* context;
  GPGraphRecord FAR* graph;
  DWORD flags;
  HGLOBAL hPlot;
} GP3DState;
// The 3D graph renderer: the current plot's axes locked, sides assigned to
// edges, the stages run, everything released; 0x8D04 without a current
// plot with three axes.
short GPRender3DGraph(GPDrawContext FAR* context, GPGraphRecord FAR* graph,
                      const GPRenderRequest FAR* request, DWORD flags);
short GP3DStages(GPDrawContext FAR* context, DWORD flags, GPGraphRecord FAR* graph,
                 const GPRenderRequest FAR* request);
// Plots of 2D graphs and of 3D graphs.
short GPRenderPlot(GPDrawContext FAR* context, HGLOBAL hPlot, HWND hwndCaller, LPVOID lpPage,
                   GPGraphRecord FAR* graph);
short GPRender3DPlot(GP3DState FAR* state, HWND hwndCaller, LPVOID lpPage);
short GPRender3DMesh(GPDrawContext FAR* context, const GPRenderRequest FAR* request,
                     GPPlotRecord FAR* plot);
short GPRender3DScatter(GPDrawContext FAR* context, const GPRenderRequest FAR* request,
                        GPPlotRecord FAR* plot);
// One polygon of type-20 cells (coordinate, range code) clipped to the box
// of the plot's locked axes and drawn projected; fewer than three points
// left draw nothing.
void GP3DClipPolygon(GPDrawContext FAR* context, const GPPlotRecord FAR* plot, LPCDWCELL x,
                     LPCDWCELL y, LPCDWCELL z, WORD count);

// Mapped coordinates: the format set 3 takes (-1 the Tuple's own), set 3
// rebuilt when the Tuple's flag 0x100 is set (errors reported into the
// page's render status), one coordinate decoded into a clip record's
// second endpoint (range code 0 and 0x8D06 for a cell not of type 20).
short GPMappedFormat(const GPPlotRecord FAR* plot);
short GPPrepareMappedTuple(GPPlotRecord FAR* plot, GPTupleRecord FAR* tuple, LPGPPAGE page);
WORD GPDecodeMappedCell(LPCDWCELL value, LPCDWCELL mapped, GPClipRecord FAR* clip);
// A scatter Tuple's points: the walk reports missing (0x4) and outside
// (0x8) points into the page's render status.
typedef struct GPScatterWalk {
  LPGPPAGE page;
} GPScatterWalk;
short GPRenderScatter3DTuple(GPDrawContext FAR* context, GPScatterWalk FAR* walk,
                             GPPlotRecord FAR* plot, HGLOBAL hTuple, BOOL symbols,
                             const GPSymbolRecord FAR* symbol);
void GPDrawDropLines3D(GPDrawContext FAR* context, const GPPlotRecord FAR* plot, short x, short y,
                       short z);

// --- Box plots -------------------------------------------------------------------
// The walk of a box plot's tuples: what every tuple's box is drawn with, and
// the number of tuples visited.
typedef struct GPBoxWalk {
  GPDrawContext FAR* context;
  LPGPPAGE page;  // for the render check between tuples; 0 for none
  GPGraphRecord FAR* graph;
  GPPlotRecord FAR* plot;
  WORD member;
} GPBoxWalk;
// The data stage of plot type 4: the plot's axes locked (0x8D05 and nothing
// drawn when they cannot be), every tuple's box in list order until one
// answers nonzero (a stop of the render check, or 0x8D05 reported when a
// part of the plot cannot be locked); the plot's current tuple is kept.
short GPRenderBoxPlot(GPDrawContext FAR* context, HWND hwndCaller, LPGPPAGE page,
                      GPGraphRecord FAR* graph, GPPlotRecord FAR* plot);
// One tuple's box, outliers, whiskers, median and mean line; a tuple without
// points or without box statistics draws nothing and answers 0.
short GPRenderBoxTuple(GPBoxWalk FAR* walk, HGLOBAL hTuple);

// The plot data stages and the pie.
#include <gp_plot_data.h>

#endif  // GP_RENDER_H
