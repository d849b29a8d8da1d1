// A text's base formatting as the rich text library takes it, and the
// derived tack point and orientation of a text.
#include <gp_render.h>

short GPNormalizeAngle(short angle) {
  int a = angle;
  while (a < 0) a += 3600;
  while (a >= 3600) a -= 3600;
  return short(a);
}

short GPGetTextOrientation(const GPTextRecord FAR* text) {
  if (text->textFlags & GPTF_RELATIVEANGLE)
    return GPNormalizeAngle(short(text->baseAngle + text->angle));
  return text->angle;
}

short GPGetTextRelativeOrientation(const GPTextRecord FAR* text) {
  if (text->textFlags & GPTF_RELATIVEANGLE) return text->angle;
  return GPNormalizeAngle(short(text->angle - text->baseAngle));
}

WORD GPGetTextAnchor(const GPTextRecord FAR* text, POINT16 FAR* out) {
  if (!text || !out) return GPERR_BADVALUE;
  *out = text->tackPoint;
  if (text->textFlags & GPTF_RELATIVEPOINT) {
    out->x = short(out->x + text->basePoint.x);
    out->y = short(out->y + text->basePoint.y);
  }
  return 0;
}

WORD GPGetTextAnchorOffset(const GPTextRecord FAR* text, POINT16 FAR* out) {
  if (!text || !out) return GPERR_BADVALUE;
  *out = text->tackPoint;
  if (!(text->textFlags & GPTF_RELATIVEPOINT)) {
    out->x = short(out->x - text->basePoint.x);
    out->y = short(out->y - text->basePoint.y);
  }
  return 0;
}

// The tables go in before the face and the colour, which are looked up in
// (or added to) them. The colour table holds a single entry, kept for the
// colour a user gives a selection; the base colour is the state's own and
// must not take that entry, so it is looked up in a scratch table.
void GPLoadRichTextState(RTFTextState* ts, GPTextRecord FAR* text) {
  RTFRESETTEXTSTATE(ts);
  RTFSETTEXTSTATEBOLD(ts, (text->textFlags & GPTF_BOLD) ? 1 : 0);
  RTFSETTEXTSTATEITALIC(ts, (text->textFlags & GPTF_ITALIC) ? 1 : 0);
  RTFSETTEXTSTATEUNDERLINE(ts, (text->textFlags & GPTF_UNDERLINE) ? 1 : 0);
  RTFSETTEXTSTATEORIENTATION(ts, GPGetTextOrientation(text));
  RTFSETTEXTSTATEFONTSIZE(ts, short(LONG(text->size) * 144 / 1000));
  RTFSETTEXTSTATEFONTTABLE(ts, &text->fontTable);
  RTFSETTEXTSTATEFONT(ts, 0, text->faceName);
  RTFColorTable scratch;
  RTFCLEARCOLORTABLE(&scratch);
  RTFSETTEXTSTATECOLORTABLE(ts, &scratch);
  RTFSETTEXTSTATECOLOR(ts, text->header.crColor);
  RTFSETTEXTSTATECOLORTABLE(ts, &text->colorTable);
}
