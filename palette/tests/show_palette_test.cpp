// Repainting a window at once with a new palette.
#include <gtest/gtest.h>

#include "palette_fixture.h"

namespace {

int g_paints = 0;

// Counts paints. BeginPaint clears the update region; without it the window would stay due for
// painting and WM_PAINT would come again.
LRESULT CALLBACK CountingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_PAINT) {
    ++g_paints;
    PAINTSTRUCT ps;
    BeginPaint(hwnd, &ps);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

class ShowPaletteTest : public PaletteTest {
 protected:
  void SetUp() override {
    PaletteTest::SetUp();
    WNDCLASS wc{};
    wc.lpfnWndProc = CountingProc;
    wc.lpszClassName = "PaletteProbe";
    ASSERT_TRUE(RegisterClass(&wc));
    window_ = CreateWindow("PaletteProbe", "", WS_POPUP | WS_VISIBLE, 0, 0, 40, 30, HWND{},
                           HMENU{}, HINSTANCE{}, nullptr);
    ASSERT_TRUE(window_);
    // Carries out the paint still due from creation, so that resetting the counter next leaves
    // just the paints a test causes.
    UpdateWindow(window_);
    g_paints = 0;
  }
  void TearDown() override {
    // The window goes first, while the harness that the base class releases is still there.
    DestroyWindow(window_);
    PaletteTest::TearDown();
  }
  HWND window_{};
};

TEST_F(ShowPaletteTest, RepaintsAtOnceAndLeavesTheBlockToTheCaller) {
  HGLOBAL lp = MakeLogPalette({{255, 0, 0, 0}, {0, 0, 255, 0}});
  std::vector<BYTE> before = BytesOf(lp);
  EXPECT_EQ(SHOWWINDOWWITHNEWLOGPAL(window_, lp), 0);
  // The test runs no message loop, so a repaint that was merely left pending would count 0.
  EXPECT_EQ(g_paints, 1) << "painted before the call returned";
  EXPECT_EQ(LockCount(lp), 0u);
  EXPECT_EQ(BytesOf(lp), before);
  EXPECT_TRUE(boxes().empty());
  GlobalFree(lp);
}

TEST_F(ShowPaletteTest, FailuresGiveTheirCodes) {
  HGLOBAL lp = MakeLogPalette({{1, 2, 3, 0}});
  EXPECT_EQ(SHOWWINDOWWITHNEWLOGPAL(HWND{}, lp), PALERR_BADARGS);
  EXPECT_EQ(SHOWWINDOWWITHNEWLOGPAL(window_, HGLOBAL{}), PALERR_BADARGS);
  // Arms one failure, used up by the call that follows.
  harness().failNextGetDC();
  EXPECT_EQ(SHOWWINDOWWITHNEWLOGPAL(window_, lp), PALERR_NORESOURCES);
  // A block that claims more entries than it holds is never read.
  std::vector<BYTE> shortBlock = {0x00, 0x03, 0x00, 0x01, 1, 2, 3, 0};
  // The count bytes 00 01 read as 256 entries, but the block holds one.
  HGLOBAL liar = BlockOf(shortBlock);
  EXPECT_EQ(SHOWWINDOWWITHNEWLOGPAL(window_, liar), PALERR_LOCK);
  // Each of the four failures shows a box, and none gets as far as painting.
  EXPECT_EQ(boxes().size(), 4u);
  EXPECT_EQ(g_paints, 0);
  EXPECT_EQ(LockCount(lp), 0u);
  EXPECT_EQ(LockCount(liar), 0u);
  GlobalFree(lp);
  GlobalFree(liar);
}

}  // namespace
