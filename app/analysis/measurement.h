// The measurement set: which measures are taken, how each is collected and
// where its values go in the data worksheet; the measurement work state the
// mouse handlers share; and the output of values to the worksheet.
#ifndef PEXAL_ANALYSIS_MEASUREMENT_H
#define PEXAL_ANALYSIS_MEASUREMENT_H

#include <windows.h>

#include <qz_real.h>

#include "measurement_ids.h"

#define MEASUREMENT_ENTRIES 24
#define MEASUREMENT_VALUE_ROWS 25
#define MEASUREMENT_ASSIGNMENT_CHARS 256

// Input kinds.
#define MEASURE_POINT 1
#define MEASURE_TWOPOINTS 2
#define MEASURE_THREEPOINTS 4
#define MEASURE_TRACE 8
#define MEASURE_OBJECT 16

// Sub-modes of the measurement work state.
#define MEASURE_SUBMODE_MANUAL 0
#define MEASURE_SUBMODE_OBJECTMARKING 2
#define MEASURE_SUBMODE_AUTOMATIC 3

extern "C" {

// A per-point routine: the rows it wrote. recent holds the before-previous,
// previous and current client points, x in the low word.
typedef WORD (*MeasurementRoutine)(short entry, short point, const DWORD recent[3],
                                   WORD FAR* error);

typedef struct tagMeasurementEntry {
  short type;        // 0..23, the key every caller finds the entry by
  short inputKind;   // MEASURE_POINT .. MEASURE_OBJECT
  MeasurementRoutine routine;
  short selected;
  short titleId;
  short unitId;
  short column;      // 0-based worksheet column of the first value
  short valueCount;  // 1, 2 or 4 adjacent columns
  short checkId;     // the set-up dialogs' check box and column field
  short columnId;
} MeasurementEntry;

typedef struct tagMeasurementSet {
  char name[40];
  short count;
  short orientation;
  WORD currentRow;  // rows run past 32767, so the row is unsigned
  short highestKind;
  short darkerObjects;
  short manualThreshold;
  short thresholdLevel;
  short rangePercent;
  MeasurementEntry entries[MEASUREMENT_ENTRIES];
} MeasurementSet;

// What the mouse handlers share while a measurement is taken.
typedef struct tagMeasurementWorkState {
  short pointCount;
  WORD tally;
  DWORD recentPoints[3];  // before-previous, previous, current
  DWORD startPoint;
  POINT FAR* tracePixels;
  WORD traceLength;
  WORD traceCapacity;
  short busy;
  short rubberDrawn;
  short writeValues;
  HGLOBAL sourceBackup;
  short imageIsGrey;
  short imageHeight;
  short subMode;
  HWND buttonWindow;
  double distanceSum;
  struct {
    HDC source, scratch;
    HPEN pen, oldSourcePen, oldScratchPen;
    short held;
  } overlayDrawing;
} MeasurementWorkState;

#define MANUAL_SET_ENTRIES MEASUREMENT_ENTRIES
// The one set, "Manual".
extern MeasurementSet FAR* const ManualMeasurementSet;
// The set every measurement path reads; 0 until a task mode points it at
// the "Manual" set.
extern MeasurementSet FAR* CurrentMeasurementSet;
extern MeasurementWorkState MeasurementWork;
// The workspace's names for two fields of the work state.
extern short& MeasurementSubMode;
extern short& MeasurementPointCount;
// The latest value of every entry, written or not.
extern double MeasurementLastValues[MEASUREMENT_VALUE_ROWS][4];

short FindMeasurementEntry(short nType);
WORD AdvanceMeasurementRow(WORD nRows);
BOOL AnyMeasurementSelected(const MeasurementSet FAR* lpSet, short nFirstType, short nLastType);
void InstallMeasurementHandler(MeasurementSet FAR* lpSet);
void ResetTally(void);
// The unit text of a type into a buffer of at least 40 bytes; null when the
// image record cannot be locked (shown).
LPSTR MeasurementUnitText(HWND hwnd, short nType, LPSTR lpszText);
// The unit text of a type from a calibration block.
void CalibrationUnitText(const struct tagCalibrationData FAR* lpCal, short nType,
                         LPSTR lpszText);

// The assignments text of the "Manual" set, and read back (at most 256
// characters, columns 1 to the worksheet's column limit).
WORD FormatMeasurementAssignments(LPSTR lpszText);
WORD ParseMeasurementAssignments(LPCSTR lpszText);
// The same on any set, with the limit given and messages shown or not.
WORD FormatAssignmentsOf(const MeasurementSet FAR* lpSet, LPSTR lpszText, BOOL fShow);
WORD ParseAssignmentsInto(MeasurementSet FAR* lpSet, LPCSTR lpszText, WORD wLimit, BOOL fShow);

// Output to the worksheet. The values are written through the hooks, which
// tests replace.
typedef struct tagMeasurementOutputHooks {
  WORD (*put)(WORD wRow, WORD wColumn, QZREAL value);
  WORD (*columnSize)(WORD wColumn);
  // A worksheet command (DWM_DATAWS); 0 without a worksheet window.
  LRESULT (*command)(WORD wCode, LPARAM lParam);
} MeasurementOutputHooks;
extern MeasurementOutputHooks MeasurementOutput;

WORD WriteMeasurementValues(short nEntry, const double* pValues, short nCount, BOOL fAcross,
                            WORD FAR* lpError);
void FindNextFreeRow(MeasurementSet FAR* lpSet);
WORD WriteObjectValues(const double (*values)[4], WORD wRow);
void ScrollWorksheetToRow(WORD wRow);
void LoadLastValues(double (*values)[4]);
// The missing value: ten bytes of 0xFF.
QZREAL MeasurementMissingValue(void);

// The set-up dialogs' model: an entry's check box and column field as the
// dialog holds them.
typedef struct tagSetupField {
  BOOL present;    // both controls are in the template
  BOOL checked;
  BOOL hasNumber;  // the field holds an unsigned number
  long number;     // 1-based column
} SetupField;

// A question of the set-up dialogs: TRUE to go on.
typedef BOOL (*SetupQuestion)(WORD id);

// What a check refused: the message and the control to mend (0: none).
typedef struct tagSetupVerdict {
  WORD id;
  int control;
} SetupVerdict;

// 1 plus the highest column used by the checked entries with numbers.
long ProposeSetupColumn(const MeasurementSet FAR* lpSet, const SetupField* fields);
// The width the checked block moves by (signed), or the refusal's id.
WORD PlanColumnShift(const MeasurementSet FAR* lpSet, const SetupField* fields, BOOL fRight,
                     WORD wLimit, long* lpDelta);
// The column checks in order; Line Width is checked when the Line Inten box
// is there (fLineWidthPresent) and checked.
SetupVerdict CheckSetupColumns(const MeasurementSet FAR* lpSet, const SetupField* fields,
                               WORD wLimit, BOOL fNovice, BOOL fLineWidthPresent,
                               BOOL fLineWidthIsNumber, long lineWidth, SetupQuestion ask);
// 0, or the overlay question that was answered Cancel.
WORD CheckOverlayChoices(short source, short labeling, short axes, BOOL fNumbers, BOOL fAxes,
                         SetupQuestion ask);

// The set-up operations every set-up dialog shares; each works on the
// entries whose check box and column field are in the dialog's template.
void ReadSetupFields(HWND hDlg, SetupField* fields);
void LoadSetupDialog(HWND hDlg);
void LoadOverlayChoices(HWND hDlg);
BOOL OnSetupControl(HWND hDlg, WPARAM wId, LPARAM lParam);
// The commands every set-up dialog answers alike: Cancel, Help with the
// dialog's topic, Select All, Clear All, the shifts and the entries' own.
BOOL OnSetupCommand(HWND hDlg, WPARAM wId, LPARAM lParam, LPARAM lHelpTopic);
void SelectAllEntries(HWND hDlg, BOOL fSelect);
void ShiftColumnBlock(HWND hDlg, BOOL fRight);
BOOL ValidateSetupColumns(HWND hDlg);
BOOL ConfirmOverlayChoices(HWND hDlg);
void ApplySetupSelections(HWND hDlg);
void SaveOverlayChoices(HWND hDlg);

// The flood set-up dialog, and its check of the threshold field in use.
BOOL FLOODMEASSETUPDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
BOOL ValidateFloodThreshold(HWND hDlg);

// Object marking's seed action: marks nothing in this version.
short ObjectSeedAction(HWND hwnd, short x, short y);

// The seed fill's span stack: four parallel arrays of spans (left x, right
// x, row, direction: 1 below the parent, 2 above it, 0 both), each a locked
// global block, with the count and the capacity.
typedef struct tagFillSpanStack {
  HGLOBAL hLeft, hRight, hRow, hDirection;
  WORD FAR* left;
  WORD FAR* right;
  WORD FAR* row;
  WORD FAR* direction;
  WORD count;
  WORD capacity;
} FillSpanStack;

// How the seed fill reads a pixel's intensity (GETMONODIBINTENSITY);
// tests read their own arrays.
typedef LONG (*FillPixelReader)(HGLOBAL hBitmap, LONG x, LONG y);
extern FillPixelReader FillIntensity;

// The threshold from the seed, or 0 with the result 22794, 22795 or 16735.
LONG SeedFillThreshold(HGLOBAL hBitmap, short x, short y, short width, WORD FAR* lpResult);
// Run scans along a row: the end of the run from the start; 0 when a pixel
// outside the run stopped the walk, width - 1 when the walk reached it.
LONG ScanRightAtMost(short start, short row, LONG threshold, short FAR* lpEnd, short width,
                     HGLOBAL hBitmap);
LONG ScanLeftAtMost(short start, short row, LONG threshold, short FAR* lpEnd, HGLOBAL hBitmap);
LONG ScanRightAtLeast(short start, short row, LONG threshold, short FAR* lpEnd, short width,
                      HGLOBAL hBitmap);
LONG ScanLeftAtLeast(short start, short row, LONG threshold, short FAR* lpEnd, HGLOBAL hBitmap);
// Fills the object's spans of row y beneath the parent span; new spans are
// pushed while the stack has room.
void FillSpansFromParent(HWND hwnd, short y, WORD wParent, FillSpanStack FAR* lpStack,
                         short width, LONG threshold, HGLOBAL hBitmap,
                         struct tagImagePrivData FAR* lpImage, double zoom, HGLOBAL hPlane,
                         HDC hdc, WORD wFillLabel);
void PaintFillSpan(HWND hwnd, short left, short right, short row,
                   struct tagImagePrivData FAR* lpImage, HGLOBAL hPlane, double zoom, HDC hdc,
                   WORD wFillLabel);
void FreeFillBuffers(struct tagImagePrivData FAR* lpImage, FillSpanStack FAR* lpStack);

// The manual set-up dialog.
BOOL MANMEASSETUPDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

// The measurement mouse handlers and point routines.
short FAR PointMouseHandler(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
short FAR TwoPointHandler(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
short FAR ThreePointHandler(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
short FAR OpenTraceHandler(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
short FAR ClosedOutlineHandler(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
WORD TallyRoutine(short entry, short point, const DWORD recent[3], WORD FAR* error);
WORD PositionRoutine(short entry, short point, const DWORD recent[3], WORD FAR* error);
WORD SlopeRoutine(short entry, short point, const DWORD recent[3], WORD FAR* error);
WORD AngleRoutine(short entry, short point, const DWORD recent[3], WORD FAR* error);
WORD DistanceRoutine(short entry, short point, const DWORD recent[3], WORD FAR* error);
WORD IntensityRoutine(short entry, short point, const DWORD recent[3], WORD FAR* error);
WORD LineIntensityRoutine(short entry, short point, const DWORD recent[3], WORD FAR* error);
// The line walk's per-pixel callbacks: one Line Inten row per pixel.
void LINEINTDDA(int x, int y, LPARAM lParam);
void FatLineCallback(int x, int y, LPARAM lParam);

// Calls the routine of every selected entry (Line Inten only when asked)
// at the next free row, then moves the row past what they wrote.
void RunPointRoutines(short nPoint, const DWORD recent[3], BOOL fLineIntensity);

// The direction of a - b in (-pi, pi]; a and b are calibrated (X, Y).
double DirectionAngle(const double FAR* a, const double FAR* b);
// The slope of the line from the previous to the current point, and the
// angle at p1 between the arms to p0 and p2; in degrees when the setting
// "AnglesInDegrees" is on.
double SlopeBetween(const double FAR* previous, const double FAR* current);
double AngleAt(const double FAR* p0, const double FAR* p1, const double FAR* p2);
// The class of a line's direction for the fat-line swath: 0 flat, 1 steep,
// 2 rising diagonal, 3 falling diagonal.
short LineDirectionClass(POINT from, POINT to);
WORD EmptyMeasurementRoutine(short entry, short point, const DWORD recent[3], WORD FAR* error);

// The source overlay slot the measurements mark; a session value outside
// 0 to 3 counts as 0.
short MeasurementSourceSlot(void);
// The trace handler of the four handlers above: wanted is 2 or 3 points, -1
// for an open trace and -2 for a closed outline.
short FAR TraceMouseHandler(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam, short wanted);
// Adds a point to the trace (the first starts it); 0 or the error shown.
WORD AddTracePoint(HWND hwnd, DWORD packed, BOOL fLineIntensity);
// Holds (or releases, storing what was drawn) the drawing surfaces of the
// source and scratch planes with a white one-pixel pen.
WORD SetOverlayDrawing(HWND hwnd, BOOL fOn);
// The routines' final values, then the window repainted.
void FinishTrace(HWND hwnd);
// Fills the traced outline into the source and scratch planes and measures
// it as object 1: 0, 16735 or an error (shown).
WORD CloseOutline(HWND hwnd);

}  // extern "C"

#endif  // PEXAL_ANALYSIS_MEASUREMENT_H
