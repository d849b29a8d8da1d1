// A page window on the program's MDI client, bound to its data worksheet
// window: one more MDI child that the frame hears of and closes.
#include "pexal_fixture.h"

#include <lorva.h>

#include <string>

namespace {

class PageWindowInProgram : public PexalTest {};

// Whether an item of a popup of the main menu reads like the window's title.
bool ListedInAMenu(HMENU menu, const std::string& title) {
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    if (HMENU sub = GetSubMenu(menu, i)) {
      if (ListedInAMenu(sub, title)) return true;
      continue;
    }
    char text[128] = "";
    GetMenuString(menu, UINT(i), text, sizeof text, MF_BYPOSITION);
    if (std::string(text).find(title) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

TEST_F(PageWindowInProgram, OpensAsAnMdiChildWithTheProgramsDefaultObjects) {
  HWND page{};
  bool started = false, child = false, listed = false, defaults = false, created = false;
  ASSERT_EQ(Run("", [&] {
              started = INITPAGE(hInst);
              const short d = static_cast<short>(0x8000);
              page = OPENPAGEWINDOW(hWndMDIClient, "Plot 1", d, d, d, d, hWndDW);
              Pump();
              child = page && GetParent(page) == hWndMDIClient && ISHANDLEPAGEWINDOW(page);
              listed = ListedInAMenu(GetMenu(hWndFrame), "Plot 1");
              defaults = SendMessage(page, GPM_SETDEFAULTSPAGE, 0, 1) ==
                         LRESULT(WORD(GPGETDEFAULTSHANDLE(hInst)));
              created = GPGETDEFAULTSHANDLE(hInst) != HGLOBAL();
            }),
            0);
  EXPECT_TRUE(started);
  EXPECT_TRUE(child);
  EXPECT_TRUE(listed) << "in the Window menu";
  EXPECT_TRUE(created);
  EXPECT_TRUE(defaults) << "the default objects of the program's defaults page";
  EXPECT_FALSE(IsWindow(page)) << "closing the frame closed it";
  EXPECT_TRUE(SHUTDOWNPAGE(hInst));
  EXPECT_FALSE(SHUTDOWNPAGE(hInst));
}
