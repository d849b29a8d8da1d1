// The window text in the caption bar.
#include "user_fixture.h"

namespace {

using usertest::UserTest;

class CaptionTest : public UserTest {
 protected:
  // Pixels of the colour within the rectangle of the screen.
  int Count(COLORREF colour, RECT r) {
    auto shot = h.screenshot();
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        n += w16::testing::Harness::pixel(shot, x, y) == colour;
    return n;
  }
  std::vector<COLORREF> Row(RECT r) {
    auto shot = h.screenshot();
    std::vector<COLORREF> out;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        out.push_back(w16::testing::Harness::pixel(shot, x, y));
    return out;
  }
};

constexpr COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0);

TEST_F(CaptionTest, TextIsDrawnInTheCaptionColoursAndFollowsSetWindowText) {
  // Frame at (100, 100) 300 wide: the caption runs from y 104 to 123, the
  // text between the system-menu box (to x 122) and the buttons (from 360).
  HWND w = Frame(100, 100, 300, 200, "Hello");
  h.runUntilIdle();
  const RECT text{123, 104, 360, 123};
  int active = Count(kWhite, text);
  EXPECT_GT(active, 10);
  // Centred: as much ink left of the middle as right of it, give or take.
  int left = Count(kWhite, RECT{123, 104, 241, 123}),
      right = Count(kWhite, RECT{241, 104, 360, 123});
  EXPECT_GT(left, 0);
  EXPECT_GT(right, 0);
  EXPECT_EQ(Count(kWhite, RECT{123, 104, 200, 123}), 0);

  SetWindowText(w, "");
  h.runUntilIdle();
  EXPECT_EQ(Count(kWhite, text), 0);
  SetWindowText(w, "Hello");
  h.runUntilIdle();
  EXPECT_EQ(Count(kWhite, text), active);

  // Inactive: black text on the inactive caption.
  HWND other = Frame(500, 400, 200, 200, "other");
  h.runUntilIdle();
  ASSERT_EQ(GetActiveWindow(), other);
  EXPECT_EQ(Count(kBlack, text), active);
}

TEST_F(CaptionTest, LongTextIsClippedBetweenTheBoxes) {
  HWND a = Frame(100, 100, 300, 200, "");
  HWND b = Frame(100, 400, 300, 200, std::string(200, 'W').c_str());
  SetActiveWindow(a);
  h.runUntilIdle();
  SetActiveWindow(b);
  h.runUntilIdle();
  // The boxes of the long-titled window look as those of the untitled one
  // did when it was active.
  auto boxesOf = [&](int top) {
    return std::make_pair(Row(RECT{104, top + 4, 122, top + 23}),
                          Row(RECT{360, top + 4, 396, top + 23}));
  };
  auto withText = boxesOf(400);
  SetActiveWindow(a);
  h.runUntilIdle();
  auto without = boxesOf(100);
  EXPECT_EQ(withText.first, without.first);
  EXPECT_EQ(withText.second, without.second);
  EXPECT_GT(Count(kBlack, RECT{123, 404, 360, 423}), 100);  // b's text, now inactive
}

}  // namespace
