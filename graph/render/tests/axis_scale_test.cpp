// Axis scales: the transforms of every type with their domain failures,
// the normal approximations, and the mapping of values onto an axis's
// segments with its range codes, hints, clamps and a break.

#include <gp_render.h>
#include <qz_real.h>
#include <qz_testing.h>
#include <w16/testing.h>

#include "../../model/src/testing_seams.h"
#include "segment_axis.h"

#include <cmath>
#include <cstring>

namespace {

// Runs values through the scale transforms, their inverses and the segment mapping, and compares
// results, range codes and device coordinates with worked numbers. Most tests build an axis record
// in memory: SegmentAxis fills its segments, Break splits them in two, and Map returns code and
// coordinate of one mapping together. The last test writes such segments into an axis the library
// holds and reads the mapping back through an attribute call.
QZREAL R(long double v) { return QZRealFromLongDouble(v); }
long double L(const QZREAL& r) { return QZRealToLongDouble(r); }

// An axis record whose segments span data lo..hi on device d0..d1.
GPAxisRecord Axis(WORD type, long double lo, long double hi, short d0, short d1) {
  return SegmentAxis(type, lo, hi, d0, d1);
}

// Segment 0 must span the whole axis, since both halves start as copies of it. Spans and lengths
// are recomputed after the ends move, or the mapping would keep the old slope. Data and
// transformed bounds get the same numbers, so this suits linear axes only.
void Break(GPAxisRecord& a, long double from, long double to, short gapStart, short gapEnd) {
  GPAxisSegment lower = a.work.segments[0], upper = lower;
  lower.dataMaximum = lower.transformedMaximum = from;
  lower.deviceEnd = gapStart;
  upper.dataMinimum = upper.transformedMinimum = to;
  upper.deviceStart = gapEnd;
  for (GPAxisSegment* s : {&lower, &upper}) {
    s->transformedSpan = s->transformedMaximum - s->transformedMinimum;
    s->deviceLength = s->deviceEnd - s->deviceStart;
  }
  a.work.segments[0] = lower;
  a.work.segments[1] = upper;
  a.work.breakActive = 1;
}

struct Mapped {
  short code;
  short coordinate;
};
// The coordinate starts at 12345, so a test can tell one that was never written from a mapped one.
Mapped Map(const GPAxisRecord& a, long double v, short hint = 0) {
  QZREAL value = R(v);
  Mapped m = {0, 12345};
  m.code = GPMapValueToAxis(&a, &value, &m.coordinate, hint);
  return m;
}

}  // namespace

TEST(AxisScale, TransformsAndTheirDomains) {
  struct Case {
    WORD type;
    long double in;
    short ok;
    long double out;  // NAN: the missing pattern
  };
  const long double inf = HUGE_VALL;
  // Types 0, 7 and 99 pass the value through like type 1. A failure still writes a result: the log
  // of 0 gives -inf, the log of a negative the missing pattern, and type 6 the percent limit that
  // was crossed, 0.01 or 99.9, untransformed. Type 4 takes 0 percent as 0.001.
  for (Case c : {Case{1, -7.5L, 1, -7.5L}, Case{0, 3, 1, 3}, Case{7, 3, 1, 3}, Case{99, 3, 1, 3},
                 Case{2, 1000, 1, 3}, Case{2, 0, 0, -inf}, Case{2, -5, 0, NAN}, Case{3, 0, 0, -inf},
                 Case{3, std::exp(2.0L), 1, 2}, Case{6, 50, 1, 0}, Case{6, 0.005L, 0, 0.01L},
                 Case{6, 99.95L, 0, 99.9L}, Case{5, 50, 1, 5 + GPNormalQuantilePercent(50)},
                 Case{4, 0, 1, GPNormalQuantilePercent(0.001L)}}) {
    GPAxisRecord a = Axis(c.type, 0, 1, 0, 1);
    QZREAL in = R(c.in), out = R(123);
    EXPECT_EQ(GPScaleForward(&a, &in, &out), c.ok) << c.type << " " << double(c.in);
    if (std::isnan(c.out)) EXPECT_TRUE(QZIsRealIndefinite(out));
    else if (std::isinf(c.out)) EXPECT_EQ(L(out), c.out);
    else EXPECT_NEAR(double(L(out)), double(c.out), 1e-15) << c.type << " " << double(c.in);
  }
  // Round trips through the inverse.
  for (WORD type : {1, 2, 3, 4, 5, 6}) {
    GPAxisRecord a = Axis(type, 0, 1, 0, 1);
    for (long double v : {2.5L, 10.0L, 50.0L, 97.0L}) {
      QZREAL in = R(v), t, back;
      GPScaleForward(&a, &in, &t);
      EXPECT_EQ(GPScaleInverse(&a, &t, &back), 1);
      // The two normal approximations are each other's inverse only to
      // their error.
      EXPECT_NEAR(double(L(back)), double(v), type == 4 || type == 5 ? 0.1 : 1e-12) << type;
    }
  }
  GPAxisRecord logit = Axis(6, 0, 1, 0, 1);
  QZREAL zero = R(0), huge = R(20000), out;
  GPScaleInverse(&logit, &zero, &out);
  EXPECT_EQ(L(out), 50);
  // exp(20000) overflows even an 80-bit long double, so a plain e^x / (1 + e^x) would end in NaN
  // instead of 100.
  GPScaleInverse(&logit, &huge, &out);
  EXPECT_EQ(L(out), 100) << "no inf / inf";
}

TEST(AxisScale, NormalApproximations) {
  struct Case {
    long double (*f)(long double);
    long double x, expected;
  };
  // These are the results of the approximations, not of the exact normal distribution: 50 percent
  // gives 1e-7 rather than 0, and 97.5 gives 1.96039 rather than 1.95996. A more exact formula
  // would fail here.
  for (Case c : {Case{GPNormalQuantilePercent, 50, 1.0100667559401089653e-7L},
                 Case{GPNormalQuantilePercent, 97.5L, 1.9603949169253400574L},
                 Case{GPNormalQuantilePercent, 2.5L, -1.9603949169253400574L},
                 Case{GPNormalQuantilePercent, 0, -4.2648445715468445356L},
                 Case{GPNormalQuantilePercent, 0.001L, -4.2648445715468445356L},
                 Case{GPNormalQuantilePercent, 100, 4.2648445715468445356L},
                 Case{GPNormalQuantilePercent, 10, -1.2817287565027091218L},
                 Case{GPNormalCdfPercent, 0, 50.000005478095880468L},
                 Case{GPNormalCdfPercent, 1.96L, 97.499414951710708626L},
                 Case{GPNormalCdfPercent, -1.96L, 2.5005850482892913736L},
                 Case{GPNormalCdfPercent, -3, 0.13549043471777008487L}}) {
    long double got = c.f(c.x);
    // Below 1 the bound is absolute, because a relative one on the expected 1e-7 would ask for
    // about 1e-23.
    long double tolerance = std::fabs(c.expected) < 1 ? 1e-17L : std::fabs(c.expected) * 1e-16L;
    EXPECT_LE(std::fabs(got - c.expected), tolerance) << double(c.x);
  }
  // 99.999 has no exact binary value: 100 - 99.999 carries its rounding,
  // about 3.5e-18 against 0.001, which moves z by some 1e-15.
  EXPECT_NEAR(double(GPNormalQuantilePercent(99.999L)), 4.2648445715468445356, 2e-15);
  GPAxisRecord logit = Axis(6, 0, 1, 0, 1);
  // The two values mirror each other: ln(10/90) is -ln 9 and ln(90/10) is ln 9 = 2.19722, hence
  // the inner fabs.
  for (long double v : {10.0L, 90.0L}) {
    QZREAL in = R(v), out;
    GPScaleForward(&logit, &in, &out);
    EXPECT_LE(std::fabs(std::fabs(L(out)) - 2.1972245773362193828L), 2.2e-16L);
  }
}

TEST(AxisScale, ValuesMapOntoTheSegments) {
  GPAxisRecord a = Axis(1, 0, 10, 0, 1000);
  struct Case {
    long double v;
    short hint, code, coordinate;
  };
  // One unit of data is 100 of device, and values outside are extrapolated: 11 gives 1100 with
  // code -2, -1 gives -100 with code -3. 400 would land on 40000, which a short cannot hold, so it
  // stops at 32767. An overshoot as small as 10.0000000000001 still counts as inside.
  for (Case c : {Case{5, 0, 1, 500}, Case{10.0000000000001L, 0, 1, 1000}, Case{11, 0, -2, 1100},
                 Case{-1, 0, -3, -100}, Case{400, 0, -2, 32767}, Case{-400, 0, -3, -32767},
                 Case{HUGE_VALL, 0, -2, 32767}, Case{-HUGE_VALL, 0, -3, -32767}}) {
    Mapped m = Map(a, c.v, c.hint);
    EXPECT_EQ(m.code, c.code) << double(c.v);
    EXPECT_EQ(m.coordinate, c.coordinate) << double(c.v);
  }
  QZREAL nan = R(NAN), missing;
  std::memset(missing.bytes, 0xFF, sizeof missing.bytes);
  short coordinate = 77;
  EXPECT_EQ(GPMapValueToAxis(&a, &nan, &coordinate, 0), 0);
  EXPECT_EQ(GPMapValueToAxis(&a, &missing, &coordinate, 0), 0);
  EXPECT_EQ(coordinate, 77) << "nothing written";
  QZREAL five = R(5);
  EXPECT_EQ(GPMapValueToAxis(&a, &five, nullptr, 0), 1) << "no coordinate asked";

  GPAxisRecord log = Axis(2, 1, 1000, 0, 300);
  EXPECT_EQ(Map(log, 100).coordinate, 199) << "two thirds of 300, truncated";
  for (long double v : {0.0L, -5.0L}) {
    Mapped m = Map(log, v);
    EXPECT_EQ(m.code, 0) << double(v);
    EXPECT_EQ(m.coordinate, 12345) << "nothing written";
  }
  // A range of NaN bytes maps nothing instead of converting a NaN.
  GPAxisRecord broken = Axis(1, 0, 10, 0, 1000);
  broken.work.segments[0].transformedMinimum = broken.work.segments[1].transformedMinimum = NAN;
  EXPECT_EQ(Map(broken, 5).code, 0);
  // Without a span every value sits at the segment's start.
  GPAxisRecord flat = Axis(1, 4, 4, 250, 900);
  EXPECT_EQ(Map(flat, 4).coordinate, 250);
  EXPECT_EQ(Map(flat, 4).code, 1);
  flat.work.segments[0].deviceStart = -32768;
  EXPECT_EQ(Map(flat, 4).coordinate, -32767) << "within the negatable range";
}

TEST(AxisScale, BreaksAndHints) {
  GPAxisRecord a = Axis(1, 0, 100, 0, 1000);
  Break(a, 20, 80, 400, 600);
  struct Case {
    long double v;
    short hint, code, coordinate;
  };
  // Both segments have a slope of 400 / 20 = 20. Beyond the axis the hint picks the segment whose
  // line is extended: -10 gives -10 * 20 = -200 from the lower one, but 600 - 90 * 20 = -1200 from
  // the upper with hint 2. In the gap the code is -1 and the hint decides between the ends, 1000
  // or 0. Inside a segment it changes nothing.
  for (Case c : {Case{50, 0, -1, 1000}, Case{50, 2, -1, 0}, Case{20, 0, 1, 400}, Case{80, 0, 2, 600},
                 Case{90, 0, 2, 800}, Case{10, 2, 1, 200}, Case{-10, 2, -3, -1200}, Case{-10, 0, -3, -200},
                 Case{110, 2, -2, 1200}, Case{110, 0, -2, 2200}}) {
    Mapped m = Map(a, c.v, c.hint);
    EXPECT_EQ(m.code, c.code) << double(c.v) << " hint " << c.hint;
    EXPECT_EQ(m.coordinate, c.coordinate) << double(c.v) << " hint " << c.hint;
  }
  // Transformed units: a type 0 axis, as Probit ticks are mapped.
  GPAxisRecord probit = Axis(5, 1, 99, 0, 1000);
  probit.scaleType = 0;
  QZREAL five = R(5);
  short c = 0;
  EXPECT_EQ(GPMapValueToAxis(&probit, &five, &c, 0), 1);
  EXPECT_NEAR(c, 500, 1) << "z = 0 halfway";
  // With its own type back, the axis transforms 50 percent to about 5 first, so it lands where the
  // untransformed 5 did.
  probit.scaleType = 5;
  QZREAL fifty = R(50);
  EXPECT_EQ(GPMapValueToAxis(&probit, &fifty, &c, 0), 1);
  EXPECT_NEAR(c, 500, 1);
}

class AxisScaleOnRealAxes : public w16::testing::KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    qz::testing::ResetModuleState();
    lorva::testing::ResetLibraryState();
  }
  void TearDown() override {
    lorva::testing::ResetLibraryState();
    KernelTest::TearDown();
  }
};

TEST_F(AxisScaleOnRealAxes, AxisAttribute4A2MapsThroughTheSegments) {
  HGLOBAL page = GPCREATEPAGE(HWND(), "Axes");
  HGLOBAL axis = GPCREATEAXIS(page);
  ASSERT_TRUE(axis);
  {
    // The segments are written straight into the locked record, and the block releases the lock
    // before the attribute call.
    GPObjectLock rec(axis);
    GPAxisRecord* a = rec.as<GPAxisRecord>();
    GPAxisRecord built = Axis(1, 0, 10, 0, 1000);
    std::memcpy(a->work.segments, built.work.segments, sizeof built.work.segments);
  }
  QZREAL v = R(11);
  // One DWORD carries both answers, the coordinate in the low word and the range code in the high
  // word; the casts to short bring back the sign.
  DWORD r = DWORD(GPGETAXISATTRIBUTEDIRECT(axis, 0x4A2, &v));
  EXPECT_EQ(short(LOWORD(r)), 1100);
  EXPECT_EQ(short(HIWORD(r)), -2);
  EXPECT_EQ(GPGETAXISATTRIBUTEDIRECT(axis, 0x4A2, nullptr), 0);
  EXPECT_EQ(GPDELETEOBJECTDIRECT(page), 0);
  GPDELETEAXISDIRECT(axis);
}
