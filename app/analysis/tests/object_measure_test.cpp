// Object measures without windows: the sums and perimeter of an object, its
// axes and the measures computed from them, against a plain transcription
// of the measurement rules kept here.
#include "objects.h"

#include "calibration.h"
#include "image_record.h"
#include "measurement.h"
#include "settings.h"
#include "workspace_fixture.h"

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

// A label image of w x h, rows from the bottom.
struct Labels {
  long w, h;
  std::vector<WORD> v;
  // Cells start at 0, the background label, so a test paints just the pixels it needs.
  Labels(long w_, long h_) : w(w_), h(h_), v(size_t(w_ * h_), 0) {}
  // No bounds check here: x and y must lie inside the image. Reads that may step outside go
  // through get().
  WORD& at(long x, long y) { return v[size_t(y * w + x)]; }
  // Coordinates outside the image read as 0, so the reference can look at all four neighbours of
  // an edge pixel and find background there.
  WORD get(long x, long y) const {
    return x < 0 || y < 0 || x >= w || y >= h ? 0 : v[size_t(y * w + x)];
  }
  // The view points into v without copying it, so it must not outlive this Labels, and v must not
  // be resized while the view is in use.
  ObjectLabels view() const { return ObjectLabels{v.data(), w, h}; }
};

// All four edges are inclusive, so Box(1, 1, 1, 1) is one pixel. The rest of the record starts at
// zero.
ObjectRecord Box(long left, long right, long bottom, long top) {
  ObjectRecord r{};
  r.left = short(left);
  r.right = short(right);
  r.bottom = short(bottom);
  r.top = short(top);
  return r;
}

// ---- The reference: the rules written out pixel by pixel and pair by pair.

void ReferenceMeasure(ObjectRecord& r, WORD label, const Labels& L, const BYTE* grey,
                      long stride, const double* table) {
  // The box is input and stays; the results are cleared first because the loop below adds to them.
  r.firstX = r.firstY = 0;
  r.pixelCount = 0;
  r.sumX = r.sumY = 0;
  r.sumI = r.sumXI = r.sumYI = 0;
  r.horizontalSteps = r.verticalSteps = r.diagonalSteps = 0;
  // A box may reach past the top or right of the image and is cut back here. ReferenceAxes does no
  // clipping of its own, so it has to run after this function on the same record.
  if (r.top > L.h - 1) r.top = short(L.h - 1);
  if (r.right > L.w - 1) r.right = short(L.w - 1);
  // Horizontal, vertical and diagonal steps for each neighbour code, where left is 8, above 4,
  // right 2 and below 1. Code 10 (left and right) gives two horizontal steps, code 3 (right and
  // below) one diagonal, and code 0, a lone pixel, two diagonals.
  static const int kTable[16][3] = {{0, 0, 2}, {0, 1, 1}, {1, 0, 1}, {0, 0, 1}, {0, 1, 1},
                                    {0, 2, 0}, {0, 0, 1}, {0, 1, 0}, {1, 0, 1}, {0, 0, 1},
                                    {2, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0},
                                    {0, 0, 0}};
  // The scan goes row by row from the bottom and left to right. That order decides firstX and
  // firstY, and also the rounding of the real sums, which are later compared bit for bit.
  for (long y = r.bottom; y <= r.top; ++y)
    for (long x = r.left; x <= r.right; ++x) {
      if (L.get(x, y) != label) continue;
      if (r.pixelCount == 0) {
        r.firstX = short(x);
        r.firstY = short(y);
      }
      r.sumX += x;
      r.sumY += y;
      r.pixelCount += 1;
      if (grey) {
        // The table turns the grey value into a calibrated intensity, and the weighted sums use
        // that, not the raw byte.
        const double c = table[grey[y * stride + x]];
        r.sumI += c;
        r.sumXI += x * c;
        r.sumYI += y * c;
      }
      // A neighbour with a different nonzero label counts as outside here, just like background,
      // so touching objects each get a full outline.
      int code = 0;
      if (L.get(x - 1, y) == label) code |= 8;
      if (L.get(x, y + 1) == label) code |= 4;
      if (L.get(x + 1, y) == label) code |= 2;
      if (L.get(x, y - 1) == label) code |= 1;
      r.horizontalSteps += kTable[code][0];
      r.verticalSteps += kTable[code][1];
      r.diagonalSteps += kTable[code][2];
    }
}

// Gathers the outline points, then tries pairs of them for the longest chord. The minor axis is a
// second pass over the same pairs that keeps the longest chord whose slope falls in the window
// derived from the major axis.
void ReferenceAxes(ObjectRecord& r, WORD label, const Labels& L, double xu, double yu,
                   int freq, bool minor) {
  // With no outline point at all, both axes stay collapsed on the top right corner of the box.
  r.majorX1 = r.majorX2 = r.minorX1 = r.minorX2 = r.right;
  r.majorY1 = r.majorY2 = r.minorY1 = r.minorY2 = r.top;
  // The order of the points matters: the pair loops skip by index and ties go to the earlier pair.
  // A corner pixel enters twice, once from its row and once from its column, and dropping the
  // duplicate would shift every later index.
  std::vector<std::pair<long, long>> p;
  for (long x = r.left; x <= r.right; ++x)
    if (L.get(x, r.bottom) == label) p.push_back({x, r.bottom});
  for (long x = r.left; x <= r.right; ++x)
    if (L.get(x, r.top) == label) p.push_back({x, r.top});
  for (long y = r.bottom; y <= r.top; ++y)
    if (L.get(r.left, y) == label) p.push_back({r.left, y});
  for (long y = r.bottom; y <= r.top; ++y)
    if (L.get(r.right, y) == label) p.push_back({r.right, y});
  // Inside the box a pixel is an outline point only if one of its four neighbours is 0. Touching
  // another label does not make it one, unlike in the step count. The box edges are left out
  // because they were added above.
  for (long y = r.bottom + 1; y <= r.top - 1; ++y)
    for (long x = r.left + 1; x <= r.right - 1; ++x)
      if (L.get(x, y) == label && (L.get(x - 1, y) == 0 || L.get(x + 1, y) == 0 ||
                                   L.get(x, y - 1) == 0 || L.get(x, y + 1) == 0))
        p.push_back({x, y});
  const long n = long(p.size());
  if (n == 0) return;
  long outer = 1, inner = 1;
  // More points mean larger strides through the pairs. The limits are exclusive: 600 points give
  // strides 4 and 2, while exactly 150 still give 2 and 1.
  if (n > 3500) outer = 7, inner = 4;
  else if (n > 2500) outer = 6, inner = 3;
  else if (n > 1500) outer = 5, inner = 3;
  else if (n > 500) outer = 4, inner = 2;
  else if (n > 250) outer = 3, inner = 2;
  else if (n > 150) outer = 3, inner = 1;
  else if (n > 30) outer = 2, inner = 1;
  // The setting caps both strides, so 1 tries every pair. Raising 0 and negative values to 1 keeps
  // the loops advancing.
  if (freq < 1) freq = 1;
  outer = std::min<long>(outer, freq);
  inner = std::min<long>(inner, freq);
  // The coarser direction gets a whole-number weight and the other stays at 1. Steps of 1 and 3.5
  // give wy = 3, because the ratio is truncated.
  int64_t wx = 1, wy = 1;
  if (xu > yu) wx = int64_t(xu / yu);
  else wy = int64_t(yu / xu);
  // Starting at 0 with a strict comparison means coincident points never win and the first of
  // equally long chords is kept. If no pair beats 0, both ends are the first point.
  int64_t best = 0;
  long bi = 0, bj = 0;
  for (long i = 0; i < n - 1; i += outer)
    for (long j = i + 1; j < n; j += inner) {
      const int64_t dx = wx * (p[i].first - p[j].first), dy = wy * (p[i].second - p[j].second);
      const int64_t d = dx * dx + dy * dy;
      if (d > best) best = d, bi = i, bj = j;
    }
  r.majorX1 = short(p[bi].first), r.majorY1 = short(p[bi].second);
  r.majorX2 = short(p[bj].first), r.majorY2 = short(p[bj].second);
  if (!minor) return;
  double hi, lo;
  MinorAxisSlopeWindow(r.majorX1, r.majorY1, r.majorX2, r.majorY2, &hi, &lo);
  best = 0;
  // The indices are reset so that, when no chord fits the window, the minor axis collapses to the
  // first point and does not inherit the major one.
  bi = bj = 0;
  for (long i = 0; i < n - 1; i += outer)
    for (long j = i + 1; j < n; j += inner) {
      const int64_t dx = wx * (p[i].first - p[j].first), dy = wy * (p[i].second - p[j].second);
      double s;
      ChordSlope(double(dx), double(dy), &s);
      // A window with hi above 1 and lo below -1 wraps through the vertical, so the steep slopes
      // outside it are accepted: with 49 and -49, a slope of 60 passes and 10 does not. Otherwise
      // the slope must lie strictly between lo and hi.
      const bool accepted = hi > 1 && lo < -1 ? (s > hi || s < lo) : (lo < s && s < hi);
      const int64_t d = dx * dx + dy * dy;
      if (accepted && d > best) best = d, bi = i, bj = j;
    }
  r.minorX1 = short(p[bi].first), r.minorY1 = short(p[bi].second);
  r.minorX2 = short(p[bj].first), r.minorY2 = short(p[bj].second);
}

// The two records agree field by field, the reals bit for bit.
void ExpectSameRecord(const ObjectRecord& a, const ObjectRecord& b, const std::string& what) {
  SCOPED_TRACE(what);
  EXPECT_EQ(a.firstX, b.firstX);
  EXPECT_EQ(a.firstY, b.firstY);
  EXPECT_EQ(a.left, b.left);
  EXPECT_EQ(a.right, b.right);
  EXPECT_EQ(a.bottom, b.bottom);
  EXPECT_EQ(a.top, b.top);
  EXPECT_EQ(a.pixelCount, b.pixelCount);
  EXPECT_EQ(a.sumX, b.sumX);
  EXPECT_EQ(a.sumY, b.sumY);
  // Comparing the bytes also tells 0.0 from -0.0 and lets identical NaNs match, which == would
  // not.
  EXPECT_EQ(std::memcmp(&a.sumI, &b.sumI, sizeof(double)), 0) << a.sumI << " " << b.sumI;
  EXPECT_EQ(std::memcmp(&a.sumXI, &b.sumXI, sizeof(double)), 0);
  EXPECT_EQ(std::memcmp(&a.sumYI, &b.sumYI, sizeof(double)), 0);
  EXPECT_EQ(a.horizontalSteps, b.horizontalSteps);
  EXPECT_EQ(a.verticalSteps, b.verticalSteps);
  EXPECT_EQ(a.diagonalSteps, b.diagonalSteps);
  EXPECT_EQ(a.majorX1, b.majorX1);
  EXPECT_EQ(a.majorY1, b.majorY1);
  EXPECT_EQ(a.majorX2, b.majorX2);
  EXPECT_EQ(a.majorY2, b.majorY2);
  EXPECT_EQ(a.minorX1, b.minorX1);
  EXPECT_EQ(a.minorY1, b.minorY1);
  EXPECT_EQ(a.minorX2, b.minorX2);
  EXPECT_EQ(a.minorY2, b.minorY2);
}

// Measures run against the global manual measurement set, which is saved and made current before
// each test and put back afterwards.
class ObjectMeasureTest : public WorkspaceTest {
 protected:
  void SetUp() override {
    WorkspaceTest::SetUp();
    saved_ = *ManualMeasurementSet;
    CurrentMeasurementSet = ManualMeasurementSet;
    InitImageRecord(&image);
    // -7 marks the latest values, so a test can recognise a result that was taken from them and
    // not computed.
    for (auto& row : MeasurementLastValues)
      for (double& v : row) v = -7;
  }
  void TearDown() override {
    *ManualMeasurementSet = saved_;
    CurrentMeasurementSet = nullptr;
    WorkspaceTest::TearDown();
  }
  // Finds the row of a measure type in the current set and returns its k-th value. -99 means the
  // type has no entry, which keeps it distinct from an undefined measure (NaN) and from the -7
  // marker.
  double Value(short type, int k = 0) const {
    const short e = FindMeasurementEntry(type);
    return e < 0 ? -99 : values[e][k];
  }
  // Sums, axes and measures of label 1 within the box, uncalibrated grey
  // values all 10.
  ObjectRecord Measure(const Labels& L, ObjectRecord r, bool grey = true) {
    std::vector<BYTE> pixels(size_t(L.w * L.h), 10);
    double table[256];
    for (int v = 0; v < 256; ++v) table[v] = v;
    const ObjectLabels view = L.view();
    // A null pixel pointer stands for an image without grey values, and the intensity sums are
    // then skipped.
    const ObjectPixels px{grey ? pixels.data() : nullptr, DWORD(L.w), 8, table};
    // The sums come first because they cut the box to the image, and the axis search refuses a box
    // that reaches beyond it. The measures need the results of both.
    EXPECT_EQ(MeasureObjectCore(&r, 1, &view, &px, nullptr), 0);
    double xu, yu;
    // The calibrated lengths of one pixel step in x and in y, from which the search derives its
    // weights.
    CalibratedStepLength(&image, 1, 0, 0, &xu);
    CalibratedStepLength(&image, 0, 1, 0, &yu);
    const AxisSearch s{xu, yu, sampleFreq, TRUE, FALSE};
    EXPECT_EQ(MeasureObjectAxesCore(&r, 1, &view, &s, nullptr), 0);
    ComputeObjectMeasuresOf(&image, &r, values, 1, grey);
    return r;
  }
  // Sets a purely scaling calibration, x and y on the diagonal with no shear or offset. It affects
  // later Measure calls on this image.
  void PixelSize(double x, double y) {
    image.calibration.spatialFlag = 1;
    const double m[6] = {x, 0, 0, 0, y, 0};
    std::memcpy(image.calibration.matrix, m, sizeof m);
  }

  MeasurementSet saved_;
  ImagePrivData image{};
  double values[MEASUREMENT_VALUE_ROWS][4];
  short sampleFreq = 1;
};

TEST_F(ObjectMeasureTest, SmallObjectsGiveTheirStepsAreasAndCentres) {
  {
    SCOPED_TRACE("a 3 x 3 square");
    Labels L(5, 5);
    for (long y = 1; y <= 3; ++y)
      for (long x = 1; x <= 3; ++x) L.at(x, y) = 1;
    const ObjectRecord r = Measure(L, Box(0, 4, 0, 4));
    EXPECT_EQ(r.pixelCount, 9u);
    // Corners (3, 6, 9, 12) one diagonal each, edge middles (7, 11, 13, 14)
    // one straight step each, the centre (15) none.
    EXPECT_EQ(r.horizontalSteps, 2);
    EXPECT_EQ(r.verticalSteps, 2);
    EXPECT_EQ(r.diagonalSteps, 4);
    // Four straight steps count 1 each and four diagonal ones count the square root of 2.
    EXPECT_DOUBLE_EQ(Value(10), 4 + 4 * std::sqrt(2.0));
    EXPECT_EQ(Value(11), 9);
    EXPECT_EQ(Value(12), 9);
    EXPECT_EQ(Value(16, 0), 2);
    EXPECT_EQ(Value(16, 1), 2);
    EXPECT_EQ(Value(9), 10) << "the mean intensity";
    // The diameter of the circle with the object's area. The short value of pi is part of the
    // expected result, as a more exact one would differ beyond the tolerance of this comparison.
    EXPECT_DOUBLE_EQ(Value(13), std::sqrt(9 * 4.0 / 3.14159));
    EXPECT_EQ(r.firstX, 1);
    EXPECT_EQ(r.firstY, 1);
  }
  {
    SCOPED_TRACE("one pixel");
    Labels L(3, 3);
    L.at(1, 1) = 1;
    Measure(L, Box(1, 1, 1, 1));
    EXPECT_DOUBLE_EQ(Value(10), 2 * std::sqrt(2.0));
    // Both axes collapse to a single point here, so their lengths and what is derived from them
    // are undefined.
    for (short type : {18, 19, 21, 22}) EXPECT_TRUE(std::isnan(Value(type))) << type;
    for (int k = 0; k < 4; ++k) {
      EXPECT_TRUE(std::isnan(Value(20, k)));
      EXPECT_TRUE(std::isnan(Value(23, k)));
    }
  }
  {
    SCOPED_TRACE("a line of 5 pixels");
    Labels L(7, 1);
    for (long x = 1; x <= 5; ++x) L.at(x, 0) = 1;
    const ObjectRecord r = Measure(L, Box(0, 6, 0, 0));
    EXPECT_EQ(r.horizontalSteps, 3 * 2 + 2) << "code 10 inside, 2 and 8 at the ends";
    EXPECT_EQ(r.diagonalSteps, 2);
    // Lengths run between pixel centres, so 5 pixels span 4.
    EXPECT_EQ(Value(18), 4) << "the major axis spans the line";
  }
  {
    SCOPED_TRACE("the centre of mass divides as integers");
    Labels L(2, 1);
    L.at(0, 0) = L.at(1, 0) = 1;
    Measure(L, Box(0, 1, 0, 0));
    // sumX is 0 + 1 over 2 pixels, and 1 / 2 truncates to 0.
    EXPECT_EQ(Value(16, 0), 0);
    EXPECT_EQ(Value(16, 2), 0);
  }
  {
    SCOPED_TRACE("a colour image");
    Labels L(3, 3);
    L.at(1, 1) = 1;
    Measure(L, Box(0, 2, 0, 2), false);
    EXPECT_TRUE(std::isnan(Value(9)));
    EXPECT_TRUE(std::isnan(Value(17, 0)));
    EXPECT_TRUE(std::isnan(Value(17, 1)));
    EXPECT_EQ(Value(12), 1);
  }
}

TEST_F(ObjectMeasureTest, PixelSizeWeightsTheAxisSearchAndTheArea) {
  // A cross: the vertical arm is the longer in pixels, the horizontal one
  // with pixels twice as wide.
  Labels L(11, 15);
  for (long x = 0; x <= 10; ++x) L.at(x, 7) = 1;
  for (long y = 0; y <= 14; ++y) L.at(5, y) = 1;
  // The vertical arm spans 14 steps and the horizontal one 10. At width 2 the horizontal arm
  // becomes 20 and wins.
  ObjectRecord r = Measure(L, Box(0, 10, 0, 14));
  EXPECT_EQ(r.majorX1, r.majorX2) << "vertical uncalibrated";
  PixelSize(2, 1);
  r = Measure(L, Box(0, 10, 0, 14));
  EXPECT_EQ(r.majorY1, 7);
  EXPECT_EQ(r.majorY2, 7) << "horizontal at pixel size 2 x 1";
  // The arms share one pixel, so the cross has 11 + 15 - 1 = 25, each of area 2.
  EXPECT_DOUBLE_EQ(Value(11), 2.0 * 25);
  EXPECT_DOUBLE_EQ(Value(18), 20.0);
}

TEST_F(ObjectMeasureTest, AMinorAxisAlongTheMajorOneIsUndefined) {
  ObjectRecord r = Box(0, 10, 0, 10);
  r.pixelCount = 5;
  // The record is filled by hand, without the cores, so that both chords have slope 2 / 4 and run
  // parallel.
  r.majorX1 = 0, r.majorY1 = 0, r.majorX2 = 4, r.majorY2 = 2;
  r.minorX1 = 6, r.minorY1 = 3, r.minorX2 = 10, r.minorY2 = 5;
  ComputeObjectMeasuresOf(&image, &r, values, 1, TRUE);
  EXPECT_FALSE(std::isnan(Value(18)));
  EXPECT_TRUE(std::isnan(Value(21)));
  EXPECT_TRUE(std::isnan(Value(22)));
  for (int k = 0; k < 4; ++k) EXPECT_TRUE(std::isnan(Value(23, k)));
  // An empty object leaves the latest values.
  r.pixelCount = 0;
  ComputeObjectMeasuresOf(&image, &r, values, 1, TRUE);
  // The value comes from the latest values marked in SetUp, replacing the 5-pixel result of the
  // call before.
  EXPECT_EQ(Value(11), -7);
}

// Random objects with holes, other labels in their boxes and edges touched:
// the fast core gives the reference's record exactly.
TEST_F(ObjectMeasureTest, TheCoreMatchesTheReferenceOnRandomObjects) {
  // The fixed seed repeats the same objects on each run, so a failing round can be reproduced.
  std::mt19937 rng(64);
  struct Calibration {
    double xu, yu;
    bool intensity;
  };
  // The weights these give are 1:1, 2:1, 1:3 (3.5 truncated) and 1:6.
  const Calibration calibrations[] = {{1, 1, false}, {2, 1, true}, {1, 3.5, true}, {0.25, 1.5, false}};
  for (int round = 0; round < 120; ++round) {
    const long w = 1 + long(rng() % 150), h = 1 + long(rng() % 120);
    Labels L(w, h);
    // Blobs of label 1 and 2, then holes.
    const int blobs = 1 + int(rng() % 6);
    for (int b = 0; b < blobs; ++b) {
      const long cx = long(rng() % w), cy = long(rng() % h);
      // A radius may be 0. The ellipse test below uses radius + 1 and is multiplied out, so it
      // neither divides by zero nor rounds.
      const long rx = long(rng() % (w / 2 + 1)), ry = long(rng() % (h / 2 + 1));
      // About three blobs in four carry the measured label, and later blobs paint over earlier
      // ones.
      const WORD label = rng() % 4 ? 1 : 2;
      for (long y = std::max(0L, cy - ry); y <= std::min(h - 1, cy + ry); ++y)
        for (long x = std::max(0L, cx - rx); x <= std::min(w - 1, cx + rx); ++x)
          if ((x - cx) * (x - cx) * (ry + 1) * (ry + 1) + (y - cy) * (y - cy) * (rx + 1) * (rx + 1) <=
              (rx + 1) * (rx + 1) * (ry + 1) * (ry + 1))
            L.at(x, y) = label;
    }
    for (long k = 0; k < w * h / 12; ++k) L.at(long(rng() % w), long(rng() % h)) = 0;
    std::vector<BYTE> grey(size_t(w * h));
    for (BYTE& g : grey) g = BYTE(rng());
    const Calibration& c = calibrations[round % 4];
    double table[256];
    // The fractional table makes the real sums depend on the order of addition. With the identity
    // table they are whole numbers and exact in any order.
    for (int v = 0; v < 256; ++v) table[v] = c.intensity ? 0.37 * v * v - 3.1 : v;
    // The box may overshoot the image by up to two pixels to exercise the clipping. Every third
    // round instead starts it at a random corner, so that it can cut through objects.
    ObjectRecord box = Box(0, w - 1 + long(rng() % 3), 0, h - 1 + long(rng() % 3));
    if (round % 3 == 1) box = Box(long(rng() % w), w - 1, long(rng() % h), h - 1);
    const short freq = short(1 + rng() % 5);

    ObjectRecord fast = box, slow = box;
    const ObjectLabels view = L.view();
    const ObjectPixels px{grey.data(), DWORD(w), 8, table};
    ASSERT_EQ(MeasureObjectCore(&fast, 1, &view, &px, nullptr), 0);
    const AxisSearch s{c.xu, c.yu, freq, TRUE, FALSE};
    ASSERT_EQ(MeasureObjectAxesCore(&fast, 1, &view, &s, nullptr), 0);
    ReferenceMeasure(slow, 1, L, grey.data(), w, table);
    ReferenceAxes(slow, 1, L, c.xu, c.yu, freq, true);
    ExpectSameRecord(fast, slow, "round " + std::to_string(round));
    if (HasFailure()) break;
  }
}

TEST_F(ObjectMeasureTest, SamplingStepsFollowTheSettingAndNeverStall) {
  // Outlines of about 70 and 600 boundary points with every frequency the
  // session file may hold: the reference's steps, and 0 or less as 1.
  for (long side : {18L, 150L}) {
    Labels L(side, side);
    for (long y = 0; y < side; ++y)
      for (long x = 0; x < side; ++x)
        if ((x - side / 2) * (x - side / 2) + (y - side / 2) * (y - side / 2) < side * side / 4)
          L.at(x, y) = 1;
    // With 4, the larger outline keeps its strides of 4 and 2 and the smaller one 2 and 1; with 1,
    // both try every pair.
    for (short freq : {1, 4, 0, -3}) {
      ObjectRecord fast = Box(0, side - 1, 0, side - 1), slow = fast;
      const ObjectLabels view = L.view();
      MeasureObjectCore(&fast, 1, &view, nullptr, nullptr);
      const AxisSearch s{1, 1, freq, TRUE, FALSE};
      ASSERT_EQ(MeasureObjectAxesCore(&fast, 1, &view, &s, nullptr), 0);
      ReferenceMeasure(slow, 1, L, nullptr, 0, nullptr);
      ReferenceAxes(slow, 1, L, 1, 1, freq, true);
      ExpectSameRecord(fast, slow, "side " + std::to_string(side) + " freq " + std::to_string(freq));
    }
  }
}

// What 16-bit counts and 32-bit sums and distances got wrong.
TEST_F(ObjectMeasureTest, LongPerimetersLargeSumsAndFarPairsDoNotWrap) {
  {
    SCOPED_TRACE("a 20,000 x 1 line");
    Labels L(20000, 1);
    for (long x = 0; x < 20000; ++x) L.at(x, 0) = 1;
    ObjectRecord r = Box(0, 19999, 0, 0);
    const ObjectLabels view = L.view();
    MeasureObjectCore(&r, 1, &view, nullptr, nullptr);
    // The 19998 inner pixels give two steps each and the ends one each: 39998, more than a signed
    // 16-bit count holds.
    EXPECT_EQ(r.horizontalSteps, 2 * 19998 + 2);
    ComputeObjectMeasuresOf(&image, &r, values, 1, FALSE);
    EXPECT_DOUBLE_EQ(Value(10), 39998 + 2 * std::sqrt(2.0));
  }
  {
    SCOPED_TRACE("a 3000 x 3000 object");
    Labels L(3000, 3000);
    std::fill(L.v.begin(), L.v.end(), WORD(1));
    ObjectRecord r = Box(0, 2999, 0, 2999);
    const ObjectLabels view = L.view();
    MeasureObjectCore(&r, 1, &view, nullptr, nullptr);
    // Each row adds 0 + 1 + ... + 2999 = 4498500, and 3000 rows make 13495500000.
    EXPECT_EQ(r.sumX, uint64_t(3000) * (2999ull * 3000 / 2));
    EXPECT_GT(r.sumX, 0xFFFFFFFFull);
    ComputeObjectMeasuresOf(&image, &r, values, 1, FALSE);
    // The exact centre is 1499.5, which the integer division cuts to 1499.
    EXPECT_EQ(Value(16, 2), 1499);
    EXPECT_EQ(Value(16, 3), 1499);
  }
  {
    SCOPED_TRACE("500 pixels wide at pixel size 100 x 1");
    Labels L(500, 3);
    for (long x = 0; x < 500; ++x) L.at(x, 1) = 1;
    L.at(250, 0) = L.at(250, 2) = 1;
    ObjectRecord r = Box(0, 499, 0, 2);
    const ObjectLabels view = L.view();
    MeasureObjectCore(&r, 1, &view, nullptr, nullptr);
    const AxisSearch s{100, 1, 1, TRUE, FALSE};
    ASSERT_EQ(MeasureObjectAxesCore(&r, 1, &view, &s, nullptr), 0);
    // Either end of the line may be stored first, so the ends are compared through min and max.
    EXPECT_EQ(std::min(r.majorX1, r.majorX2), 0);
    EXPECT_EQ(std::max(r.majorX1, r.majorX2), 499) << "d = 49900^2 is beyond 31 bits";
  }
}

TEST_F(ObjectMeasureTest, OnlyTheObjectsLabelCountsAndATopRowBoxHasAProgressTotal) {
  Labels L(6, 4);
  for (long x = 0; x < 3; ++x) L.at(x, 3) = 1;
  for (long x = 3; x < 6; ++x) L.at(x, 3) = 2;
  ObjectRecord r = Box(0, 5, 3, 3);
  std::vector<long> totals;
  // The sink records the total of each report through its context pointer, and returning FALSE
  // lets the pass go on.
  ObjectProgress sink{[](void* c, int, long, long total) {
                        static_cast<std::vector<long>*>(c)->push_back(total);
                        return FALSE;
                      },
                      nullptr, &totals};
  const ObjectLabels view = L.view();
  ASSERT_EQ(MeasureObjectCore(&r, 1, &view, nullptr, &sink), 0);
  EXPECT_EQ(r.pixelCount, 3u) << "label 2 in the box is another object";
  EXPECT_EQ(r.sumX, 3u);
  ASSERT_FALSE(totals.empty());
  EXPECT_EQ(totals[0], 1) << "an outline on the top row still has a total";
  // A cancel from the sink stops the pass.
  ObjectProgress cancel{[](void*, int, long, long) { return TRUE; }, nullptr, nullptr};
  EXPECT_EQ(MeasureObjectCore(&r, 1, &view, nullptr, &cancel), 16735);
}

TEST_F(ObjectMeasureTest, ABoxBeyondTheImageIsRefused) {
  Labels L(4, 4);
  L.at(1, 1) = 1;
  ObjectRecord r = Box(0, 4, 0, 3);
  // Preset to a nonzero count so that the check below shows the refusal clearing it.
  r.pixelCount = 1;
  const ObjectLabels view = L.view();
  const AxisSearch s{1, 1, 1, TRUE, FALSE};
  // Column 4 is one past the last column. The axis search does not clip such a box as the summing
  // pass does, but returns an error.
  EXPECT_EQ(MeasureObjectAxesCore(&r, 1, &view, &s, nullptr), 18016);
  EXPECT_EQ(r.pixelCount, 0u);
}

}  // namespace
