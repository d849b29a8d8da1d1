// The Keyboard Mouse: typed pixel points move the pointer and reach the
// image windows' mouse handler as moves and clicks.
#include "mouse_recorder.h"
#include "pexal_fixture.h"

#include <w16/testing/debug_capture.h>
#include <w16/testing/harness.h>

#include <string>
#include <vector>

namespace {

using w16::testing::DebugCapture;
using w16::testing::Harness;

// Returns a control's text as a string; the buffer holds 255 characters and the terminator, so
// anything longer comes back cut.
std::string Text(HWND w, int id) {
  char text[256] = "";
  GetDlgItemText(w, id, text, sizeof text);
  return text;
}

// The client point of an image pixel (y from the bottom).
POINT ClientOf(HWND w, int x, int y) {
  POINT pt;
  ImagePixelToClient(w, POINT{x, y}, &pt);
  return pt;
}

// Each test lets Run execute a lambda inside the program, copies what it sees into locals declared
// outside the lambda, and compares them once Run has returned. An ASSERT that fails inside the
// lambda leaves only the lambda, so the checks after Run still execute and must cope with results
// that were never filled in.
class KeyboardMouseTest : public PexalTest {
 protected:
  // The installed handler and g_seen are globals that outlive a test, so both are put back before
  // the base class tears down; otherwise the next test would start with this one's recorder and
  // messages.
  void TearDown() override {
    SetMouseHandler(&DefaultMouseHandler);
    g_seen.clear();
    PexalTest::TearDown();
  }
  HWND OpenImage() {
    HWND w = HWND();
    // The image is 40 wide and 30 high, in blocks of 5 x 5 equal pixels. At zoom 1.0 one image
    // pixel is one client pixel, which the expected points of the click test rely on.
    EXPECT_TRUE(CreateImageWindowFromDib(
        NewTestDib(40, 30, 8, 16, [](int x, int y) { return (x / 5 + y / 5) % 16; }), 0, 1.0,
        nullptr, "C:\\IMAGES\\km.tif", &w));
    // A place of its own, clear of the worksheet's corner.
    MoveWindow(w, 300, 200, 160, 120, TRUE);
    Pump();
    return w;
  }
  // Types the point into the fields, as the user does.
  void Type(int x, int y) {
    // Writing a field counts as a change even when the number stays the same, so one call makes
    // two changes, and between them the dialog sees the new x with the old y. The cast to UINT
    // keeps the bits of a negative value, and the TRUE has them written as signed: -3 appears as
    // "-3".
    SetDlgItemInt(KeyMouseDialog, IDC_KM_X, UINT(x), TRUE);
    SetDlgItemInt(KeyMouseDialog, IDC_KM_Y, UINT(y), TRUE);
  }
};

// The order of the steps matters: the left click at (10,10) is remembered as the start of the
// later drag, while the typing and the right click at (20,15) that come between must not replace
// it.
TEST_F(KeyboardMouseTest, TypedPointsMoveThePointerAndButtonsClickThere) {
  bool checkedOpen = false, checkedClosed = true, beside = false;
  POINT cursor{}, expected{};
  std::vector<SeenMouse> typed, left, right, drag;
  std::string last;
  unsigned beepsInside = 0, beepsOutside = 0;
  size_t boxesBefore = 0, boxesAfter = 0;
  std::vector<SeenMouse> outsideSent;
  ASSERT_EQ(Run("", [&] {
              HWND w = OpenImage();
              ASSERT_TRUE(w);
              SendMessage(hWndFrame, WM_COMMAND, 6040, 0);
              ASSERT_TRUE(KeyMouseDialog);
              checkedOpen = (Harness::menuState(hWndFrame, 6040) & MF_CHECKED) != 0;
              RECT dr, wr, overlap;
              GetWindowRect(KeyMouseDialog, &dr);
              GetWindowRect(w, &wr);
              // IntersectRect returns zero when the rectangles share no area, hence the negation.
              beside = !IntersectRect(&overlap, &dr, &wr);
              // The recorder goes in only after the dialog is open, so the first list holds
              // nothing from creating the windows.
              SetMouseHandler(&RecordingHandler);
              const unsigned b0 = harness.beeps();
              Type(12, 7);
              beepsInside = harness.beeps() - b0;
              typed = g_seen;
              GetCursorPos(&cursor);
              // ClientOf answers in client coordinates while GetCursorPos reports screen
              // coordinates, so the point is converted before the two are compared.
              expected = ClientOf(w, 12, 7);
              ClientToScreen(w, &expected);
              g_seen.clear();
              Type(10, 10);
              // Typing sends moves of its own; dropping them here leaves in the next list just
              // what the button sends.
              g_seen.clear();
              SendMessage(KeyMouseDialog, WM_COMMAND, IDC_KM_LEFTCLICK, 0);
              left = g_seen;
              last = Text(KeyMouseDialog, IDC_KM_LAST);
              g_seen.clear();
              Type(20, 15);
              g_seen.clear();
              SendMessage(KeyMouseDialog, WM_COMMAND, IDC_KM_RIGHTCLICK, 0);
              right = g_seen;
              g_seen.clear();
              SendMessage(KeyMouseDialog, WM_COMMAND, IDC_KM_DRAGTO, 0);
              drag = g_seen;
              g_seen.clear();
              const unsigned b1 = harness.beeps();
              // x = 500 lies beyond the 40 pixel width. Setting x makes the point (500,15), and
              // rewriting y as 15 leaves it there, so both changes beep.
              Type(500, 15);
              beepsOutside = harness.beeps() - b1;
              boxesBefore = boxes.size();
              // With the point still outside, each of the three buttons puts up a message box and
              // sends the image nothing.
              for (int id : {IDC_KM_LEFTCLICK, IDC_KM_RIGHTCLICK, IDC_KM_DRAGTO})
                SendMessage(KeyMouseDialog, WM_COMMAND, WPARAM(id), 0);
              boxesAfter = boxes.size();
              outsideSent = g_seen;
              SendMessage(KeyMouseDialog, WM_COMMAND, IDCANCEL, 0);
              checkedClosed = (Harness::menuState(hWndFrame, 6040) & MF_CHECKED) != 0;
            }),
            0);
  EXPECT_TRUE(checkedOpen);
  EXPECT_FALSE(checkedClosed);
  EXPECT_TRUE(beside) << "the dialog does not cover the image";
  EXPECT_EQ(beepsInside, 0u);
  ASSERT_FALSE(typed.empty());
  // Both field changes may have sent a move, so only the last one, made with the complete point,
  // is examined.
  const SeenMouse& move = typed.back();
  EXPECT_EQ(move.msg, UINT(WM_MOUSEMOVE));
  EXPECT_EQ(cursor.x, expected.x);
  EXPECT_EQ(cursor.y, expected.y);
  EXPECT_EQ(last, "(10,10)");
  // The clicks happen at the client point of the typed pixel.
  POINT p10{}, p20{};
  // Typed y counts from the bottom row and client y from the top one: in 30 rows, 10 becomes 30 -
  // 1 - 10 = 19 and 15 becomes 14.
  p10 = POINT{10, 30 - 1 - 10};
  p20 = POINT{20, 30 - 1 - 15};
  EXPECT_EQ(left, (std::vector<SeenMouse>{{WM_MOUSEMOVE, 0, p10}, {WM_LBUTTONDOWN, 0, p10},
                                     {WM_LBUTTONUP, 0, p10}}));
  EXPECT_EQ(right, (std::vector<SeenMouse>{{WM_MOUSEMOVE, 0, p20}, {WM_RBUTTONDOWN, 0, p20},
                                      {WM_RBUTTONUP, 0, p20}}));
  // Unlike the plain clicks, which carry 0 throughout, a drag has MK_LBUTTON set on the press and
  // the move, and clear on the release.
  EXPECT_EQ(drag, (std::vector<SeenMouse>{{WM_LBUTTONDOWN, MK_LBUTTON, p10},
                                     {WM_MOUSEMOVE, MK_LBUTTON, p20}, {WM_LBUTTONUP, 0, p20}}))
      << "the drag starts at the last left click";
  EXPECT_EQ(beepsOutside, 2u) << "each change that leaves the point outside beeps";
  EXPECT_EQ(boxesAfter - boxesBefore, 3u);
  EXPECT_TRUE(outsideSent.empty());
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().text, "The point you have selected is outside of the image window.");
}

TEST_F(KeyboardMouseTest, CtrlAndShiftArrowsStepTheFieldsAndXYOutliveTheDialog) {
  // dx and dy are what a command adds to the fields. y grows upwards, so the commands that go up
  // have a positive dy.
  struct Step {
    WPARAM command;
    int dx, dy;
  } const steps[] = {
      {1030, 0, 1}, {1031, 0, -1}, {1032, 0, 10}, {1033, 0, -10},
      {1034, -1, 0}, {1035, 1, 0}, {1036, -10, 0}, {1037, 10, 0},
  };
  std::vector<std::pair<int, int>> byCommand, byKey;
  std::string xAgain, yAgain;
  UINT wantArrows = 0;
  ASSERT_EQ(Run("", [&] {
              ASSERT_TRUE(OpenImage());
              ShowKeyboardMouse(TRUE);
              ASSERT_TRUE(KeyMouseDialog);
              // Every step starts again from (20,15), so the steps do not add up, and even those
              // of 10 stay inside the 40 x 30 image. The 1 in the high word of lParam marks the
              // command as coming from an accelerator.
              for (const Step& s : steps) {
                Type(20, 15);
                // The frame forwards its accelerators' commands to the dialog.
                SendMessage(hWndFrame, WM_COMMAND, s.command, MAKELPARAM(0, 1));
                // Going through short restores the sign of a negative coordinate, which
                // GetDlgItemInt hands back as a UINT.
                byCommand.push_back({int(short(GetDlgItemInt(KeyMouseDialog, IDC_KM_X, nullptr, TRUE))),
                                     int(short(GetDlgItemInt(KeyMouseDialog, IDC_KM_Y, nullptr, TRUE)))});
              }
              HWND x = GetDlgItem(KeyMouseDialog, IDC_KM_X);
              // The key messages below are sent straight to the field and so bypass the dialog's
              // own keyboard handling, which would use the arrows to move the focus. This flag is
              // what lets a field keep them, so it is checked separately.
              wantArrows = UINT(SendMessage(x, WM_GETDLGCODE, 0, 0));
              struct Key {
                WORD modifier, vk;
              } const keys[] = {{VK_CONTROL, VK_UP}, {VK_SHIFT, VK_LEFT}, {VK_CONTROL, VK_RIGHT},
                                {VK_SHIFT, VK_DOWN}};
              for (const Key& k : keys) {
                Type(20, 15);
                // WM_KEYDOWN names only the arrow, so the modifier has to be down while the
                // message is handled and up again before the next round.
                harness.keyDown(k.modifier);
                SendMessage(x, WM_KEYDOWN, k.vk, 0);
                harness.keyUp(k.modifier);
                byKey.push_back({int(short(GetDlgItemInt(KeyMouseDialog, IDC_KM_X, nullptr, TRUE))),
                                 int(short(GetDlgItemInt(KeyMouseDialog, IDC_KM_Y, nullptr, TRUE)))});
              }
              // The first 6040 closes the dialog and the second opens it anew, so the values read
              // afterwards must have been kept outside its fields. The negative x shows that the
              // sign survives too.
              Type(-3, 7);
              SendMessage(hWndFrame, WM_COMMAND, 6040, 0);
              EXPECT_FALSE(KeyMouseDialog) << "the command closes an open dialog";
              SendMessage(hWndFrame, WM_COMMAND, 6040, 0);
              ASSERT_TRUE(KeyMouseDialog);
              xAgain = Text(KeyMouseDialog, IDC_KM_X);
              yAgain = Text(KeyMouseDialog, IDC_KM_Y);
            }),
            0);
  ASSERT_EQ(byCommand.size(), std::size(steps));
  // For example, 1032 adds (0,10) to (20,15) and must give (20,25).
  for (size_t i = 0; i < std::size(steps); ++i)
    EXPECT_EQ(byCommand[i], std::make_pair(20 + steps[i].dx, 15 + steps[i].dy))
        << "command " << steps[i].command;
  EXPECT_TRUE(wantArrows & DLGC_WANTARROWS);
  // In the order of keys: Ctrl+Up adds 1 to y, Shift+Left takes 10 from x, Ctrl+Right adds 1 to x
  // and Shift+Down takes 10 from y.
  EXPECT_EQ(byKey, (std::vector<std::pair<int, int>>{{20, 16}, {10, 15}, {21, 15}, {20, 5}}));
  EXPECT_EQ(xAgain, "-3");
  EXPECT_EQ(yAgain, "7");
}

TEST_F(KeyboardMouseTest, HelpAsksForItsTopicAndTheScreenShowsTheDialogBesideTheImage) {
  // Created ahead of Run, so that it is already listening when the help button is pressed.
  DebugCapture log;
  bool helped = false, matches = false;
  std::string why;
  ASSERT_EQ(Run("", [&] {
              // A fixed title keeps this window's caption the same in each screenshot.
              SetWindowText(hWndDW, "Data 1");
              HWND w = OpenImage();
              ASSERT_TRUE(w);
              ShowKeyboardMouse(TRUE);
              ASSERT_TRUE(KeyMouseDialog);
              SendMessage(KeyMouseDialog, WM_COMMAND, IDC_KM_HELP, 0);
              for (const std::string& line : log.lines())
                if (line.find("data 69641") != std::string::npos) helped = true;
              // Without installed help pages a box owned by the frame said so,
              // and its closing activated the frame: the user comes back to
              // the dialog.
              SetActiveWindow(KeyMouseDialog);
              SetDlgItemInt(KeyMouseDialog, IDC_KM_X, 10, TRUE);
              SetDlgItemInt(KeyMouseDialog, IDC_KM_Y, 10, TRUE);
              SendMessage(KeyMouseDialog, WM_COMMAND, IDC_KM_LEFTCLICK, 0);
              // The dialog in front, whatever help's window did to activation.
              SetActiveWindow(KeyMouseDialog);
              // Pending work is finished first, so that the picture is not taken halfway through
              // painting.
              harness.runUntilIdle();
              matches = Harness::matchesPng(harness.screenshot(),
                                            std::string(PEXAL_TEST_DATA) + "/keyboard_mouse.png",
                                            &why);
            }),
            0);
  EXPECT_TRUE(helped) << "help opens with the dialog's topic";
  EXPECT_TRUE(matches) << why;
}

}  // namespace
