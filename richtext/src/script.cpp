// Making a range a superscript, a subscript or plain again: \up or \dn and
// \fs over the range, scaled from the size at the range's start.
#include <texlo.h>

#include "work_buffer.h"

namespace {

// w × numerator / denominator as the 16-bit product it is, without
// overflowing: the product wraps, the division truncates. A zero
// denominator leaves the product undivided.
short Scaled(short w, short numerator, short denominator) {
  const auto product = static_cast<short>(w * numerator);
  if (denominator == 0) return product;
  return static_cast<short>(product / denominator);
}

}  // namespace

extern "C" {

short RTFAPPLYSCRIPT(LPSTR text, short capacity, WORD from, WORD to, RTFTextState* ts,
                     short direction, short superOffsetNumerator, short superOffsetDenominator,
                     short superSizeNumerator, short superSizeDenominator,
                     short subOffsetNumerator, short subOffsetDenominator,
                     short subSizeNumerator, short subSizeDenominator, short flag) {
  if (!text) return 0;
  short w = ts ? ts->fontSize : 0;
  short o = ts ? ts->offset : 0;
  if (from != 0) {
    // The formatting at the range's start: its first character, or the one
    // before an empty range.
    const WORD probe = from < to ? from : static_cast<WORD>(from - 1);
    texlo::WorkBuffer formal(512);
    if (!formal.ok()) return RTFERR_NOMEMORY;
    short r = RTFWRITEFORMALSTRING(formal.data(), text, ts, probe, static_cast<WORD>(probe + 1));
    RTFTextStyles styles{};
    if (!r) r = RTFGETTEXTSTYLES(formal.data(), ts, flag, &styles);
    if (r) return r;
    w = styles.size;
    o = styles.offset;
  }
  // A size of 0 stands for 24 half-points.
  if (w == 0) w = 24;
  short offset, size;
  if (direction > 0) {
    offset = static_cast<short>(o + Scaled(w, superOffsetNumerator, superOffsetDenominator));
    size = Scaled(w, superSizeNumerator, superSizeDenominator);
  } else if (direction < 0) {
    offset = static_cast<short>(o - Scaled(w, subOffsetNumerator, subOffsetDenominator));
    size = Scaled(w, subSizeNumerator, subSizeDenominator);
  } else {
    offset = 0;
    size = w;
  }
  // Both words go on a copy, so that a text whose second word does not fit
  // is left as it was, not half changed.
  texlo::WorkBuffer work(texlo::BytesFor(capacity));
  if (!work.ok()) return RTFERR_NOMEMORY;
  short r = offset >= 0 ? _RTFSELECTIVEINSERTREWRITE(work.data(), capacity, text, from, to,
                                                     RTFE_UP, offset, flag)
                        : _RTFSELECTIVEINSERTREWRITE(work.data(), capacity, text, from, to,
                                                     RTFE_DOWN, static_cast<short>(-offset), flag);
  if (!r)
    r = RTFSELECTIVEINSERTREWRITE(work.data(), capacity, from, to, RTFE_FONTSIZE, size, flag);
  if (!r) texlo::CopyBack(text, work.data(), capacity);
  return r;
}

}  // extern "C"
