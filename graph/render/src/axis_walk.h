// Walks over an axis's ticks and labels that map inside it, shared by the
// validation, the label measuring and the drawing of axes.
#ifndef GP_AXIS_WALK_H
#define GP_AXIS_WALK_H

#include <gp_render.h>

namespace axiswalk {

// More steps than any page could show: a guard against an iteration that
// would not end, beside the tick iteration's own bounds.
constexpr long kMaxSteps = 250000;

// A page offset or position held inside the 16-bit page.
inline short Clamp(long v) { return short(v < -32767 ? -32767 : v > 32767 ? 32767 : v); }

// A Probit axis is walked as the internal type 0 (probit units) while the
// object lives.
class ProbitAsType0 {
 public:
  explicit ProbitAsType0(GPAxisRecord FAR* axis) : axis_(axis), saved_(axis->scaleType) {
    if (saved_ == 5) axis_->scaleType = 0;
  }
  ~ProbitAsType0() { axis_->scaleType = saved_; }
  ProbitAsType0(const ProbitAsType0&) = delete;
  ProbitAsType0& operator=(const ProbitAsType0&) = delete;

 private:
  GPAxisRecord FAR* axis_;
  WORD saved_;
};

// Calls visit(value, coordinate) for every tick of the set that maps inside
// the axis (range code 1 or 2).
template <class Visit>
void ForEachTick(GPAxisRecord FAR* axis, short major, Visit visit) {
  short more = major ? GPTickStart(axis, 1) : GPMinorTickStart(axis, 1);
  QZREAL value;
  for (long n = 0; more && n < kMaxSteps && GPTickValueNext(axis, &value, major); ++n) {
    short coordinate = 0;
    if (GPMapValueToAxis(axis, &value, &coordinate, 0) > 0)
      visit(value, coordinate);
    else
      more = major ? GPTickStart(axis, 0) : GPMinorTickStart(axis, 0);
  }
}

// The same for the set's labels: visit(value, text, coordinate), the text
// formatted or taken from the label column.
template <class Visit>
void ForEachLabel(GPAxisRecord FAR* axis, short major, Visit visit) {
  short more = GPTickLabelStart(axis, 1, major);
  QZREAL value;
  char text[GP_TICK_LABEL_MAX];
  for (long n = 0; more && n < kMaxSteps && GPTickLabelNext(axis, &value, text, major); ++n) {
    short coordinate = 0;
    if (GPMapValueToAxis(axis, &value, &coordinate, 0) > 0)
      visit(value, static_cast<LPCSTR>(text), coordinate);
    else
      more = GPTickLabelStart(axis, 0, major);
  }
}

inline GPTickSet FAR& Set(GPAxisRecord FAR* axis, short major) {
  return major ? axis->majorTicks : axis->minorTicks;
}

}  // namespace axiswalk

#endif  // GP_AXIS_WALK_H
