// The clear-field passes over planes in memory, and the correction and the
// pseudo clear field over DIBs.
#include "workspace_fixture.h"

#include <clear_field.h>
#include <files_ids.h>
#include <dib_lock.h>
#include <pixor.h>

#include <utility>
#include <vector>

namespace {

// An 8-bit image in memory whose rows follow each other without padding, row 0 first. Without a
// value function all pixels are 0.
struct Plane {
  LONG width, height;
  std::vector<BYTE> bits;
  Plane(LONG w, LONG h, std::function<int(LONG, LONG)> v = {}) : width(w), height(h), bits(size_t(w) * h) {
    if (v)
      for (LONG y = 0; y < h; ++y)
        for (LONG x = 0; x < w; ++x) at(x, y) = BYTE(v(x, y));
  }
  BYTE& at(LONG x, LONG y) { return bits[size_t(y) * width + x]; }
  // The view points into bits and copies nothing, so the Plane must outlive it and must not be
  // reassigned meanwhile. The second member is the distance between rows, here simply the width.
  GreyPlane view() { return GreyPlane{bits.data(), uint64_t(width), width, height}; }
};

// A grey DIB with the value v(x, y) at stored row y.
HGLOBAL NewGreyDib(LONG w, LONG h, std::function<int(LONG, LONG)> v) {
  HGLOBAL dib = NEWDIB(0, w, h, 8, HGLOBAL());
  DibLock d(dib);
  // Rows are addressed by rowBytes, not by the width, because DIB rows are padded to a multiple of
  // 4 bytes: a row of 33 pixels takes 36.
  for (LONG y = 0; y < h; ++y)
    for (LONG x = 0; x < w; ++x) d.bits()[y * d.layout().rowBytes + x] = BYTE(v(x, y));
  return dib;
}

int Stored(HGLOBAL dib, LONG x, LONG y) {
  DibLock d(dib);
  return d.bits()[y * d.layout().rowBytes + x];
}

TEST(InterpolateLine, WalksTheMajorAxisAndTheLastStepAtAPositionWins) {
  // A line from (ps, vs) to (pe, ve) as positions and values. The longer axis moves by one each
  // step, so a steep line visits a position several times: from (0, 0) to (2, 4) position 0 gets 0
  // and then 1, and the buffer keeps 1.
  struct Case {
    const char* name;
    LONG ps, vs, pe, ve;
    std::vector<std::pair<LONG, LONG>> steps;
    std::vector<int> buffer;  // buffer[0..] after plotting into it
  };
  const Case cases[] = {
      {"shallow", 0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}, {0, 0, 1, 1, 2}},
      {"steep", 0, 0, 2, 4, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}}, {1, 3, 4}},
      {"flat", 0, 5, 3, 5, {{0, 5}, {1, 5}, {2, 5}, {3, 5}}, {5, 5, 5, 5}},
      {"reversed", 4, 2, 0, 0, {{4, 2}, {3, 2}, {2, 1}, {1, 1}, {0, 0}}, {0, 1, 1, 2, 2}},
      {"falling steep", 0, 9, 1, 0, {{0, 9}, {0, 8}, {0, 7}, {0, 6}, {0, 5}, {1, 4}, {1, 3}, {1, 2}, {1, 1}, {1, 0}},
       {5, 0}},
      {"one point", 3, 7, 3, 7, {{3, 7}}, {0, 0, 0, 7}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<LONG, LONG>> steps;
    // Starts at 0, so positions the line never visits stay 0, as the first three do for the single
    // point at 3.
    std::vector<int> buffer(c.buffer.size(), 0);
    InterpolateLine(c.ps, c.vs, c.pe, c.ve, [&](LONG p, LONG v) {
      steps.emplace_back(p, v);
      // The checked at() throws for a position past the expected buffer instead of writing outside
      // it.
      buffer.at(size_t(p)) = int(v);
    });
    EXPECT_EQ(steps, c.steps) << c.name;
    EXPECT_EQ(buffer, c.buffer) << c.name;
  }
}

class ClearFieldPasses : public ::testing::Test {
 protected:
  // Divide, range and remap of the two planes: the result or the id that
  // stopped it.
  WORD Correct(Plane& image, Plane& field, Plane* out, BYTE* lo = nullptr, BYTE* hi = nullptr) {
    // Only the part both planes cover is corrected: each side is the smaller of the two.
    const LONG w = std::min(image.width, field.width), h = std::min(image.height, field.height);
    std::vector<float> ratios(size_t(w) * h, -1.0f);
    DWORD counts[256] = {};
    if (WORD e = DivideByClearField(image.view(), field.view(), ratios.data(), counts, {})) return e;
    BYTE l = 0, u = 0;
    // Divide returns an id of its own, but the range search just says yes or no, so its failure is
    // turned into an id here.
    if (!FindClearFieldRange(counts, &l, &u)) return IDS_CFNORANGE;
    if (lo) *lo = l;
    if (hi) *hi = u;
    *out = Plane(w, h);
    return RemapClearFieldRatios(ratios.data(), l, u, out->view(), {});
  }
};

TEST_F(ClearFieldPasses, AnImageDividedByItselfTakesTheTopOfItsTrimmedRange) {
  // 64 x 64 values 1 .. 254 in turn: 16 pixels of most values.
  Plane image(64, 64, [](LONG x, LONG y) { return 1 + (x + 64 * y) % 254; });
  Plane field = image, out(0, 0);
  BYTE lo = 0, hi = 0;
  ASSERT_EQ(Correct(image, field, &out, &lo, &hi), 0);
  // Each value is counted 16 or 17 times: the sums pass 20 at the second value.
  EXPECT_EQ(lo, 2);
  EXPECT_EQ(hi, 253);
  // Every ratio is exactly 1, so the remap lo + (hi - lo) * 1 lands on hi for all pixels.
  for (BYTE v : out.bits) ASSERT_EQ(v, hi);
}

TEST_F(ClearFieldPasses, ABrighterImageHasNoRangeAndZeroPixelsNeedANeighbour) {
  Plane dim(32, 32, [](LONG, LONG) { return 40; });
  // The values run from 41 to 72 over a field of 40, so even the smallest ratio is 1.025.
  Plane bright(32, 32, [](LONG x, LONG) { return 41 + x; });
  Plane out(0, 0);
  EXPECT_EQ(Correct(bright, dim, &out), IDS_CFNORANGE) << "every ratio above 1: nothing counted";

  // A zero in column 0 whose right neighbour is zero too.
  Plane field(32, 32, [](LONG x, LONG y) { return y == 5 && x < 2 ? 0 : 100; });
  EXPECT_EQ(Correct(dim, field, &out), IDS_CFZEROPIXEL);
  // The same at the right edge, whose left neighbour is zero.
  Plane right(32, 32, [](LONG x, LONG y) { return y == 7 && x >= 30 ? 0 : 100; });
  EXPECT_EQ(Correct(dim, right, &out), IDS_CFZEROPIXEL);
}

TEST_F(ClearFieldPasses, AZeroClearFieldPixelDividesByItsNeighbour) {
  // Row 0: field 0 at x = 0 (right neighbour 80), at x = 5 (left 100) and at
  // x = 9 (left 0 at x = 8, right 50).
  Plane field(12, 1, [](LONG x, LONG) { return x == 0 || x == 5 || x == 8 || x == 9 ? 0 : x == 1 ? 80 : x == 10 ? 50 : 100; });
  Plane image(12, 1, [](LONG x, LONG) { return x == 0 ? 40 : x == 5 ? 150 : x == 9 ? 25 : x == 8 ? 0 : 60; });
  // x = 8: its left neighbour is 100 (x = 7).
  std::vector<float> ratios(12, -1.0f);
  DWORD counts[256] = {};
  ASSERT_EQ(DivideByClearField(image.view(), field.view(), ratios.data(), counts, {}), 0);
  EXPECT_FLOAT_EQ(ratios[0], 0.5f) << "40 / right neighbour 80";
  EXPECT_FLOAT_EQ(ratios[5], 1.0f) << "150 / left neighbour 100 is above 1";
  EXPECT_FLOAT_EQ(ratios[9], 0.5f) << "25 / right neighbour 50";
  EXPECT_FLOAT_EQ(ratios[8], 0.0f) << "0 / left neighbour 100";
  // The counts are indexed by the image's pixel value, not by the ratio: 40 / 80 is counted under
  // 40.
  EXPECT_EQ(counts[40], 1u);
  EXPECT_EQ(counts[25], 1u);
  EXPECT_EQ(counts[150], 0u) << "a ratio above 1 is not counted";
  EXPECT_EQ(counts[0], 1u);
}

TEST_F(ClearFieldPasses, TheOverlapIsCorrectedFromTheBottomLeft) {
  // 40 x 30 pixels against a field of 33 x 35 overlap in 33 x 30, so each plane is the smaller one
  // in one direction.
  Plane image(40, 30, [](LONG x, LONG y) { return 20 + (x * 5 + y) % 200; });
  Plane field(33, 35, [](LONG, LONG) { return 250; });
  Plane out(0, 0);
  BYTE lo = 0, hi = 0;
  ASSERT_EQ(Correct(image, field, &out, &lo, &hi), 0);
  EXPECT_EQ(out.width, 33);
  EXPECT_EQ(out.height, 30);
  // Row 0 is the bottom row of a DIB. Row y of the result is compared with row y of the image, so
  // the overlap must start at the bottom left and not at the top.
  for (LONG y : {0L, 29L})
    for (LONG x : {0L, 17L, 32L}) {
      // The remap is repeated in float and cut off by int, since double arithmetic or rounding
      // could differ by one. Pixel (0, 0) holds 20, so q is 0.08 and the result lies 8 % of the
      // way from lo to hi.
      const float q = float(image.at(x, y)) / 250.0f;
      EXPECT_EQ(out.at(x, y), int(float(lo) + float(hi - lo) * q)) << x << "," << y;
    }
}

TEST_F(ClearFieldPasses, TheCorrectionReportsAboutTwentyTimesAndStopsAtACancel) {
  Plane image(10, 100, [](LONG x, LONG y) { return 10 + x + y; });
  Plane field(10, 100, [](LONG, LONG) { return 200; });
  std::vector<float> ratios(1000);
  DWORD counts[256] = {};
  std::vector<LONG> rows;
  ASSERT_EQ(DivideByClearField(image.view(), field.view(), ratios.data(), counts,
                               [&](LONG r, LONG n) { rows.push_back(r); EXPECT_EQ(n, 100); return true; }),
            0);
  // With a report every 6 rows the calls come at rows 0, 6, 12 and so on to 96, which makes 17.
  EXPECT_EQ(rows.size(), 17u) << "every 100 / 19 + 1 = 6 rows";
  EXPECT_EQ(rows[1], 6);
  for (int pass = 0; pass < 2; ++pass) {
    int calls = 0;
    // Lets the first report pass and cancels at the second. The count of exactly 2 then shows that
    // a pass makes no further call once it was told to stop.
    const PassProgress cancelSecond = [&](LONG, LONG) { return ++calls < 2; };
    Plane out(10, 100);
    // The second round remaps the ratios of the complete division above; the cancelled division in
    // between works on the same planes, so it does not change them.
    const WORD e = pass == 0 ? DivideByClearField(image.view(), field.view(), ratios.data(), counts, cancelSecond)
                             : RemapClearFieldRatios(ratios.data(), 10, 200, out.view(), cancelSecond);
    EXPECT_EQ(e, IDS_CANCELED) << pass;
    EXPECT_EQ(calls, 2) << pass;
  }
}

TEST(PseudoClearField, TwoByTwoOnAHundredSquareRampsBetweenTheQuadrantMaxima) {
  // Quadrant maxima 40 (bottom left), 90 (bottom right), 140, 200 (top).
  Plane plane(100, 100, [](LONG x, LONG y) {
    // Each 50 x 50 quadrant has a single pixel at its peak, at offset (7, 3), and a quarter of
    // that elsewhere. A mean in place of the maximum would therefore miss the expected corners by
    // far.
    const int top = y >= 50, right = x >= 50;
    const int peak = top ? (right ? 200 : 140) : (right ? 90 : 40);
    return (x % 50 == 7 && y % 50 == 3) ? peak : peak / 4;
  });
  std::vector<LONG> blocks;
  // Both numbers of a report are packed into one: block row 1 of 2 becomes 12.
  ASSERT_EQ(MakePseudoClearFieldPlane(plane.view(), 2, 2, [&](LONG r, LONG n) { blocks.push_back(r * 10 + n); return true; }, {}), 0);
  EXPECT_EQ(blocks, (std::vector<LONG>{12, 22})) << "block rows 1 and 2 of 2";
  EXPECT_EQ(plane.at(0, 0), 40);
  EXPECT_EQ(plane.at(99, 0), 90);
  EXPECT_EQ(plane.at(0, 99), 140);
  EXPECT_EQ(plane.at(99, 99), 200);
  std::vector<int> column0, row50;
  // Rebuilds the left edge from its two corners. From 40 to 140 the value moves 100 while the
  // position moves 99, so one position is visited twice and the later value must win here as well.
  InterpolateLine(0, 40, 99, 140, [&](LONG p, LONG v) { if (size_t(p) >= column0.size()) column0.resize(p + 1); column0[p] = int(v); });
  for (LONG y = 0; y < 100; ++y) {
    ASSERT_EQ(plane.at(0, y), column0[y]) << y;
    // Every row is a ramp between its ends.
    std::vector<int> ramp(100);
    // Uses the row's own end pixels, so this checks the filling between them; column 0 is checked
    // against its own line above.
    InterpolateLine(0, plane.at(0, y), 99, plane.at(99, y), [&](LONG p, LONG v) { ramp[p] = int(v); });
    for (LONG x = 0; x < 100; ++x) ASSERT_EQ(plane.at(x, y), ramp[x]) << x << "," << y;
  }
}

TEST(PseudoClearField, NodesOfWideImagesLieAtTheirColumns) {
  // Eight blocks of 1,250 columns, block s brightest at 20 (s + 1); both
  // block rows alike. Positions of 16-bit products would wrap past 9,362.
  Plane plane(10000, 16, [](LONG x, LONG) { return 20 * (x / 1250 + 1) - (x % 3); });
  ASSERT_EQ(MakePseudoClearFieldPlane(plane.view(), 8, 2, {}, {}), 0);
  for (int s = 0; s < 8; ++s) {
    // Eight nodes spread over the full width: node 1 lies at 10000 / 7 = 1428. Node 7 would lie at
    // 10000, one past the last column, and is held at 9999.
    const LONG at = std::min<LONG>(10000L * s / 7, 9999);
    EXPECT_EQ(plane.at(at, 0), 20 * (s + 1)) << "node " << s << " at " << at;
    EXPECT_EQ(plane.at(at, 15), 20 * (s + 1)) << "node " << s << " at " << at;
  }
  EXPECT_EQ(plane.at(9999, 8), 160);
  // Between the nodes the values only rise.
  for (LONG x = 1; x < 10000; ++x) ASSERT_GE(plane.at(x, 3), plane.at(x - 1, 3)) << x;
}

TEST(PseudoClearField, ACancelInEitherPassStopsTheWork) {
  for (int pass = 0; pass < 2; ++pass) {
    Plane plane(30, 30, [](LONG x, LONG y) { return x + y; });
    const PassProgress stop = [](LONG, LONG) { return false; };
    // The first callback belongs to the block search and the second to the filling. An empty
    // PassProgress means no reports and no way to cancel, so each round tests one pass alone.
    EXPECT_EQ(MakePseudoClearFieldPlane(plane.view(), 3, 3, pass == 0 ? stop : PassProgress(),
                                        pass == 1 ? stop : PassProgress()),
              IDS_CANCELED)
        << pass;
  }
  // Blocks without pixels (an image narrower than its divisions) are 0.
  Plane narrow(3, 20, [](LONG, LONG) { return 77; });
  // Eight divisions share three columns, so at least five blocks have no pixel. The corner turns
  // from 77 to 0 because its block is one of them.
  ASSERT_EQ(MakePseudoClearFieldPlane(narrow.view(), 8, 2, {}, {}), 0);
  EXPECT_EQ(narrow.at(0, 0), 0);
}

class ClearFieldDibs : public WorkspaceTest {};

TEST_F(ClearFieldDibs, TheCorrectionMakesAGreyDibOfTheOverlapOrShowsWhyNot) {
  HGLOBAL image = NewGreyDib(40, 30, [](LONG x, LONG y) { return 20 + (x * 5 + y) % 200; });
  HGLOBAL field = NewGreyDib(33, 35, [](LONG, LONG) { return 250; });
  // Starts at a value other than 0, so that the check below proves the function sets it on
  // success.
  WORD error = 1;
  HGLOBAL out = CorrectDibWithClearField(image, field, HWND(), &error);
  ASSERT_TRUE(out);
  EXPECT_EQ(error, 0);
  BITMAPINFOHEADER bi{};
  DIBINFO(out, &bi);
  EXPECT_EQ(bi.biWidth, 33);
  EXPECT_EQ(bi.biHeight, 30);
  EXPECT_TRUE(FIS8BPPMONODIB(out));
  GlobalFree(out);

  // Counted while image and field are live; the two DIBs made afterwards account for the + 2
  // below.
  const int blocks = LiveBlocks();
  // 250 / 250 is a ratio of exactly 1 and is counted, but all pixels share one grey value, so
  // there is no range between a lower and an upper limit.
  HGLOBAL bright = NewGreyDib(20, 20, [](LONG, LONG) { return 250; });
  ExpectBoxes(1, [&] { EXPECT_FALSE(CorrectDibWithClearField(bright, field, HWND(), &error)); });
  // The missing range comes back as the general image error with the reason in its text, while the
  // zero pixel below keeps its own id.
  EXPECT_EQ(error, IDS_IMAGEERROR);
  EXPECT_EQ(boxes.back().text, "Image Error: Insufficient intensity dynamic range.");
  HGLOBAL dead = NewGreyDib(20, 20, [](LONG x, LONG) { return x < 2 ? 0 : 200; });
  ExpectBoxes(1, [&] { EXPECT_FALSE(CorrectDibWithClearField(image, dead, HWND(), &error)); });
  EXPECT_EQ(error, IDS_CFZEROPIXEL);
  EXPECT_EQ(LiveBlocks(), blocks + 2) << "nothing left behind but the two fixtures";
  for (HGLOBAL h : {image, field, bright, dead}) GlobalFree(h);
}

TEST_F(ClearFieldDibs, APseudoClearFieldWithoutItsBoxRunsToTheEnd) {
  HGLOBAL image = NewGreyDib(100, 100, [](LONG x, LONG y) { return (x * 7 + y * 3) % 250; });
  Plane expected(100, 100);
  {
    // The braces end the lock before the DIB is handed to MakePseudoClearField.
    DibLock d(image);
    for (LONG y = 0; y < 100; ++y)
      for (LONG x = 0; x < 100; ++x) expected.at(x, y) = d.bits()[y * d.layout().rowBytes + x];
  }
  // The plane function gives the expected pixels, so the DIB version must agree with it for the
  // same 4 x 3 blocks.
  ASSERT_EQ(MakePseudoClearFieldPlane(expected.view(), 4, 3, {}, {}), 0);
  // No active image window: the box cannot be made, which is said once and
  // is no cancel.
  ActiveImageWindow = HWND();
  const PseudoClearFieldRequest request{image, 4, 3};
  HGLOBAL field = HGLOBAL();
  ExpectBoxes(1, [&] { field = MakePseudoClearField(&request); });
  EXPECT_EQ(boxes.back().text, Internal("Unable to create progress dialog"));
  ASSERT_TRUE(field);
  for (LONG y = 0; y < 100; y += 9)
    for (LONG x = 0; x < 100; x += 7) ASSERT_EQ(Stored(field, x, y), expected.at(x, y)) << x << "," << y;
  EXPECT_EQ(Stored(image, 10, 10), (70 + 30) % 250) << "the image itself is kept";
  GlobalFree(field);
  GlobalFree(image);
}

}  // namespace
