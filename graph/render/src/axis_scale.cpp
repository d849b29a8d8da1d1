// Axis scales: the forward, inverse and map transforms of every scale type
// in three tables indexed by the type, the two normal approximations behind
// the Probability and Probit scales, and the mapping of a value onto an
// axis's segments as a device coordinate and a range code.
#include <gp_render.h>
#include <qz_number.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

long double Value(LPCQZREAL r) { return QZRealToLongDouble(*r); }
void Store(LPQZREAL out, long double v) { *out = QZRealFromLongDouble(v); }

// The missing-value pattern: all 80 bits set.
QZREAL Missing() {
  QZREAL r;
  std::memset(r.bytes, 0xFF, sizeof r.bytes);
  return r;
}

typedef BOOL (*Transform)(LPCQZREAL in, LPQZREAL out);

BOOL Identity(LPCQZREAL in, LPQZREAL out) {
  *out = *in;
  return TRUE;
}

// Logarithms: 0 gives minus infinity, a negative value (or a NaN) the
// missing pattern.
template <long double (*Log)(long double)>
BOOL LogForward(LPCQZREAL in, LPQZREAL out) {
  long double v = Value(in);
  if (v > 0) {
    Store(out, Log(v));
    return TRUE;
  }
  if (v == 0) Store(out, -HUGE_VALL);
  else *out = Missing();
  return FALSE;
}

long double Log10(long double v) { return std::log10(v); }
long double Ln(long double v) { return std::log(v); }

BOOL ProbabilityForward(LPCQZREAL in, LPQZREAL out) {
  Store(out, GPNormalQuantilePercent(Value(in)));
  return TRUE;
}

BOOL ProbitForward(LPCQZREAL in, LPQZREAL out) {
  Store(out, GPNormalQuantilePercent(Value(in)) + 5);
  return TRUE;
}

BOOL LogitForward(LPCQZREAL in, LPQZREAL out) {
  long double v = Value(in);
  if (v < 0.01L) {
    Store(out, 0.01L);
    return FALSE;
  }
  if (v > 99.9L) {
    Store(out, 99.9L);
    return FALSE;
  }
  Store(out, std::log(v / (100 - v)));
  return TRUE;
}

BOOL Log10Inverse(LPCQZREAL in, LPQZREAL out) {
  Store(out, std::pow(10.0L, Value(in)));
  return TRUE;
}

BOOL LnInverse(LPCQZREAL in, LPQZREAL out) {
  Store(out, std::exp(Value(in)));
  return TRUE;
}

BOOL ProbabilityInverse(LPCQZREAL in, LPQZREAL out) {
  Store(out, GPNormalCdfPercent(Value(in)));
  return TRUE;
}

BOOL ProbitInverse(LPCQZREAL in, LPQZREAL out) {
  Store(out, GPNormalCdfPercent(Value(in) - 5));
  return TRUE;
}

// 100 e^y / (1 + e^y), written so that a large y gives 100, not inf / inf.
BOOL LogitInverse(LPCQZREAL in, LPQZREAL out) {
  long double y = Value(in);
  Store(out, y > 0 ? 100 / (1 + std::exp(-y)) : 100 * std::exp(y) / (1 + std::exp(y)));
  return TRUE;
}

// The value of ten bytes, loaded in place (they are the x87 extended
// format), and whether they are a NaN pattern (exponent all ones, fraction
// not zero), without a call per mapped value.
inline long double Load(LPCQZREAL r) {
  long double v = 0;
  std::memcpy(&v, r->bytes, sizeof r->bytes);
  return v;
}
inline bool NaNBytes(LPCQZREAL r) {
  if ((r->bytes[9] & 0x7F) != 0x7F || r->bytes[8] != 0xFF) return false;
  uint64_t fraction;
  std::memcpy(&fraction, r->bytes, sizeof fraction);
  return (fraction & 0x7FFFFFFFFFFFFFFFull) != 0;
}

// The transforms on values, for the map entries: false outside the domain.
inline bool LogOf(long double v, long double& t, bool natural) {
  if (!(v > 0)) return false;
  t = natural ? std::log(v) : std::log10(v);
  return true;
}

// A map entry: the position m of the value along the segment's transformed
// span (0 at its start, 1 at its end).
typedef BOOL (*MapEntry)(long double v, const GPAxisSegment& segment, long double& m);

inline long double Position(long double t, const GPAxisSegment& s) {
  return (t - s.transformedMinimum) / s.transformedSpan;
}

BOOL MapIdentity(long double v, const GPAxisSegment& s, long double& m) {
  m = Position(v, s);
  return TRUE;
}
BOOL MapCommonLog(long double v, const GPAxisSegment& s, long double& m) {
  long double t;
  if (!LogOf(v, t, false)) return FALSE;
  m = Position(t, s);
  return TRUE;
}
BOOL MapNaturalLog(long double v, const GPAxisSegment& s, long double& m) {
  long double t;
  if (!LogOf(v, t, true)) return FALSE;
  m = Position(t, s);
  return TRUE;
}
BOOL MapProbability(long double v, const GPAxisSegment& s, long double& m) {
  m = Position(GPNormalQuantilePercent(v), s);
  return TRUE;
}
BOOL MapProbit(long double v, const GPAxisSegment& s, long double& m) {
  m = Position(GPNormalQuantilePercent(v) + 5, s);
  return TRUE;
}
BOOL MapLogit(long double v, const GPAxisSegment& s, long double& m) {
  if (v < 0.01L || v > 99.9L) return FALSE;
  m = Position(std::log(v / (100 - v)), s);
  return TRUE;
}

// Rows 0, 1 and 7 the identity; 2 Common Log, 3 Natural Log, 4 Probability,
// 5 Probit, 6 Logit.
constexpr Transform kForward[8] = {Identity,           Identity,      LogForward<Log10>,
                                   LogForward<Ln>,     ProbabilityForward, ProbitForward,
                                   LogitForward,       Identity};
constexpr Transform kInverse[8] = {Identity,      Identity,           Log10Inverse,  LnInverse,
                                   ProbabilityInverse, ProbitInverse, LogitInverse, Identity};
constexpr MapEntry kMap[8] = {MapIdentity,    MapIdentity, MapCommonLog, MapNaturalLog,
                              MapProbability, MapProbit,   MapLogit,     MapIdentity};

WORD Row(const GPAxisRecord FAR* axis) { return axis->scaleType < 8 ? axis->scaleType : 1; }

// Values far apart (by more than 2^-18 of both) are never nearly equal:
// the support library's test runs only for the close ones.
inline bool NearlyEqual(long double a, long double b) {
  long double d = std::fabs(a - b);
  if (d > std::fabs(a) * 0x1p-18L && d > std::fabs(b) * 0x1p-18L) return false;
  QZREAL x = QZRealFromLongDouble(a), y = QZRealFromLongDouble(b);
  return QZRealsNearlyEqual(&x, &y);
}

// The range code of v against the segments' bounds (data or transformed).
inline short RangeCode(long double v, long double lowerMin, long double lowerMax, long double upperMin,
                long double upperMax, bool broken) {
  if (v < lowerMin) return -3;
  if (v > upperMax && !NearlyEqual(v, upperMax)) return -2;
  if (!broken) return 1;
  if (v > lowerMax && !NearlyEqual(v, lowerMax)) return v >= upperMin ? 2 : -1;
  return 1;
}

const GPAxisSegment& Segment(const GPAxisRecord FAR* axis, short code, short hint) {
  bool upper = code == 2 || (code < 0 && hint == 2);
  return axis->work.segments[upper ? 1 : 0];
}

// The coordinate of position m, clamped to the 16-bit range the page uses
// (-32767, so that the value stays negatable); false for a NaN.
inline bool Coordinate(long double m, const GPAxisSegment& s, short& out) {
  long double c = m * s.deviceLength + s.deviceStart;
  if (std::isnan(c)) return false;
  if (c < -32767) out = -32767;
  else if (c > 32767) out = 32767;
  else out = short(c);
  return true;
}

inline short MapOnto(const GPAxisRecord FAR* axis, long double value, short FAR* coordinate, short hint,
              short code, MapEntry map) {
  const GPAxisSegment& s = Segment(axis, code, hint);
  short c = s.deviceStart < -32767 ? short(-32767) : s.deviceStart;
  // A segment without a span maps everything to its start.
  if (s.transformedSpan != 0) {
    long double m = 0;
    // The identity rows are computed in place: most axes are linear and
    // this runs per plotted value.
    if (map == MapIdentity) m = Position(value, s);
    else if (!map(value, s, m)) return 0;
    if (!Coordinate(m, s, c)) return 0;
  }
  if (coordinate) *coordinate = c;
  return code;
}

}  // namespace

long double GPNormalQuantilePercent(long double percent) {
  // The tail probability q is clamped in percent, so that 100 gives the same
  // value as 0 with the sign changed (1 - 0.99999 would carry rounding).
  long double p = percent < 0.001L ? 0.001L : percent > 99.999L ? 99.999L : percent;
  long double tail = p <= 50 ? p : 100 - p;
  if (percent > 99.999L) tail = 0.001L;
  long double q = tail / 100;
  p /= 100;
  long double t = std::sqrt(std::log(1 / (q * q)));
  long double z = t - (2.515517L + 0.802853L * t + 0.010328L * t * t) /
                          (1 + 1.432788L * t + 0.189269L * t * t + 0.001308L * t * t * t);
  return p <= 0.5L ? -z : z;
}

long double GPNormalCdfPercent(long double z) {
  constexpr long double kTwoPi = 6.283185307179586476925286766559005768L;
  long double x = std::fabs(z);
  long double f = std::exp(-x * x / 2) / std::sqrt(kTwoPi);
  long double t = 1 / (1 + 0.33267L * x);
  long double p = 1 - f * (0.4361836L * t - 0.1201676L * t * t + 0.937298L * t * t * t);
  if (z < 0) p = 1 - p;
  return 100 * p;
}

short GPScaleForward(const GPAxisRecord FAR* axis, LPCQZREAL in, LPQZREAL out) {
  return short(kForward[Row(axis)](in, out));
}

short GPScaleInverse(const GPAxisRecord FAR* axis, LPCQZREAL in, LPQZREAL out) {
  return short(kInverse[Row(axis)](in, out));
}

short GPMapValueToAxis(const GPAxisRecord FAR* axis, LPCQZREAL value, short FAR* coordinate,
                       short hint) {
  if (!axis || !value || NaNBytes(value)) return 0;
  if (axis->scaleType == 0) return GPMapTransformedValueToAxis(axis, value, coordinate, hint);
  long double v = Load(value);
  if (std::isnan(v)) return 0;
  const GPAxisSegment* s = axis->work.segments;
  short code = RangeCode(v, s[0].dataMinimum, s[0].dataMaximum, s[1].dataMinimum, s[1].dataMaximum,
                         axis->work.breakActive != 0);
  return MapOnto(axis, v, coordinate, hint, code, kMap[Row(axis)]);
}

short GPMapTransformedValueToAxis(const GPAxisRecord FAR* axis, LPCQZREAL value,
                                  short FAR* coordinate, short hint) {
  if (!axis || !value || NaNBytes(value)) return 0;
  long double v = Load(value);
  if (std::isnan(v)) return 0;
  const GPAxisSegment* s = axis->work.segments;
  short code = RangeCode(v, s[0].transformedMinimum, s[0].transformedMaximum,
                         s[1].transformedMinimum, s[1].transformedMaximum, axis->work.breakActive != 0);
  return MapOnto(axis, v, coordinate, hint, code, MapIdentity);
}
