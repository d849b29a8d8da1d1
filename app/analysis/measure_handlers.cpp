// The measurement mouse handlers and point routines. Until the handlers
// take points, each lets the image window do its default processing and
// each routine writes nothing.
#include "measurement.h"

extern "C" {

short FAR PointMouseHandler(HWND, UINT, WPARAM, LPARAM) { return 1; }
short FAR TwoPointHandler(HWND, UINT, WPARAM, LPARAM) { return 1; }
short FAR ThreePointHandler(HWND, UINT, WPARAM, LPARAM) { return 1; }
short FAR OpenTraceHandler(HWND, UINT, WPARAM, LPARAM) { return 1; }
short FAR ClosedOutlineHandler(HWND, UINT, WPARAM, LPARAM) { return 1; }

WORD EmptyMeasurementRoutine(short, short, const DWORD*, WORD FAR*) { return 0; }
WORD TallyRoutine(short, short, const DWORD*, WORD FAR*) { return 0; }
WORD PositionRoutine(short, short, const DWORD*, WORD FAR*) { return 0; }
WORD SlopeRoutine(short, short, const DWORD*, WORD FAR*) { return 0; }
WORD AngleRoutine(short, short, const DWORD*, WORD FAR*) { return 0; }
WORD DistanceRoutine(short, short, const DWORD*, WORD FAR*) { return 0; }
WORD IntensityRoutine(short, short, const DWORD*, WORD FAR*) { return 0; }
WORD LineIntensityRoutine(short, short, const DWORD*, WORD FAR*) { return 0; }

}  // extern "C"
