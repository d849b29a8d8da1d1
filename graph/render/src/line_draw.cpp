// Line objects of a page: the segment with its arrow, range and bullet ends,
// and the XOR outline and highlight shown while a line is edited.
#include <gp_line.h>
#include <gp_render.h>

#include <algorithm>
#include <cmath>

#include "testing_seams.h"

namespace {

// NaN fails the comparison with itself and becomes 0, as converting it to short would be
// undefined. Other values stop at the limits: 40000 gives 32767.
short Clamp(long double v) {
  if (!(v == v)) return 0;
  return short(std::clamp<long double>(v, -32767, 32767));
}

// These are the styles GPDrawLineEnd has a case for; testing first saves making a brush for a
// plain end.
bool Decorated(WORD style) { return style >= 2 && style <= 4; }

// Gives null for a null record or another type, which the entry points answer by returning 0
// without drawing.
const GPLineRecord FAR* AsLine(LPGPOBJECT rec) {
  return rec && rec->type == GPOT_LINE ? reinterpret_cast<const GPLineRecord FAR*>(rec) : nullptr;
}

// The ends are stroked with whatever pen is current, so the caller selects it first and keeps it
// until this returns.
void DrawEnds(GPDrawContext FAR* context, const GPLineRecord FAR* line) {
  if (Decorated(line->end1Style)) GPDrawLineEnd(context, line, FALSE);
  if (Decorated(line->end2Style)) GPDrawLineEnd(context, line, TRUE);
}

// Stock pens are left alone. The pen must already be out of the context, which is why callers pass
// what GPSelectPen hands back.
void DeletePen(HPEN pen) {
  if (pen && pen != HPEN(GetStockObject(NULL_PEN)) && pen != HPEN(GetStockObject(WHITE_PEN)))
    DeleteObject(pen);
}

}  // namespace

// Draws an open V with its point at the tip. The angle is the whole opening in tenths of a degree,
// and each wing is length long. From (0,0) to a tip at (1000,0) with angle 600 and length 200, the
// wings end at (827,100) and (827,-100).
void GPDrawArrowHead(GPDrawContext FAR* context, short fromX, short fromY, short tipX, short tipY,
                     short angle, WORD length) {
  if (!context) return;
  // When both points coincide, atan2 gives 0 and the head points along positive x.
  const long double g = std::atan2((long double)tipY - fromY, (long double)tipX - fromX);
  // Half a turn less half the opening, in radians, so the wings run back from the tip: an angle of
  // 600 gives 150 degrees.
  const long double h = (1800 - angle / 2) / 572.9578L;
  const long double l = length;
  const long double c = l * std::cos(h), s = l * std::sin(h);
  const long double cg = std::cos(g), sg = std::sin(g);
  // Offsets are truncated, as the wings of both sides must be alike.
  const long double ax = std::trunc(c * cg - s * sg), ay = std::trunc(c * sg + s * cg);
  // The same turn taken the other way, g - h instead of g + h, which mirrors the wing across the
  // line.
  const long double bx = std::trunc(c * cg + s * sg), by = std::trunc(c * sg - s * cg);
  GPMoveTo(context, Clamp(tipX + ax), Clamp(tipY + ay));
  GPLineTo(context, tipX, tipY);
  GPLineTo(context, Clamp(tipX + bx), Clamp(tipY + by));
}

// The far end of the line serves as the origin of the direction, so heads at both ends point
// outward.
void GPDrawLineEnd(GPDrawContext FAR* context, const GPLineRecord FAR* line, BOOL atEnd) {
  if (!context || !line) return;
  const POINT16 tip = atEnd ? line->endPoint : line->startPoint;
  const POINT16 from = atEnd ? line->startPoint : line->endPoint;
  const WORD style = atEnd ? line->end2Style : line->end1Style;
  const short angle = atEnd ? line->end2Angle : line->end1Angle;
  const WORD length = atEnd ? line->end2Size : line->end1Size;
  HBRUSH brush = CreateSolidBrush(COLORREF(line->effectiveColour));
  HBRUSH oldBrush = GPSelectBrush(context, brush ? brush : HBRUSH(GetStockObject(BLACK_BRUSH)));
  switch (style) {
    case 2: GPDrawArrowHead(context, from.x, from.y, tip.x, tip.y, angle, length); break;
    case 3:
      GPDrawArrowHead(context, from.x, from.y, tip.x, tip.y, angle, length);
      // An opening of 1800 puts each wing at 90 degrees to the line, which makes a straight bar
      // across the tip, length units to each side.
      GPDrawArrowHead(context, from.x, from.y, tip.x, tip.y, 1800, length);
      break;
    case 4: {
      // The size is the bullet's diameter, centred on the end point; an odd 101 gives a half of
      // 50.
      const long half = length / 2u;
      GPEllipse(context, {Clamp(tip.x - half), Clamp(tip.y - half)},
                {Clamp(tip.x + half), Clamp(tip.y + half)});
      break;
    }
    default: break;
  }
  GPSelectBrush(context, oldBrush);
  if (brush) DeleteObject(brush);
}

// The state is saved only once the record is known to be a line, so the early return has nothing
// to restore.
WORD GPRenderLine(LPGPOBJECT rec, GPDrawContext FAR* context) {
  lorva::testing::LogRenderCall("GPRenderLine", rec ? rec->hEgo : 0, 0,
                                reinterpret_cast<GPVALUE>(context));
  const GPLineRecord FAR* line = AsLine(rec);
  if (!line || !context) return 0;
  if (!GPSaveDrawState(context)) return GPERR_NOMEMORY;
  GPPenSpec previous{};
  HPEN oldPen = GPSetLinePenFromRecord(context, line, &previous);
  GPMoveTo(context, line->startPoint.x, line->startPoint.y);
  GPLineTo(context, line->endPoint.x, line->endPoint.y);
  DrawEnds(context, line);
  // Selecting the old pen hands back the line's own, which can be deleted only once it is no
  // longer in use.
  DeletePen(GPSelectPen(context, oldPen));
  GPRestoreDrawState(context);
  return 0;
}

WORD GPDrawLineXorOutline(GPDrawContext FAR* context, LPGPOBJECT rec) {
  lorva::testing::LogRenderCall("GPDrawLineXorOutline", rec ? rec->hEgo : 0, 0,
                                reinterpret_cast<GPVALUE>(context));
  const GPLineRecord FAR* line = AsLine(rec);
  if (!line || !context || !context->hdc) return 0;
  // Editing feedback on the output DC itself, never part of a page drawing.
  HDC hdc = context->hdc;
  // XOR with white flips every colour bit, 0x123456 becoming 0xEDCBA9, so drawing the same segment
  // again brings the old pixels back.
  HPEN pen = CreatePen(PS_DOT, 1, 0x00FFFFFF);
  HGDIOBJ oldPen = SelectObject(hdc, pen ? HGDIOBJ(pen) : GetStockObject(WHITE_PEN));
  int oldRop = SetROP2(hdc, R2_XORPEN);
  MoveToEx(hdc, line->startPoint.x, line->startPoint.y, nullptr);
  LineTo(hdc, line->endPoint.x, line->endPoint.y);
  DrawEnds(context, line);
  // The XOR mode has to last until the ends are drawn. No draw state was saved here, so mode and
  // pen are put back by hand.
  SetROP2(hdc, oldRop);
  SelectObject(hdc, oldPen);
  if (pen) DeleteObject(pen);
  return 0;
}

// Unlike the dotted outline, this goes through the context with a solid pen of width 1, and so
// runs without a DC too; only the XOR mode needs one.
WORD GPDrawLineXorShape(GPDrawContext FAR* context, LPGPOBJECT rec) {
  lorva::testing::LogRenderCall("GPDrawLineXorShape", rec ? rec->hEgo : 0, 0,
                                reinterpret_cast<GPVALUE>(context));
  const GPLineRecord FAR* line = AsLine(rec);
  if (!line || !context) return 0;
  if (!GPSaveDrawState(context)) return GPERR_NOMEMORY;
  int oldRop = context->hdc ? SetROP2(context->hdc, R2_XORPEN) : 0;
  GPPenSpec previous{};
  HPEN oldPen = GPSetSolidLinePen(context, 1, 0x00FFFFFF, &previous);
  HBRUSH oldBrush = GPSelectBrush(context, HBRUSH(GetStockObject(NULL_BRUSH)));
  GPMoveTo(context, line->startPoint.x, line->startPoint.y);
  GPLineTo(context, line->endPoint.x, line->endPoint.y);
  DrawEnds(context, line);
  // Mode, brush and pen are put back before the saved state is restored, so that the pen is free
  // to be deleted.
  if (context->hdc) SetROP2(context->hdc, oldRop);
  GPSelectBrush(context, oldBrush);
  DeletePen(GPSelectPen(context, oldPen));
  GPRestoreDrawState(context);
  return 0;
}
