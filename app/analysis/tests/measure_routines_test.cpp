// The point routines' geometry.
#include "measurement.h"

#include "settings.h"
#include "workspace_fixture.h"

#include <cmath>
#include <numbers>

namespace {

// Checks direction, vertex angle, slope and line-class results against values worked out by hand,
// stressing the places where a plain arctangent or integer ratio changes branch.
constexpr double kPi = std::numbers::pi;

class RoutineGeometryTest : public WorkspaceTest {
 protected:
  // The angle unit lives in the shared settings and one test switches it to radians, so degrees
  // are put back even when an assertion has ended that test early.
  void TearDown() override {
    SetWordSetting(SettingAnglesInDegrees, 1);
    WorkspaceTest::TearDown();
  }
};

TEST_F(RoutineGeometryTest, DirectionsLieInTheHalfOpenCircle) {
  struct Case {
    double ax, ay, bx, by, angle;
  };
  // The direction runs from b to a. At x = 5e-8 the true angle is 5e-8 short of pi/2, more than
  // the 1e-9 tolerance, so near-vertical input has to snap to the vertical; coincident points give
  // pi/2 as well.
  const Case cases[] = {
      {1, 0, 0, 0, 0},           {0, 1, 0, 0, kPi / 2},        {0, -1, 0, 0, -kPi / 2},
      {5e-8, 1, 0, 0, kPi / 2},  {5e-8, -1, 0, 0, -kPi / 2},   {0, 0, 0, 0, kPi / 2},
      {-1, 0, 0, 0, kPi},        {-1, -1e-12, 0, 0, -kPi},     {-1, 1, 0, 0, 3 * kPi / 4},
      {-1, -1, 0, 0, -3 * kPi / 4}, {3, 4, 2, 3, kPi / 4},
  };
  for (const Case& c : cases) {
    const double a[2] = {c.ax, c.ay}, b[2] = {c.bx, c.by};
    const double angle = DirectionAngle(a, b);
    EXPECT_NEAR(angle, c.angle, 1e-9) << c.ax << "," << c.ay;
    EXPECT_TRUE(angle > -kPi - 1e-9 && angle <= kPi) << angle;
  }
  // dx < 0 and dy < 0 comes out just above -pi, never below it.
  const double a[2] = {-1, -1e-12}, b[2] = {0, 0};
  EXPECT_GT(DirectionAngle(a, b), -kPi);
}

TEST_F(RoutineGeometryTest, AnglesAtAVertexInDegreesOrRadians) {
  const double p0[2] = {0, 0}, p1[2] = {10, 0}, p2[2] = {10, 10};
  SetWordSetting(SettingAnglesInDegrees, 0);
  EXPECT_NEAR(AngleAt(p0, p1, p2), kPi / 2, 1e-12);
  SetWordSetting(SettingAnglesInDegrees, 1);
  EXPECT_NEAR(AngleAt(p0, p1, p2), 90, 1e-9);
  // The reflex side is never reported: 270 degrees reads as 90.
  EXPECT_NEAR(AngleAt(p2, p1, p0), 90, 1e-9);
  // The arms lie just above and below the negative x axis, where directions jump from pi to -pi.
  // The raw difference is close to a full turn and has to fold back to about 11.42 degrees.
  const double q0[2] = {-10, 1}, q2[2] = {-10, -1}, q1[2] = {0, 0};
  EXPECT_NEAR(AngleAt(q0, q1, q2), 2 * std::atan(0.1) * 180 / kPi, 1e-9);
  EXPECT_NEAR(SlopeBetween(p1, p2), 90, 1e-9);
  EXPECT_NEAR(SlopeBetween(p2, p0), -135, 1e-9);
}

TEST_F(RoutineGeometryTest, LineDirectionClasses) {
  struct Case {
    POINT from, to;
    short cls;
  };
  // The class follows 100 * dy / dx: 40 gives 0, 50 and 200 both give 2, 210 gives 1, and a
  // vertical line gives 1. Negative ratios in the middle band give 3.
  const Case cases[] = {
      {{0, 0}, {0, 9}, 1},    {{0, 0}, {10, 4}, 0},   {{0, 0}, {10, -4}, 0},
      {{0, 0}, {10, 5}, 2},   {{0, 0}, {10, 20}, 2},  {{0, 0}, {10, 21}, 1},
      {{0, 0}, {10, -5}, 3},  {{0, 0}, {10, -20}, 3}, {{0, 0}, {1, 100}, 1},
      {{5, 5}, {0, 0}, 2},    {{0, 0}, {3, 1}, 0},    // 33 in integer division
  };
  for (const Case& c : cases)
    EXPECT_EQ(LineDirectionClass(c.from, c.to), c.cls) << c.to.x << "," << c.to.y;
}

}  // namespace
