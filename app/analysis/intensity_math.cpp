// The intensity calibration's arithmetic: the lookup of a grey level in the
// table, and the straight-line and piecewise-linear tables.
#include "calibration.h"

#include "errors.h"

#include <algorithm>
#include <cstring>

extern "C" {

WORD CalibratedIntensityCore(double value, double FAR* lpResult,
                             const CalibrationData FAR* lpCal) {
  if (!lpCal->intensityFlag) {
    *lpResult = value;
    return 1;
  }
  // Written so that a NaN fails too.
  if (!(value >= 0.0 && value <= 255.0)) return IDS_UNEXPECTED;
  *lpResult = lpCal->intensityTable[int(value + 0.5)];
  return 0;
}

WORD CalibratedIntensity(double value, double FAR* lpResult, const CalibrationData FAR* lpCal) {
  const WORD result = CalibratedIntensityCore(value, lpResult, lpCal);
  if (result == IDS_UNEXPECTED) {
    ShowCalibrationInternalError(IDS_UNEXPECTED);
    return 0;
  }
  return result;
}

double InterpolateLinear(double x0, double y0, double x1, double y1, double x) {
  if (x1 == x0) {
    ShowCalibrationInternalError(IDS_CALSAMEX);
    return 0.0;
  }
  const double g = (y1 - y0) / (x1 - x0);
  return x * g + (y0 - x0 * g);
}

WORD BuildPiecewiseTable(double FAR* t, short* given) {
  if (!given[0]) {
    int found[2], n = 0;
    for (int k = 1; k < 256 && n < 2; ++k)
      if (given[k]) found[n++] = k;
    if (n < 2) return ShowCalibrationInternalError(IDS_UNEXPECTED);
    t[0] = InterpolateLinear(found[0], t[found[0]], found[1], t[found[1]], 0);
    given[0] = 1;
  }
  if (!given[255]) {
    int found[2], n = 0;
    for (int k = 254; k >= 0 && n < 2; --k)
      if (given[k]) found[n++] = k;
    if (n < 2) return ShowCalibrationInternalError(IDS_UNEXPECTED);
    t[255] = InterpolateLinear(found[1], t[found[1]], found[0], t[found[0]], 255);
    given[255] = 1;
  }
  int a = 0;
  for (int b = 1; b < 256; ++b) {
    if (!given[b]) continue;
    for (int k = a + 1; k < b; ++k) {
      t[k] = InterpolateLinear(a, t[a], b, t[b], k);
      given[k] = 1;
    }
    a = b;
  }
  return 0;
}

void BuildTwoPointTable(double FAR* t, WORD wPixel1, WORD wPixel2, double user1, double user2) {
  const short diff = short(wPixel1 - wPixel2);
  const double slope = (user1 - user2) / diff;
  const double intercept = user1 - wPixel1 * slope;
  for (int v = 0; v < 256; ++v) t[v] = v * slope + intercept;
}

namespace {
// The table index of a row's grey level; -1 for one outside the table.
int RowIndex(const IntensityRow& row) {
  return row.pixel >= 0.0 && row.pixel < 256.0 ? int(row.pixel) : -1;
}
}  // namespace

int CountIntensityIndices(const IntensityRow* rows, int n) {
  bool seen[256] = {};
  int count = 0;
  for (int r = 0; r < n; ++r) {
    const int k = RowIndex(rows[r]);
    if (k >= 0 && !seen[k]) {
      seen[k] = true;
      ++count;
    }
  }
  return count;
}

WORD BuildMultiPointTable(double FAR* lpTable, const IntensityRow* rows, int n) {
  double t[256] = {};
  short given[256] = {};
  for (int r = 0; r < n; ++r) {
    const int k = RowIndex(rows[r]);
    if (k < 0) continue;
    t[k] = rows[r].user;  // a later row with the same index wins
    given[k] = 1;
  }
  // The image's table changes only when the whole table could be built.
  const WORD result = BuildPiecewiseTable(t, given);
  if (result == 0) std::memcpy(lpTable, t, sizeof t);
  return result;
}

}  // extern "C"
