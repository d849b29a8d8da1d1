// Run under a virtual X server (xvfb-run): the SDL window shows exactly the
// pixels of the headless screenshot.
#include "display/sdl_backend.h"
#include "user_fixture.h"

#include <cstdlib>

using namespace usertest;

// The host's session bus and X libraries keep caches for the life of the
// process.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\nleak:libX11.so\nleak:libSDL2\n";
}

namespace {

class SdlPresentTest : public UserTest {};

TEST_F(SdlPresentTest, TheHostWindowShowsTheScreenAsTheScreenshotHasIt) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (xvfb-run)";
  setenv("PEXAL_SCALE", "1", 1);
  HWND a = Frame(40, 40, 300, 200, "a");
  HWND b = Frame(200, 120, 300, 200, "b");
  h.runUntilIdle();
  ASSERT_TRUE(w16::display::StartSdl());
  h.runUntilIdle();
  std::vector<uint8_t> shot = h.screenshot();
  int w = 0, hgt = 0;
  std::vector<uint32_t> shown = w16::display::ReadPresentedSdl(w, hgt);
  ASSERT_EQ(w, GetSystemMetrics(SM_CXSCREEN));
  ASSERT_EQ(hgt, GetSystemMetrics(SM_CYSCREEN));
  int wrong = 0;
  for (int y = 0; y < hgt; ++y)
    for (int x = 0; x < w; ++x) {
      COLORREF c = w16::testing::Harness::pixel(shot, x, y);
      uint32_t want = (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
      if (shown[size_t(y) * size_t(w) + size_t(x)] != want && ++wrong < 5)
        ADD_FAILURE() << "pixel " << x << "," << y;
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_TRUE(w16::testing::Harness::savePng(shot, ::testing::TempDir() + "/sdl_screen.png"));
  (void)a;
  (void)b;
}

}  // namespace
