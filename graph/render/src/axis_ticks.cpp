// Tick iteration: major ticks from arithmetic progressions, powers, the
// Probability and Logit tables or a worksheet column, minor ticks between
// them, in one segment or in both segments of a broken axis. Every loop is
// bounded: a segment whose interval is no positive number, or whose ticks
// would be beyond counting on a page, gets none.
#include <gp_render.h>

#include "axis_reals.h"
#include <qz_number.h>
#include <tabrin.h>

#include <cmath>

namespace {

using namespace axisreals;

constexpr DWORD kMaxMajors = 10000;
constexpr DWORD kMaxMinors = 100000;
constexpr long double kE = 2.718281828459045235360287471352662498L;

bool Linear(WORD type) { return type == 0 || type == 1 || type == 5; }
bool Transformed(WORD type) { return type == 0 || type == 5; }
bool Worksheet(const GPAxisRecord* a) { return a->majorFromColumn != 0; }

long double Interval(const GPAxisRecord* a, bool second) {
  if (a->flags & GPAF_AUTOINTERVAL) return Value(a->autoInterval);
  return Value(second ? a->majorIntervalAfterBreak : a->majorInterval);
}

// The segment's bounds in the units the ticks are kept in.
long double SegmentStart(const GPAxisRecord* a, bool second) {
  const GPAxisSegment& s = a->work.segments[second ? 1 : 0];
  return Transformed(a->scaleType) ? s.transformedMinimum : s.dataMinimum;
}
long double SegmentEnd(const GPAxisRecord* a, bool second) {
  const GPAxisSegment& s = a->work.segments[second ? 1 : 0];
  return Transformed(a->scaleType) ? s.transformedMaximum : s.dataMaximum;
}

long double BreakEnd(const GPAxisRecord* a) {
  long double from = Value(a->breakFrom), to = Value(a->breakTo);
  return to > from ? to : from;
}

// The first power of the base at or above v; NaN for a value that has none.
long double FirstPower(long double v, bool natural) {
  long double l = natural ? std::log(v) : std::log10(v);
  if (!Finite(l)) return NAN;
  long double f = std::floor(l), e = NearlyEqual(l, f) ? f : f + 1;
  return natural ? std::exp(e) : std::pow(10.0L, e);
}

// Whether an arithmetic progression from start by step stays countable up
// to end.
bool Countable(long double start, long double end, long double step, DWORD limit) {
  if (!Finite(step) || step <= 0 || !Finite(start)) return false;
  long double n = (end - start) / step;
  return !(n > limit);
}

struct TableEntry {
  short level;
  long double value;
};

constexpr TableEntry kProbability[] = {
    {1, 0.001L}, {3, 0.005L}, {1, 0.01L}, {2, 0.05L}, {1, 0.1L},  {2, 0.2L},   {2, 0.5L},
    {1, 1},      {2, 2},      {2, 5},     {1, 10},    {2, 20},    {1, 30},     {3, 40},
    {1, 50},     {3, 60},     {1, 70},    {2, 80},    {1, 90},    {2, 95},     {2, 98},
    {1, 99},     {2, 99.8L},  {1, 99.9L}, {2, 99.95L}, {1, 99.99L}, {3, 99.995L}, {1, 99.999L}};
constexpr TableEntry kLogit[] = {{1, 7},  {1, 10}, {1, 20}, {1, 30}, {1, 40}, {1, 50},
                                 {1, 60}, {1, 70}, {1, 80}, {1, 90}, {1, 95}, {1, 97}};

// The first tick at or after the segment's start; NaN when it has none.
long double FirstLinear(const GPAxisRecord* a, bool second) {
  long double value = second ? BreakEnd(a) : SegmentStart(a, false);
  long double origin = Value(second ? a->tickOriginAfterBreak : a->tickOrigin);
  long double step = Interval(a, second);
  QZREAL v = Real(value), o = Real(origin), s = Real(step), tick;
  GPFirstLinearTick(&v, &o, &s, &tick);
  long double t = Value(tick);
  return Countable(t, SegmentEnd(a, second), step, kMaxMajors) ? t : NAN;
}

}  // namespace

short GPFirstLinearTick(LPCQZREAL value, LPCQZREAL origin, LPCQZREAL step, LPQZREAL tick) {
  long double o = Value(*origin), s = Value(*step);
  long double k = (Value(*value) - o) / s;
  long double f = std::floor(k);
  if (f != k && !NearlyEqual(k, f)) f += 1;
  *tick = Real(o + s * f);
  return short(QZSnapRealToInteger(tick));
}

short GPTickStart(GPAxisRecord FAR* a, short first) {
  GPAxisWork& w = a->work;
  if (!first && !a->breakOn) return 0;
  if (Worksheet(a)) {
    if (!first) return 0;
    w.tickRows = DWGETCOLUMNSIZE(HDW(a->worksheet), WORD(a->majorColumn));
    w.tickIndex = 0;
    w.secondSegment = 0;
    w.ticksGiven = 0;
    return w.tickRows ? 1 : 0;
  }
  const bool second = !first;
  // Past the upper segment there is nothing more.
  if (second && w.secondSegment) return 0;
  long double cursor;
  switch (a->scaleType) {
    case 0: case 1: case 5:
      if (second && !(w.tickCursor <= SegmentEnd(a, true))) return 0;
      cursor = FirstLinear(a, second);
      break;
    case 2: case 3: {
      if (second && !(SegmentEnd(a, true) >= w.tickCursor)) return 0;
      cursor = FirstPower(second ? BreakEnd(a) : a->work.segments[0].dataMinimum, a->scaleType == 3);
      break;
    }
    case 4: case 6:
      if (second && !(SegmentEnd(a, true) >= w.tickCursor)) return 0;
      cursor = second ? BreakEnd(a) : a->work.segments[0].dataMinimum;
      if (!second) w.tickIndex = 0;
      break;
    default:
      return 0;
  }
  // A segment without a first tick gives none.
  w.tickCursor = Finite(cursor) ? cursor : HUGE_VALL;
  w.secondSegment = second ? 1 : 0;
  w.ticksGiven = Finite(cursor) ? 0 : kMaxMajors + 1;
  return 1;
}

short GPTickNext(GPAxisRecord FAR* a, LPQZREAL out) {
  GPAxisWork& w = a->work;
  const bool second = w.secondSegment != 0;
  if (w.ticksGiven > kMaxMajors) return 0;
  if (Worksheet(a)) {
    const long double start = a->work.segments[second ? 1 : 0].dataMinimum;
    while (w.tickIndex < w.tickRows) {
      DWCell cell;
      if (DWGETN(HDW(a->worksheet), &cell, WORD(a->majorColumn), w.tickIndex++, 1) != 0) continue;
      QZREAL v;
      if (DWDATATYPE(&cell) != DWT_NUMBER || !DWGETNUMERIC(&cell, &v) || !(Value(v) >= start)) continue;
      *out = v;
      ++w.ticksGiven;
      return 1;
    }
    return 0;
  }
  switch (a->scaleType) {
    case 0: case 1: case 5: {
      long double step = Interval(a, second);
      *out = Real(w.tickCursor);
      long double next = w.tickCursor + step;
      // A step too small to move the cursor ends the segment.
      if (next == w.tickCursor) w.ticksGiven = kMaxMajors;
      w.tickCursor = next;
      break;
    }
    case 2: {
      *out = Real(w.tickCursor);
      w.tickCursor *= 10;
      long double end = SegmentEnd(a, second);
      if (NearlyEqual(w.tickCursor, end)) w.tickCursor = end;
      break;
    }
    case 3:
      *out = Real(w.tickCursor);
      w.tickCursor *= kE;
      break;
    case 4: case 6: {
      const TableEntry* table = a->scaleType == 4 ? kProbability : kLogit;
      const WORD size = a->scaleType == 4 ? sizeof kProbability / sizeof *kProbability
                                          : sizeof kLogit / sizeof *kLogit;
      const short density = a->scaleType == 4 ? short(a->probabilityDensity) : 1;
      while (w.tickIndex < size) {
        const TableEntry& e = table[w.tickIndex++];
        if (e.level > density || e.value < w.tickCursor) continue;
        w.tickCursor = e.value;
        *out = Real(e.value);
        ++w.ticksGiven;
        return 1;
      }
      return 0;
    }
    default:
      return 0;
  }
  ++w.ticksGiven;
  return 1;
}

short GPMinorTickStart(GPAxisRecord FAR* a, short first) {
  GPAxisWork& w = a->work;
  if (!first && !a->breakOn) return 0;
  if (Worksheet(a)) return 0;
  const bool second = !first;
  if (second && w.minorSecond) return 0;
  long double base;
  if (Linear(a->scaleType)) {
    WORD n = a->minorPerMajor;
    if (n <= 1) return 0;
    base = FirstLinear(a, second);
    long double step = Interval(a, second) / n;
    if (!Countable(base, SegmentEnd(a, second), step, kMaxMinors)) base = NAN;
  } else if (a->scaleType == 2) {
    base = FirstPower(second ? BreakEnd(a) : a->work.segments[0].dataMinimum, false);
  } else {
    return 0;
  }
  w.minorBase = Finite(base) ? base : HUGE_VALL;
  w.minorIndex = 0;
  w.minorSecond = second ? 1 : 0;
  w.minorsGiven = Finite(base) ? 0 : kMaxMinors + 1;
  return 1;
}

short GPMinorTickNext(GPAxisRecord FAR* a, LPQZREAL out, short FAR* major) {
  GPAxisWork& w = a->work;
  if (w.minorsGiven > kMaxMinors) return 0;
  ++w.minorsGiven;
  if (Linear(a->scaleType)) {
    WORD n = a->minorPerMajor ? a->minorPerMajor : 1;
    long double step = Interval(a, w.minorSecond != 0);
    long double v = w.minorBase + step * (long double)w.minorIndex / n;
    *major = short(w.minorIndex % n == 0);
    ++w.minorIndex;
    *out = Real(v);
    return 1;
  }
  // Common Log: the decade, then its multiples whose mask bits are set.
  while (w.minorIndex <= 16) {
    DWORD k = w.minorIndex++;
    if (k == 0) {
      *major = 1;
      *out = Real(w.minorBase);
      return 1;
    }
    if (k - 1 >= 16 || !(a->logMinorMask & (1u << (k - 1)))) continue;
    *major = 0;
    *out = Real(Snapped(w.minorBase * (1500 + 500 * (k - 1)) / 1000));
    return 1;
  }
  w.minorBase *= 10;
  w.minorIndex = 1;
  *major = 1;
  *out = Real(w.minorBase);
  return 1;
}

// Minor positions that are major ones are skipped, unless one lies past
// the segment: it maps outside and so ends the segment for the caller.
short GPTickValueNext(GPAxisRecord FAR* a, LPQZREAL out, short major) {
  if (major) return GPTickNext(a, out);
  short isMajor = 0;
  const long double end = SegmentEnd(a, a->work.minorSecond != 0);
  while (GPMinorTickNext(a, out, &isMajor))
    if (!isMajor || !(Value(*out) <= end)) return 1;
  return 0;
}
