// Object measures and the label workspace they work on.
#ifndef PEXAL_ANALYSIS_OBJECTS_H
#define PEXAL_ANALYSIS_OBJECTS_H

#include <windows.h>

#include <stdint.h>

struct tagImagePrivData;

// One object's accumulation record, indexed by its label in the image's
// object block. The step counts and sums are wider than the pixel grid so
// that long perimeters and large objects do not wrap.
typedef struct tagObjectRecord {
  short firstX, firstY;
  short left, right, bottom, top;  // the inclusive box searched
  short objectNumber;
  DWORD pixelCount;
  uint64_t sumX, sumY;
  double sumI, sumXI, sumYI;
  int32_t horizontalSteps, verticalSteps, diagonalSteps;
  short majorX1, majorY1, majorX2, majorY2;
  short minorX1, minorY1, minorX2, minorY2;
} ObjectRecord;

// A locked label workspace: width x height labels, rows from the bottom.
typedef struct tagObjectLabels {
  const WORD FAR* labels;
  long width, height;
} ObjectLabels;

// The processing image's stored rows for the intensity sums; bits null for
// an image that is not grey, whose sums are not taken.
typedef struct tagObjectPixels {
  const BYTE FAR* bits;
  DWORD rowBytes;
  WORD bitCount;           // 1, 4 or 8
  const double FAR* table;  // the intensity table, 256 entries
} ObjectPixels;

// Progress and cancel of the object core: nonzero when the user cancelled.
// The stage is the box's text (OBJECT_STAGE_*); a null sink shows nothing.
#define OBJECT_STAGE_COMPILING 0
#define OBJECT_STAGE_MAJOR 1
#define OBJECT_STAGE_MINOR 2
#define OBJECT_STAGE_BOUNDARY 3
typedef struct tagObjectProgress {
  BOOL (*update)(void* context, int stage, long done, long total);
  // Whether a slow axis search should go on (asked at most once per run).
  BOOL (*confirmSlow)(void* context);
  void* context;
} ObjectProgress;

// What the axis search needs besides the labels.
typedef struct tagAxisSearch {
  double xu, yu;        // calibrated length of one horizontal and vertical step
  short sampleFreq;     // AxisSampleFreq; below 1 counts as 1
  BOOL wantMinor;       // minor axis measures or axes drawing asked for
  BOOL noviceWarnings;  // ask before a very slow search
} AxisSearch;

extern "C" {

// The object core, without windows. MeasureObjectCore resets the record's
// sums, limits its box to the image and accumulates the pixels carrying the
// label: 0 or 16735. MeasureObjectAxesCore finds the major and, when
// asked, minor axis from the boundary pixels: 0, 16735, 16290 or 18016
// (nothing shown).
WORD MeasureObjectCore(ObjectRecord FAR* lpRecord, WORD wLabel, const ObjectLabels FAR* lpLabels,
                       const ObjectPixels FAR* lpPixels, const ObjectProgress FAR* lpProgress);
WORD MeasureObjectAxesCore(ObjectRecord FAR* lpRecord, WORD wLabel,
                           const ObjectLabels FAR* lpLabels, const AxisSearch FAR* lpSearch,
                           const ObjectProgress FAR* lpProgress);
// The measures of an object into the values array (four per set entry,
// starting as the latest values), calibrated through the image record.
void ComputeObjectMeasuresOf(struct tagImagePrivData FAR* lpImage, const ObjectRecord FAR* lpRecord,
                             double (*values)[4], WORD wLabel, BOOL fGrey);

// The operations around the core: locking, progress boxes, window
// disabling, drawing and the error display. LabelPlaneObject's box holds
// the first column in left, the lowest row in top and one past the last
// column and row in right and bottom (rows from the image's bottom).
WORD LabelPlaneObject(HWND hwnd, short nPlane, WORD wLabel, const RECT FAR* lpBox);
WORD MeasureObject(WORD wLabel, struct tagImagePrivData FAR* lpImage, HGLOBAL hProcessing,
                   short left, short right, short bottom, short top, short width, short height);
WORD MeasureObjectAxes(HWND hwndOwner, WORD wLabel, short width, short height,
                       HWND hwndDisable);
void ComputeObjectMeasures(const ObjectRecord FAR* lpRecord, double (*values)[4], WORD wLabel,
                           BOOL fGrey);

// The label workspace while an operation holds it locked: the image record's
// count workspace and its lock (null when unlocked), kept program-wide so
// that the end of a count can release it.
extern HGLOBAL LockedLabelWorkspace;
extern WORD FAR* LockedLabels;
// Locks the record's workspace into the two above (16270 on failure), and
// releases it.
WORD LockLabelWorkspace(HGLOBAL hWorkspace);
void UnlockLabelWorkspace(void);

// A zero-filled movable block of columns × rows 16-bit labels in place of
// the old block (freed first); 0 with 16290 shown and stored in the error
// when it cannot be had.
HGLOBAL AllocLabelWorkspace(HGLOBAL hOld, DWORD dwColumns, DWORD dwRows, WORD* pError);
// The label at x + y × row width; 0 for an index beyond the block.
WORD GetLabelAt(HGLOBAL hBlock, WORD wRowWidth, DWORD x, DWORD y);

// The object's number at its centre on the labelling overlay and its axes
// on the axes overlay, as the settings ask, from an object's values (four
// per set entry).
void DrawObjectLabels(const double (*values)[4], short nObject);

// The slope dy / dx of a chord, 1e15 for a vertical one and 1e-15 for a
// horizontal one.
void ChordSlope(double dx, double dy, double FAR* lpSlope);
// The window of slopes perpendicular to the major axis from (x1, y1) to
// (x2, y2), widened by the pixel grid's error; hi > 1 and lo < -1 means it
// wraps through the vertical.
void MinorAxisSlopeWindow(double x1, double y1, double x2, double y2, double FAR* lpHigh,
                          double FAR* lpLow);

}  // extern "C"

#endif  // PEXAL_ANALYSIS_OBJECTS_H
