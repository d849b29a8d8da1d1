// The layout of one text at one anchor, shared by validation (which stores
// it) and drawing (which may lay a text out elsewhere without storing it).
#ifndef GP_TEXT_LAYOUT_H
#define GP_TEXT_LAYOUT_H

#include <gp_render.h>

namespace lorva {

struct TextLayout {
  RTFExtentMetrics metrics;
  POINT16 start;      // the baseline origin the text is drawn from
  POINT16 key;        // the legend key's origin
  POINT16 corners[4]; // the frame, key included, in the rich text library's order
  short keySize;
  short keyLength;
};

// Loads the text's state into *ts and measures `text` (the text's own when
// null) at the anchor with the text alignment code; the legend key, when
// the text has one, moves the text and widens the frame. The rich text
// library's result; *out is written only on success.
short MeasureTextLayout(HDC dc, HDC ic, GPTextRecord FAR* t, POINT16 anchor, LPCSTR text,
                        WORD alignment, RTFTextState* ts, TextLayout* out);

// The text's legend plot locked for the key, or none when it has no plot
// or the handle is no plot.
class LegendPlotLock {
 public:
  explicit LegendPlotLock(const GPTextRecord FAR* t);
  GPPlotRecord FAR* get() const { return plot_; }
  // The tuple and point argument of the plot's automatic style reads.
  GPVALUE StyleArgument() const { return arg_; }

 private:
  GPObjectLock lock_;
  GPPlotRecord FAR* plot_ = nullptr;
  GPVALUE arg_ = 0;
};

}  // namespace lorva

#endif  // GP_TEXT_LAYOUT_H
