// What the annotation sources share: point conversions, the pens of the
// window feedback and the plane, and the figure's bookkeeping.
#ifndef PEXAL_ANALYSIS_ANNOTATION_INTERNAL_H
#define PEXAL_ANALYSIS_ANNOTATION_INTERNAL_H

#include <windows.h>

#include <functional>

#include "annotation.h"

namespace annotation {

inline POINT ToPoint(AnnotationPoint p) { return POINT{p.x, p.y}; }
inline AnnotationPoint FromPoint(POINT p) { return AnnotationPoint{short(p.x), short(p.y)}; }
inline POINT PointOf(LPARAM lParam) {
  return POINT{short(LOWORD(lParam)), short(HIWORD(lParam))};
}

// Image pixels of a client point, y from the top row or from the bottom.
POINT TopDown(HWND hwnd, POINT pt);
POINT BottomUp(HWND hwnd, POINT pt);
bool OnImage(HWND hwnd, POINT pt);

// The rubber band that is shown between the from and to points.
enum class Rubber { None, Line, Box, Ellipse };
void DrawShape(HDC hdc, Rubber kind, POINT a, POINT b);

// Draws on the window with a pen of the pen width in the plane's colour;
// false (22526 shown) without a DC or pen.
bool OnWindow(HWND hwnd, const std::function<void(HDC)>& draw);
// Draws into the open overlay context with a white pen of the pen width;
// false (22526 shown) without a context or pen.
bool IntoPlane(const std::function<void(HDC)>& draw);

// The figure's window and kind of rubber band, and whether opening its
// context made the plane.
void NoteFigure(HWND hwnd, Rubber kind);
bool FigureMadePlane();
// Whether the rubber band is on the screen: a move draws it, a committed
// figure drawn over it or its removal takes it away.
void SetRubberShown(bool shown);
bool RubberShown();
void SetRubberKind(Rubber kind);

// Invalidates the plane's extent without erasing and updates the window.
void RepaintExtent(HWND hwnd);
// The same over the whole image area.
void RepaintWholePlane(HWND hwnd);

}  // namespace annotation

#endif  // PEXAL_ANALYSIS_ANNOTATION_INTERNAL_H
