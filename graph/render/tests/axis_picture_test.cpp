// Axes as a user sees them: both sides of a graph's X and Y axes with ticks
// in and out, minor ticks, labels, titles and grids; broken axes with each
// mark style; a Common Log axis with powers of ten and a Probability axis.
#include "plot_fixture.h"

#include <algorithm>
#include <string>

namespace {

constexpr DWORD kShown = 0x4, kLine = 0x8, kMajor = 0x10, kMinor = 0x20, kLabels = 0x40;
constexpr DWORD kMajorIn = 0x100, kMinorIn = 0x200, kMajorOut = 0x400, kMinorOut = 0x800;
constexpr DWORD kTitle = 0x10000;

class AxisPicture : public PlotFixture {
 protected:
// The axis's ticks and labels: lengths of the major and minor ticks, the
// major label style, the major interval and minor count of a linear axis.
static void Ticks(HGLOBAL axis, WORD major, WORD minor, WORD style, long double interval, WORD minors) {
  Set(axis, 0x40A, 2);
  Set(axis, 0x42E, major);
  Set(axis, 0x424, style);
  Set(axis, 0x503, 110);  // the major label template's size
  Set(axis, 0x40A, 3);
  Set(axis, 0x42E, minor);
  Set(axis, 0x503, 90);
  if (interval > 0) {
    SetReal(axis, 0x409, interval);
    SetReal(axis, 0x408, 0);
    Set(axis, 0x42F, minors);
  }
  Set(axis, 0x40A, 1);
}

// Sides and the axis flags (a fixed range; grids as given).
static void Sides(HGLOBAL axis, DWORD side0, DWORD side1, DWORD grids) {
  DWORD flags = grids;
  if (side0 & kShown) flags |= 0x100;
  if (side1 & kShown) flags |= 0x200;
  Set(axis, 0x403, flags);
  Set(axis, 0x410, side0);
  Set(axis, 0x411, side1);
}
};

TEST_F(AxisPicture, AxesOnBothSidesBreaksLogAndProbability) {
  struct Drawn {
    HGLOBAL plot;
    HGLOBAL axes[2];
  };
  std::vector<Drawn> drawn;
  auto graph = [&](RECT16 extent) {
    HGLOBAL g = Graph2D(extent);
    HGLOBAL plot = FirstPlot(g);
    drawn.push_back({plot, {AxisOf(plot, 0), AxisOf(plot, 1)}});
    return g;
  };

  // The main graph: every part of both axes.
  HGLOBAL main = graph({-1450, 1050, -400, 150});
  HGLOBAL x = drawn.back().axes[0], y = drawn.back().axes[1];
  SetAxis(main, x, {.minimum = 0, .maximum = 10});
  SetAxis(main, y, {.minimum = 0, .maximum = 100});
  Ticks(x, 60, 30, 4, 2, 4);
  Ticks(y, 60, 30, 4, 25, 5);
  Sides(x, kShown | kLine | kMajor | kMinor | kLabels | kMajorOut | kMinorIn | kTitle,
        kShown | kLine | kMajor | kMinor | kMajorIn | kMinorOut | kTitle, 0x10 | 0x20);
  Sides(y, kShown | kLine | kMajor | kMinor | kLabels | kMajorOut | kMinorOut | kTitle,
        kShown | kLine | kMajor | kLabels | kMajorIn | kTitle, 0x10);
  Set(x, 0x400, reinterpret_cast<GPVALUE>("Time"));
  Set(y, 0x400, reinterpret_cast<GPVALUE>("Count"));
  Set(x, 0x450, 1);
  Set(y, 0x450, 1);
  // A smaller size for the titles (selector 1 reaches both).
  for (HGLOBAL a : {x, y}) Set(a, 0x503, 130);

  // Broken axes, one for each mark style.
  const short tops[3] = {1250, 700, 150};
  for (WORD style : {2, 3, 4}) {
    const short top = tops[style - 2];
    HGLOBAL g = graph({250, top, 1850, short(top - 150)});
    HGLOBAL bx = drawn.back().axes[0], by = drawn.back().axes[1];
    SetAxis(g, bx, {.minimum = 0, .maximum = 100, .breakFrom = 40, .breakTo = 70,
                    .breakPosition = 450, .breakGap = 150});
    SetAxis(g, by, {.minimum = 0, .maximum = 1});
    Ticks(bx, 50, 25, 4, 10, 2);
    Set(bx, 0x43A, style);
    Set(bx, 0x43C, 60);
    Sides(bx, kShown | kLine | kMajor | kMinor | kLabels | kMajorOut | kMinorOut, 0, 0);
    Sides(by, 0, 0, 0);
  }

  // A Common Log axis labelled with powers of ten, a Probability axis.
  HGLOBAL logGraph = graph({-1650, -550, -450, -700});
  SetAxis(logGraph, drawn.back().axes[0], {.scaleType = 2, .minimum = 1, .maximum = 10000});
  SetAxis(logGraph, drawn.back().axes[1], {.minimum = 0, .maximum = 1});
  Ticks(drawn.back().axes[0], 50, 25, 2, 0, 0);
  Sides(drawn.back().axes[0], kShown | kLine | kMajor | kMinor | kLabels | kMajorOut | kMinorOut,
        0, 0);
  Sides(drawn.back().axes[1], 0, 0, 0);

  HGLOBAL probability = graph({250, -550, 1850, -700});
  SetAxis(probability, drawn.back().axes[0], {.scaleType = 4, .minimum = 1, .maximum = 99});
  SetAxis(probability, drawn.back().axes[1], {.minimum = 0, .maximum = 1});
  Ticks(drawn.back().axes[0], 50, 25, 4, 0, 0);
  Sides(drawn.back().axes[0], kShown | kLine | kMajor | kLabels | kMajorOut, 0, 0);
  Sides(drawn.back().axes[1], 0, 0, 0);

  ShowDrawing([&](GPDrawContext FAR* c) {
    for (const Drawn& d : drawn) {
      GPObjectLock plot(d.plot);
      for (HGLOBAL axis : d.axes)
        EXPECT_EQ(GPRenderAxis(c, axis, HWND(), nullptr, plot.as<GPPlotRecord>()), 0);
    }
  });
  for (const Drawn& d : drawn)
    for (HGLOBAL axis : d.axes) {
      EXPECT_EQ(GlobalFlags(axis) & GMEM_LOCKCOUNT, 0u);
      GPObjectLock rec(axis);
      EXPECT_FALSE(rec->wFlags & GPF_NEEDSVALIDATION);
    }
  EXPECT_TRUE(Matches("axes.png"));
}

// Labels are drawn as prefix + value + suffix, the prefix and suffix as
// typed, even where they hold rich text's own characters.
TEST_F(AxisPicture, LabelsShowTheirPrefixAndSuffix) {
  HGLOBAL g = Graph2D({-1500, 800, 1500, 0});
  HGLOBAL plot = FirstPlot(g);
  HGLOBAL x = AxisOf(plot, 0), y = AxisOf(plot, 1);
  SetAxis(g, x, {.minimum = 0, .maximum = 4});
  SetAxis(g, y, {.minimum = 0, .maximum = 1});
  Ticks(x, 50, 25, 4, 2, 1);
  Sides(x, kShown | kLabels, 0, 0);
  Sides(y, 0, 0, 0);
  // Black pixels of the label band below the axis, and its left and right
  // ends.
  auto band = [&](int& left, int& right) {
    ShowDrawing([&](GPDrawContext FAR* c) {
      GPObjectLock rec(plot);
      EXPECT_EQ(GPRenderAxis(c, x, HWND(), nullptr, rec.as<GPPlotRecord>()), 0);
    });
    const POINT top = ClientPoint(0, -10), bottom = ClientPoint(0, -400);
    // One picture of the window; client points offset into it.
    HWND w = Canvas();
    const std::vector<uint8_t> image = harness.windowImage(w);
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    RECT frame;
    GetWindowRect(w, &frame);
    int n = 0;
    left = kCanvasWidth;
    right = -1;
    for (int py = top.y; py <= bottom.y; ++py)
      for (int px = 0; px < kCanvasWidth; ++px)
        if (w16::testing::Harness::pixel(image, px + origin.x - frame.left,
                                         py + origin.y - frame.top) == RGB(0, 0, 0)) {
          ++n;
          left = std::min(left, px);
          right = std::max(right, px);
        }
    return n;
  };
  int l0, r0, l1, r1;
  const int plain = band(l0, r0);
  EXPECT_GT(plain, 0) << "three labels: 0, 2, 4";
  Set(x, 0x40A, 2);
  Set(x, 0x429, reinterpret_cast<GPVALUE>("{$"));
  Set(x, 0x42A, reinterpret_cast<GPVALUE>("\\m}"));
  const int decorated = band(l1, r1);
  EXPECT_GT(decorated, plain + 30);
  EXPECT_LT(l1, l0) << "centred labels grow to both sides";
  EXPECT_GT(r1, r0);
}

}  // namespace
