// The annotation state, kept for the whole run: the plane being drawn on,
// the pen, the figure in progress and the two kinds of drawing context
// through which figures reach the planes.
#ifndef PEXAL_ANALYSIS_ANNOTATION_H
#define PEXAL_ANALYSIS_ANNOTATION_H

#include <windows.h>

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
} AnnotationState;

extern "C" AnnotationState Annotation;

#endif  // PEXAL_ANALYSIS_ANNOTATION_H
