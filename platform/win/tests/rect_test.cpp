/*
 * Checks the Windows rectangle calls with fixed inputs and expected results. Each test builds its
 * rectangles with R, makes the call and compares edges through Same, while Show puts the
 * coordinates into the message of a failed table row. The rule running through the tests is that
 * right and bottom lie outside a rectangle, so one with no width or no height is empty. The tests
 * share no state and can run in any order.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

RECT R(int l, int t, int r, int b) { return RECT{l, t, r, b}; }

bool Same(const RECT& a, const RECT& b) { return EqualRect(&a, &b); }

std::string Show(const RECT& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
         std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
}

TEST(Rect, SetCopyEmptyAndEqual) {
  RECT r;
  SetRect(&r, 1, 2, 3, 4);
  EXPECT_TRUE(Same(r, R(1, 2, 3, 4)));
  RECT c;
  CopyRect(&c, &r);
  EXPECT_TRUE(EqualRect(&c, &r));
  c.bottom = 5;
  EXPECT_FALSE(EqualRect(&c, &r));
  SetRectEmpty(&r);
  EXPECT_TRUE(Same(r, R(0, 0, 0, 0)));

  // Emptiness depends on the order of the edges, not on their sign: 5 to 1 is empty, while -3 to
  // -1 is two units wide.
  const std::vector<std::pair<RECT, bool>> emptiness = {
      {R(0, 0, 1, 1), false},     {R(0, 0, 0, 5), true},
      {R(0, 0, 5, 0), true},      {R(5, 0, 1, 5), true},  // inverted
      {R(-3, -3, -1, -1), false},
  };
  for (const auto& [rect, empty] : emptiness)
    EXPECT_EQ(bool(IsRectEmpty(&rect)), empty) << Show(rect);
}

TEST(Rect, PointInsideExcludesRightAndBottomEdges) {
  RECT r = R(10, 20, 30, 40);
  EXPECT_TRUE(PtInRect(&r, POINT{10, 20}));
  EXPECT_TRUE(PtInRect(&r, POINT{29, 39}));
  EXPECT_FALSE(PtInRect(&r, POINT{30, 25}));
  EXPECT_FALSE(PtInRect(&r, POINT{15, 40}));
  EXPECT_FALSE(PtInRect(&r, POINT{9, 25}));
  // With all edges at 5, no x satisfies 5 <= x < 5, so even the corner point is outside.
  RECT empty = R(5, 5, 5, 5);
  EXPECT_FALSE(PtInRect(&empty, POINT{5, 5}));
}

TEST(Rect, IntersectGivesEmptyAndFalseWhenDisjoint) {
  struct Row {
    RECT a, b, out;
    bool overlap;
  };
  const std::vector<Row> rows = {
      {R(0, 0, 10, 10), R(5, 5, 15, 15), R(5, 5, 10, 10), true},
      {R(0, 0, 10, 10), R(2, 2, 4, 4), R(2, 2, 4, 4), true},
      {R(0, 0, 10, 10), R(10, 0, 20, 10), R(0, 0, 0, 0), false},  // only touching
      {R(0, 0, 10, 10), R(20, 20, 30, 30), R(0, 0, 0, 0), false},
      {R(0, 0, 10, 10), R(3, 3, 3, 8), R(0, 0, 0, 0), false},  // empty operand
  };
  for (const Row& row : rows) {
    // The 99s make a call that leaves its output unwritten fail, also in the rows that expect
    // zeros.
    RECT out = R(99, 99, 99, 99);
    EXPECT_EQ(bool(IntersectRect(&out, &row.a, &row.b)), row.overlap) << Show(row.a) << Show(row.b);
    EXPECT_TRUE(Same(out, row.out)) << Show(out);
  }
  // The destination may be one of the operands.
  RECT a = R(0, 0, 10, 10), b = R(5, 5, 15, 15);
  IntersectRect(&a, &a, &b);
  EXPECT_TRUE(Same(a, R(5, 5, 10, 10)));
}

TEST(Rect, UnionIgnoresEmptyRectangles) {
  struct Row {
    RECT a, b, out;
    bool result;
  };
  // An empty operand must not stretch the result: in the third row, counting the edge at -50 would
  // give a left of -50 instead of 20.
  const std::vector<Row> rows = {
      {R(0, 0, 10, 10), R(20, 5, 30, 15), R(0, 0, 30, 15), true},
      {R(0, 0, 0, 0), R(20, 5, 30, 15), R(20, 5, 30, 15), true},
      {R(-50, -50, -50, 100), R(20, 5, 30, 15), R(20, 5, 30, 15), true},  // empty, far away
      {R(1, 1, 4, 4), R(7, 7, 7, 9), R(1, 1, 4, 4), true},
      {R(1, 1, 1, 1), R(7, 7, 7, 9), R(0, 0, 0, 0), false},
  };
  for (const Row& row : rows) {
    RECT out = R(99, 99, 99, 99);
    EXPECT_EQ(bool(UnionRect(&out, &row.a, &row.b)), row.result) << Show(row.a) << Show(row.b);
    EXPECT_TRUE(Same(out, row.out)) << Show(out);
  }
}

TEST(Rect, OffsetAndInflateMoveEdges) {
  RECT r = R(10, 10, 20, 30);
  // Left and right move by -5, top and bottom by 3. The inflation below then takes left 5 to 3 and
  // right 15 to 17, while its -1 pulls top 13 to 14 and bottom 33 to 32.
  OffsetRect(&r, -5, 3);
  EXPECT_TRUE(Same(r, R(5, 13, 15, 33)));
  InflateRect(&r, 2, -1);
  EXPECT_TRUE(Same(r, R(3, 14, 17, 32)));
}

}  // namespace
