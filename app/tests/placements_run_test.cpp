// Window placements kept from one run of the program to the next through
// the session module and the profile file.
#include "pexal_fixture.h"

namespace {

class PlacementsRunTest : public PexalTest {};

RECT NormalRect(HWND w) {
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  GetWindowPlacement(w, &wp);
  return wp.rcNormalPosition;
}

TEST_F(PlacementsRunTest, TheWorksheetComesBackWhereItWas) {
  RECT before{}, after{};
  bool shown = false;
  ASSERT_EQ(Run("", [&] {
              ShowWindow(hWndDW, SW_RESTORE);
              MoveWindow(hWndDW, 100, 60, 420, 300, TRUE);
              before = NormalRect(hWndDW);
            }),
            0);
  ASSERT_EQ(Run("", [&] {
              after = NormalRect(hWndDW);
              shown = IsWindowVisible(hWndDW) && !IsIconic(hWndDW);
            }),
            0);
  EXPECT_EQ(before.left, 100);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(after.right, before.right);
  EXPECT_EQ(after.bottom, before.bottom);
  EXPECT_TRUE(shown);
  EXPECT_NE(Profile().find("DataWorksheetX=100"), std::string::npos) << Profile().substr(0, 400);
}

}  // namespace
