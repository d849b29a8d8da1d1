// The render half's services that the object model calls: geometry helpers,
// validation, drawing of outlines and handles, extent invalidation and page
// notifications.
#ifndef GP_RENDER_H
#define GP_RENDER_H

#include <gp_model.h>

// A drawing pass's context; ids 169, 174, 178 and 181 carry a pointer to it.
struct GPDrawContext;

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

// Page state and notification.
void GPInvalidateObjectExtent(LPGPOBJECT rec);
GPVALUE GPNotifyPageSubscribersByHandle(HGLOBAL hPage, WORD wCode, WORD wArg, GPVALUE value);

// Selection handles and highlights.
short GPHitTestRectHandles(LPCRECT16 rect, POINT16 pt, WORD wHandles, short size);
WORD GPDrawRectHandles(GPDrawContext FAR* context, LPCRECT16 rect, WORD wHandles, BOOL filled);
void GPDrawXorOutline(GPDrawContext FAR* context, LPGPOBJECT rec);
WORD GPDrawXorShape(GPDrawContext FAR* context, LPCVOID recordOrShape);

// Validation: 1 when the object was not marked, else 0 after the work.
WORD GPCheckObject(LPGPOBJECT rec);

#endif  // GP_RENDER_H
