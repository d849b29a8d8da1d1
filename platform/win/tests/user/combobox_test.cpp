/*
 * Drives combo boxes of the simple, drop-down and drop-down list styles with messages, keys and
 * clicks, then checks their selection, text, child windows and notifications. The fixture creates
 * a parent frame, puts a combo with known strings in it, and reads back the WM_COMMAND messages
 * that were recorded. That record is shared and keeps growing, so a test clears it just before the
 * action it wants to judge and reads it straight after. A closed-up combo's list is a top-level
 * popup, while a simple combo's list is a child, so the two are looked up in different ways.
 */
#include "dialog_fixture.h"

using namespace dlgtest;
using usertest::Records;

namespace {

class ComboBoxTest : public DialogTest {
 protected:
  HWND parent;
  void SetUp() override {
    DialogTest::SetUp();
    parent = Frame(0, 0, 600, 500);
  }
  // Builds a combo with the control id 70 that Notes() filters on. Without CBS_SORT the strings
  // keep their insertion order, so index 0 is "red", 1 is "green" and 2 is "blue", and the tests
  // rely on those indexes. For the styles that drop, cy covers the opened list too, so the closed
  // window comes out shorter than 150.
  HWND Make(DWORD style, int y = 10, int cy = 150) {
    HWND c = CreateWindow("COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_HASSTRINGS | style, 10, y,
                          200, cy, parent, HMENU(WORD(70)), usertest::TestInstance(), nullptr);
    h.runUntilIdle();
    for (const char* s : {"red", "green", "blue"})
      SendMessage(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    return c;
  }
  // A 16-bit WM_COMMAND carries the control id in wParam and the notification code in the high
  // word of lParam. The cast through short keeps a negative code negative: 0xFFFF becomes -1, not
  // 65535.
  std::vector<int> Notes() {
    std::vector<int> out;
    for (auto& r : Of(WM_COMMAND))
      if (r.wParam == 70) out.push_back(int(short(HIWORD(r.lParam))));
    return out;
  }
  // Searches the top-level windows, because a dropped list is not a child of its combo and
  // GetDlgItem would not find it. Hidden lists are passed over, so a closed combo gives the null
  // handle.
  static HWND DroppedList() {
    for (HWND t : w16::user::System().windows.TopLevel()) {
      char cls[16] = {};
      GetClassName(t, cls, sizeof cls);
      if (lstrcmpi(cls, "LISTBOX") == 0 && IsWindowVisible(t)) return t;
    }
    return HWND();
  }
};

TEST_F(ComboBoxTest, ChildrenByStyle) {
  HWND simple = Make(CBS_SIMPLE);
  HWND drop = Make(CBS_DROPDOWN, 200);
  HWND list = Make(CBS_DROPDOWNLIST, 300);
  EXPECT_TRUE(GetDlgItem(simple, 1001));
  EXPECT_TRUE(GetDlgItem(simple, 1000));
  EXPECT_TRUE(GetDlgItem(drop, 1001));
  EXPECT_FALSE(GetDlgItem(drop, 1000));  // the list is a popup
  EXPECT_FALSE(GetDlgItem(list, 1001));
  RECT r;
  GetWindowRect(drop, &r);
  EXPECT_LT(r.bottom - r.top, 150);  // closed: the edit's height
  GetWindowRect(simple, &r);
  EXPECT_EQ(r.bottom - r.top, 150);
}

TEST_F(ComboBoxTest, SelectionShowsInTheEditAndInGetText) {
  HWND drop = Make(CBS_DROPDOWN | CBS_SORT);
  EXPECT_EQ(SendMessage(drop, CB_GETCOUNT, 0, 0), 3);
  char buf[16];
  SendMessage(drop, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(buf));
  EXPECT_STREQ(buf, "blue");  // sorted
  // Sorting gives blue 0, green 1 and red 2, so index 2 is "red" here, although it was added
  // first.
  EXPECT_EQ(SendMessage(drop, CB_SETCURSEL, 2, 0), 2);
  EXPECT_EQ(Text(GetDlgItem(drop, 1001)), "red");
  EXPECT_EQ(Text(drop), "red");
  // A start of -1 searches from the top. The match is by prefix and ignores case, so "GR" finds
  // "green" and returns its index, 1.
  EXPECT_EQ(SendMessage(drop, CB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>("GR")), 1);
  EXPECT_EQ(Text(drop), "green");
  SendMessage(drop, CB_SETCURSEL, WPARAM(-1), 0);
  EXPECT_EQ(Text(drop), "");
  HWND list = Make(CBS_DROPDOWNLIST, 200);
  SendMessage(list, CB_SETCURSEL, 1, 0);
  EXPECT_EQ(Text(list), "green");  // WM_GETTEXT: the selection's text
  EXPECT_EQ(GetWindowTextLength(list), 5);
  EXPECT_EQ(SendMessage(list, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("blue")), TRUE);
  EXPECT_EQ(SendMessage(list, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(SendMessage(list, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("mauve")), CB_ERR);
}

TEST_F(ComboBoxTest, ErrorsGiveCbErr) {
  HWND list = Make(CBS_DROPDOWNLIST);
  char buf[16];
  EXPECT_EQ(SendMessage(list, CB_GETLBTEXT, 3, reinterpret_cast<LPARAM>(buf)), CB_ERR);
  EXPECT_EQ(SendMessage(list, CB_GETLBTEXTLEN, 7, 0), CB_ERR);
  EXPECT_EQ(SendMessage(list, CB_DELETESTRING, 3, 0), CB_ERR);
  // An index past the end leaves nothing selected, which is why CB_GETCURSEL on the next line
  // gives CB_ERR as well.
  EXPECT_EQ(SendMessage(list, CB_SETCURSEL, 5, 0), CB_ERR);
  EXPECT_EQ(SendMessage(list, CB_GETCURSEL, 0, 0), CB_ERR);
  // A drop-down list has no edit child, so the messages about the edit's limit and selection have
  // nothing to act on.
  EXPECT_EQ(SendMessage(list, CB_LIMITTEXT, 5, 0), CB_ERR);
  EXPECT_EQ(SendMessage(list, CB_GETEDITSEL, 0, 0), CB_ERR);
  EXPECT_EQ(SendMessage(list, CB_FINDSTRING, WPARAM(-1), reinterpret_cast<LPARAM>("x")), CB_ERR);
  EXPECT_EQ(SendMessage(list, CB_SETITEMDATA, 1, 77), CB_OKAY);
  EXPECT_EQ(SendMessage(list, CB_GETITEMDATA, 1, 0), 77);
}

TEST_F(ComboBoxTest, F4DropsBelowAndAClickOnAnItemChoosesAndCloses) {
  HWND c = Make(CBS_DROPDOWN);
  SetFocus(c);
  EXPECT_EQ(GetFocus(), GetDlgItem(c, 1001));
  Records().clear();
  h.key(VK_F4);
  EXPECT_TRUE(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0));
  HWND list = DroppedList();
  ASSERT_TRUE(list);
  RECT cr, lr;
  GetWindowRect(c, &cr);
  GetWindowRect(list, &lr);
  EXPECT_EQ(lr.top, cr.bottom);
  EXPECT_EQ(lr.left, cr.left);
  EXPECT_EQ(Notes(), std::vector<int>{CBN_DROPDOWN});
  Records().clear();
  // The offset of 24 skips one row of 16 pixels and lands 8 pixels into the next, the middle of
  // index 1, "green".
  h.click(lr.left + 10, lr.top + 16 + 8);  // the second item
  EXPECT_FALSE(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_FALSE(IsWindowVisible(list));
  EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(Text(c), "green");
  // The three codes are looked up one by one, so their order is left open.
  auto n = Notes();
  EXPECT_NE(std::find(n.begin(), n.end(), CBN_SELCHANGE), n.end());
  EXPECT_NE(std::find(n.begin(), n.end(), CBN_CLOSEUP), n.end());
  EXPECT_NE(std::find(n.begin(), n.end(), CBN_SELENDOK), n.end());
  // The mouse must be free again once the list has closed, or later clicks would still go to it.
  EXPECT_FALSE(GetCapture());
}

TEST_F(ComboBoxTest, EscapeAltDownAndAClickOutsideClose) {
  HWND c = Make(CBS_DROPDOWNLIST);
  SetFocus(c);
  h.keyDown(VK_MENU);
  h.key(VK_DOWN);
  h.keyUp(VK_MENU);
  EXPECT_TRUE(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0));
  Records().clear();
  h.key(VK_ESCAPE);
  EXPECT_FALSE(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0));
  auto n = Notes();
  EXPECT_NE(std::find(n.begin(), n.end(), CBN_SELENDCANCEL), n.end());
  SendMessage(c, CB_SHOWDROPDOWN, TRUE, 0);
  EXPECT_TRUE(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0));
  // A point inside the 600 x 500 parent but far from the combo and its list near the top left.
  h.click(550, 450);
  EXPECT_FALSE(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0));
  // A click on the closed drop-down list opens it.
  POINT p = Centre(c);
  h.click(p.x, p.y);
  EXPECT_TRUE(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0));
  h.key(VK_F4);
  EXPECT_FALSE(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0));
}

TEST_F(ComboBoxTest, TheListDropsAboveWithoutRoomBelow) {
  int screen = GetSystemMetrics(SM_CYSCREEN);
  // The owner fills the last 60 pixels of the screen and the combo starts 10 pixels into it, so
  // under 50 pixels remain for a list below. It must open upwards, with its bottom edge on the
  // combo's top edge.
  HWND owner = CreateWindow("Rec", "low", WS_POPUP | WS_VISIBLE, 0, screen - 60, 400, 60, HWND(),
                            HMENU(), usertest::TestInstance(), nullptr);
  HWND c =
      CreateWindow("COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_HASSTRINGS, 10,
                   10, 200, 150, owner, HMENU(WORD(70)), usertest::TestInstance(), nullptr);
  SendMessage(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("x"));
  SendMessage(c, CB_SHOWDROPDOWN, TRUE, 0);
  HWND list = DroppedList();
  ASSERT_TRUE(list);
  RECT cr, lr;
  GetWindowRect(c, &cr);
  GetWindowRect(list, &lr);
  EXPECT_EQ(lr.bottom, cr.top);
}

TEST_F(ComboBoxTest, ArrowsInAClosedDropDownListChangeTheSelection) {
  HWND c = Make(CBS_DROPDOWNLIST);
  SetFocus(c);
  SendMessage(c, CB_SETCURSEL, 0, 0);
  Records().clear();
  h.key(VK_DOWN);
  EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), 1);
  EXPECT_FALSE(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0));
  auto n = Notes();
  EXPECT_EQ(std::count(n.begin(), n.end(), CBN_SELCHANGE), 1);
  // The selection is on "green", so typing "r" has to move it back to "red" at index 0.
  h.type("r");
  EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), 0);
  // In a drop-down the arrows work from the edit too.
  HWND d = Make(CBS_DROPDOWN, 200);
  SetFocus(d);
  // Nothing is selected in the new combo, so the first Down takes index 0 and does not skip to 1.
  h.key(VK_DOWN);
  EXPECT_EQ(SendMessage(d, CB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(Text(d), "red");
}

TEST_F(ComboBoxTest, EditNotificationsAndFocusComeOncePerEntryAndExit) {
  HWND c = Make(CBS_DROPDOWN);
  HWND other = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE, 300, 10, 100, 20, parent,
                            HMENU(WORD(71)), usertest::TestInstance(), nullptr);
  Records().clear();
  // The combo hands the focus on to its edit. That inner move must not count as leaving the combo,
  // so one visit gives one CBN_SETFOCUS and one CBN_KILLFOCUS.
  SetFocus(c);
  h.type("ab");
  SetFocus(c);  // back from the edit to the combo: no new focus notice
  SetFocus(other);
  auto n = Notes();
  EXPECT_EQ(std::count(n.begin(), n.end(), CBN_SETFOCUS), 1);
  EXPECT_EQ(std::count(n.begin(), n.end(), CBN_KILLFOCUS), 1);
  EXPECT_EQ(std::count(n.begin(), n.end(), CBN_EDITCHANGE), 2);
  EXPECT_EQ(std::count(n.begin(), n.end(), CBN_EDITUPDATE), 2);
  EXPECT_EQ(Text(c), "ab");
  SendMessage(c, CB_LIMITTEXT, 3, 0);
  SetFocus(c);
  // An empty selection after "ab" makes the typing append, whatever the focus change had selected.
  // With a limit of 3, "c" still fits and "d" and "e" are refused, which leaves the caret at 3.
  SendMessage(c, CB_SETEDITSEL, 0, MAKELPARAM(2, 2));
  h.type("cde");
  EXPECT_EQ(Text(c), "abc");
  EXPECT_EQ(SendMessage(c, CB_GETEDITSEL, 0, 0), MAKELONG(3, 3));
}

TEST_F(ComboBoxTest, ASimpleComboShowsItsListAndReportsDoubleClicks) {
  HWND c = Make(CBS_SIMPLE);
  HWND list = GetDlgItem(c, 1000);
  ASSERT_TRUE(IsWindowVisible(list));
  RECT lr;
  GetWindowRect(list, &lr);
  Records().clear();
  h.doubleClick(lr.left + 10, lr.top + 8);
  auto n = Notes();
  EXPECT_NE(std::find(n.begin(), n.end(), CBN_DBLCLK), n.end());
  EXPECT_EQ(Text(c), "red");
  // The list of a simple combo is always open, so there is no dropped state to enter.
  SendMessage(c, CB_SHOWDROPDOWN, TRUE, 0);
  EXPECT_FALSE(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0));
}

}  // namespace
