// Text layout: where a text's baseline starts, how far it reaches, the frame
// it is hit in, and the room its legend key takes beside it.
#include <gp_render.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "text_layout.h"

namespace lorva {
namespace {

short Clamp16(LONG v) { return short(std::clamp<LONG>(v, -32767, 32767)); }

POINT16 Along(POINT16 origin, int dx, int dy, short angle) {
  GPOffsetRotated(&origin, Clamp16(dx), Clamp16(dy), angle);
  return origin;
}

// The key's symbol size: the automatic symbol of the legend's tuple.
short KeySymbolSize(const LegendPlotLock& plot) {
  HGLOBAL symbol = HGLOBAL(GPGETOBJECTATTRIBUTEDIRECT(GPHandle(plot.get()->header.hEgo), 0x3B1,
                                                      reinterpret_cast<LPVOID>(plot.StyleArgument())));
  if (!symbol || GPGETOBJECTTYPE(symbol) != GPOT_SYMBOL) return 0;
  return Clamp16(LONG(GPGETOBJECTATTRIBUTEDIRECT(symbol, 0x701, nullptr)));
}

// Moves the text along its baseline and widens the frame for the key; the
// frame's ends and the key's place are measured from the unmoved origin.
void PlaceKey(const GPTextRecord FAR* t, const LegendPlotLock& plot, short angle,
              TextLayout* out) {
  const RTFExtentMetrics& m = out->metrics;
  const int k = KeySymbolSize(plot);
  const int length = (int(m.ascent) + m.descent) * 9 / 4;
  const int step = length * 5 / 4;
  const int gap = step - length;
  const int width = m.width;
  int shift = 0, key = 0, from = 0, to = width;
  const BYTE low = LOBYTE(t->align);
  if (!(t->textFlags & GPTF_KEYAFTER)) {
    switch (low) {
      case 0: shift = step; to += step; break;
      case 1: shift = step / 2, key = -step / 2, from -= step / 2, to += step / 2; break;
      case 2: case 3: case 4: case 5: key = -step, from -= step; break;
      default: break;
    }
  } else {
    // The key follows the moved text after the gap, whatever the alignment.
    switch (low) {
      case 1: shift = -step / 2, from -= step / 2, to += step / 2; break;
      case 2: shift = -step, from -= step; break;
      default: to += step; break;
    }
    key = shift + width + gap;
  }
  // The key's symbols stand on the middle of the key line, raised by half
  // the ascent; the frame covers what sticks out beyond the text's line:
  // half a symbol, or the whole symbol size of a box key, which reaches
  // that far on each side of the line.
  const int raise = m.ascent / 2;
  const WORD type = plot.get()->plotType;
  const int half = type == 1 || type == 5 ? k / 2 : k;
  const int top = std::max({int(m.ascent), int(m.firstAscent), raise + half});
  const int bottom = std::max({int(m.descent), int(m.firstDescent), half - raise});
  const POINT16 origin = out->start;
  out->start = Along(origin, shift, 0, angle);
  out->key = Along(origin, key, raise, angle);
  out->corners[0] = Along(origin, from, -bottom, angle);
  out->corners[1] = Along(origin, from, top, angle);
  out->corners[2] = Along(origin, to, top, angle);
  out->corners[3] = Along(origin, to, -bottom, angle);
  out->keySize = Clamp16(k);
  out->keyLength = Clamp16(length);
}

}  // namespace

LegendPlotLock::LegendPlotLock(const GPTextRecord FAR* t) : lock_(t ? t->legendPlot : WORD(0)) {
  if (!lock_ || lock_->type != GPOT_PLOT || GlobalSize(GPHandle(t->legendPlot)) < sizeof(GPPlotRecord))
    return;
  plot_ = lock_.as<GPPlotRecord>();
  const WORD tuple = t->legendTuple > 0 ? WORD(t->legendTuple) : WORD(1);
  arg_ = GPVALUE(MAKELONG(tuple, WORD(std::max<short>(t->legendPoint, 0))));
}

short MeasureTextLayout(HDC dc, HDC ic, GPTextRecord FAR* t, POINT16 anchor, LPCSTR text,
                        WORD alignment, RTFTextState* ts, TextLayout* out) {
  GPLoadRichTextState(ts, t);
  RTFExtentMetrics m;
  RECT rect;
  POINT quad[4];
  POINT start;
  const short r = RTFGETEXTENTSEX(dc, ic, POINT{anchor.x, anchor.y}, text ? text : t->richText,
                                  GPTextAlignmentCode(alignment), ts, 0, &m, &rect, quad, &start);
  if (r) return r;
  out->metrics = m;
  out->start = {Clamp16(start.x), Clamp16(start.y)};
  out->key = out->start;
  for (int i = 0; i < 4; ++i) out->corners[i] = {Clamp16(quad[i].x), Clamp16(quad[i].y)};
  out->keySize = 0;
  out->keyLength = 0;
  if (t->legendPlot) {
    LegendPlotLock plot(t);
    if (plot.get()) PlaceKey(t, plot, GPGetTextOrientation(t), out);
  }
  return 0;
}

}  // namespace lorva

// A right-angled text is hit in its extent; any other in the polygon of its
// four corners. When the polygon's block cannot be had the text is hit in
// the corners' bounding rectangle, so that it stays selectable.
void GPSetTextFramePolygon(GPTextRecord FAR* t, const POINT16 FAR* corners) {
  if (!t || !corners) return;
  LPGPOBJECT rec = &t->header;
  if (rec->hPolygon) GlobalFree(GPHandle(rec->hPolygon));
  rec->hPolygon = 0;
  rec->wShape = 1;
  short left = SHRT_MAX, right = SHRT_MIN, bottom = SHRT_MAX, top = SHRT_MIN;
  for (int i = 0; i < 4; ++i) {
    left = std::min(left, corners[i].x), right = std::max(right, corners[i].x);
    bottom = std::min(bottom, corners[i].y), top = std::max(top, corners[i].y);
  }
  rec->rcExtent = {left, top, right, bottom};
  if (GPNormalizeAngle(GPGetTextOrientation(t)) % 900 == 0) return;
  const DWORD bytes = sizeof(WORD) + 4 * sizeof(POINT16);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
  auto* p = block ? static_cast<BYTE FAR*>(GlobalLock(block)) : nullptr;
  if (!p) {
    if (block) GlobalFree(block);
    return;
  }
  const WORD count = 4;
  std::memcpy(p, &count, sizeof count);
  std::memcpy(p + sizeof count, corners, 4 * sizeof(POINT16));
  GlobalUnlock(block);
  rec->hPolygon = GPWord(block);
  rec->wShape = 4;
}

// Without a DC the text is measured on the screen mapped as its page at
// real size, so that fonts come out as they print. A text that cannot be
// measured keeps its previous layout.
short GPLayoutText(GPTextRecord FAR* t, HDC dc) {
  if (!t) return GPERR_BADVALUE;
  HDC screen = HDC();
  int saved = 0;
  if (!dc) {
    screen = GetDC(HWND());
    if (!screen) return GPERR_NOMEMORY;
    saved = SaveDC(screen);
    const RECT client = {0, 0, 100, 100};
    GPSetPageMapping(screen, &client, nullptr, 10, GPHandle(t->header.hPage));
  }
  const HDC use = dc ? dc : screen;
  POINT16 anchor = {};
  GPGetTextAnchor(t, &anchor);
  RTFTextState ts;
  lorva::TextLayout layout;
  const short r = lorva::MeasureTextLayout(use, use, t, anchor, nullptr, t->align, &ts, &layout);
  if (screen) {
    if (saved) RestoreDC(screen, saved);
    ReleaseDC(HWND(), screen);
  }
  if (r) return r;
  t->metrics = layout.metrics;
  t->startPoint = layout.start;
  t->keyPoint = layout.key;
  t->keySize = layout.keySize;
  t->keyLength = layout.keyLength;
  GPSetTextFramePolygon(t, layout.corners);
  return 0;
}

WORD GPValidateText(LPGPOBJECT rec) {
  if (!rec || !(rec->wFlags & GPF_NEEDSVALIDATION)) return 1;
  if (rec->type == GPOT_TEXT && GlobalSize(GPHandle(rec->hEgo)) >= sizeof(GPTextRecord))
    GPLayoutText(reinterpret_cast<GPTextRecord FAR*>(rec), HDC());
  return GPCheckObject(rec);
}
