// The spatial calibration's arithmetic: the affine solve from three
// reference points, the methods that change a calibration in force, and the
// conversions from pixels to user coordinates.
#include "calibration.h"

#include "errors.h"
#include "image_record.h"
#include "settings.h"
#include "state.h"

#include <cmath>
#include <numbers>

namespace {

// Magnitudes below this are treated as zero by the solve and by the two-point rescaling.
constexpr double kTiny = 1e-15;

void ShowSolveWarning(WORD id) {
  MessageBox(ActiveImageWindow, LoadStringRotating(id), szCaption, MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

extern "C" {

// The dialog's working copy for the whole run; the values that belong to
// the dialog only start as the dialog first shows them.
SpatialWorkingCopy SpatialWork = [] {
  // Everything not set below starts at zero, including the flag, so the copy begins uncalibrated.
  // Equal distances mean a scale factor of 1.
  SpatialWorkingCopy w{};
  w.method = CALIB_METHOD_RAW;
  w.oldDistance = 100.0;
  w.newDistance = 100.0;
  return w;
}();

// Finds m so that X = m[0]x + m[1]y + m[2] and Y = m[3]x + m[4]y + m[5] hold at three points,
// reading only element [2] of each row of the arrays. On failure *lpAspect is untouched, but m may
// already be overwritten.
WORD SolveAffine(const CalibrationPoint pixel[3][3], const CalibrationUserPoint user[3][3],
                 double FAR* m, double FAR* lpAspect) {
  const double x0 = pixel[0][2].x, y0 = pixel[0][2].y;
  const double x1 = pixel[1][2].x, y1 = pixel[1][2].y;
  const double x2 = pixel[2][2].x, y2 = pixel[2][2].y;
  // Twice the signed area of the pixel triangle, zero when the points share a line or coincide.
  // Points (0,0), (10,0) and (0,10) give 100; with user X values 0, 20 and 0, m[0] becomes 20 * 10
  // / 100 = 2.
  const double det = x0 * (y1 - y2) - x1 * (y0 - y2) + x2 * (y0 - y1);
  // The negated comparison also refuses a NaN, which a plain "less than" would let through.
  if (!(std::fabs(det) >= kTiny)) return IDS_CALCOLINEAR;
  // Cramer's rule, once for X and once for Y.
  auto row = [&](double u0, double u1, double u2, double* out) {
    out[0] = (u0 * (y1 - y2) + u1 * (y2 - y0) + u2 * (y0 - y1)) / det;
    out[1] = (u0 * (x2 - x1) + u1 * (x0 - x2) + u2 * (x1 - x0)) / det;
    out[2] = (u0 * (x1 * y2 - x2 * y1) + u1 * (x2 * y0 - x0 * y2) + u2 * (x0 * y1 - x1 * y0)) / det;
  };
  row(user[0][2].X, user[1][2].X, user[2][2].X, m);
  row(user[0][2].Y, user[1][2].Y, user[2][2].Y, m + 3);
  // Here it is the user points that must not lie on one line, or the mapping would flatten the
  // image.
  if (!(std::fabs(m[1] * m[3] - m[0] * m[4]) >= kTiny)) return IDS_CALCOLINEAR;
  // User length of one pixel step along x, and below it along y; their ratio is the aspect.
  const double sx = std::sqrt(m[0] * m[0] + m[3] * m[3]);
  const double sy = std::sqrt(m[1] * m[1] + m[4] * m[4]);
  if (!(sy >= kTiny)) return IDS_CALSMALLDISTANCE;
  *lpAspect = sx / sy;
  return 0;
}

// The flag is cleared before solving, so a failure leaves the copy uncalibrated. The aspect goes
// through a local and keeps its old value in that case.
WORD SolveWorkingCopy(SpatialWorkingCopy FAR* w, double FAR* lpMatrix, BOOL fShow) {
  w->flag = 0;
  double aspect = w->aspectRatio;
  const WORD result = SolveAffine(w->pixel, w->user, lpMatrix, &aspect);
  if (result) {
    if (fShow) ShowSolveWarning(result);
    return result;
  }
  w->aspectRatio = aspect;
  w->flag = 1;
  return 0;
}

// Takes points and matrix from the caller, yet records the flag and aspect in SpatialWork; the
// matrix held there is not updated.
WORD SolveSpatialCalibration(double FAR* lpMatrix, CalibrationPoint pixel[3][3],
                             CalibrationUserPoint user[3][3], BOOL fShow) {
  SpatialWork.flag = 0;
  double aspect = SpatialWork.aspectRatio;
  const WORD result = SolveAffine(pixel, user, lpMatrix, &aspect);
  if (result) {
    if (fShow) ShowSolveWarning(result);
    return result;
  }
  SpatialWork.aspectRatio = aspect;
  SpatialWork.flag = 1;
  return 0;
}

WORD ApplySpatialMethod(SpatialWorkingCopy FAR* w) {
  WORD result;
  switch (w->method) {
    case CALIB_METHOD_RAW:
      ResetCalibrationPoints(w->pixel, w->user);
      result = SolveWorkingCopy(w, w->matrix, TRUE);
      // The solve is run for its matrix and aspect only; the cleared flag makes conversions hand
      // back plain pixel coordinates.
      w->flag = 0;
      return result;
    case CALIB_METHOD_ONEPOINT: {
      // A failed solve is shown once; solving the moved points again would
      // fail the same way.
      if ((result = SolveWorkingCopy(w, w->matrix, TRUE)) != 0) return result;
      // All three user points move by the same offset, so scale and rotation stay. With oldX 10
      // and an entered X of 15, each X grows by 5. The old values are not updated here, so a
      // second call would shift the points again.
      const double dX = w->user[0][0].X - w->oldX;
      const double dY = w->user[0][0].Y - w->oldY;
      for (int i = 0; i < 3; ++i) {
        w->user[i][2].X += dX;
        w->user[i][2].Y += dY;
      }
      return SolveWorkingCopy(w, w->matrix, TRUE);
    }
    case CALIB_METHOD_TWOPOINT: {
      // This solve must come first: it supplies the matrix to scale and sets the flag, without
      // which the conversion below would return raw pixels.
      if ((result = SolveWorkingCopy(w, w->matrix, TRUE)) != 0) return result;
      if (!(w->oldDistance >= kTiny)) return SHOW_ERROR(IDS_CALZERODISTANCE, HWND(), 0);
      // The scale is about the user origin, so the offsets scale too.
      const double f = w->newDistance / w->oldDistance;
      for (double& v : w->matrix) v *= f;
      // The user points are recomputed from the scaled matrix so that the closing solve reproduces
      // it. A new distance of 0 collapses them all to the origin, and that solve then fails.
      for (int i = 0; i < 3; ++i) {
        double point[2];
        PixelToCalibratedPoint(&w->pixel[i][2], point, w->flag, w->matrix);
        w->user[i][2] = CalibrationUserPoint{point[0], point[1]};
      }
      return SolveWorkingCopy(w, w->matrix, TRUE);
    }
    case CALIB_METHOD_THREEPOINT:
      return SolveWorkingCopy(w, w->matrix, TRUE);
    default:
      return ShowCalibrationInternalError(IDS_UNEXPECTED);
  }
}

WORD PixelToCalibratedPoint(const CalibrationPoint FAR* p, double FAR* out, short fCalibrated,
                            const double FAR* m) {
  const double x = p->x, y = p->y;
  if (fCalibrated) {
    out[0] = m[0] * x + m[1] * y + m[2];
    out[1] = m[3] * x + m[4] * y + m[5];
  } else {
    out[0] = x;
    out[1] = y;
  }
  return 0;
}

WORD CalibratedPointOfPixel(struct tagImagePrivData FAR* lpImage, short x, short y,
                            double FAR* lpPoint) {
  const CalibrationData& c = lpImage->calibration;
  const CalibrationPoint p{x, y};
  // The coordinates land in lpPoint[1] and lpPoint[2], so the caller needs room for three doubles;
  // element 0 is left alone. A result of 1 means the values are pixels, not that the call failed.
  PixelToCalibratedPoint(&p, lpPoint + 1, c.spatialFlag, c.matrix);
  return c.spatialFlag ? 0 : 1;
}

// The d diagonal steps count both across and down: h 2, v 3 and d 1 make 3 by 4, a length of 5
// uncalibrated. The calibrated form scales each axis separately and treats the two as
// perpendicular.
WORD CalibratedStepLength(struct tagImagePrivData FAR* lpImage, short h, short v, short d,
                          double FAR* lpLength) {
  const CalibrationData& c = lpImage->calibration;
  // The sums are taken in full: h + d of two 16-bit counts may pass 32767.
  const double dx = double(h) + double(d);
  const double dy = double(v) + double(d);
  if (c.spatialFlag) {
    const double* m = c.matrix;
    *lpLength = std::sqrt(dx * dx * (m[0] * m[0] + m[3] * m[3]) +
                          dy * dy * (m[1] * m[1] + m[4] * m[4]));
    return 0;
  }
  *lpLength = std::sqrt(dx * dx + dy * dy);
  return 1;
}

// The calibrated lengths of the two legs replace the pixel counts, so unequal x and y scales are
// reflected in the angle. As atan sees only the ratio, (1, 1) and (-1, -1) both give 45 degrees.
WORD CalibratedSlopeAngle(struct tagImagePrivData FAR* lpImage, short dx, short dy,
                          double FAR* lpAngle) {
  double a = dx, b = dy;
  WORD result = 1;
  if (lpImage->calibration.spatialFlag) {
    CalibratedStepLength(lpImage, dx, 0, 0, &a);
    CalibratedStepLength(lpImage, 0, dy, 0, &b);
    result = 0;
  }
  double angle;
  // A vertical line has no ratio to take; when both legs are zero the answer is a positive right
  // angle.
  if (a != 0.0)
    angle = std::atan(b / a);
  else
    angle = b >= 0.0 ? std::numbers::pi / 2 : -std::numbers::pi / 2;
  if (GetWordSetting(SettingAnglesInDegrees)) angle = angle * 180.0 / std::numbers::pi;
  *lpAngle = angle;
  return result;
}

}  // extern "C"
