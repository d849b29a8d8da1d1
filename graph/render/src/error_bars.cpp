// Error bar pieces shared by the plot stages: the directions a point's bars
// take and one capped bar along an axis, cut to the axis segments.
#include <gp_axis.h>
#include <gp_render.h>

#include <algorithm>

WORD GPErrorDirection(DWORD word, long double value) {
  WORD bits = WORD((word >> 3) & 3);
  // Relative to zero: a point below zero turns its one direction round.
  if (bits != 3 && (word & 0x4) && value < 0) bits = WORD(((bits & 1) << 1) | ((bits & 2) >> 1));
  return bits;
}

void GPDrawAxisBar(GPDrawContext FAR* context, short x, short y, WORD capWidth, short length,
                   const GPAxisRecord FAR* axis, BOOL alongX) {
  if (!context || !axis) return;
  const long v = alongX ? x : y, w = v + length;
  const short across = alongX ? y : x;
  auto line = [&](long a, long b, short at) {
    if (alongX) {
      GPMoveTo(context, short(a), at);
      GPLineTo(context, short(b), at);
    } else {
      GPMoveTo(context, at, short(a));
      GPLineTo(context, at, short(b));
    }
  };
  bool cap = false;
  const int segments = axis->work.breakActive ? 2 : 1;
  for (int i = 0; i < segments; ++i) {
    const GPAxisSegment& s = axis->work.segments[i];
    const long lo = std::min(s.deviceStart, s.deviceEnd), hi = std::max(s.deviceStart, s.deviceEnd);
    const long a = std::clamp(v, lo, hi), b = std::clamp(w, lo, hi);
    if (a != b) line(a, b, across);
    if (lo < w && w < hi) cap = true;
  }
  if (cap) {
    // The half widths differ by one so that the cap covers the bar's pixel.
    const long half = capWidth / 2;
    auto clamp = [](long c) { return short(std::clamp<long>(c, -32767, 32767)); };
    if (alongX) {
      GPMoveTo(context, short(w), clamp(across - half));
      GPLineTo(context, short(w), clamp(across + half + 1));
    } else {
      GPMoveTo(context, clamp(across - half), short(w));
      GPLineTo(context, clamp(across + half + 1), short(w));
    }
  }
}
