// The annotation state, kept for the whole run: the plane being drawn on,
// the pen, the figure in progress and the two kinds of drawing context
// through which figures reach the planes.
#ifndef PEXAL_ANALYSIS_ANNOTATION_H
#define PEXAL_ANALYSIS_ANNOTATION_H

#include <windows.h>

#include "analysis.h"

// A client point of a figure, two 16-bit coordinates.
typedef struct tagAnnotationPoint {
  short x, y;
} AnnotationPoint;

typedef struct tagAnnotationState {
  short currentPlane;  // 0 to 3
  short penSizeIndex;  // 0 to 2
  short penWidth;      // AnnotationPenWidths[penSizeIndex]
  short tool;
  short clickCount;    // 0: no figure in progress
  AnnotationPoint firstPoint;
  AnnotationPoint fromPoint;
  AnnotationPoint toPoint;
  // The overlay drawing context of the current plane.
  HDC overlayDC;        // 0 when none
  HWND overlayWindow;
  short overlayCreated;  // the plane was made when the context was opened
  // The "DIB" driver context on the locked plane (the eraser).
  HDC dibDC;            // 0 when none
  HWND dibWindow;
  HPEN dibOldPen;
  void FAR* dibPlane;   // the locked plane DIB
  short dibCreated;
  // What the tools keep between presses.
  char text[81];              // the text tool's text, kept for the whole run
  AnnotationPoint arrowTail;  // client point
  AnnotationPoint lineStart;  // client point
  AnnotationPoint gridOrigin;  // top-down image pixel
  short modeOn;               // annotation mode entered
} AnnotationState;

extern "C" {

extern AnnotationState Annotation;

// Annotation mode and the zoom it works at.
short EnterAnnotationMode(void);
short LeaveAnnotationMode(void);
short AskAnnotationText(void);
BOOL ANNTEXTDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
BOOL IsPointInDrawArea(HWND hwnd, POINT pt);
RECT FAR* WholePlaneRect(RECT FAR* lprc, HWND hwnd);

void ShrinkRect(RECT FAR* lprc, short a);
void ClientRectToScreen(HWND hwnd, RECT FAR* lprc);
RECT GetAnnotationClipRect(HWND hwnd, short penWidth);

// The two drawing contexts of the current plane of the active image window.
void BeginOverlayDraw(void);
void EndOverlayDraw(void);
void BeginDibDraw(void);
void EndDibDraw(void);

// Figures: points given in client coordinates, wParam the mouse key flags.
void AddLinePoint(HWND hwnd, POINT pt, WPARAM keys);
void AddBoxPoint(HWND hwnd, POINT pt, WPARAM keys);
void AddEllipsePoint(HWND hwnd, POINT pt, WPARAM keys);
void TrackRubberLine(HWND hwnd, POINT pt, WPARAM keys);
void TrackRubberBox(HWND hwnd, POINT pt, WPARAM keys);
void TrackRubberEllipse(HWND hwnd, POINT pt, WPARAM keys);
void EndRubberLine(HWND hwnd, POINT pt, WPARAM keys);
void CloseAnnotationFigure(HWND hwnd, POINT pt, WPARAM keys);
void EraseAt(HWND hwnd, POINT pt);
// The arrow's two barbs from the tip, on the window and into the plane: 0,
// or -1 (shown, and the figure ended) without a window DC or context.
short DrawArrowHead(HWND hwnd, POINT tail, POINT tip);

// Ends the figure in progress, keeping what was drawn: the rubber band
// goes, the mouse and cursor are freed, the count is 0 and the contexts are
// closed.
void EndAnnotationFigure(void);
// The window that holds the figure in progress, else 0.
HWND AnnotationFigureWindow(void);

}  // extern "C"

namespace annotation {

// The two barb ends of an arrow head, ten client pixels back from the tip.
void ArrowBarbs(POINT tail, POINT tip, POINT out[2]);
// The point on the horizontal or vertical through the start nearer to it
// (vertical on a tie).
POINT SnapToAxis(POINT start, POINT pt);
// Pen size index after index.
inline short NextPenIndex(short index) { return short((index + 1) % 3); }

}  // namespace annotation

#endif  // PEXAL_ANALYSIS_ANNOTATION_H
