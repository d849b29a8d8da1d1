// The calibration's arithmetic and the block's file image, without windows.
#include "calibration.h"
#include "image_record.h"
#include "settings.h"
#include "workspace_fixture.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <vector>

namespace {

// Expected bytes assembled by hand at the file's documented offsets.
struct Bytes {
  // Starts as zeros, so bytes a test does not set, such as the rest of a text field, are expected
  // to be zero.
  std::vector<BYTE> b = std::vector<BYTE>(CALIBRATION_FILE_BYTES, 0);
  // Low byte first, whatever the machine's own order. The value goes through uint16_t so that a
  // negative one is shifted without its sign: -2 becomes FE FF.
  void i16(size_t at, short v) {
    b[at] = BYTE(v & 0xFF);
    b[at + 1] = BYTE((uint16_t(v) >> 8) & 0xFF);
  }
  // The double's bits are taken over with memcpy and written lowest byte first, matching the
  // 16-bit values.
  void f64(size_t at, double v) {
    uint64_t u;
    std::memcpy(&u, &v, 8);
    for (int k = 0; k < 8; ++k) b[at + k] = BYTE(u >> (8 * k));
  }
  // Copies without the terminator; the zero after the text is already in the buffer.
  void text(size_t at, const char* s) { std::memcpy(&b[at], s, std::strlen(s)); }
};

// The values differ from field to field and from element to element, so swapped or shifted fields
// show up in the packed bytes. The pixel point at i = 2, j = 1, for example, is (211, -212).
CalibrationData DistinctBlock() {
  CalibrationData c{};
  std::strcpy(c.ident, "ident");
  c.spatialFlag = 0x1234;
  c.spatialMethod = -2;
  for (int k = 0; k < 6; ++k) c.matrix[k] = 1.5 + k;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      c.pixel[i][j] = CalibrationPoint{short(100 * i + 10 * j + 1), short(-(100 * i + 10 * j + 2))};
      c.user[i][j] = CalibrationUserPoint{i + j / 10.0 + 0.25, -(i + j / 10.0 + 0.5)};
    }
  c.reserved = -7.0;
  c.aspectRatio = 0.125;
  c.fallbackAspect = 1.06;
  std::strcpy(c.lengthUnit, "mm");
  std::strcpy(c.areaUnit, "sq mm");
  c.intensityFlag = 0x0102;
  for (int v = 0; v < 256; ++v) c.intensityTable[v] = v * 0.5 - 3;
  std::strcpy(c.intensityUnit, "OD");
  return c;
}

// The fields follow one another without padding, which is why many offsets are odd. The six matrix
// values at 39 take 48 bytes and end at 87, nine pixel points of 4 bytes end at 123, and nine user
// points of 16 bytes end at 267. The 256 intensities at 373 end at 2421.
TEST(CalibrationLayoutTest, EveryFieldPacksAtItsOffsetAndUnpacksBack) {
  const CalibrationData c = DistinctBlock();
  Bytes e;
  e.text(0, "ident");
  e.i16(35, 0x1234);
  e.i16(37, -2);
  for (int k = 0; k < 6; ++k) e.f64(39 + 8 * k, 1.5 + k);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      e.i16(87 + 12 * i + 4 * j, short(100 * i + 10 * j + 1));
      e.i16(87 + 12 * i + 4 * j + 2, short(-(100 * i + 10 * j + 2)));
      e.f64(123 + 48 * i + 16 * j, i + j / 10.0 + 0.25);
      e.f64(123 + 48 * i + 16 * j + 8, -(i + j / 10.0 + 0.5));
    }
  e.f64(267, -7.0);
  e.f64(275, 0.125);
  e.f64(283, 1.06);
  e.text(291, "mm");
  e.text(331, "sq mm");
  e.i16(371, 0x0102);
  for (int v = 0; v < 256; ++v) e.f64(373 + 8 * v, v * 0.5 - 3);
  e.text(2421, "OD");

  // Filled with a value other than zero, so that a byte the packing skips is noticed even where
  // zero is expected.
  std::vector<BYTE> packed(CALIBRATION_FILE_BYTES, 0xEE);
  PackCalibration(&c, packed.data());
  for (size_t k = 0; k < packed.size(); ++k) ASSERT_EQ(packed[k], e.b[k]) << "byte " << k;

  // Filled with rubbish first, so that a field the unpacking misses would come out wrong when the
  // block is packed again.
  CalibrationData back;
  std::memset(&back, 0xAB, sizeof back);
  UnpackCalibration(packed.data(), &back);
  std::vector<BYTE> again(CALIBRATION_FILE_BYTES);
  PackCalibration(&back, again.data());
  EXPECT_EQ(again, packed);
  EXPECT_STREQ(back.areaUnit, "sq mm");
  EXPECT_EQ(back.pixel[2][1].y, -212);
  EXPECT_EQ(back.user[1][2].X, 1.45);
}

TEST(CalibrationLayoutTest, TheSpatialDefaultsLeaveTheMatrixRatiosAndIntensityAlone) {
  // All fields start with values of their own, so both a field wrongly reset and one wrongly kept
  // can be seen.
  CalibrationData c = DistinctBlock();
  const CalibrationData before = c;
  InitSpatialCalibration(&c);
  const CalibrationPoint ref[3] = {{0, 0}, {100, 0}, {100, 100}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      // The three reference points sit in the last column, j = 2. The other two columns are
      // cleared, and the user points repeat the pixel points, which amounts to an identity map.
      const CalibrationPoint p = j == 2 ? ref[i] : CalibrationPoint{0, 0};
      EXPECT_EQ(c.pixel[i][j].x, p.x);
      EXPECT_EQ(c.pixel[i][j].y, p.y);
      EXPECT_EQ(c.user[i][j].X, p.x);
      EXPECT_EQ(c.user[i][j].Y, p.y);
    }
  EXPECT_EQ(c.spatialMethod, 159);
  EXPECT_EQ(c.spatialFlag, 0);
  EXPECT_STREQ(c.lengthUnit, "");
  EXPECT_STREQ(c.areaUnit, "");
  EXPECT_EQ(std::memcmp(c.matrix, before.matrix, sizeof c.matrix), 0);
  EXPECT_EQ(c.reserved, before.reserved);
  EXPECT_EQ(c.aspectRatio, before.aspectRatio);
  EXPECT_EQ(c.fallbackAspect, before.fallbackAspect);
  EXPECT_EQ(c.intensityFlag, before.intensityFlag);
  EXPECT_EQ(std::memcmp(c.intensityTable, before.intensityTable, sizeof c.intensityTable), 0);
  EXPECT_STREQ(c.intensityUnit, before.intensityUnit);
  EXPECT_STREQ(c.ident, before.ident);
}

TEST(CalibrationLayoutTest, LoadedBytesAreCheckedAndTheUnitsTerminated) {
  Bytes good;
  good.text(0, "Pexal Calibration Data\n");
  CalibrationData c{};
  // One byte short of the full 2461 is refused as a length error, with a code different from that
  // of a wrong identification.
  EXPECT_EQ(CheckCalibrationBytes(good.b.data(), 2460, &c), 22503);
  EXPECT_EQ(CheckCalibrationBytes(good.b.data(), 2461, &c), 0);
  // The line feed belongs to the identification, and the comparison minds upper and lower case.
  Bytes noLineFeed;
  noLineFeed.text(0, "Pexal Calibration Data");
  EXPECT_EQ(CheckCalibrationBytes(noLineFeed.b.data(), 2461, &c), 22502);
  Bytes otherCase;
  otherCase.text(0, "PEXAL Calibration Data\n");
  EXPECT_EQ(CheckCalibrationBytes(otherCase.b.data(), 2461, &c), 22502);

  // Units that fill their whole field get a terminator in the last byte;
  // everything else stays as read.
  Bytes full = good;
  std::memset(&full.b[291], 'L', 40);
  std::memset(&full.b[331], 'A', 40);
  std::memset(&full.b[2421], 'I', 40);
  // The identification takes 23 characters and its zero is at byte 23, so byte 30 lies behind it
  // yet within the 35-byte field.
  full.b[30] = 'x';  // after the identification's zero: kept
  ASSERT_EQ(CheckCalibrationBytes(full.b.data(), 2461, &c), 0);
  EXPECT_EQ(std::string(c.lengthUnit), std::string(39, 'L'));
  EXPECT_EQ(std::string(c.areaUnit), std::string(39, 'A'));
  EXPECT_EQ(std::string(c.intensityUnit), std::string(39, 'I'));
  std::vector<BYTE> saved(CALIBRATION_FILE_BYTES);
  PackCalibration(&c, saved.data());
  // The last bytes of the three 40-byte unit fields are 291 + 39 = 330, 331 + 39 = 370 and 2421 +
  // 39 = 2460. Loading changes these and nothing else.
  for (size_t k = 0; k < saved.size(); ++k)
    if (k == 330 || k == 370 || k == 2460)
      EXPECT_EQ(saved[k], 0) << k;
    else
      ASSERT_EQ(saved[k], full.b[k]) << k;
}

// --- The solve ---

struct SolveCase {
  CalibrationPoint pixel[3];
  CalibrationUserPoint user[3];
  WORD result;
  // The map is X = m[0] x + m[1] y + m[2] and Y = m[3] x + m[4] y + m[5]. In the skewed case pixel
  // (10, 20) gives 20 + 10 + 3 = 33 and -10 + 60 - 7 = 43.
  double m[6];
  // The user length of one pixel step in x divided by that of one in y. With 0.1 and 0.2 this is
  // 0.5; in the skewed case it is the root of 5 over the root of 9.25, about 0.735.
  double aspect;
};

TEST(SpatialSolveTest, ThreePointsGiveTheMapOrTheirError) {
  // Three points on one line give 22656, whether it is the pixel points or the user points that
  // line up. The last row's points are not in line, but its user steps are 1e10 and 1e-16, and it
  // has the separate code 22655.
  const SolveCase cases[] = {
      {{{0, 0}, {100, 0}, {100, 100}}, {{0, 0}, {100, 0}, {100, 100}}, 0, {1, 0, 0, 0, 1, 0}, 1.0},
      {{{0, 0}, {100, 0}, {100, 100}}, {{0, 0}, {10, 0}, {10, 20}}, 0, {0.1, 0, 0, 0, 0.2, 0}, 0.5},
      {{{0, 0}, {10, 0}, {10, 10}}, {{5, 5}, {5, 15}, {-5, 15}}, 0, {0, -1, 5, 1, 0, 5}, 1.0},
      {{{10, 20}, {50, 25}, {30, 80}},
       {{33, 43}, {115.5, 18}, {103, 203}},
       0,
       {2, 0.5, 3, -1, 3, -7},
       0.7352146220938078},
      {{{0, 0}, {50, 50}, {100, 100}}, {{0, 0}, {10, 0}, {10, 20}}, 22656, {}, 0},
      {{{0, 0}, {100, 0}, {100, 100}}, {{0, 0}, {5, 5}, {10, 10}}, 22656, {}, 0},
      {{{0, 0}, {1, 0}, {0, 1}}, {{0, 0}, {1e10, 0}, {0, 1e-16}}, 22655, {}, 0},
  };
  for (const SolveCase& t : cases) {
    CalibrationPoint pixel[3][3]{};
    CalibrationUserPoint user[3][3]{};
    for (int i = 0; i < 3; ++i) {
      // The solve reads its points from the last column; the other two stay zero and must not
      // matter.
      pixel[i][2] = t.pixel[i];
      user[i][2] = t.user[i];
    }
    double m[6] = {};
    // A value no ratio can have, so that a failed solve that writes to it is found out.
    double aspect = -1;
    ASSERT_EQ(SolveAffine(pixel, user, m, &aspect), t.result) << t.user[1].X;
    if (t.result) {
      EXPECT_EQ(aspect, -1) << "no ratio from a failed solve";
      continue;
    }
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(m[k], t.m[k], 1e-12) << k;
    EXPECT_NEAR(aspect, t.aspect, 1e-9 * t.aspect);
  }
}

class SpatialMethodTest : public WorkspaceTest {
 protected:
  // A working copy solved from reference points (0,0)->(0,0),
  // (100,0)->(10,0), (100,100)->(10,20).
  SpatialWorkingCopy Scaled() {
    SpatialWorkingCopy w{};
    // Supplies the pixel points (0,0), (100,0) and (100,100) with equal user points, so just the
    // two user points that differ are set below.
    ResetCalibrationPoints(w.pixel, w.user);
    w.user[1][2] = {10, 0};
    w.user[2][2] = {10, 20};
    // Equal distances mean a factor of 1; a test of rescaling sets its own.
    w.oldDistance = w.newDistance = 100;
    return w;
  }
};

// The old position is in user units, not pixels. Moving (5, 5) to (15, 25) adds 10 to the X offset
// and 20 to the Y offset, while the four scale values stay as solved.
TEST_F(SpatialMethodTest, TranslationMovesOnlyTheOffsets) {
  SpatialWorkingCopy w = Scaled();
  w.method = CALIB_METHOD_ONEPOINT;
  w.oldX = 5;
  w.oldY = 5;
  w.user[0][0] = {15, 25};
  ASSERT_EQ(ApplySpatialMethod(&w), 0);
  const double expected[6] = {0.1, 0, 10, 0, 0.2, 20};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(w.matrix[k], expected[k], 1e-12) << k;
  EXPECT_EQ(w.flag, 1);
}

// The factor is new over old distance, 100 / 50 = 2. The points solve to 0.1, 0, 3, 0, 0.2, 4, and
// each value is doubled. The reference points are scaled too, (13, 24) to (26, 48), so solving
// from them again gives the same matrix.
TEST_F(SpatialMethodTest, RescalingScalesAllSixValues) {
  SpatialWorkingCopy w = Scaled();
  w.user[0][2] = {3, 4};  // offsets scale too
  w.user[1][2] = {13, 4};
  w.user[2][2] = {13, 24};
  w.method = CALIB_METHOD_TWOPOINT;
  w.oldDistance = 50;
  w.newDistance = 100;
  ASSERT_EQ(ApplySpatialMethod(&w), 0);
  const double expected[6] = {0.2, 0, 6, 0, 0.4, 8};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(w.matrix[k], expected[k], 1e-12) << k;
  EXPECT_NEAR(w.user[2][2].X, 26, 1e-12);
  EXPECT_NEAR(w.user[2][2].Y, 48, 1e-12);
}

// An old distance of zero allows no factor. The method reports 18026, yet the matrix from the
// reference points stands and the flag still says calibrated.
TEST_F(SpatialMethodTest, RescalingFromNoDistanceKeepsTheFirstSolve) {
  SpatialWorkingCopy w = Scaled();
  w.method = CALIB_METHOD_TWOPOINT;
  w.oldDistance = 0;
  ExpectBoxes(1, [&] { EXPECT_EQ(ApplySpatialMethod(&w), 18026); });
  EXPECT_EQ(boxes.back().text,
            "Hardware distance is too close to zero: previous calibration restored");
  EXPECT_NEAR(w.matrix[0], 0.1, 1e-12);
  EXPECT_NEAR(w.matrix[4], 0.2, 1e-12);
  EXPECT_EQ(w.flag, 1);
}

// The points entered are replaced by the defaults before the solve, which is why pixel[0][0] is
// back at zero and the last user point has Y = 100 instead of 20. The flag stays clear although
// the solve succeeds.
TEST_F(SpatialMethodTest, RawPixelsGiveTheIdentityUncalibrated) {
  SpatialWorkingCopy w = Scaled();
  w.method = CALIB_METHOD_RAW;
  w.pixel[0][0] = {7, 7};
  ASSERT_EQ(ApplySpatialMethod(&w), 0);
  const double expected[6] = {1, 0, 0, 0, 1, 0};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(w.matrix[k], expected[k], 1e-12) << k;
  EXPECT_EQ(w.flag, 0);
  EXPECT_EQ(w.aspectRatio, 1.0);
  EXPECT_EQ(w.pixel[0][0].x, 0);
  EXPECT_EQ(w.user[2][2].Y, 100);
}

TEST_F(SpatialMethodTest, AFailedSolveIsShownOnceAndLeavesTheFlagClear) {
  SpatialWorkingCopy w = Scaled();
  // Set beforehand, so that the failure has to clear it.
  w.flag = 1;
  w.method = CALIB_METHOD_ONEPOINT;
  w.pixel[2][2] = {200, 0};  // on the line of the other two
  ExpectBoxes(1, [&] { EXPECT_EQ(ApplySpatialMethod(&w), 22656); });
  EXPECT_EQ(w.flag, 0);
  // The points are still in line, but the code is 22642 and not 22656: an unknown method is
  // reported ahead of the failed solve.
  w.method = 99;
  ExpectBoxes(1, [&] { EXPECT_EQ(ApplySpatialMethod(&w), 22642); });
  EXPECT_EQ(boxes.back().text, Internal("Unexpected index, value, or case statement test value encountered."));
}

// --- The conversions ---

class ConversionTest : public WorkspaceTest {
 protected:
  // Takes the six matrix values in file order. Setting the flag matters as much as the values,
  // because the conversions ignore the matrix while it is clear.
  void Calibrate(std::initializer_list<double> m) {
    image.calibration.spatialFlag = 1;
    std::copy(m.begin(), m.end(), image.calibration.matrix);
  }
  // Zeroed, so each test starts uncalibrated.
  ImagePrivData image{};
};

// The counts are horizontal, vertical and diagonal steps, and a diagonal one adds to both
// directions: 32767 + 32767 = 65534 across, more than a short holds. Calibrated, one diagonal step
// is (2, 3) and its length the root of 13; the offsets 7 and 9 have no part in a length. The
// result is 1 for pixels and 0 for calibrated units.
TEST_F(ConversionTest, StepLengthsWeighTheStepsByTheMatrix) {
  double len = 0;
  EXPECT_EQ(CalibratedStepLength(&image, 3, 4, 0, &len), 1);
  EXPECT_EQ(len, 5.0);
  EXPECT_EQ(CalibratedStepLength(&image, 32767, 0, 32767, &len), 1);
  EXPECT_NEAR(len, std::hypot(65534.0, 32767.0), 1e-9);
  Calibrate({2, 0, 7, 0, 3, 9});
  EXPECT_EQ(CalibratedStepLength(&image, 0, 0, 1, &len), 0);
  EXPECT_NEAR(len, std::sqrt(13.0), 1e-12);
}

// Uncalibrated angles keep the sign of the slope, so (-1, 1) gives -45. The calibrated rows give
// it without sign: (1, 1) and (-1, 1) both become 2 across and 1 up, atan(1/2) = 26.565 degrees,
// and (0, -3) gives 90. A zero dx is a right angle, not a division by zero.
TEST_F(ConversionTest, SlopeAnglesInDegreesOrRadians) {
  struct Case {
    bool calibrated;
    short dx, dy;
    short degrees;
    double angle;
  };
  const double pi = std::numbers::pi;
  const Case cases[] = {
      {false, 0, -3, 1, -90}, {false, 0, 3, 1, 90},       {false, 1, 1, 1, 45},
      {false, 1, 1, 0, pi / 4}, {false, 0, -3, 0, -pi / 2}, {false, -1, 1, 1, -45},
      {true, 0, -3, 1, 90},   {true, 1, 1, 1, 26.56505117707799},
      {true, -1, 1, 1, 26.56505117707799},
  };
  for (const Case& t : cases) {
    // The image is shared by the rows, so a calibrated row must not colour the next one.
    image.calibration.spatialFlag = 0;
    if (t.calibrated) Calibrate({2, 0, 0, 0, 1, 0});
    SetWordSetting(SettingAnglesInDegrees, t.degrees);
    double angle = 0;
    EXPECT_EQ(CalibratedSlopeAngle(&image, t.dx, t.dy, &angle), t.calibrated ? 0 : 1);
    EXPECT_NEAR(angle, t.angle, 1e-9) << t.dx << "," << t.dy << " cal " << t.calibrated;
  }
}

TEST_F(ConversionTest, PixelsMapThroughTheMatrixOnlyWhenCalibrated) {
  const double m[6] = {2, 1, 3, -1, 3, -7};
  const CalibrationPoint p{10, 20};
  double out[2];
  EXPECT_EQ(PixelToCalibratedPoint(&p, out, 1, m), 0);
  EXPECT_EQ(out[0], 43);
  EXPECT_EQ(out[1], 43);
  PixelToCalibratedPoint(&p, out, 0, m);
  EXPECT_EQ(out[0], 10);
  EXPECT_EQ(out[1], 20);

  // The point has three places and the function writes the last two. The -5 in the first is there
  // to show that it is left alone.
  double point[3] = {-5, 0, 0};
  EXPECT_EQ(CalibratedPointOfPixel(&image, -3, 32767, point), 1);
  EXPECT_EQ(point[0], -5);
  EXPECT_EQ(point[1], -3);
  EXPECT_EQ(point[2], 32767);
  Calibrate({2, 1, 3, -1, 3, -7});
  EXPECT_EQ(CalibratedPointOfPixel(&image, 10, 20, point), 0);
  EXPECT_EQ(point[0], -5);
  EXPECT_EQ(point[1], 43);
  EXPECT_EQ(point[2], 43);
}

// --- Intensity ---

class IntensityTest : public WorkspaceTest {
 protected:
  CalibrationData cal{};
};

// The line is carried on to both ends of the table without limits: through (200, 0) and (100, 1)
// it falls 0.01 a level and reaches -0.55 at 255. The points may come in either order.
TEST_F(IntensityTest, TwoPointsGiveAStraightUnclampedLine) {
  BuildTwoPointTable(cal.intensityTable, 10, 20, 1.0, 2.0);
  EXPECT_NEAR(cal.intensityTable[0], 0.0, 1e-12);
  EXPECT_NEAR(cal.intensityTable[15], 1.5, 1e-12);
  EXPECT_NEAR(cal.intensityTable[255], 25.5, 1e-12);
  BuildTwoPointTable(cal.intensityTable, 200, 100, 0.0, 1.0);
  EXPECT_NEAR(cal.intensityTable[0], 2.0, 1e-12);
  EXPECT_NEAR(cal.intensityTable[255], -0.55, 1e-12);
}

TEST_F(IntensityTest, MultiplePointsGiveAPolylineExtendedAtBothEnds) {
  const IntensityRow rows[] = {{10, 5}, {20, 7}, {30, 3}};
  ASSERT_EQ(BuildMultiPointTable(cal.intensityTable, rows, 3), 0);
  // Outside the rows the nearest segment is carried on. Below 10 the slope is 0.2, so index 0 gets
  // 5 - 2 = 3; above 30 it is -0.4, so 255 gets 3 - 90 = -87.
  const std::pair<int, double> expected[] = {{0, 3.0},  {11, 5.2}, {19, 6.8},
                                             {25, 5.0}, {40, -1.0}, {255, -87.0}};
  for (auto [k, v] : expected) EXPECT_NEAR(cal.intensityTable[k], v, 1e-12) << k;

  // Levels are cut to whole indices, so 10.7 and 10.2 are both 10 and the three rows count as two.
  // They need not be sorted.
  const IntensityRow truncated[] = {{10.7, 5}, {20, 7}, {10.2, 9}};
  ASSERT_EQ(BuildMultiPointTable(cal.intensityTable, truncated, 3), 0);
  EXPECT_NEAR(cal.intensityTable[10], 9.0, 1e-12) << "the later row with index 10";
  EXPECT_EQ(CountIntensityIndices(truncated, 3), 2);
}

// Two rows that fall on one index define no line. The check has to come before the first write, so
// the old table survives the error.
TEST_F(IntensityTest, RowsOfOneIndexLeaveTheTableAsItWas) {
  for (int v = 0; v < 256; ++v) cal.intensityTable[v] = v;
  const IntensityRow rows[] = {{10.2, 5}, {10.7, 7}};
  EXPECT_EQ(CountIntensityIndices(rows, 2), 1);
  ExpectBoxes(1, [&] { EXPECT_EQ(BuildMultiPointTable(cal.intensityTable, rows, 2), 22642); });
  for (int v = 0; v < 256; ++v) ASSERT_EQ(cal.intensityTable[v], v);
}

TEST_F(IntensityTest, TheLookupRoundsAndRefusesWhatIsNoGreyLevel) {
  for (int v = 0; v < 256; ++v) cal.intensityTable[v] = 1000 + v;
  double r = -1;
  EXPECT_EQ(CalibratedIntensity(42.25, &r, &cal), 1) << "flag clear";
  EXPECT_EQ(r, 42.25);
  cal.intensityFlag = 1;
  // Halves round up: 254.5 reads entry 255 and 254.49 entry 254.
  const std::pair<double, double> reads[] = {
      {254.5, 1255}, {254.49, 1254}, {255.0, 1255}, {0.0, 1000}, {0.49, 1000}};
  for (auto [in, out] : reads) {
    EXPECT_EQ(CalibratedIntensity(in, &r, &cal), 0);
    EXPECT_EQ(r, out) << in;
  }
  // The range is checked before rounding, so -0.01 and 255.01 are refused although they would
  // round to valid entries. NaN has to be caught as well.
  for (double bad : {-0.01, std::numeric_limits<double>::quiet_NaN(), 255.01,
                     std::numeric_limits<double>::infinity()}) {
    r = -1;
    // The return value is 0 just as for a good lookup, so a caller cannot tell the failure from
    // it. The core function gives the code 22642 instead.
    ExpectBoxes(1, [&] { EXPECT_EQ(CalibratedIntensity(bad, &r, &cal), 0); });
    EXPECT_EQ(r, -1) << "unwritten for " << bad;
    EXPECT_EQ(CalibratedIntensityCore(bad, &r, &cal), 22642);
  }
  EXPECT_EQ(boxes.back().text,
            Internal("Unexpected index, value, or case statement test value encountered."));
}

TEST_F(IntensityTest, InterpolationNeedsTwoDistinctAbscissae) {
  EXPECT_NEAR(InterpolateLinear(10, 1, 20, 2, 15), 1.5, 1e-12);
  // Equal abscissae would divide by zero. The answer is 0.0 after a message, which a caller cannot
  // tell from a true result of zero.
  ExpectBoxes(1, [&] { EXPECT_EQ(InterpolateLinear(3, 1, 3, 2, 15), 0.0); });
  EXPECT_EQ(boxes.back().text,
            Internal("Request made to interpolate or extrapolate with two reference points for "
                     "which x coordinates are the same."));
}

}  // namespace
