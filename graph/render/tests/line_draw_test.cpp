// Line objects on a memory DC at one pixel per page unit: each end style in
// four directions, the arrowhead's wings, and the XOR outline and highlight
// that vanish when drawn twice.
#include <gp_render.h>

#include <cstring>
#include <vector>

#include "memory_dc_fixture.h"

namespace {

class LineDrawTest : public MemoryDcTest {
 protected:
  void SetUp() override {
    MemoryDcTest::SetUp();
    std::memset(static_cast<void*>(&line), 0, sizeof line);
    line.header.type = GPOT_LINE;
    line.effectiveStyle = 2;
    line.lineWidth = 1;
    line.effectiveColour = 0;
    line.end1Style = line.end2Style = 1;
    line.end1Angle = line.end2Angle = 300;
    line.end1Size = line.end2Size = 30;
  }
  void TearDown() override {
    EXPECT_EQ(context->pen, HPEN());
    EXPECT_EQ(context->brush, HBRUSH());
    EXPECT_EQ(context->saved, nullptr);
    MemoryDcTest::TearDown();
  }
  LPGPOBJECT Rec() { return &line.header; }
  std::vector<COLORREF> Picture() const {
    std::vector<COLORREF> out;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) out.push_back(Pixel(x, y));
    return out;
  }
  bool Near(int x, int y) const { return BlackIn(x - 1, y - 1, x + 1, y + 1) > 0; }
  GPLineRecord line;
};

// The decorated end is the tip at (64, 64) + 40 d; the line comes from the
// other side of the centre.
TEST_F(LineDrawTest, EachEndStyleInFourDirections) {
  struct Dir {
    int dx, dy;
  };
  const Dir dirs[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  for (WORD style : {WORD(1), WORD(2), WORD(3), WORD(4)}) {
    for (const Dir& d : dirs) {
      SCOPED_TRACE(::testing::Message() << "style " << style << " d " << d.dx << "," << d.dy);
      Clear();
      const int tx = 64 + 40 * d.dx, ty = 64 + 40 * d.dy;
      const int px = -d.dy, py = d.dx;  // across the line
      line.startPoint = POINT16{short(64 - 40 * d.dx), short(64 - 40 * d.dy)};
      line.endPoint = POINT16{short(tx), short(ty)};
      line.end2Style = style;
      EXPECT_EQ(GPRenderLine(Rec(), context), 0);
      EXPECT_TRUE(Black(64, 64));
      // An arrowhead's wings: 30 long, 15 degrees off the line backwards.
      const bool arrow = style == 2 || style == 3;
      for (int side : {1, -1})
        EXPECT_EQ(Near(tx - 22 * d.dx + side * 6 * px, ty - 22 * d.dy + side * 6 * py), arrow);
      // The range's bar across the tip, 30 on both sides.
      EXPECT_EQ(Black(tx + 20 * px, ty + 20 * py), style == 3);
      EXPECT_EQ(Black(tx - 20 * px, ty - 20 * py), style == 3);
      // The bullet: a filled circle of diameter 30 on the tip.
      EXPECT_EQ(Black(tx + 8 * d.dx, ty + 8 * d.dy), style == 4);
      EXPECT_EQ(Black(tx - 8 * d.dx + 6 * px, ty - 8 * d.dy + 6 * py), style == 4);
      EXPECT_FALSE(Black(tx + 17 * d.dx, ty + 17 * d.dy));
    }
  }
}

TEST_F(LineDrawTest, TheStartEndAndOutputOff) {
  line.startPoint = POINT16{20, 64};
  line.endPoint = POINT16{100, 64};
  line.end1Style = 4;
  GPRenderLine(Rec(), context);
  EXPECT_TRUE(Black(20, 70));
  EXPECT_FALSE(Black(100, 70));
  Clear();
  GPEnableOutput(context, 0);
  GPRenderLine(Rec(), context);
  GPEnableOutput(context, 1);
  EXPECT_EQ(BlackIn(0, 0, kSize - 1, kSize - 1), 0);
  // Another object's record draws nothing.
  line.header.type = GPOT_SOLID;
  GPRenderLine(Rec(), context);
  EXPECT_EQ(BlackIn(0, 0, kSize - 1, kSize - 1), 0);
}

TEST_F(LineDrawTest, ArrowHeadWings) {
  GPEnableOutput(context, 0);
  // 30 degrees open, 30 long, pointing right: wings at (-28, +-7).
  GPDrawArrowHead(context, 0, 50, 100, 50, 300, 30);
  EXPECT_EQ(context->current.x, 72);
  EXPECT_EQ(context->current.y, 43);
  // 180 degrees: a bar across the tip (the offsets truncated to 29).
  GPDrawArrowHead(context, 100, 0, 100, 50, 1800, 30);
  EXPECT_EQ(context->current.x, 129);
  EXPECT_EQ(context->current.y, 50);
  // A line of no length points right; huge lengths stay on the page.
  GPDrawArrowHead(context, 50, 50, 50, 50, 300, 60000);
  EXPECT_EQ(context->current.x, -32767);
}

TEST_F(LineDrawTest, XorOutlineAndHighlightDrawnTwiceLeaveThePicture) {
  line.startPoint = POINT16{20, 30};
  line.endPoint = POINT16{100, 90};
  line.end1Style = 3;
  line.end2Style = 4;
  GPRenderLine(Rec(), context);
  const std::vector<COLORREF> before = Picture();
  for (auto draw : {GPDrawLineXorOutline, GPDrawLineXorShape}) {
    EXPECT_EQ(draw(context, Rec()), 0);
    EXPECT_NE(Picture(), before);
    EXPECT_EQ(GetROP2(dc), R2_COPYPEN);
    EXPECT_EQ(draw(context, Rec()), 0);
    EXPECT_EQ(Picture(), before);
  }
}

}  // namespace

namespace {

class AxisBarTest : public MemoryDcTest {};

// Bars on an axis over device 10..110, or with its gap 50..70; caps 10 wide.
TEST_F(AxisBarTest, BarsAreCutToTheSegmentsAndCappedOnlyInside) {
  struct Case {
    const char* name;
    bool broken;
    short from, length;
    std::vector<int> drawn, blank;
    int cap;  // where a cap is, or -1
  };
  const Case cases[] = {
      {"inside", false, 60, 30, {61, 89}, {95, 55}, 90},
      {"backwards", false, 60, -30, {31, 59}, {25, 65}, 30},
      {"past the end: cut, no cap", false, 60, 80, {61, 109}, {111, 115}, -1},
      {"across the gap", true, 30, 60, {31, 49, 71, 89}, {55, 60, 65, 95}, 90},
      {"ending in the gap: no cap", true, 30, 30, {31, 49}, {55, 60}, -1},
      {"no length: only the cap", false, 60, 0, {}, {61, 59}, 60},
  };
  for (bool alongX : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.name << (alongX ? " along X" : " along Y"));
      Clear();
      GPAxisRecord axis;
      std::memset(static_cast<void*>(&axis), 0, sizeof axis);
      GPAxisSegment& s = axis.work.segments[0];
      s.deviceStart = 10, s.deviceEnd = 110;
      axis.work.segments[1] = s;
      if (c.broken) {
        axis.work.segments[0].deviceEnd = 50;
        axis.work.segments[1].deviceStart = 70;
        axis.work.breakActive = 1;
      }
      auto at = [&](int along, int across) { return alongX ? Black(along, across) : Black(across, along); };
      if (alongX) GPDrawAxisBar(context, c.from, 64, 10, c.length, &axis, TRUE);
      else GPDrawAxisBar(context, 64, c.from, 10, c.length, &axis, FALSE);
      for (int p : c.drawn) EXPECT_TRUE(at(p, 64)) << p;
      for (int p : c.blank) EXPECT_FALSE(at(p, 64)) << p;
      if (c.cap >= 0) {
        EXPECT_TRUE(at(c.cap, 59));
        EXPECT_TRUE(at(c.cap, 69));
        EXPECT_FALSE(at(c.cap, 58));
      } else {
        int off = 0;  // pixels off the bar's own row or column
        for (int along = 0; along < kSize; ++along)
          for (int across = 0; across < kSize; ++across) off += across != 64 && at(along, across);
        EXPECT_EQ(off, 0);
      }
    }
  }
}

TEST(ErrorDirection, FromTheWordAndTheValue) {
  struct Case {
    DWORD word;
    long double value;
    WORD bits;
  };
  const Case cases[] = {
      {0x08, 2, 1},  {0x10, 2, 2},  {0x18, 2, 3},  {0x08, -2, 1}, {0x0C, 2, 1},
      {0x0C, -2, 2}, {0x14, -2, 1}, {0x14, 2, 2},  {0x1C, -2, 3}, {0x00, -2, 0},
      {0x04, -2, 0}, {0x0C, 0, 1},  {0x0C, -0.0L, 1}, {0x4C, -1, 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GPErrorDirection(c.word, c.value), c.bits) << std::hex << c.word << " " << double(c.value);
}

}  // namespace
