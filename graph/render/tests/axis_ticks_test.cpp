// Ticks and labels: major and minor ticks on every scale and on both
// segments of a broken axis under the iteration protocol, the bounded
// loops, and the label formatters with their choice.

#include <gp_render.h>
#include <qz_real.h>
#include <tabrin.h>
#include <w16/testing.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Walks the ticks and labels of axis records and compares them with lists worked out by hand. Axis
// fills a record and lets the library derive the segments; Ticks then drives the start, next and
// map calls as drawing code would and collects the values that fall on a segment. Other tests feed
// the formatters directly, or take ticks and labels from the columns of a real worksheet.
QZREAL R(long double v) { return QZRealFromLongDouble(v); }
long double L(const QZREAL& r) { return QZRealToLongDouble(r); }

// The segments are computed here from the fields as they stand. A test that changes the break
// afterwards must call GPAxisSetupSegments again, while the tick origin and the minor count can be
// changed without it.
GPAxisRecord Axis(WORD type, long double lo, long double hi, long double interval) {
  GPAxisRecord a;
  std::memset(static_cast<void*>(&a), 0, sizeof a);
  a.scaleType = type;
  a.majorInterval = R(interval);
  a.majorIntervalAfterBreak = R(interval);
  a.tickOrigin = a.tickOriginAfterBreak = R(0);
  a.minorPerMajor = 5;
  a.probabilityDensity = 1;
  a.header.rcExtent = {0, 1000, 1000, 0};
  QZREAL l = R(lo), h = R(hi);
  GPAxisSetupSegments(&a, &l, &h);
  return a;
}

// The values a consumer draws, under the iteration protocol.
std::vector<double> Ticks(GPAxisRecord& a, bool major) {
  std::vector<double> out;
  const WORD type = a.scaleType;
  // Probit ticks come out in transformed units, so the axis is mapped as type 0 to keep them from
  // being transformed twice. The type is put back at the end because callers walk the same record
  // again.
  if (type == 5) a.scaleType = 0;
  bool more = major ? GPTickStart(&a, 1) : GPMinorTickStart(&a, 1);
  QZREAL v;
  // The guard turns an iteration that never ends into a failed comparison instead of a hang.
  for (int guard = 0; more && guard < 1000; ++guard) {
    if (!GPTickValueNext(&a, &v, major)) break;
    // A positive code names the segment that holds the tick. With any other code the tick is
    // dropped and a start call with 0 moves on to the next segment, or ends the walk when there is
    // none.
    if (GPMapValueToAxis(&a, &v, nullptr, 0) > 0) {
      out.push_back(double(L(v)));
      continue;
    }
    more = major ? GPTickStart(&a, 0) : GPMinorTickStart(&a, 0);
  }
  a.scaleType = type;
  return out;
}

bool Near(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::fabs(a[i] - b[i]) > 1e-9 * (1 + std::fabs(b[i]))) return false;
  return true;
}

std::string Str(const std::vector<double>& v) {
  std::string s;
  for (double d : v) s += std::to_string(d) + " ";
  return s;
}

}  // namespace

TEST(AxisTicks, MajorAndMinorTicksOnEveryScale) {
  GPAxisRecord lin = Axis(1, 0, 10, 2);
  lin.tickOrigin = R(1);
  lin.minorPerMajor = 4;
  EXPECT_TRUE(Near(Ticks(lin, true), {1, 3, 5, 7, 9})) << Str(Ticks(lin, true));
  std::vector<double> minors = Ticks(lin, false);
  ASSERT_FALSE(minors.empty());
  // The origin is 1 and the interval 2, so four parts per major give steps of 0.5: 1.5, 2, 2.5,
  // and then 3 is left out as a major tick.
  EXPECT_EQ(minors[0], 1.5) << "none below the first major tick";
  EXPECT_EQ(minors[1], 2);
  for (double m : minors) EXPECT_NE(std::fmod(m - 1, 2), 0) << m;

  GPAxisRecord broken = Axis(1, 0, 100, 10);
  broken.breakOn = 1;
  broken.breakFrom = R(40);
  broken.breakTo = R(60);
  broken.majorIntervalAfterBreak = R(20);
  broken.breakGap = 100;
  QZREAL lo = R(0), hi = R(100);
  // The break was set after Axis had built unbroken segments, so they are built again.
  GPAxisSetupSegments(&broken, &lo, &hi);
  EXPECT_TRUE(Near(Ticks(broken, true), {0, 10, 20, 30, 40, 60, 80, 100})) << Str(Ticks(broken, true));
  std::vector<double> brokenMinors = Ticks(broken, false);
  // Five parts leave four minors between majors: four intervals in 0..40 give 16, two in 60..100
  // give 8.
  EXPECT_EQ(brokenMinors.size(), 4u * 4 + 4 * 2) << "both segments once: " << Str(brokenMinors);

  GPAxisRecord log = Axis(2, 1, 1000, 10);
  log.logMinorMask = 0x0002 | 0x0080;
  EXPECT_TRUE(Near(Ticks(log, true), {1, 10, 100, 1000})) << Str(Ticks(log, true));
  EXPECT_TRUE(Near(Ticks(log, false), {2, 5, 20, 50, 200, 500})) << Str(Ticks(log, false));

  GPAxisRecord prob = Axis(4, 1, 99, 10);
  // The interval of 10 plays no part here: the ticks are uneven, and the density decides how many
  // there are.
  EXPECT_TRUE(Near(Ticks(prob, true), {1, 10, 30, 50, 70, 90, 99})) << Str(Ticks(prob, true));
  prob.probabilityDensity = 3;
  EXPECT_TRUE(Near(Ticks(prob, true), {1, 2, 5, 10, 20, 30, 40, 50, 60, 70, 80, 90, 95, 98, 99}))
      << Str(Ticks(prob, true));
  EXPECT_TRUE(Ticks(prob, false).empty()) << "no minor ticks";

  GPAxisRecord logit = Axis(6, 5, 96, 10);
  EXPECT_TRUE(Near(Ticks(logit, true), {7, 10, 20, 30, 40, 50, 60, 70, 80, 90, 95})) << Str(Ticks(logit, true));

  // The range is in probits, like the ticks, not in percent.
  GPAxisRecord probit = Axis(5, 3, 7, 1);
  EXPECT_TRUE(Near(Ticks(probit, true), {3, 4, 5, 6, 7})) << Str(Ticks(probit, true));

  GPAxisRecord ln = Axis(3, 1, 100, 1);
  // e^4 is 54.6 and still inside 100, while e^5 is 148.4.
  EXPECT_EQ(Ticks(ln, true).size(), 5u) << "1, e, e^2, e^3, e^4";
}

TEST(AxisTicks, DegenerateIntervalsEndTheLoops) {
  // 1e-30 is a valid positive step, but crossing 0..100 with it would take 1e32 ticks.
  for (long double interval : {0.0L, -2.0L, (long double)NAN, HUGE_VALL, 1e-30L}) {
    GPAxisRecord a = Axis(1, 0, 100, interval);
    a.minorPerMajor = 0;
    EXPECT_LE(Ticks(a, true).size(), 1u) << double(interval);
    EXPECT_TRUE(Ticks(a, false).empty()) << double(interval);
  }
  // Near 1e20 neighbouring 80-bit long doubles are 8 apart, so adding 1 gives the same number
  // again.
  GPAxisRecord big = Axis(1, 1e20L, 1e20L + 1e6L, 1);
  QZREAL v;
  ASSERT_TRUE(GPTickStart(&big, 1));
  int n = 0;
  while (GPTickNext(&big, &v) && n < 20000) ++n;
  EXPECT_LT(n, 20000) << "a step that cannot move the cursor ends the segment";
  GPAxisRecord negativeLog = Axis(2, -5, -1, 1);
  EXPECT_TRUE(Ticks(negativeLog, true).empty());
}

TEST(AxisTicks, LabelFormatters) {
  struct Case {
    WORD scale, kind;
    bool exponent, automatic;
    long double value, factor;
    short decimals;
    const char* text;
  };
  // A divisor of 0 means no division. Kind 2 drops a mantissa of exactly 1, so 1000 is a bare
  // power of ten, but -1000 keeps its mantissa. Kind 6 keeps the exponent a multiple of three:
  // 12345 becomes 12.3 times 10^3. The automatic flag trims trailing zeros, turning 0.250 into
  // 0.25.
  for (Case c : {Case{1, 2, false, false, 1000, 0, 2, "10{\\up 3}"},
                 Case{1, 2, false, false, 2000, 0, 2, "2.00x10{\\up 3}"},
                 Case{1, 2, false, false, 0.001L, 0, 2, "10{\\up -3}"},
                 Case{1, 2, false, false, -1000, 0, 2, "-1.00x10{\\up 3}"},
                 Case{1, 3, false, false, 0, 0, 2, "0.00e+0"},
                 Case{1, 3, false, false, 12345, 0, 2, "1.23e+4"},
                 Case{1, 6, false, false, 12345, 0, 1, "12.3x10{\\up 3}"},
                 Case{1, 7, true, false, -2000, 0, 2, "-2.00x10{\\up 3}"},
                 Case{1, 7, false, false, 5000, 1000, 0, "5"},
                 Case{1, 1, false, false, 1000, 0, 0, "3"},
                 Case{1, 1, false, false, -5, 0, 0, "--"},
                 Case{1, 1, false, false, 1e-5L, 0, 0, "-5"},
                 Case{1, 2, false, false, 1e-5L, 0, 2, "10{\\up -5}"},
                 Case{1, 4, false, false, 1e-17L, 0, 2, "0.00"},
                 Case{4, 3, false, true, 0.25L, 0, 3, "0.25"},
                 Case{5, 3, false, true, 3, 0, 3, "3"},
                 Case{3, 1, false, false, std::exp(2.0L), 0, 1, "2.0"},
                 Case{3, 2, false, false, std::exp(2.0L), 0, 1, "e{\\up 2.0}"},
                 Case{1, 9, false, false, 5, 0, 1, ""},
                 Case{1, 4, false, false, HUGE_VALL, 0, 1, "+Inf"}}) {
    GPTickSet set;
    std::memset(static_cast<void*>(&set), 0, sizeof set);
    set.labelDecimals = c.decimals;
    set.labelDivisor = R(c.factor);
    set.formatter = GPChooseLabelFormatter(c.scale, c.kind, c.exponent, c.automatic);
    char text[GP_TICK_LABEL_MAX];
    // The filler makes sure that an empty label, as for kind 9, was really written.
    std::memset(text, 'x', sizeof text);
    QZREAL v = R(c.value);
    GPTickLabelText(c.scale == 2 || c.scale == 3, &set, &v, text);
    EXPECT_STREQ(text, c.text) << c.scale << "/" << c.kind << " " << double(c.value);
  }
}

class AxisTicksOnAWorksheet : public w16::testing::KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    started_ = INITDATAWS(HINSTANCE());
    hdw_ = DWOPENWORKSHEET(nullptr, 0, DWOPENFLAGS(DWF_EXCLUSIVE | DWF_MUSTBENEW, 0));
    ASSERT_TRUE(hdw_);
  }
  void TearDown() override {
    // TearDown also runs when the assertion in SetUp has failed, so each step is undone only if it
    // succeeded, the worksheet before its module.
    if (hdw_) DWCLOSEWORKSHEET(hdw_, 0);
    if (started_) SHUTDOWNDATAWS(HINSTANCE());
    KernelTest::TearDown();
  }
  void Number(WORD column, WORD row, long double v) {
    DWCell cell;
    QZREAL r = R(v);
    DWBUILDNUMERIC(&cell, &r);
    DWPUTN(hdw_, &cell, column, row, 1);
  }
  void Text(WORD column, WORD row, const char* text) {
    DWCell cell;
    DWBUILDTEXT(&cell, text);
    DWPUTN(hdw_, &cell, column, row, 1);
  }
  HDW hdw_ = 0;
  BOOL started_ = FALSE;
};

TEST_F(AxisTicksOnAWorksheet, TicksAndLabelsFromColumns) {
  // -5 is passed over without ending the walk, but 200 ends it, so 70 is not reached although it
  // lies on the axis.
  const long double ticks[] = {10, 30, -5, 50, 200, 70};  // -5 lies below the axis
  for (WORD row = 0; row < 6; ++row) Number(0, row, ticks[row]);
  GPAxisRecord a = Axis(1, 0, 100, 10);
  a.majorFromColumn = 1;
  a.majorColumn = 0;
  a.worksheet = hdw_;
  EXPECT_TRUE(Near(Ticks(a, true), {10, 30, 50})) << "rows in worksheet order, up to the first outside: "
                                                   << Str(Ticks(a, true));
  a.majorColumn = -1;
  EXPECT_TRUE(Ticks(a, true).empty()) << "no column";
  a.majorColumn = 0;
  // The interval of 10 is still set, so an empty list shows that it does not stand in for a column
  // that cannot be read.
  a.worksheet = 0x7777;
  EXPECT_TRUE(Ticks(a, true).empty()) << "no worksheet";

  Number(1, 0, 1.5L);
  // Braces and backslashes are markup in a label, so text from a cell has to come out escaped.
  Text(1, 1, "a{b}\\c");
  Text(1, 2, "plain");
  GPAxisRecord lin = Axis(1, 0, 10, 2);
  lin.worksheet = hdw_;
  lin.majorTicks.labelBits = 2;
  lin.majorTicks.labelColumn = 1;
  lin.majorTicks.labelStyle = 4;
  lin.majorTicks.labelDecimals = 1;
  GPSetLabelFormatter(&lin, 1);
  std::vector<std::string> labels;
  char text[GP_TICK_LABEL_MAX];
  QZREAL v;
  // The axis has six ticks, 0 to 10 by 2, but the column has three rows, so the labels end first.
  for (short more = GPTickLabelStart(&lin, 1, 1); more && GPTickLabelNext(&lin, &v, text, 1);)
    labels.push_back(text);
  EXPECT_EQ(labels, (std::vector<std::string>{"1.5", "a\\{b\\}\\\\c", "plain"}))
      << "each tick takes the next row until the rows are used up";
}

TEST(AxisTicks, TheChooserPicksByScaleKindAndFlags) {
  // The formatter chosen, told apart by what it prints for 2000 with one
  // decimal.
  auto text = [](WORD scale, WORD kind, BOOL exponent, BOOL automatic) {
    GPTickSet set;
    std::memset(static_cast<void*>(&set), 0, sizeof set);
    set.labelDecimals = 1;
    set.formatter = GPChooseLabelFormatter(scale, kind, exponent, automatic);
    char out[GP_TICK_LABEL_MAX];
    QZREAL v = R(2000);
    GPTickLabelText(scale == 2 || scale == 3, &set, &v, out);
    return std::string(out);
  };
  const std::string fixed = "2000.0", exp = "2.0e+3", mantissa = "2.0x10{\\up 3}";
  struct Case {
    WORD scale, kind;
    BOOL exponent, automatic;
    std::string expected;
  };
  // On scale 1, kind 1 prints the whole exponent, 3.0 for 2000 although its log is 3.3; on scale 3
  // it prints the full ln, 7.6. The exponent flag switches kind 4 to the e form, and kinds 5 and 7
  // to the power of ten. Kind 3 is the e form on scales 1 and 2 but fixed on scale 4.
  for (const Case& c : {Case{1, 1, 0, 0, "3.0"}, Case{1, 2, 0, 0, mantissa}, Case{1, 3, 0, 0, exp},
                        Case{1, 4, 0, 0, fixed}, Case{1, 4, 1, 0, exp}, Case{1, 5, 0, 0, fixed},
                        Case{1, 5, 1, 0, mantissa}, Case{1, 6, 0, 0, mantissa}, Case{1, 7, 0, 0, fixed},
                        Case{1, 7, 1, 0, mantissa}, Case{1, 0, 0, 0, ""}, Case{2, 3, 0, 0, exp},
                        Case{6, 4, 0, 0, fixed}, Case{4, 3, 0, 0, fixed}, Case{5, 3, 0, 1, "2000"},
                        Case{3, 1, 0, 0, "7.6"}, Case{3, 4, 0, 0, "e{\\up 7.6}"}})
    EXPECT_EQ(text(c.scale, c.kind, c.exponent, c.automatic), c.expected)
        << "scale " << c.scale << " kind " << c.kind << " flags " << c.exponent << c.automatic;
}
