// The "BmpButton" control on its own parent: how it looks up, pressed and
// disabled, how the pressed look follows the pointer, and the command a
// click sends.
#include "window_fixture.h"

#include <gtest/gtest.h>

#include <qz_window.h>

#include <set>
#include <utility>

namespace {

using Image = std::vector<uint8_t>;
using w16::testing::Harness;

// Fixture for one button on a parent window of its own. SetUp builds the pair and lets the first
// painting finish; the tests then send mouse messages straight to the button, compare pictures
// from Take, and read in commands_ what the parent was sent. The display style outlives the
// windows, so TearDown puts it back.
class BmpButtonTest : public WindowTest {
 protected:
  // Side of the client area. The window is created two pixels larger, 26 by 26, so that the
  // one-pixel frame of WS_BORDER leaves 24 by 24 inside.
  static constexpr int kSize = 24;
  static constexpr int kId = 7;

  void SetUp() override {
    WindowTest::SetUp();
    // The list is static and so keeps what an earlier test recorded; it must be emptied before the
    // new parent can receive anything.
    commands_.clear();
    WNDCLASS wc{};
    wc.lpfnWndProc = &ParentProc;
    wc.hInstance = HINSTANCE(WORD(0x55));
    wc.lpszClassName = "ButtonParent";
    wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
    ASSERT_NE(RegisterClass(&wc), 0);
    parent = CreateWindow("ButtonParent", "Parent", WS_POPUP | WS_VISIBLE, 40, 40, 200, 100, HWND(),
                          HMENU(), HINSTANCE(WORD(0x55)), nullptr);
    ASSERT_TRUE(parent);
    button = CreateWindow("BmpButton", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, kSize + 2,
                          kSize + 2, parent, HMENU(WORD(kId)), tabrin::State().instance, nullptr);
    ASSERT_TRUE(button);
    SendMessage(button, WM_USER, 8, 0);  // green
    SendMessage(button, WM_USER + 1, WPARAM(WORD(LoadBitmap(tabrin::OwnInstance(), "OkBmp"))), 0);
    InvalidateRect(button, nullptr, TRUE);
    harness.runUntilIdle();
    style_ = QZGetDisplayStyle();
  }
  void TearDown() override {
    QZSetDisplayStyle(style_);
    // SetUp may have stopped before the parent existed. Destroying the parent takes its child, the
    // button, with it.
    if (IsWindow(parent)) DestroyWindow(parent);
    WindowTest::TearDown();
  }

  // A window procedure has no fixture object to work with, which is why commands_ is static. The
  // command is noted and then still given the default handling.
  static LRESULT ParentProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_COMMAND) commands_.push_back({wp, lp});
    return DefWindowProc(w, m, wp, lp);
  }

  // The client area as drawn, read pixel by pixel in client coordinates.
  struct Shot {
    Image image;
    POINT origin;
    // Coordinates count from the client corner, so -1 and kSize reach the frame around it.
    COLORREF at(int x, int y) const { return Harness::pixel(image, origin.x + x, origin.y + y); }
  };
  Shot Take() {
    RECT w;
    GetWindowRect(button, &w);
    POINT o{0, 0};
    ClientToScreen(button, &o);
    // The picture covers the whole window, frame included. With a one-pixel frame the origin is
    // (1, 1), and at(0, 0) reads picture pixel (1, 1).
    return Shot{harness.windowImage(button), POINT{o.x - w.left, o.y - w.top}};
  }
  // A drawn pixel holds the nearest colour the screen has, so an expected colour must pass through
  // the same rounding before it is compared.
  static COLORREF Near(COLORREF c) {
    HDC dc = GetDC(HWND());
    COLORREF n = GetNearestColor(dc, c);
    ReleaseDC(HWND(), dc);
    return n;
  }
  // The client pixels of a colour.
  static std::set<std::pair<int, int>> PixelsOf(const Shot& s, COLORREF c) {
    // A set compares by position alone, so a shifted copy of one shot can be held against another.
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x)
        if (s.at(x, y) == c) out.insert({x, y});
    return out;
  }
  void Mouse(UINT message, int x, int y) {
    // The message goes to the button whatever the point, so a position outside its client area can
    // be tested too.
    SendMessage(button, message, 0, MAKELONG(WORD(x), WORD(y)));
  }

  static std::vector<std::pair<WPARAM, LPARAM>> commands_;
  HWND parent{}, button{};
  int style_ = 0;
};

std::vector<std::pair<WPARAM, LPARAM>> BmpButtonTest::commands_;

TEST_F(BmpButtonTest, UpAndPressedLooksInTheShadowStyle) {
  QZSetDisplayStyle(4);
  // The picture on screen is still that of the former style; without a repaint the shot would show
  // the old look.
  InvalidateRect(button, nullptr, TRUE);
  harness.runUntilIdle();
  const COLORREF face = Near(GetSysColor(COLOR_BTNFACE));
  const COLORREF shadow = Near(GetSysColor(COLOR_BTNSHADOW));
  const COLORREF white = RGB(255, 255, 255);
  const COLORREF green = Near(RGB(0, 0x80, 0));
  const int e = kSize - 1;

  const Shot up = Take();
  struct Probe {
    int x, y;
    COLORREF up, pressed;
  };
  // Each row gives a point, its colour when up and its colour when pressed. At (23, 0) both are
  // shadow, for different reasons: the right line ends there when up, and the top line when
  // pressed.
  const Probe probes[] = {
      {e, 0, shadow, shadow},      // the outer right line; pressed, the top line
      {e - 1, 3, shadow, face},    // the inner right line
      {3, e, shadow, face},        // the outer bottom line
      {3, e - 1, shadow, face},    // the inner bottom line
      {0, 3, white, shadow},       // the left edge
      {3, 0, white, shadow},       // the top edge
      {e, e, shadow, face},        // the bottom-right corner
      {1, 1, face, face},          // inside, clear of the bitmap
  };
  for (const Probe& p : probes) EXPECT_EQ(up.at(p.x, p.y), p.up) << "up " << p.x << "," << p.y;
  const auto mark = PixelsOf(up, green);
  EXPECT_GT(mark.size(), 10u) << "the bitmap's black pixels take the green text colour";
  // The bitmap keeps clear of the edge lines: its x runs from 2 to 21, as the right lines take 22
  // and 23.
  for (auto [x, y] : mark) {
    EXPECT_GE(x, 2);
    EXPECT_LT(x, e - 1);
  }

  Mouse(WM_LBUTTONDOWN, 5, 5);
  EXPECT_EQ(GetCapture(), button);
  const Shot pressed = Take();
  for (const Probe& p : probes)
    EXPECT_EQ(pressed.at(p.x, p.y), p.pressed) << "pressed " << p.x << "," << p.y;
  std::set<std::pair<int, int>> moved;
  // A green pixel at (8, 9) is expected at (9, 10) once pressed.
  for (auto [x, y] : mark) moved.insert({x + 1, y + 1});
  EXPECT_EQ(PixelsOf(pressed, green), moved) << "pressed, the bitmap moves one pixel down and right";

  // The pressed look follows the pointer while the button is held.
  Mouse(WM_MOUSEMOVE, kSize + 20, 5);
  // The whole window picture is compared, so a leftover pixel in the frame would fail as well.
  EXPECT_TRUE(Take().image == up.image);
  Mouse(WM_MOUSEMOVE, 6, 6);
  EXPECT_TRUE(Take().image == pressed.image);
  Mouse(WM_LBUTTONUP, 6, 6);
  EXPECT_EQ(GetCapture(), HWND());
  EXPECT_TRUE(Take().image == up.image);
  // Dragging out and back in sends nothing; the single command comes from the release inside.
  ASSERT_EQ(commands_.size(), 1u);
  EXPECT_EQ(commands_[0].first, WPARAM(kId));
  EXPECT_EQ(commands_[0].second, LPARAM(MAKELONG(WORD(button), 0)));
}

TEST_F(BmpButtonTest, PressedInTheBlackLineStyleInvertsTheButton) {
  QZSetDisplayStyle(2);
  InvalidateRect(button, nullptr, TRUE);
  harness.runUntilIdle();
  const COLORREF face = Near(GetSysColor(COLOR_BTNFACE));
  const Shot up = Take();
  EXPECT_EQ(up.at(1, 1), face);
  EXPECT_EQ(up.at(0, 3), face) << "no white line in this style";
  EXPECT_TRUE(PixelsOf(up, RGB(0, 0, 0)).size() > 10u) << "the bitmap is drawn in black";
  Mouse(WM_LBUTTONDOWN, 5, 5);
  const Shot pressed = Take();
  int inverted = 0;
  // The outermost ring is left out, so 22 by 22 pixels, 484, must differ.
  for (int y = 1; y < kSize - 1; ++y)
    for (int x = 1; x < kSize - 1; ++x) inverted += pressed.at(x, y) != up.at(x, y);
  EXPECT_EQ(inverted, (kSize - 2) * (kSize - 2)) << "every inside pixel changes";
  // Released outside: drawn up again, and no command.
  Mouse(WM_LBUTTONUP, kSize + 20, 5);
  EXPECT_TRUE(Take().image == up.image);
  EXPECT_TRUE(commands_.empty());
}

TEST_F(BmpButtonTest, DisabledButtonShowsNeitherBorderNorBitmapAndIgnoresTheMouse) {
  const COLORREF face = Near(GetSysColor(COLOR_BTNFACE));
  EXPECT_TRUE(GetWindowLong(button, GWL_STYLE) & WS_BORDER);
  EnableWindow(button, FALSE);
  harness.runUntilIdle();
  EXPECT_FALSE(GetWindowLong(button, GWL_STYLE) & WS_BORDER);
  EXPECT_TRUE(GetWindowWord(button, 2) & 0x8000);
  // The colour bits change under the disabled bit, which stays.
  SendMessage(button, WM_USER, 0xFFFF, 0);
  EXPECT_EQ(GetWindowWord(button, 2), 0xFFFF);
  // The first value could have set the top bit by itself. This one lacks it, and the word still
  // reads 0x8008, which shows that the button keeps the bit.
  SendMessage(button, WM_USER, 8, 0);
  EXPECT_EQ(GetWindowWord(button, 2), 0x8008);
  // Once the parent has painted over it, no frame comes back, and the
  // inside is only the background.
  InvalidateRect(parent, nullptr, TRUE);
  harness.runUntilIdle();
  const Shot shot = Take();
  // Stops at the first wrong pixel instead of reporting up to 576 of them.
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) ASSERT_EQ(shot.at(x, y), face) << x << "," << y;
  // One pixel further on every side, to take in the place where the frame was.
  for (int y = -1; y <= kSize; ++y)
    for (int x = -1; x <= kSize; ++x) ASSERT_NE(shot.at(x, y), RGB(0, 0, 0)) << x << "," << y;
  Mouse(WM_LBUTTONDOWN, 5, 5);
  EXPECT_EQ(GetCapture(), HWND());
  Mouse(WM_LBUTTONUP, 5, 5);
  EXPECT_TRUE(commands_.empty());
  EnableWindow(button, TRUE);
  harness.runUntilIdle();
  EXPECT_TRUE(GetWindowLong(button, GWL_STYLE) & WS_BORDER);
  EXPECT_FALSE(GetWindowWord(button, 2) & 0x8000);
}

}  // namespace
