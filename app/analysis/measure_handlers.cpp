// The measurement mouse handlers and the line-intensity routine. Until the
// handlers take points, each lets the image window do its default
// processing, and the line-intensity routine writes nothing.
#include "measurement.h"

extern "C" {

short FAR PointMouseHandler(HWND, UINT, WPARAM, LPARAM) { return 1; }
short FAR TwoPointHandler(HWND, UINT, WPARAM, LPARAM) { return 1; }
short FAR ThreePointHandler(HWND, UINT, WPARAM, LPARAM) { return 1; }
short FAR OpenTraceHandler(HWND, UINT, WPARAM, LPARAM) { return 1; }
short FAR ClosedOutlineHandler(HWND, UINT, WPARAM, LPARAM) { return 1; }

WORD EmptyMeasurementRoutine(short, short, const DWORD*, WORD FAR*) { return 0; }
WORD LineIntensityRoutine(short, short, const DWORD*, WORD FAR*) { return 0; }

}  // extern "C"
