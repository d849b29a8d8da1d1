// A page window on the program's MDI client, bound to its data worksheet
// window: one more MDI child that the frame hears of and closes.
#include "pexal_fixture.h"

#include <lorva.h>

#include <string>
#include <vector>

namespace {

// Every window a test opens lives only while Run is running, so the steps put what they see into
// locals and the checks come after the frame has closed.
class PageWindowInProgram : public PexalTest {};

// Whether an item of a popup of the main menu reads like the window's title.
bool ListedInAMenu(HMENU menu, const std::string& title) {
  // A null menu counts as -1 items, so the loop does not run and the answer is false. Popups are
  // searched to the depth they go, and a popup's own caption is not compared.
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    if (HMENU sub = GetSubMenu(menu, i)) {
      if (ListedInAMenu(sub, title)) return true;
      continue;
    }
    char text[128] = "";
    GetMenuString(menu, UINT(i), text, sizeof text, MF_BYPOSITION);
    // The title may stand anywhere in the item, so "&1 Plot 1" counts as listing "Plot 1".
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
              // As a short, 0x8000 is -32768; it stands in for the position and the size alike.
              const short d = static_cast<short>(0x8000);
              page = OPENPAGEWINDOW(hWndMDIClient, "Plot 1", d, d, d, d, hWndDW);
              Pump();
              child = page && GetParent(page) == hWndMDIClient && ISHANDLEPAGEWINDOW(page);
              listed = ListedInAMenu(GetMenu(hWndFrame), "Plot 1");
              // The reply is compared with the low word of the handle, since handles are 16 bits
              // wide. Two zeros would compare equal as well, so `created` separately checks that
              // the handle is not null.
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
  // The one INITPAGE is matched by the first call; the second must find nothing left to shut down.
  EXPECT_FALSE(SHUTDOWNPAGE(hInst));
}

namespace {

// A window procedure takes no context of its own, so the procedure it replaced and the notes it
// makes are kept in globals.
WNDPROC g_framePrevious;
std::vector<WPARAM> g_parentNotes;

LRESULT CALLBACK NotedFrame(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PARENTNOTIFY) g_parentNotes.push_back(wParam);
  // Passing everything on keeps the frame working as before while it is listened to.
  return CallWindowProc(g_framePrevious, hwnd, message, wParam, lParam);
}

}  // namespace

TEST_F(PageWindowInProgram, PaintsItsPageOnTheProgramsClientAndTellsTheFrameOfItsActivation) {
  std::vector<uint8_t> frame;
  bool heard = false;
  ASSERT_EQ(Run("", [&] {
              INITPAGE(hInst);
              // The worksheet library numbers untitled windows per process.
              SetWindowText(hWndDW, "Data 1");
              g_parentNotes.clear();
              g_framePrevious = reinterpret_cast<WNDPROC>(
                  SetWindowLong(hWndFrame, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&NotedFrame)));
              HWND page = OPENPAGEWINDOW(hWndMDIClient, "Plot 1", 300, 10, 260, 320, hWndDW);
              harness.advance(1000);
              harness.runUntilIdle();
              frame = harness.windowImage(hWndFrame);
              // The worksheet is made active first, so that activating the page window is a real
              // change. The notes are cleared in between, which leaves only those of the second
              // activation to be searched.
              SendMessage(hWndMDIClient, WM_MDIACTIVATE, WPARAM(WORD(hWndDW)), 0);
              g_parentNotes.clear();
              SendMessage(hWndMDIClient, WM_MDIACTIVATE, WPARAM(WORD(page)), 0);
              harness.runUntilIdle();
              for (WPARAM event : g_parentNotes) heard |= event == WM_MDIACTIVATE;
              // The frame gets its own procedure back here, before the WM_CLOSE that Run posts
              // after these steps.
              SetWindowLong(hWndFrame, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(g_framePrevious));
            }),
            0);
  EXPECT_TRUE(heard) << "the frame hears of the page window's activation";
  std::string why;
  EXPECT_TRUE(w16::testing::Harness::matchesPng(
      frame, std::string(PEXAL_TEST_DATA) + "/page_window_program.png", &why))
      << why;
  SHUTDOWNPAGE(hInst);
}
