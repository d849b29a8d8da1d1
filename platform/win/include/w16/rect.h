// Rectangle helpers. A rectangle includes its left and top edges and
// excludes its right and bottom edges; it is empty when it has no width or no
// height.
#ifndef W16_RECT_H
#define W16_RECT_H

#include <w16/types.h>

#ifndef RC_INVOKED

extern "C" {

void SetRect(LPRECT r, int left, int top, int right, int bottom);
void SetRectEmpty(LPRECT r);
void CopyRect(LPRECT dest, LPCRECT src);
BOOL IsRectEmpty(LPCRECT r);
BOOL EqualRect(LPCRECT a, LPCRECT b);
BOOL PtInRect(LPCRECT r, POINT pt);
// The common part of a and b; an empty rectangle (all zero) and FALSE when
// they do not overlap.
BOOL IntersectRect(LPRECT dest, LPCRECT a, LPCRECT b);
// The smallest rectangle holding a and b; empty ones are left out. All zero
// and FALSE when both are empty.
BOOL UnionRect(LPRECT dest, LPCRECT a, LPCRECT b);
void OffsetRect(LPRECT r, int dx, int dy);
void InflateRect(LPRECT r, int dx, int dy);

}  // extern "C"

#endif  // RC_INVOKED

#endif  // W16_RECT_H
