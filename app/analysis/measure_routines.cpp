// The geometry of the point routines: directions, slopes and angles of
// calibrated points, and the direction class of a sampled line.
#include "measurement.h"

#include "calibration.h"
#include "errors.h"
#include "image_record.h"
#include "image_windows.h"
#include "settings.h"
#include "state.h"
#include "task_modes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

double InUnits(double radians) {
  return GetWordSetting(SettingAnglesInDegrees) ? radians * kDegreesPerRadian : radians;
}

HWND MeasuredWindow() {
  return MeasurementWork.buttonWindow ? MeasurementWork.buttonWindow : ActiveImageWindow;
}

POINT PixelOf(HWND w, DWORD clientPoint) {
  POINT pixel{0, 0};
  // The casts to short keep the sign, so a point left of or above the client area stays negative
  // instead of becoming a large positive number.
  ClientToImagePixel(w, POINT{short(LOWORD(clientPoint)), short(HIWORD(clientPoint))}, &pixel);
  return pixel;
}

// The calibrated (X, Y) of the pixel under a window point.
bool CalibratedAt(DWORD clientPoint, double* out, WORD FAR* error) {
  HWND w = MeasuredWindow();
  const POINT pixel = PixelOf(w, clientPoint);
  LPIMAGEPRIVDATA p = LockImageRecord(w);
  if (!p) {
    *error = ShowCalibrationInternalError(IDS_NOLOCKIMAGE);
    return false;
  }
  double point[3] = {0, 0, 0};
  CalibratedPointOfPixel(p, short(pixel.x), short(pixel.y), point);
  UnlockImageRecord(w);
  // X and Y come back in elements 1 and 2; element 0 is not passed on.
  out[0] = point[1];
  out[1] = point[2];
  return true;
}

WORD WriteOne(short entry, double v, WORD FAR* error) {
  return WriteMeasurementValues(entry, &v, 1, FALSE, error);
}

}  // namespace

extern "C" {

void RunPointRoutines(short nPoint, const DWORD recent[3], BOOL fLineIntensity) {
  MeasurementSet* s = CurrentMeasurementSet;
  if (!s) return;
  // The row is fixed before any routine runs, so all entries start their values on the same row.
  FindNextFreeRow(s);
  WORD rows = 0, error = 0;
  for (short i = 0; i < s->count && i < MEASUREMENT_ENTRIES && !error; ++i) {
    const MeasurementEntry& e = s->entries[i];
    if (!e.selected || !e.routine) continue;
    if (e.type == 6 && !fLineIntensity) continue;
    // Entries write side by side, so the row moves by the largest count and not by the sum:
    // results of 1, 0 and 1 advance it by 1. An error ends the loop, but rows counted up to then
    // are still passed over.
    rows = std::max(rows, e.routine(i, nPoint, recent, &error));
  }
  AdvanceMeasurementRow(rows);
  ScrollWorksheetToRow(s->currentRow);
}

WORD TallyRoutine(short entry, short, const DWORD*, WORD FAR* error) {
  return WriteOne(entry, MeasurementWork.tally, error);
}

WORD PositionRoutine(short entry, short point, const DWORD recent[3], WORD FAR* error) {
  // Point -1 is the closing call after the last point and brings no new position.
  if (point == -1) return 0;
  double xy[2];
  if (!CalibratedAt(recent[2], xy, error)) return 0;
  return WriteMeasurementValues(entry, xy, 2, TRUE, error);
}

WORD SlopeRoutine(short entry, short point, const DWORD recent[3], WORD FAR* error) {
  if (point == 0 || point == -1) return 0;
  double previous[2], current[2];
  if (!CalibratedAt(recent[1], previous, error) || !CalibratedAt(recent[2], current, error))
    return 0;
  return WriteOne(entry, SlopeBetween(previous, current), error);
}

WORD AngleRoutine(short entry, short point, const DWORD recent[3], WORD FAR* error) {
  // An angle needs three points, so this one test drops points 0 and 1 as well as the closing
  // call.
  if (point <= 1) return 0;
  double p0[2], p1[2], p2[2];
  if (!CalibratedAt(recent[0], p0, error) || !CalibratedAt(recent[1], p1, error) ||
      !CalibratedAt(recent[2], p2, error))
    return 0;
  return WriteOne(entry, AngleAt(p0, p1, p2), error);
}

// Point 0 clears the shared sum, each later point adds its step, and the closing call writes the
// total. Steps of 3 and 4 units thus write a single 7, and the calls before it report 0 rows.
WORD DistanceRoutine(short entry, short point, const DWORD recent[3], WORD FAR* error) {
  if (point == 0) {
    MeasurementWork.distanceSum = 0;
    return 0;
  }
  if (point == -1) return WriteOne(entry, MeasurementWork.distanceSum, error);
  HWND w = MeasuredWindow();
  const POINT a = PixelOf(w, recent[2]), b = PixelOf(w, recent[1]);
  LPIMAGEPRIVDATA p = LockImageRecord(w);
  if (!p) {
    *error = ShowCalibrationInternalError(IDS_NOLOCKIMAGE);
    return 0;
  }
  double length = 0;
  CalibratedStepLength(p, short(a.x - b.x), short(a.y - b.y), 0, &length);
  UnlockImageRecord(w);
  MeasurementWork.distanceSum += length;
  return 0;
}

WORD IntensityRoutine(short entry, short point, const DWORD recent[3], WORD FAR* error) {
  if (point == -1) return 0;
  // A colour image still gets a row, holding the missing value, so this column stays in step with
  // the others.
  double v = std::numeric_limits<double>::quiet_NaN();  // the missing value
  if (MeasurementWork.imageIsGrey) {
    HWND w = MeasuredWindow();
    const POINT pixel = PixelOf(w, recent[2]);
    v = AveragePixelWindow(w, pixel.x, pixel.y, nullptr, nullptr, nullptr, nullptr);
  }
  return WriteOne(entry, v, error);
}


double DirectionAngle(const double FAR* a, const double FAR* b) {
  const double pi = std::numbers::pi;
  const double dx = a[0] - b[0], dy = a[1] - b[1];
  // A nearly vertical line is settled here, before the division by dx. Two equal points also end
  // here and give pi/2.
  if (std::fabs(dx) < 1e-7) return dy < 0 ? -pi / 2 : pi / 2;
  double angle = std::atan(dy / dx);
  // atan covers only the right half plane, so a negative dx is turned by pi and then brought back
  // into range. For dx = -1 and dy = -1, pi/4 becomes 5pi/4 and then -3pi/4.
  if (dx < 0) angle += pi;
  if (angle > pi) angle -= 2 * pi;
  return angle;
}

double SlopeBetween(const double FAR* previous, const double FAR* current) {
  return InUnits(DirectionAngle(current, previous));
}

double AngleAt(const double FAR* p0, const double FAR* p1, const double FAR* p2) {
  const double pi = std::numbers::pi;
  // Both arms are taken as p1 minus the other end, so the shared reversal cancels out. Directions
  // of 170 and -170 degrees differ by 340, which the next line folds to 20.
  double d = std::fabs(DirectionAngle(p1, p0) - DirectionAngle(p1, p2));
  if (d > pi) d = 2 * pi - d;
  return InUnits(d);
}

short LineDirectionClass(POINT from, POINT to) {
  if (from.x == to.x) return 1;
  // The slope in whole percent, with vertical lines already returned because they would divide by
  // zero. From (0, 0) to (10, 4) gives 40 and class 0; to (10, -10) gives -100 and class 3.
  const long s = long(to.y - from.y) * 100 / long(to.x - from.x);
  if (s > -50 && s < 50) return 0;
  if (s >= 50 && s <= 200) return 2;
  if (s >= -200 && s <= -50) return 3;
  return 1;
}

}  // extern "C"
