// The input as the bytes of a calibration file: a rejected file gives one of
// the load's two errors; an accepted block goes through the conversions,
// the intensity lookup, the solve and the dialogs' formatting, and saves
// back as the bytes it came from (the units' forced terminators apart).
#include <cmath>
#include <cstdint>
#include <cstring>

#include "calibration.h"
#include "image_record.h"
#include "resource.h"

namespace {

// Traps on a broken expectation, so the fuzzer stops at the input that caused it. The entry point
// loads the bytes into one static image, and a refused input ends there once its error code is
// checked. An accepted one is used in place by each later step, ending with the comparison against
// the input.
void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// The widths in the formats are minimums, not limits: 1e300 under %8.3lf has 301 digits before the
// point. The length check therefore requires the formatter itself to keep any double from the file
// within the buffer.
void FormatEveryReal(const CalibrationData& c) {
  char text[CALIB_NUMBER_CHARS];
  auto show = [&](const char* format, double v) {
    FormatCalibrationReal(text, format, v);
    Check(std::strlen(text) < CALIB_NUMBER_CHARS);
  };
  show("%-9.3lf", c.aspectRatio);
  show("%-9.3lf", c.fallbackAspect);
  for (double m : c.matrix) show("%8.3lf", m);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      show("%9.3lf", c.user[i][j].X);
      show("%8.3lf", c.user[i][j].Y);
    }
  for (double v : c.intensityTable) show("%-9.3lf", v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ImagePrivData image;
  CalibrationData& c = image.calibration;
  const WORD result = CheckCalibrationBytes(data, DWORD(size), &c);
  if (result) {
    Check(result == IDS_CALBADVERSION || result == IDS_CALBADFILE);
    return 0;
  }
  // Strictly less, so the terminator lies inside the field.
  Check(std::strlen(c.lengthUnit) < CALIB_UNIT_BYTES);
  Check(std::strlen(c.areaUnit) < CALIB_UNIT_BYTES);
  Check(std::strlen(c.intensityUnit) < CALIB_UNIT_BYTES);

  // The corners of the short range with ordinary pixels; the results are unused, as only
  // completing the calls matters.
  const short pixels[][2] = {{0, 0}, {1, -1}, {-32768, 32767}, {32767, -32768}, {100, 100}};
  for (const auto& p : pixels) {
    double point[3] = {0, 0, 0};
    CalibratedPointOfPixel(&image, p[0], p[1], point);
    double v;
    CalibratedStepLength(&image, p[0], p[1], 1, &v);
    CalibratedSlopeAngle(&image, p[0], p[1], &v);
    const CalibrationPoint pixel{p[0], p[1]};
    PixelToCalibratedPoint(&pixel, point, c.spatialFlag, c.matrix);
  }
  for (int v = 0; v < 256; ++v) {
    double r;
    // With the intensity flag off the lookup answers 1 instead of 0.
    Check(CalibratedIntensityCore(v, &r, &c) == (c.intensityFlag ? 0 : 1));
  }
  // Just outside 0 to 255 on both sides, far outside, and NaN, which fails every ordered
  // comparison. The 12345 shows that a refused value leaves the result unwritten.
  for (double v : {-0.01, 255.5, 1e300, -1e300, std::nan("")}) {
    double r = 12345;
    const WORD w = CalibratedIntensityCore(v, &r, &c);
    Check(c.intensityFlag ? w == IDS_UNEXPECTED && r == 12345 : w == 1);
  }
  double m[6];
  double aspect = 0;
  const WORD solved = SolveAffine(c.pixel, c.user, m, &aspect);
  // The points come from the file, so refusing close or collinear ones is a valid outcome.
  Check(solved == 0 || solved == IDS_CALSMALLDISTANCE || solved == IDS_CALCOLINEAR);
  FormatEveryReal(c);

  uint8_t saved[CALIBRATION_FILE_BYTES];
  PackCalibration(&c, saved);
  for (size_t k = 0; k < CALIBRATION_FILE_BYTES; ++k) {
    // The last byte of each unit may differ from the input, since loading forces it to 0.
    if (k == CALIB_OFS_LENGTHUNIT + CALIB_UNIT_BYTES - 1 ||
        k == CALIB_OFS_AREAUNIT + CALIB_UNIT_BYTES - 1 ||
        k == CALIB_OFS_INTENSITYUNIT + CALIB_UNIT_BYTES - 1)
      Check(saved[k] == 0);
    else
      Check(saved[k] == data[k]);
  }
  return 0;
}
