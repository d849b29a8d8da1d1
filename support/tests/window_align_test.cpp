#include "support_fixture.h"

namespace {

TEST(AlignRect, EachNibblePlacesTheRectangleAgainstTheReference) {
  const RECT ref = {100, 200, 300, 260};  // 200 wide, 60 high
  struct Case {
    WORD code;
    RECT expected;  // of a 50 x 21 rectangle starting at (7, 9)
  } cases[] = {
      {0x73, {300, 200, 350, 221}},  // just right of it, tops equal
      {0x17, {50, 260, 100, 281}},   // just left of it and just below
      {0x31, {100, 179, 150, 200}},  // left edges equal, above it
      {0x55, {250, 239, 300, 260}},  // right and bottom edges equal
      {0x26, {75, 250, 125, 271}},   // centred on the left and the bottom edges
      {0x62, {275, 190, 325, 211}},  // centred on the right and the top edges
      {0x44, {175, 220, 225, 241}},  // centres: 200 - 25, 230 - 10
      {0x00, {175, 220, 225, 241}},  // 0 centres too
      {0x9F, {175, 220, 225, 241}},  // and 9 to 15
      {0x88, {7, 9, 57, 30}},        // unchanged
      {0x183, {7, 200, 57, 221}},    // only the low byte counts
  };
  for (const Case& c : cases) {
    RECT r = {7, 9, 57, 30};
    QZAlignRect(&r, &ref, c.code);
    EXPECT_EQ(r.left, c.expected.left) << std::hex << c.code;
    EXPECT_EQ(r.top, c.expected.top) << std::hex << c.code;
    EXPECT_EQ(r.right, c.expected.right) << std::hex << c.code;
    EXPECT_EQ(r.bottom, c.expected.bottom) << std::hex << c.code;
  }
}

TEST(AlignRect, HalvesTruncateTowardZero) {
  const RECT ref = {-11, -11, 0, 0};  // 11 wide, centre -11 + 5
  RECT r = {0, 0, 5, 3};
  QZAlignRect(&r, &ref, 0x44);
  EXPECT_EQ(r.left, -11 + 5 - 2);
  EXPECT_EQ(r.top, -11 + 5 - 1);
  QZAlignRect(nullptr, &ref, 0x44);  // nothing to move
}

}  // namespace
