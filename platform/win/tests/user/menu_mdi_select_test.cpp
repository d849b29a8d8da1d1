/*
 * Exercises the "Select Window" dialog that the window menu offers when there are more children
 * than it lists by name. The fixture opens an MDI frame with eleven children, and each test picks
 * a list row by key, command or mouse and checks which child became active. The dialog is modal,
 * so the call that opens it does not return until it closes. A test therefore registers its
 * actions with WhenDialog first, opens the dialog second, and checks the results last.
 */
#include "menu_fixture.h"

#include "user/mdi_select.h"

#include <string>

namespace {

using namespace menutest;

class MenuMdiSelectTest : public MenuScreenTest {
 protected:
  void SetUp() override {
    MenuScreenTest::SetUp();
    MdiFrame(0, 0, 640, 480);
    // Eleven is two more than the nine names the menu shows. Row i of the list and children[i] are
    // the same window, which the tests rely on when they compare.
    for (int i = 1; i <= 11; ++i) {
      std::string title = "Image" + std::to_string(i);
      children.push_back(NewChild(title.c_str()));
    }
    Records().clear();
  }
  // Gives a null handle while no such dialog is open, so it doubles as the test for whether one is
  // showing.
  HWND Dialog() const { return h.find({.cls = "#32770", .text = "Select Window"}); }
  static std::string Text(HWND list, int i) {
    char buf[64] = "";
    SendMessage(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(buf));
    return buf;
  }
  // Runs `act` with the dialog and its list once the dialog waits.
  void WhenDialog(std::function<void(HWND dlg, HWND list)> act) {
    // The action has to close the dialog, or the call that opened it stays blocked. Lambdas passed
    // in may capture a test's locals by reference, as those outlive the dialog.
    h.whenIdle([this] { return Dialog() != HWND(); },
               [this, act] {
                 HWND dlg = Dialog();
                 act(dlg, GetDlgItem(dlg, w16::user::kSelectWindowList));
               });
  }
  void MoreWindows() {
    // Command id 19909 is the slot after the nine listed children. SendMessage comes back once the
    // dialog has been dismissed.
    SendMessage(frame, WM_COMMAND, kFirstChild + 9, 0);
    h.runUntilIdle();
  }

  std::vector<HWND> children;
};

TEST_F(MenuMdiSelectTest, MoreWindowsListsEveryChildAndActivatesTheOneChosen) {
  ASSERT_EQ(ActiveChild(), children.back());
  char item[32];
  GetMenuString(windowMenu, kFirstChild + 9, item, sizeof item, MF_BYCOMMAND);
  ASSERT_EQ(std::string(item), "&More Windows...");
  std::vector<std::string> listed;
  int selected = -1;
  bool frameDisabled = false;
  WhenDialog([&](HWND dlg, HWND list) {
    for (int i = 0; i < int(SendMessage(list, LB_GETCOUNT, 0, 0)); ++i)
      listed.push_back(Text(list, i));
    // Read before the selection is changed below. Rows count from zero, so the active eleventh
    // child should be row 10.
    selected = int(SendMessage(list, LB_GETCURSEL, 0, 0));
    frameDisabled = !IsWindowEnabled(frame);
    EXPECT_EQ(GetWindow(dlg, GW_OWNER), frame);
    SendMessage(list, LB_SETCURSEL, 2, 0);
    Key(VK_RETURN);
  });
  MoreWindows();
  ASSERT_EQ(listed.size(), 11u);
  EXPECT_EQ(listed.front(), "Image1");
  EXPECT_EQ(listed.back(), "Image11");
  EXPECT_EQ(selected, 10) << "the active child is selected";
  EXPECT_TRUE(frameDisabled) << "the list is modal to the frame";
  EXPECT_EQ(ActiveChild(), children[2]);
  EXPECT_FALSE(Dialog());
  EXPECT_TRUE(IsWindowEnabled(frame));
}

TEST_F(MenuMdiSelectTest, CancelLeavesTheActiveChildAndAnIconChosenIsRestored) {
  WhenDialog([&](HWND, HWND list) {
    // Moves the selection away from the active child first, so that Escape has a different choice
    // to discard.
    SendMessage(list, LB_SETCURSEL, 4, 0);
    Key(VK_ESCAPE);
  });
  MoreWindows();
  EXPECT_EQ(ActiveChild(), children.back());

  ShowWindow(children[0], SW_MINIMIZE);
  h.runUntilIdle();
  ASSERT_TRUE(IsIconic(children[0]));
  WhenDialog([&](HWND dlg, HWND list) {
    SendMessage(list, LB_SETCURSEL, 0, 0);
    // Confirms by the button's command instead of the Enter key, so both ways of accepting are
    // covered.
    SendMessage(dlg, WM_COMMAND, IDOK, 0);
  });
  MoreWindows();
  EXPECT_EQ(ActiveChild(), children[0]);
  EXPECT_FALSE(IsIconic(children[0]));
}

TEST_F(MenuMdiSelectTest, ADoubleClickOnTheListChoosesThatChild) {
  // Stays -1 if the action never runs, which the later check catches before it is used as an
  // index.
  int top = -1;
  WhenDialog([&](HWND, HWND list) {
    RECT r;
    GetWindowRect(list, &r);
    // The list scrolled to show the active child; its top row is clicked
    // twice at once: a double click.
    top = int(SendMessage(list, LB_GETTOPINDEX, 0, 0));
    auto& in = w16::user::System().input;
    for (int i = 0; i < 2; ++i) {
      in.MouseMove(r.left + 10, r.top + 4);
      in.MouseButton(w16::user::MouseButton::Left, true, r.left + 10, r.top + 4);
      in.MouseButton(w16::user::MouseButton::Left, false, r.left + 10, r.top + 4);
    }
  });
  MoreWindows();
  EXPECT_FALSE(Dialog());
  ASSERT_GE(top, 0);
  EXPECT_EQ(ActiveChild(), children[size_t(top)]);
}

TEST_F(MenuMdiSelectTest, TheWindowMenuItemOpensTheListThroughRealClicks) {
  bool shown = false;
  WhenDialog([&](HWND, HWND list) {
    shown = true;
    SendMessage(list, LB_SETCURSEL, 5, 0);
    Key(VK_RETURN);
  });
  // Items are named without their ampersands. The choice goes through the frame's menu rather than
  // a directly sent command.
  EXPECT_TRUE(h.chooseMenu(frame, {"Window", "More Windows..."}));
  h.runUntilIdle();
  EXPECT_TRUE(shown);
  EXPECT_EQ(ActiveChild(), children[5]);

  // With nine children or fewer there is no such item, and its id does
  // nothing.
  for (size_t i = 10; i >= 9; --i) {
    // Removes the last two children and leaves nine, so all of them fit in the menu. children[5]
    // is not touched and stays active.
    SendMessage(client, WM_MDIDESTROY, WPARAM(WORD(children[i])), 0);
    h.runUntilIdle();
  }
  // GetMenuState returns -1 when the menu has no item with that id.
  EXPECT_EQ(GetMenuState(windowMenu, kFirstChild + 9, MF_BYCOMMAND), UINT(-1));
  MoreWindows();
  EXPECT_FALSE(Dialog());
  EXPECT_EQ(ActiveChild(), children[5]);
}

}  // namespace
