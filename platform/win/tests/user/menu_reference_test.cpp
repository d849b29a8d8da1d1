#include "menu_fixture.h"

#include <string>

namespace {

using namespace menutest;

std::string DataFile(const char* name) { return std::string(W16_TEST_DATA_DIR) + "/" + name; }

class MenuReferenceTest : public MenuScreenTest {};

// The frame of an MDI application with a maximised child: the child's
// system-menu box and restore button in the frame's bar, the caption
// "App - [Image1]", and the Edit popup open with "Cut" highlighted, "Undo"
// greyed and "Word Wrap" checked.
TEST_F(MenuReferenceTest, AMaximisedChildAndAnOpenPopupLookAsTheReviewedPicture) {
  MdiFrame(0, 0, 360, 240);
  HWND child = NewChild("Image1");
  ShowWindow(child, SW_SHOWMAXIMIZED);
  h.runUntilIdle();
  std::vector<uint8_t> image;
  h.whenIdle([] { return !PopupWindows().empty(); }, [] { Key(VK_DOWN); });
  h.whenIdle([] { return !PopupWindows().empty(); },
             [&] {
               image = h.windowImage(frame);
               EscapeMenus();
             });
  SetFocus(child);
  auto& in = w16::user::System().input;
  in.Key(VK_MENU, true);
  Key('E');
  in.Key(VK_MENU, false);
  h.runUntilIdle();
  ASSERT_FALSE(image.empty());
  EXPECT_EQ(w16::testing::Harness::compareWithPng(image, DataFile("menus_mdi.png")), "");
}

// The same frame with one child open and two minimised: their icons sit in
// the bottom row of the client with their titles under them.
TEST_F(MenuReferenceTest, MinimisedChildrenLookAsTheReviewedPicture) {
  MdiFrame(0, 0, 360, 240);
  HWND open = NewChild("Image1");
  HWND data = NewChild("Data 1");
  HWND graph = NewChild("Graph 1");
  SetClassWord(open, GCW_HICON, WORD(LoadIcon(HINSTANCE(), IDI_APPLICATION)));
  ShowWindow(data, SW_MINIMIZE);
  ShowWindow(graph, SW_MINIMIZE);
  SendMessage(client, WM_MDIACTIVATE, WPARAM(WORD(open)), 0);
  h.runUntilIdle();
  std::vector<uint8_t> image = h.windowImage(frame);
  EXPECT_EQ(w16::testing::Harness::compareWithPng(image, DataFile("menus_mdi_icons.png")), "");
}

}  // namespace
