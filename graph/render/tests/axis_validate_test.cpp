// Axis validation on the library's own axes: scale fix-ups, the exponent
// flag, tick extremes, automatic decimals in both decimal characters, the
// label alignment codes and offsets, side and title layout, the prefix and
// suffix of label templates, and validations that would nest.

#include <gp_render.h>
#include <qz_number.h>
#include <qz_real.h>
#include <qz_testing.h>
#include <w16/testing.h>
#include <w16/testing/gdi_objects.h>
#include <w16/testing/memory_faults.h>

#include "test_types.h"

#include "memory_dc_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

long double L(const QZREAL& r) { return QZRealToLongDouble(r); }

// Drawing goes to the memory DC fixture's context.
class AxisValidation : public MemoryDcTest {
 protected:
  void SetUp() override {
    MemoryDcTest::SetUp();
    page_ = GPCREATEPAGE(HWND(), "Axes");
    graph_ = GPCREATEGRAPH(page_);
    GPSETPAGEATTRIBUTEDIRECT(page_, SPA_ADDCHILD, GPWord(graph_));
  }
  void TearDown() override {
    EXPECT_EQ(GPDELETEOBJECTDIRECT(page_), 0);
    WriteProfileString("Intl", "sDecimal", nullptr);
    qz::testing::ResetNumberSettings();
    MemoryDcTest::TearDown();
  }
  // An axis of the graph over the data rectangle, with a fixed range.
  HGLOBAL NewAxis(WORD orientation, WORD type, long double lo, long double hi) {
    HGLOBAL axis = GPCREATEAXIS(page_);
    GPSETGRAPHATTRIBUTEDIRECT(graph_, 0x20E, GPWord(axis));
    GPSETAXISATTRIBUTEDIRECT(axis, 0x402, orientation + 1);
    GPSETAXISATTRIBUTEDIRECT(axis, 0x401, type);
    GPSETAXISATTRIBUTEDIRECT(axis, 0x403, 0x2 | GPAF_AUTOINTERVAL);  // fixed range
    RECT16 r{1000, 5000, 6000, 1000};
    GPSETAXISATTRIBUTEDIRECT(axis, SOA_PRIV_UPDATEEXTENT, reinterpret_cast<GPVALUE>(&r));
    QZREAL l = R(lo), h = R(hi);
    GPSETAXISATTRIBUTEDIRECT(axis, 0x406, reinterpret_cast<GPVALUE>(&l));
    GPSETAXISATTRIBUTEDIRECT(axis, 0x407, reinterpret_cast<GPVALUE>(&h));
    return axis;
  }
  static void Mark(HGLOBAL axis) {
    GPObjectLock rec(axis);
    rec->wFlags |= GPF_NEEDSVALIDATION;
  }
  static WORD Validate(HGLOBAL axis) {
    GPObjectLock rec(axis);
    return GPValidateAxis(rec.get());
  }
  HGLOBAL page_ = HGLOBAL(), graph_ = HGLOBAL();
};

TEST_F(AxisValidation, ScalesFixUpTheRangeOfTheirSegmentsOnly) {
  struct Case {
    WORD type;
    long double lo, hi;
    long double segLo, segHi;  // what the segments span
  };
  const long double e = std::exp(1.0L);
  const Case cases[] = {
      {2, -5, -1, 0.01L, 100},
      {3, 0, 0, std::pow(e, -2.0L), std::pow(e, 3.0L)},
      {6, 0, 100, 7, 97},
      {4, -10, 120, 0, 100},
      {1, -10, 120, -10, 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    HGLOBAL axis = NewAxis(0, c.type, c.lo, c.hi);
    Mark(axis);
    EXPECT_EQ(Validate(axis), 0);
    GPObjectLock rec(axis);
    auto* a = rec.as<GPAxisRecord>();
    EXPECT_NEAR(double(a->work.segments[0].dataMinimum), double(c.segLo), 1e-12);
    EXPECT_NEAR(double(a->work.segments[1].dataMaximum), double(c.segHi), 1e-12);
    EXPECT_EQ(L(a->minimum), c.lo) << "the stored range stays";
    EXPECT_EQ(L(a->maximum), c.hi);
    EXPECT_FALSE(rec->wFlags & GPF_NEEDSVALIDATION);
  }
}

TEST_F(AxisValidation, ReversedRangesKeepTheirDirectionAndBreakBoundsAreOrdered) {
  HGLOBAL axis = NewAxis(0, 1, 10, 0);
  GPSETAXISATTRIBUTEDIRECT(axis, 0x437, 1);
  QZREAL from = R(7), to = R(3);
  GPSETAXISATTRIBUTEDIRECT(axis, 0x434, reinterpret_cast<GPVALUE>(&from));
  GPSETAXISATTRIBUTEDIRECT(axis, 0x435, reinterpret_cast<GPVALUE>(&to));
  Mark(axis);
  Validate(axis);
  GPObjectLock rec(axis);
  auto* a = rec.as<GPAxisRecord>();
  EXPECT_EQ(L(a->breakFrom), 3);
  EXPECT_EQ(L(a->breakTo), 7);
  EXPECT_EQ(L(a->minimum), 10);
  EXPECT_EQ(a->work.breakActive, 1);
  // The near end of the page carries the maximum.
  EXPECT_EQ(a->work.segments[0].deviceStart, 6000);
  EXPECT_EQ(a->work.segments[1].deviceEnd, 1000);
}

TEST_F(AxisValidation, AnUnmarkedAxisIsNotTouched) {
  HGLOBAL axis = NewAxis(0, 2, -5, -1);
  Validate(axis);
  {
    GPObjectLock rec(axis);
    rec.as<GPAxisRecord>()->work.segments[0].dataMinimum = 42;
  }
  EXPECT_EQ(Validate(axis), 1);
  GPObjectLock rec(axis);
  EXPECT_EQ(rec.as<GPAxisRecord>()->work.segments[0].dataMinimum, 42);
}

TEST_F(AxisValidation, ExponentFlagAtBothLimits) {
  struct Case {
    long double lo, hi;
    WORD flag;
  };
  // Limits -4 and 4: 1e4 and 1e-4 are inside, 1e5 and 1e-5 outside; a
  // bound that is no number counts as inside.
  const Case cases[] = {{0, 1e4L, 0},      {0, 99999, 0},   {0, 1e5L, 1},      {1e-4L, 1, 0},
                        {1e-5L, 1, 1},     {-1e5L, 0, 1},   {0, 0.99999999e5L, 1} /* snaps to 1e5 */,
                        {0, HUGE_VALL, 0}, {NAN, 5, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(double(c.hi));
    GPAxisRecord a;
    std::memset(static_cast<void*>(&a), 0, sizeof a);
    a.majorTicks.labelValue425 = -4;
    a.majorTicks.labelValue426 = 4;
    a.work.segments[0].dataMinimum = c.lo;
    a.work.segments[1].dataMaximum = c.hi;
    GPLabelExponentCheck(&a, 1);
    EXPECT_EQ(a.majorTicks.work.exponentNotation, c.flag);
  }
}

TEST_F(AxisValidation, TickExtremesAndNearZeroTicks) {
  HGLOBAL axis = NewAxis(0, 1, 0, 100);
  Mark(axis);
  Validate(axis);
  GPObjectLock rec(axis);
  auto* a = rec.as<GPAxisRecord>();
  EXPECT_EQ(a->majorTicks.work.firstTick, 0);
  EXPECT_EQ(a->majorTicks.work.lastTick, 100);
  // A tick a rounding error away from 0 is 0.
  QZREAL lo = R(-1e-25L), hi = R(50);
  a->tickOrigin = R(-1e-25L);
  GPAxisSetupSegments(a, &lo, &hi);
  GPLabelTickExtremes(a, 1);
  EXPECT_EQ(a->majorTicks.work.firstTick, 0);
  EXPECT_EQ(a->majorTicks.work.lastTick, 50 - 1e-25L);
  // Log axes start from 1 when no tick falls inside.
  a->scaleType = 2;
  lo = R(2), hi = R(3);
  GPAxisSetupSegments(a, &lo, &hi);
  GPLabelTickExtremes(a, 1);
  EXPECT_EQ(a->majorTicks.work.firstTick, 1);
  EXPECT_EQ(a->majorTicks.work.lastTick, 1);
}

TEST_F(AxisValidation, AutomaticDecimalsInBothDecimalCharacters) {
  struct Case {
    const char* decimal;
    long double lo, hi, interval;
    short decimals;
    const char* label;  // of the tick at lo + interval
  };
  const Case cases[] = {
      {".", 0.5L, 1.5L, 0.5L, 1, "1.0"}, {".", 1, 3, 1, 0, "2"},
      {",", 0.5L, 1.5L, 0.5L, 1, "1,0"}, {",", 0, 0.25L, 0.05L, 2, "0,05"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.decimal) + " " + std::to_string(double(c.interval)));
    WriteProfileString("Intl", "sDecimal", c.decimal);
    qz::testing::ResetNumberSettings();
    HGLOBAL axis = NewAxis(0, 1, c.lo, c.hi);
    GPSETAXISATTRIBUTEDIRECT(axis, 0x403, 0x2 | GPAF_AUTOINTERVAL);
    GPSETAXISATTRIBUTEDIRECT(axis, 0x40A, 2);
    GPSETAXISATTRIBUTEDIRECT(axis, 0x424, 4);  // fixed unless exponents are needed
    QZREAL step = R(c.interval), origin = R(0);
    GPSETAXISATTRIBUTEDIRECT(axis, 0x409, reinterpret_cast<GPVALUE>(&step));
    GPSETAXISATTRIBUTEDIRECT(axis, 0x408, reinterpret_cast<GPVALUE>(&origin));
    Mark(axis);
    Validate(axis);
    GPObjectLock rec(axis);
    auto* a = rec.as<GPAxisRecord>();
    EXPECT_EQ(a->majorTicks.labelDecimals, -1) << "stays automatic";
    EXPECT_EQ(a->majorTicks.work.autoDecimals, c.decimals);
    char text[GP_TICK_LABEL_MAX];
    QZREAL v = R(c.lo + c.interval);
    GPTickLabelText(FALSE, &a->majorTicks, &v, text);
    EXPECT_STREQ(text, c.label);
    // A second validation finds the decimals again.
    rec->wFlags |= GPF_NEEDSVALIDATION;
    GPValidateAxis(rec.get());
    EXPECT_EQ(a->majorTicks.work.autoDecimals, c.decimals);
  }
  // The decimals follow the range: labels that needed none need some once
  // the ticks come closer, and none again after.
  HGLOBAL axis = NewAxis(0, 1, 0, 10);
  GPSETAXISATTRIBUTEDIRECT(axis, 0x40A, 2);
  GPSETAXISATTRIBUTEDIRECT(axis, 0x424, 4);
  GPSETAXISATTRIBUTEDIRECT(axis, 0x403, 0x2 | GPAF_AUTOINTERVAL);
  for (long double step : {1.0L, 0.25L, 2.0L}) {
    QZREAL r = R(step);
    GPSETAXISATTRIBUTEDIRECT(axis, 0x409, reinterpret_cast<GPVALUE>(&r));
    Validate(axis);
    {
      GPObjectLock rec(axis);
      EXPECT_EQ(rec.as<GPAxisRecord>()->majorTicks.work.autoDecimals, step == 0.25L ? 2 : 0)
          << double(step);
    }
    // The count is what the decimals read as, so a page written and read
    // again shows the same labels.
    EXPECT_EQ(GPGETAXISATTRIBUTEDIRECT(axis, 0x42B, nullptr), step == 0.25L ? 2u : 0u);
  }
  // Labels divided for showing count the decimals they show.
  GPSETAXISATTRIBUTEDIRECT(axis, 0x40A, 2);
  QZREAL thousand = R(1000), step = R(1);
  GPSETAXISATTRIBUTEDIRECT(axis, 0x42D, reinterpret_cast<GPVALUE>(&thousand));
  GPSETAXISATTRIBUTEDIRECT(axis, 0x409, reinterpret_cast<GPVALUE>(&step));
  Validate(axis);
  GPObjectLock rec(axis);
  EXPECT_EQ(rec.as<GPAxisRecord>()->majorTicks.work.autoDecimals, 3) << "0.001, 0.002 ...";
}

// Labels clear the ticks that point away from the graph: the major set's
// outward flag for major labels, the minor set's for minor labels.
TEST_F(AxisValidation, LabelOffsetsClearTheirOwnOutwardTicks) {
  struct Case {
    short major;
    DWORD flags;
    short offset;  // side 1, no label text
  };
  const Case cases[] = {{1, 0x400, 100}, {1, 0x800, 0}, {1, 0x100, 0},
                        {0, 0x800, 40},  {0, 0x400, 0}, {0, 0x100, 0}};
  for (const Case& c : cases) {
    GPAxisRecord a;
    std::memset(static_cast<void*>(&a), 0, sizeof a);
    a.majorTicks.tickLength = 100;
    a.minorTicks.tickLength = 40;
    a.sides[1].sideFlags = c.flags;
    GPLabelLayout(&a, c.major, 1, GPLabelAngle(0, 1), nullptr);
    const GPTickSet& set = c.major ? a.majorTicks : a.minorTicks;
    EXPECT_EQ(set.work.labelOffset[1], c.offset) << c.major << " " << std::hex << c.flags;
  }
}

TEST_F(AxisValidation, AlignmentCodesByDrawingAngleAndKind) {
  struct Case {
    short angle;
    WORD kind;
    BOOL signsDiffer;
    WORD code;
  };
  const Case cases[] = {
      {0, 1, 0, 769},     {0, 7, 0, 1025},   {3600, 7, 0, 1025}, {0, 4, 1, 769},
      {900, 2, 0, 256},   {900, 2, 1, 261},  {900, 4, 1, 261},   {900, 3, 0, 257},
      {900, 7, 0, 259},   {900, 1, 1, 258},  {900, 5, 0, 258},   {1800, 7, 1, 1},
      {2700, 1, 0, 256},  {2700, 1, 1, 261}, {2700, 4, 0, 256},  {2700, 2, 0, 258},
      {2700, 5, 1, 258},  {2700, 3, 0, 257}, {2700, 6, 0, 10},   {2700, 7, 0, 259},
      {2700, 9, 0, 8},    {450, 1, 0, 258},  {1801, 1, 0, 256},  {3599, 7, 0, 256},
      {1799, 7, 0, 258},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GPLabelAlignmentCode(c.angle, c.kind, c.signsDiffer), c.code)
        << c.angle << " kind " << c.kind << " signs " << c.signsDiffer;
}

// The vertical axis's labels lie at 900 on the left and 2700 on the right
// (a label template of no Text keeps angle 0); the measured widths choose
// the extra offset.
TEST_F(AxisValidation, ExtraOffsetsAtNinetyAndTwoSeventyDegrees) {
  struct Case {
    short side;
    WORD kind;
    long double first, last;
    WORD code;
    short offset;
  };
  // Width 300, mantissa 200, up to the point 120; major ticks 100 long
  // point outward on both sides.
  const Case cases[] = {
      {0, 1, 0, 10, 258, -100},  {0, 2, 0, 10, 256, -400}, {0, 2, -1, 10, 261, -400},
      {0, 3, 0, 10, 257, -250},  {0, 7, 0, 10, 259, -200}, {1, 1, 0, 10, 256, 100},
      {1, 2, 0, 10, 258, 400},   {1, 3, 0, 10, 257, 250},  {1, 7, 0, 10, 259, 300},
      {1, 6, 0, 10, 10, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.side) + " kind " + std::to_string(c.kind));
    GPAxisRecord a;
    std::memset(static_cast<void*>(&a), 0, sizeof a);
    a.orientation = 1;
    a.majorTicks.tickLength = 100;
    a.majorTicks.labelPlacement = c.kind;
    a.majorTicks.work.firstTick = c.first;
    a.majorTicks.work.lastTick = c.last;
    a.sides[c.side].sideFlags = 0x400;
    GPLabelMetrics m{};
    m.measured = TRUE;
    m.metrics.width = 300;
    m.metrics.mantissaWidth = 200;
    m.metrics.pointWidth = 120;
    m.metrics.ascent = 80;
    m.metrics.descent = 20;
    GPLabelLayout(&a, 1, c.side, GPLabelAngle(1, c.side), &m);
    EXPECT_EQ(a.majorTicks.work.labelAlign[c.side], c.code);
    EXPECT_EQ(a.majorTicks.work.labelOffset[c.side], c.offset);
    EXPECT_EQ(a.majorTicks.work.labelSize[c.side], 300) << "an upright label's width";
  }
}

TEST_F(AxisValidation, SidesAndTitlesForEachOrientationAndSide) {
  struct Case {
    WORD orientation;
    short side;
    RECT16 rect;  // the side's rectangle
    POINT16 base;
    WORD titleAngle;
  };
  // The data rectangle is 1000..6000 by 1000..5000; nothing but the
  // 125-unit margins and the major ticks 100 long (side 0: outward).
  const Case cases[] = {
      {0, 0, {1000, 1125, 6000, 875}, {3500, 875}, 0},
      {0, 1, {1000, 5125, 6000, 4875}, {3500, 5125}, 1800},
      {1, 0, {875, 5000, 1125, 1000}, {875, 3000}, 900},
      {1, 1, {5875, 5000, 6125, 1000}, {6125, 3000}, 2700},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.orientation) + " side " + std::to_string(c.side));
    HGLOBAL axis = NewAxis(c.orientation, 1, 0, 10);
    GPSETAXISATTRIBUTEDIRECT(axis, 0x410 + c.side, 0x0C);  // shown with a line, nothing else
    GPSETAXISATTRIBUTEDIRECT(axis, 0x450, 1);
    Mark(axis);
    Validate(axis);
    GPObjectLock rec(axis);
    auto* a = rec.as<GPAxisRecord>();
    const GPAxisSide& side = a->sides[c.side];
    EXPECT_EQ(side.header.rcExtent.left, c.rect.left);
    EXPECT_EQ(side.header.rcExtent.top, c.rect.top);
    EXPECT_EQ(side.header.rcExtent.right, c.rect.right);
    EXPECT_EQ(side.header.rcExtent.bottom, c.rect.bottom);
    EXPECT_EQ(side.header.wShape, 1);
    POINT16 base{};
    GPGETOBJECTATTRIBUTEDIRECT(GPHandle(side.title), 0x514, &base);
    EXPECT_EQ(base.x, c.base.x);
    EXPECT_EQ(base.y, c.base.y);
    EXPECT_EQ(GPGETOBJECTATTRIBUTEDIRECT(GPHandle(side.title), 0x509, nullptr), c.titleAngle);
    // The whole extent holds the data rectangle and both sides.
    EXPECT_LE(a->fullExtent.left, std::min<short>(1000, side.sideExtent.left));
    EXPECT_GE(a->fullExtent.top, std::max<short>(5000, side.sideExtent.top));
  }
}

TEST_F(AxisValidation, OffsetsRelativeToTheGraphAndLabelsWidenTheSide) {
  HGLOBAL axis = NewAxis(0, 1, 0, 10);
  GPSETOBJECTATTRIBUTEDIRECT(graph_, SOA_PRIV_UPDATEEXTENT, 0);
  GPSETAXISATTRIBUTEDIRECT(axis, 0x410, 0x4 | 0x8 | 0x10 | 0x40 | 0x400);
  Mark(axis);
  Validate(axis);
  short plain;
  {
    GPObjectLock rec(axis);
    auto* a = rec.as<GPAxisRecord>();
    plain = a->sides[0].header.rcExtent.bottom;
    EXPECT_LT(plain, 1000 - 100) << "the labels lie below the outward ticks";
    EXPECT_LT(a->majorTicks.work.labelOffset[0], -100);
    EXPECT_EQ(a->majorTicks.work.labelAlign[0], 769);
  }
  // A prefix moves the exponent form's labels to another alignment.
  GPSETAXISATTRIBUTEDIRECT(axis, 0x40A, 2);
  GPSETAXISATTRIBUTEDIRECT(axis, 0x424, 3);
  GPSETAXISATTRIBUTEDIRECT(axis, 0x429, reinterpret_cast<GPVALUE>("x="));
  Validate(axis);
  GPObjectLock rec(axis);
  auto* a = rec.as<GPAxisRecord>();
  EXPECT_EQ(a->majorTicks.work.labelAlign[0], 769) << "kind 4 at angle 0";
  EXPECT_EQ(a->majorTicks.work.labelAlign[1], 1) << "side 1 at 1800";
}

TEST_F(AxisValidation, PrefixAndSuffixAreKeptOnTheirLabelTemplate) {
  HGLOBAL axis = NewAxis(0, 1, 0, 10);
  GPSETAXISATTRIBUTEDIRECT(axis, 0x40A, 2);
  const std::string longPrefix(40, 'p'), longSuffix(600, 's');
  GPSETAXISATTRIBUTEDIRECT(axis, 0x429, reinterpret_cast<GPVALUE>(longPrefix.c_str()));
  GPSETAXISATTRIBUTEDIRECT(axis, 0x42A, reinterpret_cast<GPVALUE>(longSuffix.c_str()));
  GPSETAXISATTRIBUTEDIRECT(axis, 0x42A, 0);  // a null text leaves it
  char buffer[600];
  GPGETAXISATTRIBUTEDIRECT(axis, 0x429, buffer);
  EXPECT_EQ(std::string(buffer), longPrefix.substr(0, 30));
  GPGETAXISATTRIBUTEDIRECT(axis, 0x42A, buffer);
  EXPECT_EQ(std::string(buffer), longSuffix.substr(0, 478));
  // The minor set has its own.
  GPSETAXISATTRIBUTEDIRECT(axis, 0x40A, 3);
  GPGETAXISATTRIBUTEDIRECT(axis, 0x429, buffer);
  EXPECT_STREQ(buffer, "");
  GPSETAXISATTRIBUTEDIRECT(axis, 0x429, reinterpret_cast<GPVALUE>("$"));
  // A Text that is no label template stores nothing; an invalid handle
  // reads empty.
  WORD title;
  {
    GPObjectLock rec(axis);
    title = rec.as<GPAxisRecord>()->sides[0].title;
  }
  GPSetNumberRegionTexts(GPHandle(title), 0, "no");
  GPGetNumberRegionTexts(GPHandle(title), 0, buffer);
  EXPECT_STREQ(buffer, "");
  std::strcpy(buffer, "left");
  GPGetNumberRegionTexts(HGLOBAL(), 1, buffer);
  EXPECT_STREQ(buffer, "");
  // A copy of the axis keeps them.
  HGLOBAL copy = GPCreateTypedObject(page_, GPOT_AXIS, axis, 0);
  ASSERT_TRUE(copy);
  GPSETAXISATTRIBUTEDIRECT(copy, 0x40A, 2);
  GPGETAXISATTRIBUTEDIRECT(copy, 0x429, buffer);
  EXPECT_EQ(std::string(buffer), longPrefix.substr(0, 30));
  GPSETAXISATTRIBUTEDIRECT(copy, 0x40A, 3);
  GPGETAXISATTRIBUTEDIRECT(copy, 0x429, buffer);
  EXPECT_STREQ(buffer, "$");
  EXPECT_EQ(GPDELETEOBJECTDIRECT(copy), 0);
}

TEST_F(AxisValidation, LabelsAreComposedAndMeasuredWithTheirPrefixAndSuffix) {
  GPTickSet set;
  std::memset(static_cast<void*>(&set), 0, sizeof set);
  std::strcpy(set.work.prefix, "a{");
  std::strcpy(set.work.suffix, "}\\%");
  char out[GP_LABEL_TEXT_MAX];
  GPComposeLabelText(&set, "10{\\up 3}", out);
  EXPECT_STREQ(out, "a\\{10{\\up 3}\\}\\\\%");
  // The longest prefix and suffix, every character escaped, still fit.
  std::memset(set.work.prefix, '{', GP_LABEL_PREFIX_MAX - 1);
  std::memset(set.work.suffix, '}', GP_LABEL_SUFFIX_MAX - 1);
  GPComposeLabelText(&set, "1", out);
  EXPECT_EQ(std::strlen(out), size_t(2 * 30 + 1 + 2 * 478));

  HGLOBAL axis = NewAxis(0, 1, 0, 10);
  GPObjectLock rec(axis);
  auto* a = rec.as<GPAxisRecord>();
  GPValidateAxis(rec.get());
  RTFExtentMetrics plain, decorated;
  ASSERT_EQ(GPLabelMeasure(a, 1, &plain), 0);
  EXPECT_GT(plain.width, 0);
  std::strcpy(a->majorTicks.work.prefix, "Year ");
  ASSERT_EQ(GPLabelMeasure(a, 1, &decorated), 0);
  EXPECT_GT(decorated.width, plain.width);
}

TEST_F(AxisValidation, ProbitAxesStayProbitAndNestedValidationsReturnAtOnce) {
  HGLOBAL axis = NewAxis(1, 5, 1, 99);
  // Automatic range: the plots are asked, and whatever asks the axis again
  // meanwhile is answered at once.
  GPSETAXISATTRIBUTEDIRECT(axis, 0x403, 0x1 | GPAF_AUTOINTERVAL);
  HGLOBAL plot = GPCREATEPLOT(page_);
  GPSETGRAPHATTRIBUTEDIRECT(graph_, 0x202, GPWord(plot));
  GPSETPLOTATTRIBUTEDIRECT(plot, 0x308, 2);
  GPSETPLOTATTRIBUTEDIRECT(plot, 0x309, GPWord(axis));
  Mark(axis);
  lorva::testing::ClearRenderLog();
  EXPECT_EQ(Validate(axis), 0);
  {
    GPObjectLock rec(axis);
    EXPECT_EQ(rec.as<GPAxisRecord>()->scaleType, 5);
    EXPECT_FALSE(rec->wFlags & GPF_NEEDSVALIDATION);
  }
  EXPECT_EQ(GlobalFlags(axis) & GMEM_LOCKCOUNT, 0u);
  // A fixed Probit range switched to Linear and back gives the same
  // segments, and the iterations that walk it as type 0 leave it Probit.
  HGLOBAL fixed = NewAxis(1, 5, -2, 2);
  Mark(fixed);
  Validate(fixed);
  long double before;
  {
    GPObjectLock rec(fixed);
    before = rec.as<GPAxisRecord>()->work.segments[0].dataMaximum;
    EXPECT_NEAR(double(before), 0.135, 1e-3) << "percent of the probit 2 (z = -3)";
  }
  GPSETAXISATTRIBUTEDIRECT(fixed, 0x401, 1);
  Validate(fixed);
  GPSETAXISATTRIBUTEDIRECT(fixed, 0x401, 5);
  Validate(fixed);
  GPObjectLock rec(fixed);
  EXPECT_EQ(rec.as<GPAxisRecord>()->scaleType, 5);
  EXPECT_EQ(rec.as<GPAxisRecord>()->work.segments[0].dataMaximum, before);
}

// The graph walking its plots for an axis's automatic range asks that axis
// for its range, which validates: the inner validation returns at once.
HGLOBAL g_nestedAxis;
int g_nestedAnswers[2];
BOOL NestedGraphSet(LPGPOBJECT rec, WORD wAttr, GPVALUE value, GPVALUE FAR* result,
                    WORD FAR* request) {
  if (wAttr == 0x20C && g_nestedAxis) {
    QZREAL range;
    GPGETAXISATTRIBUTEDIRECT(g_nestedAxis, 0x406, &range);
    GPObjectLock axis(g_nestedAxis);
    g_nestedAnswers[0] = GPValidateAxis(axis.get());
    g_nestedAnswers[1] = (axis->wFlags & GPF_NEEDSVALIDATION) != 0;
  }
  return kGPGraphType.ownSet(rec, wAttr, value, result, request);
}

TEST_F(AxisValidation, AValidationAskedForDuringItselfReturnsAtOnce) {
  HGLOBAL axis = NewAxis(0, 1, 0, 10);
  GPSETAXISATTRIBUTEDIRECT(axis, 0x403, 0x1 | GPAF_AUTOINTERVAL);  // automatic range
  GPTypeEntry nested = kGPGraphType;
  nested.ownSet = &NestedGraphSet;
  const GPTypeEntry* previous = lorva::testing::SetTypeEntry(GPOT_GRAPH, &nested);
  g_nestedAxis = axis;
  g_nestedAnswers[0] = g_nestedAnswers[1] = -1;
  Mark(axis);
  EXPECT_EQ(Validate(axis), 0);
  g_nestedAxis = HGLOBAL();
  lorva::testing::SetTypeEntry(GPOT_GRAPH, previous);
  EXPECT_EQ(g_nestedAnswers[0], 1) << "answered at once";
  EXPECT_EQ(g_nestedAnswers[1], 1) << "the outer validation is still running";
  GPObjectLock rec(axis);
  EXPECT_FALSE(rec->wFlags & GPF_NEEDSVALIDATION);
  EXPECT_EQ(L(rec.as<GPAxisRecord>()->maximum), 100) << "no plot: the default range";
}

// Every allocation of a validation and a drawing failing in turn: the
// drawing answers 0 or 0x8D05, and nothing stays locked, alive or
// allocated once a drawing without failures follows.
TEST_F(AxisValidation, MemoryFailuresLeaveNothingBehind) {
  HGLOBAL x = NewAxis(0, 1, 0, 10), y = NewAxis(1, 1, 0, 100);
  for (HGLOBAL a : {x, y}) {
    GPSETAXISATTRIBUTEDIRECT(a, 0x410, 0x4 | 0x8 | 0x10 | 0x20 | 0x40 | 0x400 | 0x10000);
    GPSETAXISATTRIBUTEDIRECT(a, 0x411, 0x4 | 0x8 | 0x10 | 0x40 | 0x100);
    GPSETAXISATTRIBUTEDIRECT(a, 0x403, 0x300 | 0x10 | 0x20);
    GPSETAXISATTRIBUTEDIRECT(a, 0x400, reinterpret_cast<GPVALUE>("Title"));
    GPSETAXISATTRIBUTEDIRECT(a, 0x40A, 2);
    GPSETAXISATTRIBUTEDIRECT(a, 0x429, reinterpret_cast<GPVALUE>("$"));
  }
  HGLOBAL plot = GPCREATEPLOT(page_);
  GPSETGRAPHATTRIBUTEDIRECT(graph_, 0x202, GPWord(plot));
  for (WORD d = 0; d < 2; ++d) {
    GPSETPLOTATTRIBUTEDIRECT(plot, 0x308, d + 1);
    GPSETPLOTATTRIBUTEDIRECT(plot, 0x309, GPWord(d ? y : x));
  }
  auto draw = [&] {
    WORD results[2];
    GPObjectLock rec(plot);
    for (int d = 0; d < 2; ++d) {
      Mark(d ? y : x);
      results[d] = GPRenderAxis(context, d ? y : x, HWND(), nullptr, rec.as<GPPlotRecord>());
    }
    return std::max(results[0], results[1]);
  };
  EXPECT_EQ(draw(), 0);
  const std::size_t objects = w16::testing::LiveGdiObjectCount();
  const int globals = LiveGlobalBlocks(), locals = LiveLocalBlocks();
  unsigned n = 1;
  for (; n < 2000; ++n) {
    unsigned seen;
    WORD result;
    {
      w16::testing::MemoryFaults faults;
      faults.FailNth(n);
      result = draw();
      seen = faults.seen();
    }
    EXPECT_TRUE(result == 0 || result == GPERR_NOMEMORY) << n;
    for (HGLOBAL h : {x, y, plot, graph_, page_}) EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 0u) << n;
    EXPECT_EQ(context->saved, nullptr) << n;
    EXPECT_EQ(draw(), 0) << n;
    EXPECT_EQ(w16::testing::LiveGdiObjectCount(), objects) << n;
    EXPECT_EQ(LiveGlobalBlocks(), globals) << n;
    EXPECT_EQ(LiveLocalBlocks(), locals) << n;
    if (seen < n) break;
  }
  EXPECT_GT(n, 3u) << "the drawing allocates";
}

}  // namespace
