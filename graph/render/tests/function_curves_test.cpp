// Function curves through a plot's axes and Externals through their
// callbacks, on a real page drawn into a memory DC.
#include <gp_render.h>
#include <qz_real.h>
#include <w16/testing/memory_faults.h>

#include "page_dc_fixture.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Sets up a plot, two axes and a function, draws the curve and then looks for ink at the page
// points where the curve should or should not pass. A test shapes the function with Curve and Set,
// rebuilds an axis with Range when its limits change, and calls Draw; At then turns data values
// into page points and must be given the limits last passed to Range. The second fixture sends
// SOA_RENDER requests to Externals instead. Its callback leaves its arguments in the global
// g_call, which SetUp clears, so that no test sees the calls of an earlier one.
class FunctionCurveTest : public PageDcTest {
 protected:
  void SetUp() override {
    PageDcTest::SetUp();
    plot_ = NewPlot();
    x_ = NewAxis();
    y_ = NewAxis();
    f_ = GPCreateTypedObject(page_, GPOT_FUNCTION, HGLOBAL(), 0);
    ASSERT_TRUE(plot_ && x_ && y_ && f_);
    made_.insert(made_.end(), {plot_, x_, y_, f_});
    {
      GPObjectLock p(plot_);
      p.as<GPPlotRecord>()->axes[0] = GPWord(x_);
      p.as<GPPlotRecord>()->axes[1] = GPWord(y_);
    }
    Range(x_, 0, -1, 1);
    Range(y_, 1, 0, 1);
    Set(f_, 0xA01, GPVALUE(0x4));  // y = f(x)
    GPObjectLock rec(f_);
    rec->rcExtent = {300, 2300, 2300, 300};
    objects_ = w16::testing::LiveGdiObjectCount();
  }
  void TearDown() override {
    // The users go before what they refer to: the plot holds the axes' handles, yet the function
    // goes first and the plot last. The list is emptied before the base teardown so that it holds
    // no deleted handles.
    for (HGLOBAL h : {f_, y_, x_, plot_}) GPDELETEOBJECTDIRECT(h);
    made_.clear();
    PageDcTest::TearDown();
  }
  // An axis over page units 300..2300 with the data range lo..hi and its
  // segments built; it is not marked, so drawing keeps them.
  void Range(HGLOBAL axis, WORD orientation, long double lo, long double hi, WORD type = 1) {
    GPObjectLock rec(axis);
    auto* a = rec.as<GPAxisRecord>();
    a->orientation = orientation;
    a->scaleType = type;
    a->minimum = QZRealFromLongDouble(lo);
    a->maximum = QZRealFromLongDouble(hi);
    a->breakOn = 0;
    a->header.rcExtent = {300, 2300, 2300, 300};
    // The segments are built from copies, so whatever happens through these pointers leaves the
    // limits stored in the record alone.
    QZREAL min = a->minimum, max = a->maximum;
    GPAxisSetupSegments(a, &min, &max);
    a->header.wFlags &= WORD(~GPF_NEEDSVALIDATION);
  }
  void Real(WORD id, long double v) {
    QZREAL r = QZRealFromLongDouble(v);
    Set(f_, id, reinterpret_cast<GPVALUE>(&r));
  }
  // Coefficients run from the constant upward, so {0, 0, 1} is x squared: 0xA02 gets the degree 2
  // and 0xA07 gets 0x200, the degree in the high byte. The list must not be empty, or the size
  // minus one wraps around.
  void Curve(const std::vector<long double>& c, long double from, long double to, WORD steps) {
    std::vector<QZREAL> reals;
    for (long double v : c) reals.push_back(QZRealFromLongDouble(v));
    Set(f_, 0xA02, GPVALUE(c.size() - 1));
    Set(f_, 0xA07, GPVALUE((c.size() - 1) << 8));
    Set(f_, 0xA08, reinterpret_cast<GPVALUE>(reals.data()));
    Real(0xA09, from);
    Real(0xA0A, to);
    Set(f_, 0xA0B, steps);
  }
  short Draw() {
    // Only the plot and the function are locked here. The renderer reaches the axes through the
    // handles in the plot, so their locks are its own to give back.
    GPObjectLock p(plot_), f(f_);
    return GPRenderFunctionCurve(context_, p.as<GPPlotRecord>(), f.as<GPFunctionRecord>());
  }
  // The page point of data (x, y) on the two axes (300..2300 each).
  static POINT16 At(long double x, long double y, long double x0 = -1, long double x1 = 1,
                    long double y0 = 0, long double y1 = 1) {
    // With the default limits (0.5, 0.25) gives 300 + 2000 * 1.5 / 2 = 1800 and 300 + 2000 * 0.25
    // = 800. The mapping is linear, so it does not fit a log axis, and the two limits of an axis
    // must differ.
    return {short(std::lround(300 + 2000 * (x - x0) / (x1 - x0))),
            short(std::lround(300 + 2000 * (y - y0) / (y1 - y0)))};
  }
  // Returns a copy, so a label must be fetched again after each Draw. Without a label the record
  // stays all zero, and every id other than 0xA12 reads labelB.
  GPTextRecord Label(WORD id) {
    GPObjectLock f(f_);
    WORD h = id == 0xA12 ? f.as<GPFunctionRecord>()->labelA : f.as<GPFunctionRecord>()->labelB;
    GPTextRecord out;
    std::memset(static_cast<void*>(&out), 0, sizeof out);
    GPObjectLock t(h);
    if (t) std::memcpy(static_cast<void*>(&out), t.get(), sizeof out);
    return out;
  }
  HGLOBAL plot_{}, x_{}, y_{}, f_{};
};

TEST_F(FunctionCurveTest, CurvesAreSampledAndCutToTheAxes) {
  const struct {
    const char* what;
    std::vector<long double> c;
    long double from, to;
    WORD steps;
    long double ylo, yhi;
    std::vector<std::pair<long double, long double>> on, off;
  } cases[] = {
      {"x squared", {0, 0, 1}, -1, 1, 40, 0, 1, {{0, 0}, {0.5, 0.25}, {-0.75, 0.5625}, {1, 1}},
       {{0, 0.5}, {0.5, 0.75}}},
      {"a constant takes one straight step across the clamped range", {0.5}, -5, 5, 40, 0, 1,
       {{-1, 0.5}, {0, 0.5}, {1, 0.5}}, {{0, 0.4}}},
      {"a curve leaving the axis is cut and drawn again where it re-enters", {0, 0, 1}, -1, 1,
       40, 0.25, 1, {{-0.75, 0.5625}, {0.75, 0.5625}}, {{0, 0.25}, {0, 0.26}}},
      {"a step count of 0 draws one step", {0, 1}, -1, 1, 0, -1, 1, {{-1, -1}, {0, 0}, {1, 1}},
       {{0, 0.5}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Clear();
    // The same limits go to At below. In the third case x squared is under 0.25 between -0.5 and
    // 0.5, so the middle must stay blank, while 0.5625 lands at 300 + 2000 * 0.3125 / 0.75, about
    // 1133.
    Range(y_, 1, c.ylo, c.yhi);
    Curve(c.c, c.from, c.to, c.steps);
    EXPECT_EQ(Draw(), 0);
    for (auto [x, y] : c.on) EXPECT_GT(InkNear(At(x, y, -1, 1, c.ylo, c.yhi)), 0) << x << "," << y;
    for (auto [x, y] : c.off) EXPECT_EQ(InkNear(At(x, y, -1, 1, c.ylo, c.yhi)), 0) << x << "," << y;
  }
}

TEST_F(FunctionCurveTest, MissingValuesBreakTheCurveAndLinkedFunctionsCombine) {
  // The square root of x: nothing left of 0.
  Curve({0, 1}, -1, 1, 40);
  Set(f_, 0xA04, 1);
  EXPECT_EQ(Draw(), 0);
  // A missing value taken as 0 would leave ink here, on the bottom edge of the axes.
  EXPECT_EQ(InkNear(At(-0.5, 0), 3), 0);
  EXPECT_GT(InkNear(At(0.25, 0.5)), 0);
  EXPECT_GT(InkNear(At(1, 1)), 0);

  // f - g with f = x + 0.75 and g = x: the level line 0.75.
  Clear();
  Set(f_, 0xA04, 0);
  Curve({0.75, 1}, -1, 1, 10);
  HGLOBAL g = GPCreateTypedObject(page_, GPOT_FUNCTION, HGLOBAL(), 0);
  {
    std::vector<QZREAL> c = {QZRealFromLongDouble(0), QZRealFromLongDouble(1)};
    Set(g, 0xA02, 1);
    Set(g, 0xA07, 1 << 8);
    Set(g, 0xA08, reinterpret_cast<GPVALUE>(c.data()));
  }
  Set(f_, 0xA0E, GPWord(g));
  Set(f_, 0xA01, GPVALUE(0x4 | 0x200));
  EXPECT_EQ(Draw(), 0);
  // At -0.9 f is -0.15 and g is -0.9, which leaves 0.75. At 0 the sum is 0.75 too, so the outer
  // two samples are the ones that tell a difference from a sum.
  for (long double x : {-0.9L, 0.0L, 0.9L}) EXPECT_GT(InkNear(At(x, 0.75)), 0) << x;
  EXPECT_EQ(InkNear(At(0, 0.25)), 0) << "not f + g";
  // The link is cleared before g is deleted, so f_ does not keep the handle of a deleted object.
  Set(f_, 0xA0E, 0);
  GPDELETEOBJECTDIRECT(g);
}

// A step far too small to move the sample still ends after its count.
TEST_F(FunctionCurveTest, TinyStepsEnd) {
  Range(x_, 0, 1e30L, 2e30L);
  // The range is about 1e12 wide, so one of 60000 steps is about 1.7e7, while neighbouring 80-bit
  // reals near 1e30 lie about 7e10 apart. Adding a step leaves x where it was, and a loop that
  // waited for x to reach the end would not finish.
  Curve({0, 0, 0, 0.5}, 1e30L, 1e30L * (1 + 1e-18L), 60000);
  EXPECT_EQ(Draw(), 0);
}

// Labels: y = f(x) puts them beside the extent's left and right sides at
// the curve's values; x = f(y) below and above the extent.
TEST_F(FunctionCurveTest, LabelsAtBothEnds) {
  Curve({0.25, 0.5}, -1, 1, 4);  // 0.25 + x / 2: -0.25 .. 0.75
  Range(y_, 1, -1, 1);
  Set(f_, 0xA01, GPVALUE(0x4));
  EXPECT_EQ(Draw(), 0);
  GPTextRecord a = Label(0xA12), b = Label(0xA13);
  EXPECT_EQ(a.tackPoint.x, 300);
  // -0.25 on an axis from -1 to 1 lies at 300 + 2000 * 0.75 / 2 = 1050, and 0.75 at 2050.
  EXPECT_EQ(a.tackPoint.y, At(0, -0.25, -1, 1, -1, 1).y);
  EXPECT_EQ(a.align, 0x102);
  EXPECT_EQ(b.tackPoint.x, 2300);
  EXPECT_EQ(b.tackPoint.y, At(0, 0.75, -1, 1, -1, 1).y);
  EXPECT_EQ(b.align, 0x100);

  Set(f_, 0xA01, GPVALUE(0x8));  // x = f(y), sampled along Y
  EXPECT_EQ(Draw(), 0);
  a = Label(0xA12), b = Label(0xA13);
  EXPECT_EQ(a.tackPoint.x, At(-0.25, 0, -1, 1, -1, 1).x);
  EXPECT_EQ(a.tackPoint.y, 300);
  EXPECT_EQ(a.align, 0x301);
  EXPECT_EQ(b.tackPoint.x, At(0.75, 0, -1, 1, -1, 1).x);
  EXPECT_EQ(b.tackPoint.y, 2300);
  EXPECT_EQ(b.align, 0x201);

  // A range that starts where it ends draws nothing but places the labels.
  Clear();
  Set(f_, 0xA01, GPVALUE(0x4));
  Real(0xA09, 0.5);
  Real(0xA0A, 0.5);
  EXPECT_EQ(Draw(), 0);
  EXPECT_EQ(Inked(), 0);
  // The curve is 0.25 + 0.5 / 2 = 0.5 at the single x, which puts the label at 1800.
  EXPECT_EQ(Label(0xA12).tackPoint.y, At(0, 0.5, -1, 1, -1, 1).y);
}

TEST_F(FunctionCurveTest, OrientationAndScaleSpaceErrors) {
  Curve({0, 1}, -1, 1, 4);
  Set(f_, 0xA01, 0);
  const size_t before = boxes().size();
  // Draw returns a short, so the code is compared as a WORD; one with its top bit set would
  // otherwise turn negative and not match.
  EXPECT_EQ(WORD(Draw()), GPERR_CORRUPT) << "no orientation";
  EXPECT_EQ(boxes().size(), before + 1);
  EXPECT_EQ(Inked(), 0);
  EXPECT_EQ(Label(0xA13).tackPoint.x, 2300) << "the labels are still placed";

  // In scale space on a common-log axis the ends are exponents: 10^-1 ..
  // 10^0 lies inside 0.01 .. 10.
  Range(x_, 0, 0.01L, 10, 2);
  // Without 0x4000 the ends -1 and 0 would be data values, and neither has a logarithm.
  Set(f_, 0xA01, GPVALUE(0x4 | 0x4000));
  Curve({0.5, 0, 0}, -1, 0, 4);
  EXPECT_EQ(Draw(), 0);
  Real(0xA09, std::nanl(""));
  EXPECT_EQ(WORD(Draw()), GPERR_CORRUPT) << "a range that cannot be converted";
}

// The pen and the axes' locks are given back on every path, also when
// memory runs out on the way.
TEST_F(FunctionCurveTest, NothingIsLeftWithoutMemory) {
  Curve({0, 0, 1}, -1, 1, 20);
  Set(f_, 0xA01, GPVALUE(0x4 | 0x1000 | 0x2000));
  // Each pass fails a later allocation. Draw's result is ignored, since a pass may fail at a
  // different place or not at all.
  for (unsigned n = 1; n < 12; ++n) {
    w16::testing::MemoryFaults faults;
    faults.FailNth(n);
    Draw();
  }
  // One check after the loop is enough, because a lock left behind by any pass would still be
  // counted.
  EXPECT_TRUE(AllUnlocked(made_));
}

// --- Externals ---------------------------------------------------------------

struct CallbackCall {
  HDC dc, info;
  HGLOBAL external;
  GPVALUE data;
  int count;
} g_call;

WORD CALLBACK Recording(HDC dc, HDC info, HGLOBAL external, GPVALUE data) {
  // The new record is built before it is assigned, so the old count can still be read and the
  // calls add up.
  g_call = {dc, info, external, data, g_call.count + 1};
  return 7;
}

class ExternalTest : public PageDcTest {
 protected:
  void SetUp() override {
    PageDcTest::SetUp();
    g_call = {};
    lorva::testing::SetDibToDeviceRefused(false);
  }
  void TearDown() override {
    // The switch lives outside the fixture, so it is turned off here even when a test stops early
    // with it on.
    lorva::testing::SetDibToDeviceRefused(false);
    PageDcTest::TearDown();
  }
  GPVALUE Render(HGLOBAL ext) {
    GPRenderRequest request{context_, HWND(), nullptr, 0};
    return Set(ext, SOA_RENDER, reinterpret_cast<GPVALUE>(&request));
  }
  // A 4 x 2 red 24-bit packed DIB.
  static HGLOBAL RedDib() {
    // Four pixels of 3 bytes make 12, already a multiple of 4, so the rows need no padding and the
    // block takes 64 bytes.
    const DWORD row = 12, bytes = 40 + row * 2;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    auto* p = static_cast<BYTE*>(GlobalLock(h));
    auto put32 = [&](int at, DWORD v) { for (int i = 0; i < 4; ++i) p[at + i] = BYTE(v >> (8 * i)); };
    put32(0, 40), put32(4, 4), put32(8, 2);
    p[12] = 1, p[14] = 24;
    // Pixels are stored blue, green, red, hence the + 2. Pixel 5 is the second of the second row:
    // 40 + 12 + 3 + 2 = byte 57. The caller frees the block.
    for (DWORD i = 0; i < 8; ++i) p[40 + (i / 4) * row + (i % 4) * 3 + 2] = 0xFF;
    GlobalUnlock(h);
    return h;
  }
};

TEST_F(ExternalTest, CallbacksGetTheContextsDCsAndTheData) {
  HGLOBAL ext = GPCreateTypedObject(page_, GPOT_EXTERNAL, HGLOBAL(), 0);
  ASSERT_TRUE(ext);
  EXPECT_EQ(Render(ext), 0) << "no callback";
  Set(ext, SXA_RENDERPROC, reinterpret_cast<GPVALUE>(&Recording));
  Set(ext, SXA_DATA, 0x12345678);
  HPEN pen = context_->pen;
  EXPECT_EQ(Render(ext), 7);
  EXPECT_EQ(g_call.count, 1);
  EXPECT_EQ(g_call.dc, dc_);
  EXPECT_EQ(g_call.info, context_->hdcInfo);
  EXPECT_EQ(g_call.external, ext);
  EXPECT_EQ(g_call.data, GPVALUE(0x12345678));
  EXPECT_EQ(context_->pen, pen) << "the state is restored";

  GPEnableOutput(context_, 0);
  EXPECT_EQ(Render(ext), 0);
  GPEnableOutput(context_, 1);
  EXPECT_EQ(g_call.count, 1) << "not called while output is off";

  Set(ext, SXA_STOCKKIND, 2);
  EXPECT_EQ(Get(ext, SXA_RENDERPROC), reinterpret_cast<GPVALUE>(&GPRenderEmptyExternal));
  // The stock kind has replaced the recording callback, so the result is 0 and no longer 7.
  EXPECT_EQ(Render(ext), 0);
  GPDELETEOBJECTDIRECT(ext);
}

TEST_F(ExternalTest, PicturesDrawIntoTheirExtentOrAsACrossedBox) {
  HGLOBAL dib = RedDib();
  HGLOBAL ext = HGLOBAL(LOWORD(GPCreatePictureExternal(page_, dib, 0, 3)));
  // Freed before the first draw, so the picture cannot depend on the caller's block.
  GlobalFree(dib);
  ASSERT_TRUE(ext);
  RECT16 box = {500, 2000, 2100, 700};
  Set(ext, SOA_EXTENT, reinterpret_cast<GPVALUE>(&box));
  EXPECT_EQ(Render(ext), 0);
  int saved = SaveDC(dc_);
  // GetPixel takes logical coordinates; with MM_TEXT and a zero origin they equal the device
  // pixels that DeviceX and DeviceY give. The page's mapping must be back before the next Render.
  SetMapMode(dc_, MM_TEXT);
  SetViewportOrg(dc_, 0, 0);
  EXPECT_EQ(GetPixel(dc_, DeviceX(1300), DeviceY(1350)), 0x0000FFu) << "the picture fills it";
  EXPECT_EQ(GetPixel(dc_, DeviceX(400), DeviceY(1350)), 0xFFFFFFu);
  RestoreDC(dc_, saved);

  Clear();
  lorva::testing::SetDibToDeviceRefused(true);
  EXPECT_EQ(Render(ext), 0);
  EXPECT_GT(InkNear({500, 1350}), 0) << "the box's side";
  EXPECT_GT(InkNear({1300, 1350}), 0) << "where the diagonals cross";
  // A quarter of the way across the box the diagonals are at 1675 and 1025, so 1800 lies inside
  // the box but clear of both, where a filled picture would show.
  EXPECT_EQ(InkNear({900, 1800}), 0);

  // An External placed by a point grows to the picture's size around it.
  RECT16 point = {1300, 1300, 1300, 1300};
  Set(ext, SOA_EXTENT, reinterpret_cast<GPVALUE>(&point));
  EXPECT_EQ(Render(ext), 0);
  RECT16 grown = {};
  Get(ext, SOA_EXTENT, &grown);
  EXPECT_LT(grown.left, 1300);
  EXPECT_GT(grown.right, 1300);
  // Left plus right is twice the centre, 2 * 1300; the tolerance of 1 allows for rounding when the
  // size is odd.
  EXPECT_NEAR(grown.left + grown.right, 2600, 1) << "centred on the point";
  EXPECT_NEAR(grown.top + grown.bottom, 2600, 1);
  EXPECT_NEAR(grown.right - grown.left, 2 * (grown.top - grown.bottom), 1) << "4 by 2";
  GPDELETEOBJECTDIRECT(ext);
}

}  // namespace
