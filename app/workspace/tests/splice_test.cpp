// The splice layout and the join of two DIBs.
#include "workspace_fixture.h"

#include <dib_lock.h>
#include <pixor.h>
#include <splice.h>

namespace {

// The image whose joining point lies nearer its own corner is shifted by the difference and the
// other stays at 0. In the first case the top moves by 50 - 10 = 40 both ways, and the result
// reaches to the farther edge, max(40 + 100, 100) = 140.
TEST(SpliceLayout, HoldsBothImagesWithTheirPointsOnOnePixel) {
  struct Case {
    const char* name;
    POINT top, bottom;
    LONG tw, th, bw, bh;
    BOOL fits;
    SpliceLayout expected;
  };
  // The limit is the signed 16-bit maximum: 16383 + 16384 = 32767 columns still fit, while 19999 +
  // 20000 = 39999 are refused. A single side of 33,000 is refused even though the images lie
  // exactly on each other.
  const Case cases[] = {
      {"the bottom's point further in", {10, 10}, {50, 50}, 100, 100, 100, 100, TRUE, {40, 40, 0, 0, 140, 140}},
      {"the top's point further in", {50, 20}, {10, 20}, 100, 100, 100, 100, TRUE, {0, 0, 40, 0, 140, 100}},
      {"one image on itself", {33, 7}, {33, 7}, 64, 48, 64, 48, TRUE, {0, 0, 0, 0, 64, 48}},
      {"touching diagonally", {0, 0}, {79, 59}, 100, 50, 80, 60, TRUE, {79, 59, 0, 0, 179, 109}},
      {"a small top inside", {1, 1}, {40, 30}, 4, 4, 100, 100, TRUE, {39, 29, 0, 0, 100, 100}},
      {"sides of 16 bits", {0, 0}, {16383, 0}, 16384, 10, 16384, 10, TRUE, {16383, 0, 0, 0, 32767, 10}},
      // Sums past 16 bits: a negative or a small side once, and rows overrun.
      {"two of 20,000 end to end", {0, 0}, {19999, 0}, 20000, 10, 20000, 10, FALSE, {}},
      {"two of 33,000", {5, 5}, {5, 5}, 33000, 10, 33000, 10, FALSE, {}},
      {"a tall pair", {0, 0}, {0, 20000}, 10, 20000, 10, 20001, FALSE, {}},
  };
  for (const Case& c : cases) {
    // No expected value is negative, so a field that was never written fails its comparison.
    SpliceLayout l{-1, -1, -1, -1, -1, -1};
    EXPECT_EQ(ComputeSpliceLayout(c.top, c.bottom, c.tw, c.th, c.bw, c.bh, &l), c.fits) << c.name;
    // After a refusal only the return value counts; the contents of the layout are not looked at.
    if (!c.fits) continue;
    const SpliceLayout& e = c.expected;
    EXPECT_EQ(l.topX, e.topX) << c.name;
    EXPECT_EQ(l.topY, e.topY) << c.name;
    EXPECT_EQ(l.bottomX, e.bottomX) << c.name;
    EXPECT_EQ(l.bottomY, e.bottomY) << c.name;
    EXPECT_EQ(l.width, e.width) << c.name;
    EXPECT_EQ(l.height, e.height) << c.name;
    // The points coincide.
    EXPECT_EQ(l.topX + c.top.x, l.bottomX + c.bottom.x) << c.name;
    // Holds whatever the expected columns say, so a wrong entry in the table cannot hide a layout
    // that misses the points.
    EXPECT_EQ(l.topY + c.top.y, l.bottomY + c.bottom.y) << c.name;
  }
}

class SpliceDibsTest : public WorkspaceTest {};

TEST_F(SpliceDibsTest, TheTopIsDrawnOverTheBottomAndTheRestIsZero) {
  HPALETTE hpal = NewPalette();
  // The values tell both the image and the place: the top uses 100 to 123, the bottom 1 to 35, and
  // 0 is left for pixels that neither covers.
  HGLOBAL top = NewValueDib(4, 3, 256, [](int x, int y) { return 100 + 10 * y + x; });
  HGLOBAL bottom = NewValueDib(5, 4, 256, [](int x, int y) { return 1 + 10 * y + x; });
  // Top point (0, 0) on bottom point (3, 2): the top covers columns 3..6 and
  // rows 2..4 of a 7 x 5 result.
  HGLOBAL r = SpliceDibs(top, POINT{0, 0}, bottom, POINT{3, 2}, hpal);
  ASSERT_TRUE(r);
  BITMAPINFOHEADER bi{};
  DIBINFO(r, &bi);
  EXPECT_EQ(bi.biWidth, 7);
  EXPECT_EQ(bi.biHeight, 5);
  DibLock d(r);
  // DIB rows are padded to a multiple of 4 bytes, so a row of 7 pixels takes 8 and the index must
  // use rowBytes, not the width.
  const auto at = [&](int x, int y) { return int(d.bits()[y * d.layout().rowBytes + x]); };
  EXPECT_EQ(at(0, 0), 1);
  EXPECT_EQ(at(2, 1), 13) << "the bottom where the top is not";
  EXPECT_EQ(at(3, 2), 100) << "the top over the bottom";
  // Column 6, row 4 of the result is column 3, row 2 of the top, its last pixel.
  EXPECT_EQ(at(6, 4), 100 + 20 + 3);
  // The bottom ends at row 3 and the top only starts at column 3.
  EXPECT_EQ(at(0, 4), 0) << "outside both";
  EXPECT_EQ(at(5, 0), 0) << "outside both";
  // The table is the bottom's colours in RGB.
  PALETTEENTRY e{};
  GetPaletteEntries(hpal, 13, 1, &e);
  // The colour table follows the 40-byte header with 4 bytes an entry, stored blue, green, red,
  // which is why red is read from byte 2.
  const BYTE* entry = d.bytes() + 40 + 13 * 4;
  EXPECT_EQ(entry[2], e.peRed);
  EXPECT_EQ(entry[1], e.peGreen);
  EXPECT_EQ(entry[0], e.peBlue);
  for (HGLOBAL h : {top, bottom, r}) GlobalFree(h);
  DeleteObject(hpal);
}

TEST_F(SpliceDibsTest, OtherDepthsAndOversizeResultsAreRefusedWithOneMessage) {
  HPALETTE hpal = NewPalette();
  HGLOBAL eight = NewValueDib(8, 8, 256, [](int, int) { return 3; });
  HGLOBAL deep = NEWDIB(0, 8, 8, 24, HGLOBAL());
  // Counted after the two small fixtures exist, so the wide image made later is the only block
  // that may be added.
  const int blocks = LiveBlocks();
  ExpectBoxes(1, [&] { EXPECT_FALSE(SpliceDibs(deep, POINT{0, 0}, eight, POINT{0, 0}, hpal)); });
  EXPECT_NE(boxes.back().text.find("Only 8-bit images may be spliced."), std::string::npos);
  // 20,000 + 20,000 - 1 columns.
  HGLOBAL wide = NewValueDib(20000, 1, 256, [](int, int) { return 1; });
  // One handle serves as both images; the refusal comes from the result's size, as 20,000 columns
  // alone fit.
  ExpectBoxes(1, [&] { EXPECT_FALSE(SpliceDibs(wide, POINT{0, 0}, wide, POINT{19999, 0}, hpal)); });
  EXPECT_EQ(boxes.back().text, LoadStringRotating(IDS_NOMEMORY));
  EXPECT_EQ(LiveBlocks(), blocks + 1) << "nothing left behind but the wide fixture";
  for (HGLOBAL h : {eight, deep, wide}) GlobalFree(h);
  DeleteObject(hpal);
}

}  // namespace
