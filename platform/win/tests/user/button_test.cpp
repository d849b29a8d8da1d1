/*
 * Drives BUTTON and STATIC controls with harness mouse and keyboard input and with direct
 * messages, then checks their state and what their parent heard. SetUp makes the parent frame,
 * Make puts a button on it, and Notes reads back the WM_COMMAND codes recorded for one control id.
 * The record log is shared by every window and keeps growing, so a test either clears it before
 * the input it measures or gives each control its own id. Tables of styles pin down how check
 * state and dialog codes differ by type.
 */
#include "dialog_fixture.h"

using namespace dlgtest;
using usertest::Records;

namespace {

class ButtonTest : public DialogTest {
 protected:
  HWND parent;
  void SetUp() override {
    DialogTest::SetUp();
    parent = Frame(0, 0, 400, 300);
  }
  // Ends by running until idle, so messages that creation left pending are handled before a test
  // clears the records. The id travels in the menu argument, which is where a child window keeps
  // it.
  HWND Make(DWORD style, int id = 10, int x = 10, int y = 10, const char* text = "Btn") {
    HWND b = CreateWindow("BUTTON", text, WS_CHILD | WS_VISIBLE | style, x, y, 80, 20, parent,
                          HMENU(WORD(id)), usertest::TestInstance(), nullptr);
    // Creation order is Z order, as in a dialog.
    SetWindowPos(b, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    h.runUntilIdle();
    return b;
  }
  // The notification codes the parent got from control id.
  std::vector<int> Notes(int id) {
    std::vector<int> out;
    // The 16-bit WM_COMMAND layout is read here: wParam is the id alone, and the high word of
    // lParam is the code. That is why the whole of wParam can be compared with id.
    for (auto& r : Of(WM_COMMAND))
      if (r.wParam == WPARAM(id)) out.push_back(int(short(HIWORD(r.lParam))));
    return out;
  }
};

TEST_F(ButtonTest, AClickNotifiesOnAReleaseInsideOnly) {
  HWND b = Make(BS_PUSHBUTTON);
  POINT c = Centre(b);
  Records().clear();
  h.mouseDown(c.x, c.y);
  EXPECT_TRUE(SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
  EXPECT_EQ(GetFocus(), b);
  EXPECT_TRUE(Notes(10).empty());
  h.mouseUp(c.x, c.y);
  EXPECT_EQ(Notes(10), std::vector<int>{BN_CLICKED});
  EXPECT_FALSE(SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
  Records().clear();
  h.mouseDown(c.x, c.y);
  // The button is 80 wide, so its right edge is 40 from the centre and a move of 200 is well
  // outside.
  h.mouseMove(c.x + 200, c.y);  // dragged off: drawn up again, no click
  EXPECT_FALSE(SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
  h.mouseUp(c.x + 200, c.y);
  EXPECT_TRUE(Notes(10).empty());
  // The press captured the mouse; a release outside has to give the capture up just as a click
  // does.
  EXPECT_FALSE(GetCapture());
}

TEST_F(ButtonTest, SpacePressAndReleaseClick) {
  HWND b = Make(BS_AUTOCHECKBOX);
  SetFocus(b);
  Records().clear();
  h.keyDown(VK_SPACE);
  EXPECT_TRUE(SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
  // The check must not change while the key is down, only once it is released.
  EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), 0);
  h.keyUp(VK_SPACE);
  EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), 1);
  EXPECT_EQ(Notes(10), std::vector<int>{BN_CLICKED});
  // The whole state is compared, so a BST_PUSHED left over from the key press would fail here too.
  EXPECT_EQ(SendMessage(b, BM_GETSTATE, 0, 0), BST_CHECKED | BST_FOCUS);
}

TEST_F(ButtonTest, ClicksStepTheCheckByType) {
  struct Case {
    DWORD style;
    std::vector<LRESULT> afterClicks;  // the check after each of three clicks
  };
  const Case cases[] = {
      {BS_PUSHBUTTON, {0, 0, 0}},      {BS_CHECKBOX, {0, 0, 0}},   {BS_AUTOCHECKBOX, {1, 0, 1}},
      {BS_3STATE, {0, 0, 0}},          {BS_AUTO3STATE, {1, 2, 0}}, {BS_RADIOBUTTON, {0, 0, 0}},
      {BS_AUTORADIOBUTTON, {1, 1, 1}},
  };
  int id = 20;
  for (const Case& c : cases) {
    // The records are not cleared between cases, so each button takes a fresh id, from 21 up, to
    // keep its three notifications apart. WS_GROUP makes each one a group of its own.
    HWND b = Make(c.style | WS_GROUP, ++id, 10, 40);
    POINT p = Centre(b);
    for (LRESULT expected : c.afterClicks) {
      h.click(p.x, p.y);
      EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), expected) << "style " << c.style;
    }
    EXPECT_EQ(Notes(id).size(), 3u);
    DestroyWindow(b);
  }
}

TEST_F(ButtonTest, SetCheckByType) {
  struct Case {
    DWORD style;
    WPARAM set;
    LRESULT got;
  };
  // A two-state box given 2 reads back 1, while a three-state box keeps 2. Push buttons and group
  // boxes hold no check and stay at 0.
  const Case cases[] = {
      {BS_PUSHBUTTON, 1, 0}, {BS_GROUPBOX, 1, 0},   {BS_CHECKBOX, 1, 1},    {BS_CHECKBOX, 2, 1},
      {BS_3STATE, 2, 2},     {BS_AUTO3STATE, 2, 2}, {BS_RADIOBUTTON, 1, 1}, {BS_AUTOCHECKBOX, 0, 0},
  };
  for (const Case& c : cases) {
    HWND b = Make(c.style);
    SendMessage(b, BM_SETCHECK, c.set, 0);
    EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), c.got) << c.style << " " << c.set;
    DestroyWindow(b);
  }
  HWND b = Make(BS_PUSHBUTTON);
  SendMessage(b, BM_SETSTATE, TRUE, 0);
  EXPECT_EQ(SendMessage(b, BM_GETSTATE, 0, 0), BST_PUSHED);
  SendMessage(b, BM_SETSTATE, FALSE, 0);
  EXPECT_EQ(SendMessage(b, BM_GETSTATE, 0, 0), 0);
}

TEST_F(ButtonTest, AnAutoRadioButtonUnchecksTheOthersOfItsGroupOnly) {
  // WS_GROUP on a opens the group and WS_GROUP on other opens the next, so the first group is a, b
  // and c. The walk relies on the Z order that Make sets up.
  HWND a = Make(BS_AUTORADIOBUTTON | WS_GROUP, 1, 10, 10);
  HWND b = Make(BS_AUTORADIOBUTTON, 2, 10, 40);
  HWND c = Make(BS_AUTORADIOBUTTON, 3, 10, 70);
  HWND other = Make(BS_AUTORADIOBUTTON | WS_GROUP, 4, 10, 100);
  SendMessage(a, BM_SETCHECK, 1, 0);
  SendMessage(other, BM_SETCHECK, 1, 0);
  ShowWindow(b, SW_HIDE);
  SendMessage(b, BM_SETCHECK, 1, 0);
  POINT p = Centre(c);
  h.click(p.x, p.y);
  EXPECT_EQ(SendMessage(a, BM_GETCHECK, 0, 0), 0);
  EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), 0);  // hidden ones too
  EXPECT_EQ(SendMessage(c, BM_GETCHECK, 0, 0), 1);
  EXPECT_EQ(SendMessage(other, BM_GETCHECK, 0, 0), 1);
}

TEST_F(ButtonTest, RadioButtonsReportDoubleClicks) {
  HWND r = CreateWindow("BUTTON", "r", WS_CHILD | WS_VISIBLE | BS_RADIOBUTTON, 10, 10, 80, 20,
                        parent, HMENU(WORD(7)), usertest::TestInstance(), nullptr);
  HWND p = Make(BS_PUSHBUTTON, 8, 10, 50);
  POINT c = Centre(r);
  h.doubleClick(c.x, c.y);
  auto n = Notes(7);
  // Searches rather than compares the list, since the first press of the pair may add a BN_CLICKED
  // of its own.
  EXPECT_NE(std::find(n.begin(), n.end(), BN_DOUBLECLICKED), n.end());
  c = Centre(p);
  h.doubleClick(c.x, c.y);  // a push button takes it as a second click
  EXPECT_EQ(Notes(8), (std::vector<int>{BN_CLICKED, BN_CLICKED}));
}

TEST_F(ButtonTest, GroupBoxesAndStaticsLetTheMouseThrough) {
  HWND g = Make(BS_GROUPBOX, 30, 10, 10);
  HWND s = CreateWindow("STATIC", "label", WS_CHILD | WS_VISIBLE | SS_LEFT, 10, 60, 80, 20, parent,
                        HMENU(WORD(31)), usertest::TestInstance(), nullptr);
  HWND i = CreateWindow("STATIC", "", WS_CHILD | WS_VISIBLE | SS_ICON, 10, 100, 32, 32, parent,
                        HMENU(WORD(32)), usertest::TestInstance(), nullptr);
  h.runUntilIdle();
  for (HWND w : {g, s, i}) {
    POINT c = Centre(w);
    // WM_NCHITTEST takes screen coordinates, which is what Centre supplies. HTTRANSPARENT passes
    // the press on to the window beneath, here the parent.
    EXPECT_EQ(SendMessage(w, WM_NCHITTEST, 0, MAKELPARAM(c.x, c.y)), HTTRANSPARENT);
    Records().clear();
    h.click(c.x, c.y);
    EXPECT_FALSE(Of(WM_LBUTTONDOWN).empty()) << "the parent gets the press";
  }
  EXPECT_EQ(SendMessage(s, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
  // STM_SETICON returns the icon held before, so the first call gives 0 and STM_GETICON then shows
  // that the new one was kept.
  EXPECT_EQ(SendMessage(i, STM_SETICON, 0x1234, 0), 0);
  EXPECT_EQ(SendMessage(i, STM_GETICON, 0, 0), 0x1234);
  EXPECT_EQ(SendMessage(s, STM_SETICON, 0x1234, 0), 0);  // not an icon static
  EXPECT_EQ(SendMessage(s, STM_GETICON, 0, 0), 0);
}

TEST_F(ButtonTest, DialogCodesByType) {
  struct Case {
    DWORD style;
    LRESULT code;
  };
  const Case cases[] = {
      {BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
      {BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
      {BS_CHECKBOX, DLGC_BUTTON},
      {BS_AUTORADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
      {BS_GROUPBOX, DLGC_STATIC},
  };
  // The dialog manager uses these codes to tell the default button from the others and to find
  // radio buttons. A plain check box reports DLGC_BUTTON alone, and a group box answers as a
  // static.
  for (const Case& c : cases) {
    HWND b = Make(c.style);
    EXPECT_EQ(SendMessage(b, WM_GETDLGCODE, 0, 0), c.code) << c.style;
    DestroyWindow(b);
  }
}

}  // namespace
