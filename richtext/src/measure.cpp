// Measuring a rich text: extent metrics, the start point for a reference
// point and an alignment, the corner quad and its bounding rectangle.
#include <texlo.h>

#include <algorithm>

#include "font_cache.h"
#include "runs.h"

namespace texlo {
namespace {

short CharWidth(HDC dc, char c) { return static_cast<short>(LOWORD(GetTextExtent(dc, &c, 1))); }

short Larger(short a, int b) { return static_cast<short>(std::max<int>(a, b)); }

// Adds one run to run->metrics: widths add up, while ascent and descent keep the largest value so
// far. The code and c passed in decide whether the mantissa or the decimal point ends here.
void MeasureRun(RunRecord* run, RTFTextState* ts, short code, char c) {
  if (run->first && run->length == 0) return;
  RTFExtentMetrics& m = *run->metrics;
  const HDC dc = DistinctIc(run) ? run->ic : run->dc;
  HFONT font = 0;
  HGDIOBJ old = 0;
  // An empty later run has nothing to measure but still goes on to the mantissa check, which then
  // uses the width gathered so far.
  if (run->length > 0) {
    // A run whose font cannot be made or selected adds nothing.
    if (!dc || !(font = MakeFont(*ts, 0))) return;
    if (!(old = SelectFont(dc, font))) {
      DeleteFont(font);
      return;
    }
    const DWORD extent = GetTextExtent(dc, run->chars, run->length);
    const int w = static_cast<short>(LOWORD(extent));
    const int h = static_cast<short>(HIWORD(extent));
    if (run->first) {
      TEXTMETRIC tm;
      // The descent of the first run's font serves all later runs too, whatever their size.
      m.fontDescent = GetTextMetrics(dc, &tm) ? static_cast<short>(tm.tmDescent) : 0;
      // Stays 0 when the text has its own minus. Alignment 5 shifts by this width, so the digits
      // of "5" and "-5" start at the same place.
      if (run->chars[0] != '-') m.signIndent = CharWidth(dc, '-');
    }
    // With h = 200 and fontDescent = 40, an offset of 41 units gives an ascent of 201 and leaves
    // descent alone; an offset of -41 gives 119 and a descent of 81.
    const int off = HALFPITCHTOLP(dc, ts->offset);
    m.ascent = Larger(m.ascent, h - m.fontDescent + off);
    if (off - m.fontDescent < 0) m.descent = Larger(m.descent, m.fontDescent - off);
    if (run->first) {
      m.firstAscent = m.ascent;
      m.firstDescent = m.descent;
    }
    m.width = static_cast<short>(m.width + w);
  }
  // Zero means not found yet, so the first hit stays. A shift up or down or the end takes the
  // whole width so far. At an e the width already includes that letter, so it is taken off again:
  // "2.5e" leaves the width of "2.5". CharWidth needs the run's font still selected.
  if (m.mantissaWidth == 0) {
    if (code == RTFE_UP || code == RTFE_DOWN || code == RTFE_END)
      m.mantissaWidth = m.width;
    else if (code == RTFE_CHAR && (c == 'e' || c == 'E') && font)
      m.mantissaWidth = static_cast<short>(m.width - CharWidth(dc, c));
  }
  if (m.pointWidth == 0 && code == RTFE_CHAR && c == '.' && font)
    m.pointWidth = static_cast<short>(m.width - CharWidth(dc, '.'));
  if (font) {
    // The old font goes back first, since a font must not be deleted while it is selected;
    // SelectFont also lowers the cache's count for it.
    SelectFont(dc, old);
    DeleteFont(font);
  }
}

// The shift of the start from the reference point, before it is turned.
POINT AlignmentShift(const RTFExtentMetrics& m, WORD alignment) {
  int dx = 0, dy = 0;
  // The low byte moves the start along the text. Other values leave it at the reference point.
  switch (LOBYTE(alignment)) {
    case 1: dx = -(m.width / 2); break;
    case 2: dx = -m.width; break;
    case 3: dx = -m.pointWidth; break;
    case 4: dx = -m.mantissaWidth; break;
    case 5: dx = m.signIndent; break;
  }
  // The high byte moves the baseline, with positive values upwards. For case 1, a firstAscent of
  // 160 and a fontDescent of 40 give -60, so the first run reaches from -100 to 100 around the
  // reference. The default rests the lowest descent on it.
  switch (HIBYTE(alignment)) {
    case 1: dy = (m.fontDescent - m.firstAscent) / 2; break;
    case 2: dy = -m.ascent; break;
    case 3: dy = 0; break;
    case 4: dy = -m.firstAscent; break;
    case 5: dy = -(m.firstAscent / 2); break;
    case 6: dy = m.fontDescent; break;
    default: dy = m.descent; break;
  }
  return {dx, dy};
}

}  // namespace
}  // namespace texlo

extern "C" {

// A half point is 1/144 inch and the result is in thousandths of an inch, cut towards zero: 24
// gives 24000 / 144 = 166. The product is formed as a LONG because from 33 half points on it
// exceeds a short.
short HALFPITCHTOLP(HDC, short halfPoints) {
  return static_cast<short>(static_cast<LONG>(halfPoints) * 1000 / 144);
}

short RTFINITEXTENTMETRICS(RTFExtentMetrics* metrics) {
  if (metrics) *metrics = RTFExtentMetrics{};
  return 0;
}

short RTFMAXEXTENTMETRICS(RTFExtentMetrics* metrics, RTFExtentMetrics* other) {
  if (!metrics || !other) return 0;
  short* a = &metrics->ascent;
  const short* b = &other->ascent;
  // Walks the structure as nine shorts in a row starting at ascent, so its fields must keep that
  // type and layout. Each field takes its own maximum, so the result may mix both texts.
  for (int i = 0; i < 9; ++i) a[i] = std::max(a[i], b[i]);
  return 0;
}

short RTFGETEXTENTMETRICSEX(HDC dc, HDC ic, LPCSTR text, RTFTextState* ts, short flag,
                            RTFExtentMetrics* metrics) {
  RTFExtentMetrics local;
  RTFExtentMetrics* m = metrics ? metrics : &local;
  RTFINITEXTENTMETRICS(m);
  texlo::RunRecord* run = texlo::NewRunRecord(dc, ic, texlo::MeasureRun);
  if (!run) return RTFERR_NOMEMORY;
  run->metrics = m;
  const short r = texlo::ReadRuns(run, text, ts, flag);
  texlo::FreeRunRecord(run);
  return r;
}

short RTFRECTEXTENT(RECT* rect, const POINT* q) {
  if (!rect || !q) return 0;
  const int minY = std::min({q[0].y, q[1].y, q[2].y, q[3].y});
  const int maxY = std::max({q[0].y, q[1].y, q[2].y, q[3].y});
  const int minX = std::min({q[0].x, q[1].x, q[2].x, q[3].x});
  const int maxX = std::max({q[0].x, q[1].x, q[2].x, q[3].x});
  // The rectangle keeps the text's own sense of top and left.
  const bool upsideDown = q[0].y > q[1].y;
  // Upright text with q[0].y = -40 and q[1].y = 160 gets top 160 and bottom -40. Turned by half a
  // circle the values are 40 and -160, and top becomes -160.
  rect->top = upsideDown ? minY : maxY;
  rect->bottom = upsideDown ? maxY : minY;
  const bool mirrored = q[3].x < q[0].x;
  rect->left = mirrored ? maxX : minX;
  rect->right = mirrored ? minX : maxX;
  return 0;
}

short RTFGETEXTENTSEX(HDC dc, HDC ic, POINT reference, LPCSTR text, WORD alignment,
                      RTFTextState* ts, short flag, RTFExtentMetrics* metrics, RECT* rect,
                      POINT* quad, POINT* start) {
  texlo::CacheLevel level;
  RTFExtentMetrics local;
  RTFExtentMetrics* m = metrics ? metrics : &local;
  const short r = RTFGETEXTENTMETRICSEX(dc, ic, text, ts, flag, m);
  // On failure rect, quad and start are left unwritten.
  if (r) return r;
  const int angle = ts ? ts->orientation : 0;
  const POINT shift = texlo::AlignmentShift(*m, alignment);
  // The shift is worked out for level text and then turned about the reference point by the text's
  // own angle.
  const POINT origin = texlo::Rotated(reference, shift.x, shift.y, angle);
  if (rect || quad) {
    POINT corners[4];
    POINT* q = quad ? quad : corners;
    // RTFRECTEXTENT relies on this order: bottom left, top left, top right, bottom right, as seen
    // along the text.
    q[0] = texlo::Rotated(origin, 0, -m->descent, angle);
    q[1] = texlo::Rotated(origin, 0, m->ascent, angle);
    q[2] = texlo::Rotated(origin, m->width, m->ascent, angle);
    q[3] = texlo::Rotated(origin, m->width, -m->descent, angle);
    if (rect) RTFRECTEXTENT(rect, q);
  }
  if (start) *start = origin;
  return 0;
}

}  // extern "C"
