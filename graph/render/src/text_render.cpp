// Drawing and measuring texts through the rich text library, and the
// mapping of a text's alignment word onto the library's.
#include <gp_render.h>

#include "testing_seams.h"
#include "text_layout.h"

// Draws a rich text object on a device context, or measures it, starting from its handle. Drawing
// and measuring through a draw context lock the record, bring it up to date with GPValidateText
// and stop early when the text is not shown. Overriding the anchor, string or alignment sends a
// draw through MeasureTextLayout, while a plain draw uses the points stored in the record.
// GPTextExtentMetrics skips validation and layout and loads only the text state.
WORD GPTextAlignmentCode(WORD alignment) {
  WORD code = 0;
  switch (LOBYTE(alignment)) {
    case 1: code = 1; break;
    case 2: code = 2; break;
    // Low bytes 3 and 4 trade places. For example, 0x0103 gives 4 here and 0x100 from the high
    // byte, so 0x104.
    case 3: code = 4; break;
    case 4: code = 3; break;
    case 5: code = 5; break;
    default: code = 0; break;
  }
  switch (HIBYTE(alignment)) {
    case 1: code |= 0x100; break;
    case 2: break;
    case 3: code |= 0x200; break;
    case 4: code |= 0x400; break;
    default: code |= 0x300; break;
  }
  return code;
}

namespace {

// The text record behind a handle: 0x8D06 reported when it cannot be
// locked, 0x8D02 when it is another object.
class TextLock {
 public:
  // Callers must check error() before get(): the type and size tests are what make the cast to
  // GPTextRecord fit the block. The lock lasts as long as this object.
  TextLock(HGLOBAL h, WORD operation) : lock_(h) {
    if (!lock_) {
      GPReportError(0, 0, GPERR_CORRUPT, WORD(operation | GPOT_TEXT));
      error_ = GPERR_CORRUPT;
    } else if (lock_->type != GPOT_TEXT || GlobalSize(h) < sizeof(GPTextRecord)) {
      GPReportError(reinterpret_cast<LONG_PTR>(lock_.get()), 0, GPERR_BADTYPE,
                    WORD(operation | GPOT_TEXT));
      error_ = GPERR_BADTYPE;
    }
  }
  short error() const { return short(error_); }
  GPTextRecord FAR* get() const { return lock_.as<GPTextRecord>(); }

 private:
  GPObjectLock lock_;
  WORD error_ = 0;
};

}  // namespace

short GPRenderTextObject(GPDrawContext FAR* context, HGLOBAL hText, LPVOID reference,
                         LPCSTR text, WORD alignment, LPVOID flags) {
  lorva::testing::LogRenderCall("GPRenderTextObject", GPWord(hText), 0,
                                reinterpret_cast<GPVALUE>(context));
  if (!context) return 0;
  TextLock lock(hText, GPOP_RENDER);
  if (lock.error()) return lock.error();
  GPTextRecord FAR* t = lock.get();
  // Validation can lay the text out again and rewrite startPoint and keyPoint, so it must run
  // before they are copied below.
  GPValidateText(&t->header);
  if (!(t->textFlags & GPTF_SHOWN)) return 0;

  const short oldMode = GPSetBackMode(context, TRANSPARENT);
  RTFTextState ts;
  lorva::TextLayout layout;
  POINT16 start = t->startPoint, key = t->keyPoint;
  short r = 0;
  // An alignment of 0 means the text's own, so it cannot be passed as an override.
  if (reference || text || alignment) {
    POINT16 anchor = {};
    if (reference) anchor = *static_cast<const POINT16 FAR*>(reference);
    else GPGetTextAnchor(t, &anchor);
    r = lorva::MeasureTextLayout(context->hdc, context->hdcInfo, t, anchor, text,
                                 alignment ? alignment : t->align, &ts, &layout);
    if (!r) {
      start = layout.start;
      key = layout.key;
      // The flag bits travel in the pointer's value, which is not dereferenced. Without this bit
      // the overriding layout serves this one draw and the record keeps its points.
      if (reinterpret_cast<uintptr_t>(flags) & GPRT_KEEPFRAME) {
        t->startPoint = layout.start;
        t->keyPoint = layout.key;
        t->metrics = layout.metrics;
        GPSetTextFramePolygon(t, layout.corners);
      }
    }
  } else {
    // MeasureTextLayout loads the state in the other branch; here it must be loaded before
    // rendering.
    GPLoadRichTextState(&ts, t);
  }
  // The library draws on the DC itself, so it keeps to the output switch
  // that the context's primitives keep.
  if (!r && GPIsOutputEnabled(context))
    r = RTFRENDERBASELEFTALIGNEDEX(context->hdc, context->hdcInfo, POINT{start.x, start.y},
                                   text ? text : t->richText, &ts, 0);
  if (!r && t->legendPlot) GPDrawLegendKey(context, t, key);
  // Reached after failures too, so the caller's background mode is put back.
  GPSetBackMode(context, oldMode);
  return r;
}

short GPMeasureTextObject(GPDrawContext FAR* context, HGLOBAL hText, const POINT16 FAR* anchor,
                          LPCSTR text, WORD alignment, RTFExtentMetrics FAR* metrics) {
  if (!context) return GPERR_BADVALUE;
  TextLock lock(hText, GPOP_GET);
  if (lock.error()) return lock.error();
  GPTextRecord FAR* t = lock.get();
  GPValidateText(&t->header);
  // A hidden text returns 0 with *metrics untouched, so success alone does not mean it was filled.
  if (!(t->textFlags & GPTF_SHOWN)) return 0;
  POINT16 at = {};
  if (anchor) at = *anchor;
  else GPGetTextAnchor(t, &at);
  RTFTextState ts;
  lorva::TextLayout layout;
  const short r = lorva::MeasureTextLayout(context->hdc, context->hdcInfo, t, at, text,
                                           alignment ? alignment : t->align, &ts, &layout);
  if (!r && metrics) *metrics = layout.metrics;
  return r;
}

short GPTextExtentMetrics(HDC dc, HGLOBAL hText, LPCSTR text, RTFExtentMetrics FAR* metrics) {
  TextLock lock(hText, GPOP_GET);
  if (lock.error()) return lock.error();
  GPTextRecord FAR* t = lock.get();
  RTFTextState ts;
  GPLoadRichTextState(&ts, t);
  return RTFGETEXTENTMETRICSEX(dc, dc, text ? text : t->richText, &ts, 0, metrics);
}
