// An axis record for the render half's tests: one segment (used for both)
// spanning data lo..hi on device d0..d1, its transforms taken through the
// scale, without validation.
#ifndef LORVA_SEGMENT_AXIS_H
#define LORVA_SEGMENT_AXIS_H

#include <gp_render.h>
#include <qz_real.h>

#include <cstring>

inline GPAxisRecord SegmentAxis(WORD type, long double lo, long double hi, short d0, short d1) {
  GPAxisRecord a;
  std::memset(static_cast<void*>(&a), 0, sizeof a);
  a.scaleType = type;
  auto forward = [&](long double v) {
    QZREAL in = QZRealFromLongDouble(v), out;
    GPScaleForward(&a, &in, &out);
    return QZRealToLongDouble(out);
  };
  GPAxisSegment& s = a.work.segments[0];
  s.dataMinimum = lo;
  s.dataMaximum = hi;
  s.transformedMinimum = forward(lo);
  s.transformedMaximum = forward(hi);
  s.transformedSpan = s.transformedMaximum - s.transformedMinimum;
  s.deviceStart = d0;
  s.deviceEnd = d1;
  s.deviceLength = d1 - d0;
  a.work.segments[1] = s;
  return a;
}

#endif  // LORVA_SEGMENT_AXIS_H
