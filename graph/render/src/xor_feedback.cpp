// XOR feedback while the tools drag: outlines and shapes drawn in R2_XORPEN,
// so that drawing either twice removes it again.
#include <gp_render.h>

#include "testing_seams.h"

namespace {

// A corner put on the device pixel it falls on, so that both drawings of
// the feedback hit the same pixels.
POINT Rounded(HDC hdc, short x, short y) {
  // LPtoDP rounds to whole device pixels and DPtoLP gives the logical point of that pixel. At 4
  // logical units to a pixel with no offset, 9 becomes pixel 2 and comes back as 8.
  POINT p{x, y};
  LPtoDP(hdc, &p, 1);
  DPtoLP(hdc, &p, 1);
  return p;
}

}  // namespace

// Draws the dotted outline of a rectangle or ellipse record straight on the DC. A second call with
// the same record and mapping flips the same pixels back, and the DC gets its own pen, brush and
// mode again before returning.
void GPDrawXorOutline(GPDrawContext FAR* context, LPGPOBJECT rec) {
  lorva::testing::LogRenderCall("GPDrawXorOutline", rec ? rec->hEgo : 0, 0,
                                reinterpret_cast<GPVALUE>(context));
  if (!context || !rec || !context->hdc || !context->outputEnabled) return;
  if (rec->wShape != GPSHAPE_RECT && rec->wShape != GPSHAPE_ELLIPSE) return;
  HDC hdc = context->hdc;
  HPEN pen = CreatePen(PS_DOT, 1, 0x00FFFFFF);
  // If CreatePen fails, the stock white pen stands in, solid but still able to invert. The null
  // brush keeps the interior untouched.
  HGDIOBJ oldPen = SelectObject(hdc, pen ? HGDIOBJ(pen) : GetStockObject(WHITE_PEN));
  HGDIOBJ oldBrush = SelectObject(hdc, GetStockObject(NULL_BRUSH));
  // XOR with white flips every colour bit of a pixel, so a second pass restores it.
  int oldRop = SetROP2(hdc, R2_XORPEN);
  POINT a = Rounded(hdc, rec->rcExtent.left, rec->rcExtent.top);
  POINT b = Rounded(hdc, rec->rcExtent.right, rec->rcExtent.bottom);
  if (rec->wShape == GPSHAPE_RECT)
    Rectangle(hdc, a.x, a.y, b.x, b.y);
  else
    Ellipse(hdc, a.x, a.y, b.x, b.y);
  SetROP2(hdc, oldRop);
  SelectObject(hdc, oldBrush);
  SelectObject(hdc, oldPen);
  // Only the created pen is deleted, and only once the old pen is selected again, because GDI must
  // not lose a pen that a DC still holds.
  if (pen) DeleteObject(pen);
}

// Unlike the outline, this goes through the context's own pen and brush calls. A missing record is
// an error, while a missing context or DC just draws nothing and returns 0.
WORD GPDrawXorShape(GPDrawContext FAR* context, LPCVOID recordOrShape) {
  auto* rec = static_cast<const GPObjectHeader FAR*>(recordOrShape);
  lorva::testing::LogRenderCall("GPDrawXorShape", rec ? rec->hEgo : 0, 0,
                                reinterpret_cast<GPVALUE>(context));
  if (!rec) return GPERR_BADVALUE;
  if (!context || !context->hdc) return 0;
  int oldRop = SetROP2(context->hdc, R2_XORPEN);
  GPPenSpec previous{};
  HPEN oldPen = GPSetLinePen(context, 6, 1, 0x00FFFFFF, &previous);
  HBRUSH oldBrush = GPSelectBrush(context, HBRUSH(GetStockObject(NULL_BRUSH)));
  // A filled polygon with no point handle falls through to the frame of its extent, like the other
  // shapes.
  if (rec->wShape == GPSHAPE_POLYGONFILLED && rec->hPolygon) {
    GPPolyline(context, GPHandle(rec->hPolygon));
  } else {
    const RECT16& e = rec->rcExtent;
    GPFrameRect(context, {e.left, e.top}, {e.right, e.bottom});
  }
  GPSelectBrush(context, oldBrush);
  HPEN made = GPSelectPen(context, oldPen);
  if (made && made != HPEN(GetStockObject(NULL_PEN))) DeleteObject(made);
  // The context keeps its own record of the pen, so width and colour go back along with the
  // handle.
  context->penWidth = previous.width;
  context->penColour = previous.colour;
  SetROP2(context->hdc, oldRop);
  return 0;
}
