// The geometry helpers shared by the renderers and the object model, and
// the worksheet columns copied between the worksheets of two pages.
#include <w16/testing/debug_capture.h>
#include <w16/testing/ini.h>
#include <w16/testing.h>
#include <w16/testing/memory_faults.h>

#include <gtest/gtest.h>

#include <gp_render.h>
#include <qz_list.h>
#include <qz_testing.h>

#include <cell_values.h>

#include <vector>

#include "test_types.h"
#include "../src/testing_seams.h"

namespace {

// Checks the geometry helpers by value, then regions as GDI objects, then columns copied between
// two open worksheets. The two comparisons let the tests hold a whole point or rectangle against
// an expected one. The worksheet tests share a fixture that opens a source and a target and keeps
// a column map: importing copies columns and records pairs in the map, and remapping reads those
// pairs back. The last tests call the single-column copy directly, without the map.
bool operator==(POINT16 a, POINT16 b) { return a.x == b.x && a.y == b.y; }
bool operator==(const RECT16& a, const RECT16& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(Geometry, RotatedOffsetsRoundByAddingAHalf) {
  struct Case {
    POINT16 start;
    short dx, dy, angle;
    POINT16 want;
  } cases[] = {
      {{10, 20}, 5, -3, 0, {15, 17}},         // as it is
      {{0, 0}, 100, 0, 900, {0, 100}},        // a quarter turn, y upward
      {{0, 0}, 100, 0, 1800, {-99, 0}},       // -100 + 0.5 truncates toward zero
      {{0, 0}, 100, 0, 450, {71, 71}},        // 70.71 + 0.5
      {{0, 0}, 100, 0, -900, {0, -99}},
      {{32000, 0}, 10000, 0, 1, {32767, 17}},  // kept within 16 bits
  };
  for (const auto& c : cases) {
    POINT16 p = c.start;
    GPOffsetRotated(&p, c.dx, c.dy, c.angle);
    EXPECT_TRUE(p == c.want) << c.angle << ": " << p.x << "," << p.y;
  }
  // A null point must be tolerated; the test passes here simply by returning.
  GPOffsetRotated(nullptr, 1, 1, 1);
}

TEST(Geometry, ArrowWingsLieAtTheLengthFromTheTip) {
  POINT16 a{}, b{};
  // A line to the right: the wings point back left, one above, one below.
  GPArrowPoints({0, 0}, {1000, 0}, 100, 450, &a, &b);
  // The angle is measured from the line to each wing, in tenths of a degree. At 450 the offsets
  // are 100 x cos 45 = 70.71, and 70 is expected with either sign, hence 1000 - 70 = 930; compare
  // the 71 that GPOffsetRotated gives.
  EXPECT_TRUE(a == (POINT16{930, -70})) << a.x << "," << a.y;
  EXPECT_TRUE(b == (POINT16{930, 70})) << b.x << "," << b.y;
  // An opening of 1800 gives the bar across the line at the tip.
  GPArrowPoints({0, 0}, {0, 1000}, 50, 900, &a, &b);
  // Which wing takes which side of the bar is left open; the next check only demands that they lie
  // opposite each other.
  EXPECT_TRUE(a == (POINT16{50, 1000}) || a == (POINT16{-50, 1000})) << a.x << "," << a.y;
  EXPECT_EQ(a.x, short(-b.x));
  // The second wing may be null when only one is wanted.
  GPArrowPoints({5, 5}, {5, 5}, 10, 0, &a, nullptr);  // no direction: along +x
  EXPECT_TRUE(a == (POINT16{15, 5}));
}

TEST(Geometry, RectanglesOfAnyCornerOrder) {
  struct Case {
    RECT16 rect;
    short dx, dy;
    RECT16 inflated;
    DWORD perimeter;
  } cases[] = {
      {{0, 100, 200, 0}, 10, 5, {-10, 105, 210, -5}, 471},    // upright (y upward)
      {{200, 0, 0, 100}, 10, 5, {210, -5, -10, 105}, 471},    // stored the other way round
      {{0, 0, 0, 0}, 1, 1, {-1, 1, 1, -1}, 0},
      {{-32768, 32767, 32767, -32768}, 0, 0, {-32768, 32767, 32767, -32768}, 205779},
  };
  // Each edge moves outward whichever way the corners are stored: left 200 with right 0 becomes
  // 210 and -10. Equal edges count as upright, so the empty rectangle grows to left -1, top 1.
  for (const auto& c : cases) {
    RECT16 r = c.rect;
    GPInflateSigned(&r, c.dx, c.dy);
    EXPECT_TRUE(r == c.inflated) << r.left << " " << r.top << " " << r.right << " " << r.bottom;
    // Measured on the untouched rectangle, not the inflated copy. The values follow 3.14 x (width
    // + height) / 2, cut to a whole number: 65535 x 3.14 = 205779.9 gives 205779, where a fuller
    // pi would give 205884.
    EXPECT_EQ(GPEllipsePerimeter(&c.rect), c.perimeter);
  }
  RECT16 p{1, 2, 3, 4};
  GPPointRect(&p, {7, -8});
  EXPECT_TRUE(p == (RECT16{7, -8, 7, -8}));
  // Whole multiples of 900 count, including zero, negative turns and a full circle.
  for (short angle : {0, 900, -900, 1800, 2700, 3600})
    EXPECT_TRUE(GPIsRightAngle(angle)) << angle;
  for (short angle : {1, 450, 899, -1}) EXPECT_FALSE(GPIsRightAngle(angle)) << angle;
}

TEST(Geometry, CrossProductsKeepTheirSignAtTheExtremes) {
  EXPECT_EQ(GPCross({10, 0}, {0, 10}, {0, 0}), 100);
  EXPECT_EQ(GPCross({0, 10}, {10, 0}, {0, 0}), -100);
  EXPECT_EQ(GPCross({11, 1}, {1, 11}, {1, 1}), 100) << "about the origin given";
  // (65535 x 65535) x 2 does not fit 32 bits.
  EXPECT_EQ(GPCross({32767, -32768}, {-32768, 32767}, {-32768, -32768}), LONG(INT32_MAX));
  // The true product is -(65535 x 65535) = -4294836225. Wrapped to 32 bits it would be +131071,
  // the wrong sign, so the result has to stop at the limit instead.
  EXPECT_EQ(GPCross({-32768, 32767}, {32767, -32768}, {-32768, -32768}), LONG(INT32_MIN));
}

class GeometryOnGdi : public w16::testing::KernelTest {};

TEST_F(GeometryOnGdi, RegionsAreNewObjects) {
  RECT16 r{50, 10, 10, 40};  // any corner order
  HRGN a = GPRectRegion(&r);
  RECT box{};
  ASSERT_EQ(GetRgnBox(a, &box), SIMPLEREGION);
  EXPECT_EQ(box.left, 10);
  EXPECT_EQ(box.top, 10);
  EXPECT_EQ(box.right, 50);
  EXPECT_EQ(box.bottom, 40);
  HRGN b = GPCopyRegion(a);
  ASSERT_TRUE(b);
  EXPECT_NE(b, a);
  RECT copied{};
  ASSERT_EQ(GetRgnBox(b, &copied), SIMPLEREGION);
  EXPECT_TRUE(EqualRect(&copied, &box));
  DeleteObject(a);
  a = HRGN();
  EXPECT_EQ(GetRgnBox(b, &copied), SIMPLEREGION) << "the copy outlives its original";
  // A null handle yields a real, empty region rather than null, so it too has to be deleted below.
  HRGN empty = GPCopyRegion(HRGN());
  ASSERT_TRUE(empty);
  EXPECT_EQ(GetRgnBox(empty, &box), NULLREGION);
  for (HRGN h : {b, empty}) DeleteObject(h);
}

// The sixteen bytes of a cell are read as four words, low byte first. The tag, 20 or 0x14, is the
// last byte and so the top of word 3: 0x140F0E0D.
TEST(Geometry, CellWordsOfDrawnCellsOnly) {
  DWCell drawn{};
  for (int i = 0; i < 15; ++i) drawn.value[i] = BYTE(i + 1);
  drawn.tag = 20;
  const DWORD want[4] = {0x04030201, 0x08070605, 0x0C0B0A09, 0x140F0E0D};
  for (WORD n = 0; n < 4; ++n) {
    DWORD w = 0;
    EXPECT_EQ(GPCellWord(&drawn, n, &w), 0);
    EXPECT_EQ(w, want[n]) << n;
  }
  DWCell number = Num(5);
  for (auto [cell, n] : {std::pair{&drawn, WORD(4)}, {&number, WORD(0)}, {nullptr, WORD(0)}}) {
    // Starts nonzero, so that the zero expected after an error must have been written by the call.
    DWORD w = 7;
    EXPECT_EQ(GPCellWord(cell, n, &w), GPERR_CORRUPT);
    EXPECT_EQ(w, 0u);
  }
}

// --- Columns copied between worksheets --------------------------------------

class ColumnCopy : public w16::testing::KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    // Kept before the assertion below can leave SetUp, because TearDown still runs then and must
    // know whether to shut down.
    started_ = INITDATAWS(HINSTANCE());
    source_ = Open();
    target_ = Open();
    ASSERT_TRUE(source_ && target_);
    map_ = {WORD(target_), HLOCAL()};
    lorva::testing::SetRemapOffset(0);
  }
  // Undoes SetUp in reverse: the worksheets are closed while the worksheet module is still up, and
  // the base class goes last. A handle may be zero if opening failed.
  void TearDown() override {
    ListFreeAll(&map_.hPairs);
    for (HDW h : {source_, target_})
      if (h) DWCLOSEWORKSHEET(h, 0);
    if (started_) SHUTDOWNDATAWS(HINSTANCE());
    KernelTest::TearDown();
  }
  static HDW Open() { return DWOPENWORKSHEET(nullptr, 0, DWOPENFLAGS(DWF_EXCLUSIVE | DWF_MUSTBENEW, 0)); }
  static void Fill(HDW hdw, WORD column, std::vector<long double> values) {
    for (WORD row = 0; row < values.size(); ++row) {
      DWCell c = Num(values[row]);
      DWPUTN(hdw, &c, column, row, 1);
    }
  }
  // A cell that is no number appears as -1, so it shows up in a comparison instead of shortening
  // the list.
  static std::vector<long double> Column(HDW hdw, WORD column) {
    std::vector<long double> out;
    for (WORD row = 0; row < DWGETCOLUMNSIZE(hdw, column); ++row)
      out.push_back(NumberOr(CellAt(hdw, column, row), -1));
    return out;
  }
  short Remap(short column) { return GPRemapColumn(&map_, WORD(source_), column); }
  HDW source_ = 0, target_ = 0;
  BOOL started_ = FALSE;
  GPColumnMap map_{};
};

TEST_F(ColumnCopy, EachColumnIsCopiedOnceBehindTheTargetsLastColumn) {
  Fill(source_, 2, {1, 2, 3});
  Fill(source_, 3, {4});
  Fill(target_, 0, {9});
  GPImportColumns(&map_, WORD(source_), 2, 3);
  GPImportColumns(&map_, WORD(source_), 2, -1);  // already there: no second copy
  EXPECT_EQ(ListLength(map_.hPairs), 2u);
  // Target column 0 is in use, so source column 2 lands in 1 and column 3 in 2.
  EXPECT_EQ(Remap(2), 1);
  EXPECT_EQ(Remap(3), 2);
  EXPECT_EQ(Column(target_, 1), (std::vector<long double>{1, 2, 3}));
  EXPECT_EQ(Column(target_, 2), (std::vector<long double>{4}));
  EXPECT_EQ(Column(target_, 3), std::vector<long double>{}) << "copied once";
  // A column without a pair keeps its own number, so the answer alone does not tell whether it was
  // copied.
  EXPECT_EQ(Remap(5), 5) << "a column never copied";
  EXPECT_EQ(Remap(-1), -1);
  EXPECT_EQ(GPRemapColumn(&map_, WORD(target_), 2), 2) << "from the target itself";
}

TEST_F(ColumnCopy, NothingIsCopiedWithoutTwoWorksheetsOrAColumn) {
  Fill(source_, 0, {1});
  GPColumnMap none{0, HLOCAL()};
  struct Case {
    GPColumnMap* map;
    WORD source;
    short first;
  } cases[] = {{&map_, WORD(target_), 0}, {&map_, 0, 0}, {&map_, WORD(source_), -1}, {&none, WORD(source_), 0}};
  // In turn: source and target the same, no source, no first column, and a map without a target.
  // The checks after the loop cover them all together.
  for (const auto& c : cases) GPImportColumns(c.map, c.source, c.first, -1);
  GPImportColumns(nullptr, WORD(source_), 0, -1);
  EXPECT_EQ(ListLength(map_.hPairs), 0u);
  EXPECT_EQ(ListLength(none.hPairs), 0u);
  EXPECT_EQ(DWGETCOLUMNSIZE(target_, 1), 0);
  // A target that is no worksheet answers an error for its last column.
  GPColumnMap stale{0x7777, HLOCAL()};
  GPImportColumns(&stale, WORD(source_), 0, -1);
  EXPECT_EQ(ListLength(stale.hPairs), 0u) << "no pair recorded";
}

TEST_F(ColumnCopy, ACopyReplacesTheTargetColumnOrEmptiesIt) {
  Fill(source_, 0, {1, 2});
  Fill(target_, 4, {7, 7, 7, 7});
  EXPECT_EQ(GPCopyWorksheetColumn(target_, 4, source_, 0), 1);
  // The old column had four rows; the two beyond the copy must go as well.
  EXPECT_EQ(Column(target_, 4), (std::vector<long double>{1, 2}));
  EXPECT_EQ(GPCopyWorksheetColumn(target_, 4, source_, 9), 1) << "an empty source column";
  EXPECT_EQ(DWGETCOLUMNSIZE(target_, 4), 0);
  // Filled again before each further case, since the previous one left the column empty and a copy
  // that did nothing would pass.
  Fill(target_, 4, {7});
  EXPECT_EQ(GPCopyWorksheetColumn(target_, 4, source_, -1), 1);
  EXPECT_EQ(DWGETCOLUMNSIZE(target_, 4), 0);
  Fill(target_, 4, {7});
  EXPECT_EQ(GPCopyWorksheetColumn(target_, 4, HDW(0x7777), 0), 1) << "a source that cannot be read";
  EXPECT_EQ(DWGETCOLUMNSIZE(target_, 4), 0);
}

TEST_F(ColumnCopy, AFailingBlockSaysSoAndLeavesNothing) {
  std::vector<long double> many(400, 3);
  Fill(source_, 0, many);
  w16::testing::WriteIni("QUOREL.INI",
                         w16::testing::CrLf({"[Development]", "AUXprintf=1", "AUXprintf.AUX=1"}));
  qz::testing::ResetModuleState();
  // Counted after the source is filled, so that only blocks left behind by the copy can change the
  // number.
  const int before = LiveGlobalBlocks();
  w16::testing::DebugCapture debug;
  WORD result;
  {
    // Limited to this scope, so that allocations work again for the checks below. At 16 bytes a
    // cell the 400 cells take 6400 bytes, above the limit of 4000.
    w16::testing::MemoryFaults faults;
    faults.FailAbove(4000, w16::testing::FaultHeap::Global);
    result = GPCopyWorksheetColumn(target_, 1, source_, 0);
  }
  EXPECT_EQ(result, GPERR_NOMEMORY);
  ASSERT_FALSE(debug.lines().empty());
  // Finding the text at position 0 means that the line starts with it; the rest of the line is
  // left open.
  EXPECT_EQ(debug.lines().back().rfind("Create memory block squawked (", 0), 0u) << debug.lines().back();
  EXPECT_EQ(DWGETCOLUMNSIZE(target_, 1), 0);
  EXPECT_EQ(LiveGlobalBlocks(), before);
}

}  // namespace
