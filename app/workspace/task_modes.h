// The task mode, the program-wide mouse handler of the image windows and
// the pixel information that the default handler shows.
#ifndef PEXAL_WORKSPACE_TASK_MODES_H
#define PEXAL_WORKSPACE_TASK_MODES_H

#include <windows.h>

#define TASK_OBJECTMARKING 1
#define TASK_MANUALMEASURE 2
#define TASK_AUTOMEASURE 3
#define TASK_ANNOTATION 4
#define TASK_SELECTION 5

// Handles one mouse message of an image window: 0 when handled, anything
// else sends the message on to the default MDI child processing.
typedef short (*MouseHandler)(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

extern "C" {

// Installs the handler for every image window and returns the one before;
// a null handler changes nothing.
MouseHandler SetMouseHandler(MouseHandler lpHandler);
// WM_NCHITTEST and the five mouse messages of an image window: 0 when the
// window procedure returns 0, else it calls DefMDIChildProc.
short RouteImageMouseMessage(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
short DefaultMouseHandler(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

// 0, or -1 (reported) for a mode outside 1 to 5.
short SetTaskMode(short nMode);
// -1 until the first mode is set.
short GetTaskMode(void);

// Bit k of [|dx|][|dy|]: the offset lies in the round window of half-size k.
extern const WORD RoundCursorMask[10][10];

// The pixel's position and its intensity or colour on the status bar.
void ShowPixelInfo(HWND hwnd, POINT pt);
// The mean calibrated intensity over the cursor window around the pixel;
// the mean palette colour goes to the three bytes when all are given, and
// lpInside says whether any pixel of the window lies in the image.
double AveragePixelWindow(HWND hwnd, int x, int y, BYTE FAR* lpRed, BYTE FAR* lpGreen,
                          BYTE FAR* lpBlue, short FAR* lpInside);
// At least four integer digits and three decimals ("0012.346").
LPSTR FormatFixedPoint(double value, LPSTR lpszBuffer);

}  // extern "C"

#endif  // PEXAL_WORKSPACE_TASK_MODES_H
