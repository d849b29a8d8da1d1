// The tool windows as the user sees them in the running program.
#include "pexal_fixture.h"

#include <w16/testing/harness.h>

#include <string>

namespace {

using w16::testing::Harness;

class ToolWindowsScreenTest : public PexalTest {
 protected:
  // Reports a mismatch without ending the test, so one run can show all the pictures that differ.
  bool Matches(const std::vector<uint8_t>& image, const char* name) {
    std::string why;
    const bool ok = Harness::matchesPng(image, std::string(PEXAL_TEST_DATA) + "/" + name, &why);
    if (!ok) ADD_FAILURE() << name << ": " << why;
    return ok;
  }
  // Blocks of 8 pixels step through the palette: pixel (63,47) has index 7 + 5 = 12. The window is
  // given a fixed place and size, as the stored pictures depend on both.
  HWND OpenImage() {
    HWND w = HWND();
    EXPECT_TRUE(CreateImageWindowFromDib(
        NewTestDib(64, 48, 8, 16, [](int x, int y) { return (x / 8 + y / 8) % 16; }), 0, 1.0,
        nullptr, "C:\\IMAGES\\tools.tif", &w));
    MoveWindow(w, 20, 20, 180, 140, TRUE);
    Pump();
    return w;
  }
};

TEST_F(ToolWindowsScreenTest, TheToolBarGreysItsModeButtonsWithoutAnImage) {
  ASSERT_EQ(Run("", [&] {
              // Inside the callback a failed ASSERT leaves only the callback, so the program still
              // closes in the ordinary way.
              ASSERT_TRUE(IsToolbarShown());
              harness.runUntilIdle();
              Matches(harness.windowImage(KBWINDOW(ToolbarHandle())), "toolbar_no_image.png");
            }),
            0);
}

TEST_F(ToolWindowsScreenTest, TheFrameWithAnImageTheToolBarAndTheToolBox) {
  ASSERT_EQ(Run("", [&] {
              // The fixed title keeps the picture the same whichever tests ran before, and
              // minimizing the worksheet clears the space for the image.
              SetWindowText(hWndDW, "Data 1");
              ShowWindow(hWndDW, SW_MINIMIZE);
              ASSERT_TRUE(OpenImage());
              SendMessage(hWndFrame, WM_COMMAND, 2008, 0);
              ASSERT_TRUE(IsToolboxShown());
              harness.runUntilIdle();
              Matches(harness.screenshot(), "toolbar_toolbox.png");
              // Annotation mode brings its tool box below the image.
              SendMessage(hWndFrame, WM_COMMAND, 9009, 0);
              harness.runUntilIdle();
              EXPECT_TRUE(IsAnnotationToolboxOpen());
              Matches(harness.screenshot(), "annotation_toolbox.png");
              // The same command that showed the tool box earlier now takes the program out of
              // annotation mode.
              SendMessage(hWndFrame, WM_COMMAND, 2008, 0);
              EXPECT_FALSE(IsAnnotationToolboxOpen()) << "leaving annotation mode hides it";
            }),
            0);
}

}  // namespace
