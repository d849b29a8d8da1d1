// The geometry of the point routines: directions, slopes and angles of
// calibrated points, and the direction class of a sampled line.
#include "measurement.h"

#include "settings.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

double InUnits(double radians) {
  return GetWordSetting(SettingAnglesInDegrees) ? radians * kDegreesPerRadian : radians;
}

}  // namespace

extern "C" {

double DirectionAngle(const double FAR* a, const double FAR* b) {
  const double pi = std::numbers::pi;
  const double dx = a[0] - b[0], dy = a[1] - b[1];
  if (std::fabs(dx) < 1e-7) return dy < 0 ? -pi / 2 : pi / 2;
  double angle = std::atan(dy / dx);
  if (dx < 0) angle += pi;
  if (angle > pi) angle -= 2 * pi;
  return angle;
}

double SlopeBetween(const double FAR* previous, const double FAR* current) {
  return InUnits(DirectionAngle(current, previous));
}

double AngleAt(const double FAR* p0, const double FAR* p1, const double FAR* p2) {
  const double pi = std::numbers::pi;
  double d = std::fabs(DirectionAngle(p1, p0) - DirectionAngle(p1, p2));
  if (d > pi) d = 2 * pi - d;
  return InUnits(d);
}

short LineDirectionClass(POINT from, POINT to) {
  if (from.x == to.x) return 1;
  const long s = long(to.y - from.y) * 100 / long(to.x - from.x);
  if (s > -50 && s < 50) return 0;
  if (s >= 50 && s <= 200) return 2;
  if (s >= -200 && s <= -50) return 3;
  return 1;
}

}  // extern "C"
