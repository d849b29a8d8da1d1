// The frame's commands: accelerators, menus, the menu help, routing to the
// MDI children, greying, help and the palette messages.
#include "pexal_fixture.h"

#include "user/menu_popup.h"
#include "user/user_system.h"

#include <w16/testing/common_dialogs.h>
#include <w16/testing/debug_capture.h>

#include <qz_box.h>
#include <tabrin.h>

#include <algorithm>
#include <filesystem>

namespace {

using w16::testing::DebugCapture;
using w16::testing::Harness;

// A WM_COMMAND as 16-bit Windows packs it: the item id is the whole wParam, and the high word of
// lParam is 1 when an accelerator sent it and 0 when a menu did. The worksheet spy reuses the pair
// for its own message, with the command code as the id.
struct Command {
  WPARAM id;
  LPARAM lParam;
};

// Records what reaches a window procedure; with `swallow` the frame's
// commands are noted and not carried out.
std::vector<Command> g_frameCommands;
bool g_swallow = false;
WNDPROC g_framePrevious;

// A command is noted before the swallow check, so it is recorded whether or not it is carried out.
// Other messages still reach the frame's own procedure, which keeps the frame working while it is
// spied on.
LRESULT FrameSpy(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_COMMAND) {
    g_frameCommands.push_back({wParam, lParam});
    if (g_swallow) return 0;
  }
  return CallWindowProc(g_framePrevious, hwnd, uMsg, wParam, lParam);
}

// The counters belong to the one image window under test: NewImageChild resets them, and they stay
// readable after the window is closed.
struct ChildSpy {
  std::vector<Command> commands;
  std::vector<Command> worksheet;  // worksheet command messages
  int paletteChanged = 0;
  // The present and the greatest nesting of WM_PALETTECHANGED in ChildProc; a greatest value of 1
  // means the message never arrived while an earlier one was still being handled.
  int depth = 0, deepest = 0;
  // What the child returns to message 1034; a test sets it to see whether the frame hands the
  // value back.
  LRESULT paletteAnswer = 0;
};
ChildSpy g_child;
WNDPROC g_childPrevious;

// Stands in front of the image window's real procedure. Commands stop here, so ids with no meaning
// to an image can be sent without side effects.
LRESULT ChildProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_COMMAND:
      g_child.commands.push_back({wParam, lParam});
      return 7;
    case WM_PALETTECHANGED: {
      ++g_child.paletteChanged;
      // The depth goes up before the message is sent back to the frame and down after it. If the
      // frame passed the echo on again, this line would run a second time with depth 2 and record
      // it.
      g_child.deepest = std::max(g_child.deepest, ++g_child.depth);
      // An image realising its palette makes the frame hear of it again.
      SendMessage(hWndFrame, WM_PALETTECHANGED, WPARAM(WORD(hwnd)), 0);
      --g_child.depth;
      return 0;
    }
    case 1034:
      return g_child.paletteAnswer;
  }
  return CallWindowProc(g_childPrevious, hwnd, uMsg, wParam, lParam);
}

// SetWindowLong returns the value it replaces, so the result is the previous procedure. The same
// call with that result undoes the subclassing.
WNDPROC Subclass(HWND hwnd, WNDPROC proc) {
  return reinterpret_cast<WNDPROC>(
      SetWindowLong(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(proc)));
}


void Press(const std::vector<WORD>& modifiers, WORD vk) { PressKeys(modifiers, vk); }

// Ids without a menu item give -1 and are left alone. The range covers the ids of the accelerator
// and menu tables, the highest of which is 15011.
void EnableEveryItem() {
  for (UINT id = 1000; id < 16000; ++id)
    if (GetMenuState(hMainMenu, id, MF_BYCOMMAND) != UINT(-1))
      EnableMenuItem(hMainMenu, id, MF_BYCOMMAND | MF_ENABLED);
}

// Must be paired with StopSpying. A second call in between would store FrameSpy as its own
// previous procedure, and the next message would recurse without end.
void SpyOnFrame() {
  g_frameCommands.clear();
  g_framePrevious = Subclass(hWndFrame, &FrameSpy);
}

// Swallowing ends together with the spying, so a later SpyOnFrame begins by letting commands
// through unless the test asks otherwise.
void StopSpying() {
  Subclass(hWndFrame, g_framePrevious);
  g_swallow = false;
}

// An image window made from a small DIB, spied on.
HWND NewImageChild(const char* path = "test.tif") {
  HWND w = HWND();
  EXPECT_TRUE(CreateImageWindowFromDib(NewTestDib(8, 4, 8, 16), 0, 1.0, nullptr, path, &w));
  // The record is reset and the spy put in only once the window exists, so messages from its
  // creation are not counted. There is one g_child and one saved procedure, so only one image
  // window can be spied on at a time.
  g_child = ChildSpy{};
  g_childPrevious = Subclass(w, &ChildProc);
  return w;
}

// The real procedure goes back before the window is destroyed, so the closing messages are handled
// without the spy. The MDI client takes the child's handle in wParam.
void CloseImageChild(HWND w) {
  Subclass(w, g_childPrevious);
  SendMessage(hWndMDIClient, WM_MDIDESTROY, WPARAM(WORD(w)), 0);
}

// The worksheet's command codes, noted on their way to it.
std::vector<Command> g_worksheetCodes;
WNDPROC g_worksheetPrevious;

// Notes the code and passes the message on, so the worksheet still carries it out.
LRESULT WorksheetSpy(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == DWM_DATAWS) g_worksheetCodes.push_back({wParam, lParam});
  return CallWindowProc(g_worksheetPrevious, hwnd, uMsg, wParam, lParam);
}

// Looks for the text anywhere in a line, so a number at the end of the text would also match a
// longer number that starts with the same digits.
bool HasLine(const DebugCapture& log, const std::string& text) {
  for (const std::string& line : log.lines())
    if (line.find(text) != std::string::npos) return true;
  return false;
}

class FrameTest : public PexalTest {
 protected:
  // A test that stops before StopSpying would leave the flag set; it is cleared first so that
  // commands sent during the base class's teardown are carried out.
  void TearDown() override {
    g_swallow = false;
    PexalTest::TearDown();
  }
};

// One row of the table: the keys held down, the key pressed and the command id the frame must
// receive. An empty modifier list means the key alone.
struct AccelCase {
  std::vector<WORD> modifiers;
  WORD key;
  WPARAM id;
};

TEST_F(FrameTest, EveryAcceleratorReachesTheFrameWithItsCommand) {
  const std::vector<AccelCase> cases = {
      {{VK_CONTROL}, 'A', 6040},  {{VK_CONTROL}, 'B', 15004}, {{VK_CONTROL}, 'C', 2003},
      {{VK_CONTROL}, 'D', 7008},  {{VK_CONTROL}, 'E', 1007},  {{VK_CONTROL}, 'F', 1015},
      {{VK_CONTROL}, 'G', 10000}, {{VK_CONTROL}, 'H', 10004}, {{VK_CONTROL}, 'I', 1004},
      {{VK_CONTROL}, 'K', 2007},  {{VK_CONTROL}, 'L', 3005},  {{VK_CONTROL}, 'M', 3014},
      {{VK_CONTROL}, 'N', 3008},  {{VK_CONTROL}, 'O', 1025},  {{VK_CONTROL}, 'P', 1006},
      {{VK_CONTROL}, 'R', 2011},  {{VK_CONTROL}, 'S', 1020},  {{VK_CONTROL}, 'T', 7002},
      {{VK_CONTROL}, 'V', 2004},  {{VK_CONTROL}, 'U', 10010}, {{VK_CONTROL}, 'W', 14000},
      {{VK_CONTROL}, 'X', 2002},  {{VK_CONTROL}, 'Z', 3006},
      {{VK_CONTROL, VK_SHIFT}, 'M', 3011}, {{VK_CONTROL, VK_SHIFT}, 'Z', 3007},
      {{VK_CONTROL}, '1', 6500},  {{VK_CONTROL}, '2', 6501},  {{VK_CONTROL}, '3', 6502},
      {{VK_CONTROL}, '4', 6503},  {{VK_CONTROL}, '5', 6504},  {{VK_CONTROL}, '6', 6505},
      {{VK_CONTROL}, '7', 6506},  {{VK_CONTROL}, '8', 6507},  {{VK_CONTROL}, '9', 6508},
      {{VK_CONTROL}, '0', 6509},  {{}, VK_F1, 12303},         {{}, VK_F2, 12304},
      {{}, VK_F4, 6025},          {{}, VK_F6, 9009},          {{}, VK_F8, 6028},
      {{}, VK_F10, 7007},         {{}, VK_F11, 7000},         {{}, VK_F12, 7001},
      {{VK_SHIFT}, VK_F4, 11000}, {{VK_SHIFT}, VK_F5, 11002}, {{VK_MENU}, VK_BACK, 2001},
      {{VK_SHIFT}, VK_DELETE, 2002}, {{VK_CONTROL}, VK_INSERT, 2003},
      {{VK_SHIFT}, VK_INSERT, 2004}, {{VK_CONTROL, VK_SHIFT}, VK_INSERT, 13022},
      {{}, VK_DELETE, 2005},      {{}, VK_INSERT, 2020},      {{VK_CONTROL}, VK_UP, 1030},
      {{VK_CONTROL}, VK_DOWN, 1031}, {{VK_SHIFT}, VK_UP, 1032}, {{VK_SHIFT}, VK_DOWN, 1033},
      {{VK_CONTROL}, VK_LEFT, 1034}, {{VK_CONTROL}, VK_RIGHT, 1035},
      {{VK_SHIFT}, VK_LEFT, 1036}, {{VK_SHIFT}, VK_RIGHT, 1037}, {{VK_MENU}, 'L', 1038},
      {{VK_MENU}, 'R', 1039},     {{VK_MENU}, 'T', 1040},
  };
  // Guards the table itself, so that a row lost or added by accident is noticed.
  ASSERT_EQ(cases.size(), 63u);
  // Failures are collected and reported together after the run, so one bad key does not hide the
  // others.
  std::vector<std::string> wrong;
  ASSERT_EQ(Run("", [&] {
              // A first start shows the worksheet minimised; the Edit keys
              // act on it restored.
              ShowWindow(hWndDW, SW_RESTORE);
              Pump();
              // An accelerator whose menu item is greyed sends no WM_COMMAND, and several of these
              // items are grey while no image is open.
              EnableEveryItem();
              // Paste is offered, so its keys are not dropped as a greyed item's.
              OpenClipboard(hWndFrame);
              EmptyClipboard();
              // SetClipboardData hands the DIB to the clipboard, so the test must not free it.
              SetClipboardData(CF_DIB, NewTestDib(4, 4, 8, 16));
              CloseClipboard();
              SpyOnFrame();
              // Without this the keys would run their commands, and some of those, such as 1020 on
              // Ctrl+S, open a modal dialog that would stop the loop.
              g_swallow = true;
              for (const AccelCase& c : cases) {
                g_frameCommands.clear();
                Press(c.modifiers, c.key);
                // Exactly one command must arrive, so a key handled twice fails as well as a dead
                // one. The high word of 1 proves that it came through the accelerator table and
                // not from a menu.
                if (g_frameCommands.size() != 1 || g_frameCommands[0].id != c.id ||
                    HIWORD(g_frameCommands[0].lParam) != 1)
                  wrong.push_back(std::to_string(c.id) + " (" +
                                  std::to_string(g_frameCommands.size()) + " commands)");
              }
              StopSpying();
            }),
            0);
  // The message tests for an empty list first, because the run can fail without having shown a box
  // and boxes[0] would then not exist.
  ASSERT_TRUE(ran) << (boxes.empty() ? std::string() : boxes[0].text);
  EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
}

TEST_F(FrameTest, ChosenMenuItemsReachTheirCommands) {
  const std::vector<std::pair<std::vector<std::string>, WPARAM>> cases = {
      {{"File", "Preferences", "Frame Grabber..."}, 1024},
      {{"File", "Open Session..."}, 1019},
      {{"Image", "Image Math..."}, 3011},
      {{"IP", "Gray Filters..."}, 10000},
      {{"Overlays", "Clear", "All Overlays"}, 15011},
      {{"Measure", "Classify Objects..."}, 7005},
      {{"Window", "Tile"}, 11000},
      {{"Help", "Index"}, 12301},
  };
  std::vector<std::string> wrong;
  ASSERT_EQ(Run("", [&] {
              // Items such as Image Math are grey without an image and could not be chosen, so the
              // whole menu is enabled first.
              EnableEveryItem();
              SpyOnFrame();
              g_swallow = true;
              for (const auto& [path, id] : cases) {
                g_frameCommands.clear();
                const bool found = harness.chooseMenu(hWndFrame, path);
                // Three failures count alike: the path is not in the menu, the number of commands
                // is not one, or the id is another. The last text of the path names the case in
                // the report.
                if (!found || g_frameCommands.size() != 1 || g_frameCommands[0].id != id)
                  wrong.push_back(path.back());
              }
              StopSpying();
            }),
            0);
  ASSERT_TRUE(ran) << (boxes.empty() ? std::string() : boxes[0].text);
  EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
}

TEST_F(FrameTest, HighlightedMenuItemsShowTheirHelp) {
  std::string item, popup, sys, window, closing, separator;
  ASSERT_EQ(Run("", [&] {
              // Positions count from 0, so this is the seventh popup of the menu bar, the one that
              // holds the worksheet items.
              HMENU data = GetSubMenu(hMainMenu, 6);
              // In the 16-bit form of WM_MENUSELECT wParam is the item id, the low word of lParam
              // holds the flags and the high word the menu.
              SendMessage(hWndFrame, WM_MENUSELECT, 7002, MAKELPARAM(MF_HILITE, WORD(data)));
              item = szStatusText;
              // With MF_POPUP set, wParam is the handle of the popup itself and the high word of
              // lParam is the menu that contains it.
              SendMessage(hWndFrame, WM_MENUSELECT, WPARAM(WORD(data)),
                          MAKELPARAM(MF_POPUP | MF_HILITE, WORD(hMainMenu)));
              popup = szStatusText;
              // Sent while the popup's help is still showing, so an unchanged text can be told
              // from a cleared one. The order of these two messages matters.
              SendMessage(hWndFrame, WM_MENUSELECT, 0,
                          MAKELPARAM(MF_SEPARATOR, WORD(data)));
              separator = szStatusText;
              SendMessage(hWndFrame, WM_MENUSELECT, SC_CLOSE,
                          MAKELPARAM(MF_SYSMENU | MF_HILITE, WORD(data)));
              sys = szStatusText;
              // A marker text: the system menu case has just left the line empty, so without it
              // the next check would pass even if the message did nothing.
              SetStatusText("x");
              SendMessage(hWndFrame, WM_MENUSELECT, 501, MAKELPARAM(MF_HILITE, WORD(data)));
              window = szStatusText;
              SetStatusText("x");
              // Flags of 0xFFFF with a null menu are how Windows reports that the menu has closed.
              SendMessage(hWndFrame, WM_MENUSELECT, 0, MAKELPARAM(0xFFFF, 0));
              closing = szStatusText;
            }),
            0);
  ASSERT_TRUE(ran) << (boxes.empty() ? std::string() : boxes[0].text);
  EXPECT_EQ(item, "Define and apply equations to data in worksheet.");
  EXPECT_EQ(popup, "Display Data Worksheet & Statistics, Setup and View Plot, Transforms");
  EXPECT_EQ(separator, popup) << "a separator changes nothing";
  EXPECT_EQ(sys, "");
  EXPECT_EQ(window, "");
  EXPECT_EQ(closing, "");
}

TEST_F(FrameTest, CommandsGoToTheActiveChildByItsKind) {
  std::vector<Command> image, other;
  std::vector<std::string> noChildBoxes;
  std::vector<Command> worksheet;
  ASSERT_EQ(Run("", [&] {
              // The worksheet restored and active: its own commands, from
              // the keys.
              ShowWindow(hWndDW, SW_RESTORE);
              // Which window receives a command depends on the active MDI child, so the worksheet
              // is activated explicitly and the queue is emptied before any key is pressed.
              SendMessage(hWndMDIClient, WM_MDIACTIVATE, WPARAM(WORD(hWndDW)), 0);
              Pump();
              UpdateDataMenus();
              // Cleared just before the spy goes in, so that only what the three keys cause is
              // recorded.
              g_worksheetCodes.clear();
              g_worksheetPrevious =
                  Subclass(hWndDW, &WorksheetSpy);
              // By the accelerator table these keys are commands 2003, 2005 and 2002, that is
              // copy, clear and cut, and the codes are expected in that order.
              Press({VK_CONTROL}, VK_INSERT);
              Press({}, VK_DELETE);
              Press({VK_SHIFT}, VK_DELETE);
              Subclass(hWndDW, g_worksheetPrevious);
              worksheet = g_worksheetCodes;

              // A test image window active: the command arrives unchanged.
              HWND w = NewImageChild();
              Pump();
              // The high word of 1 is there to be found again at the child: the frame must pass on
              // lParam as well as the id.
              SendMessage(hWndFrame, WM_COMMAND, 3006, MAKELPARAM(0, 1));
              // An id that appears in neither command table; it must still reach the active image
              // window.
              SendMessage(hWndFrame, WM_COMMAND, 4242, 0);
              image = g_child.commands;

              // The worksheet active again: a command not its own goes to
              // the last image window.
              g_child.commands.clear();
              SendMessage(hWndMDIClient, WM_MDIACTIVATE, WPARAM(WORD(hWndDW)), 0);
              Pump();
              SendMessage(hWndFrame, WM_COMMAND, 3007, 0);
              other = g_child.commands;
              CloseImageChild(w);
            }),
            0);
  ASSERT_TRUE(ran) << (boxes.empty() ? std::string() : boxes[0].text);
  std::vector<WPARAM> codes;
  // The Edit menu's set-up asks the worksheet whether it can paste.
  std::erase_if(worksheet, [](const Command& c) { return c.id == DWM_CANPASTE; });
  for (const Command& c : worksheet) codes.push_back(c.id);
  EXPECT_EQ(codes, (std::vector<WPARAM>{DWM_COPY, DWM_CLEAR, DWM_CUT}))
      << "copy, clear and cut reach the worksheet as its own codes";
  for (const Command& c : worksheet) EXPECT_EQ(HIWORD(c.lParam), 1) << "with the same lParam";
  ASSERT_EQ(image.size(), 2u);
  EXPECT_EQ(image[0].id, 3006u);
  EXPECT_EQ(image[0].lParam, MAKELPARAM(0, 1));
  EXPECT_EQ(image[1].id, 4242u);
  ASSERT_EQ(other.size(), 1u);
  EXPECT_EQ(other[0].id, 3007u);
  // The text after << is evaluated only when the check fails, so boxes[0] is read only when a box
  // exists.
  EXPECT_TRUE(boxes.empty()) << boxes[0].text;
}

TEST_F(FrameTest, WithNoChildOpenACommandSaysAnImageIsNeeded) {
  ASSERT_EQ(Run("", [&] {
              SendMessage(hWndMDIClient, WM_MDIDESTROY, WPARAM(WORD(hWndDW)), 0);
              // The test clears the global itself, so that the frame finds neither a worksheet
              // handle nor an image window.
              hWndDW = HWND();
              Pump();
              SendMessage(hWndFrame, WM_COMMAND, 3006, MAKELPARAM(0, 1));
              // The same id is sent twice and only lParam differs: 5 brings the box and 0 does
              // not. With the box for 3006 that makes the two expected below.
              SendMessage(hWndFrame, WM_COMMAND, 777, MAKELPARAM(0, 5));  // not the window list
              SendMessage(hWndFrame, WM_COMMAND, 777, 0);  // the window list: no box
            }),
            0);
  ASSERT_TRUE(ran) << (boxes.empty() ? std::string() : boxes[0].text);
  ASSERT_EQ(boxes.size(), 2u);
  for (const ShownBox& b : boxes)
    EXPECT_EQ(b.text, "Internal Error: This option is only available when an image window is open.");
}

TEST_F(FrameTest, MenuGreyingFollowsImagesAndTheWorksheet) {
  UINT imageBefore = 0, imageWith = 0, imageAfter = 0, dataWith = 0, dataWithout = 0;
  UINT editGrey = 0, editBack = 0, lastKept = 0, firstGrey = 0, firstBack = 0;
  ASSERT_EQ(Run("", [&] {
              UpdateImageMenus();
              imageBefore = Harness::menuState(hWndFrame, 3006);
              HWND w = NewImageChild();
              UpdateImageMenus();
              // A different id is read at each stage, 3006 before, 6509 with an image and 1004
              // after, so the greying is seen on more than one menu item.
              imageWith = Harness::menuState(hWndFrame, 6509);
              CloseImageChild(w);
              UpdateImageMenus();
              imageAfter = Harness::menuState(hWndFrame, 1004);
              UpdateDataMenus();
              dataWith = Harness::menuState(hWndFrame, 7002);
              // Only the handle is hidden here; the window stays open. UpdateDataMenus must grey
              // its items on the handle alone, and the handle is put back before the menus are
              // updated again.
              HWND dw = hWndDW;
              hWndDW = HWND();
              UpdateDataMenus();
              dataWithout = Harness::menuState(hWndFrame, 2004);
              hWndDW = dw;
              UpdateDataMenus();
              GreyDataEditItems(FALSE);
              // With AND the grey bit survives only if all three items are grey. The OR further
              // down is clear only if none of them is, so each single check covers three items.
              editGrey = Harness::menuState(hWndFrame, 2007) & Harness::menuState(hWndFrame, 2002) &
                         Harness::menuState(hWndFrame, 2003);
              GreyDataEditItems(TRUE);
              editBack = Harness::menuState(hWndFrame, 2007) | Harness::menuState(hWndFrame, 2002) |
                         Harness::menuState(hWndFrame, 2003);
              EnableMenuBar(hWndFrame, FALSE, TRUE, FALSE);
              firstGrey = GetMenuState(hMainMenu, 0, MF_BYPOSITION);
              // Menu positions count from 0, so the last one is the item count less one.
              lastKept = GetMenuState(hMainMenu, UINT(GetMenuItemCount(hMainMenu) - 1),
                                      MF_BYPOSITION);
              EnableMenuBar(hWndFrame, TRUE, FALSE, TRUE);
              firstBack = GetMenuState(hMainMenu, 0, MF_BYPOSITION);
            }),
            0);
  ASSERT_TRUE(ran) << (boxes.empty() ? std::string() : boxes[0].text);
  EXPECT_TRUE(imageBefore & MF_GRAYED);
  EXPECT_FALSE(imageWith & MF_GRAYED);
  EXPECT_TRUE(imageAfter & MF_GRAYED);
  EXPECT_FALSE(dataWith & MF_GRAYED);
  EXPECT_TRUE(dataWithout & MF_GRAYED);
  EXPECT_TRUE(editGrey & MF_GRAYED);
  EXPECT_FALSE(editBack & MF_GRAYED);
  EXPECT_TRUE(firstGrey & MF_GRAYED);
  EXPECT_FALSE(lastKept & MF_GRAYED) << "keep-last leaves Help enabled";
  EXPECT_FALSE(firstBack & MF_GRAYED);
  ASSERT_EQ(boxes.size(), 1u) << "the warning comes first";
  EXPECT_EQ(boxes[0].text, "This feature has not yet been implemented.");
}

TEST_F(FrameTest, HelpOpensTheTopicOfTheModeOrTheDialog) {
  // Declared outside the run so that it also catches what the program logs while it exits, which
  // the last check needs.
  DebugCapture log;
  bool selection = false, annotation = false, marking = false, dialog = false, index = false,
       helpNull = false, message = false;
  ASSERT_EQ(Run("", [&] {
              SetTaskMode(5);
              Press({}, VK_F1);
              // The log is not cleared between the three modes; that is harmless because each mode
              // has a topic number of its own.
              selection = HasLine(log, "command 1 data 54279");
              SetTaskMode(4);
              Press({}, VK_F1);
              annotation = HasLine(log, "command 1 data 57350");
              SetTaskMode(1);
              Press({}, VK_F1);
              marking = HasLine(log, "command 1 data 58372");
              SetTaskMode(5);
              log.clear();
              // A dialog's F1 hook posts 12301 with its topic.
              SendMessage(hWndFrame, WM_COMMAND, 12301, 22600);
              dialog = HasLine(log, "command 1 data 22600");
              // The next two cases both expect 49153, so the log is emptied before each; otherwise
              // the line from the first would satisfy the second.
              log.clear();
              // An lParam of -2 is not used as a topic number: help opens at 49153, the same topic
              // as the Index item.
              SendMessage(hWndFrame, WM_COMMAND, 12301, LPARAM(-2));
              helpNull = HasLine(log, "command 1 data 49153");
              log.clear();
              EXPECT_TRUE(harness.chooseMenu(hWndFrame, {"Help", "Index"}));
              index = HasLine(log, "command 1 data 49153");
              log.clear();
              // 0x0D000065 is 218103909 in decimal, the number looked for in the log, so the topic
              // must arrive with its high byte intact.
              SendMessage(hWndFrame, FRAME_HELP_MESSAGE, 0, 0x0D000065L);
              message = HasLine(log, "data 218103909");
              // Emptied for the last time, so the closing line checked after the run can only come
              // from the exit.
              log.clear();
            }),
            0);
  ASSERT_TRUE(ran) << (boxes.empty() ? std::string() : boxes[0].text);
  EXPECT_TRUE(selection);
  EXPECT_TRUE(annotation);
  EXPECT_TRUE(marking);
  EXPECT_TRUE(dialog) << "a dialog's topic is the one shown";
  EXPECT_TRUE(helpNull);
  EXPECT_TRUE(index);
  EXPECT_TRUE(message) << "1044's topic goes to help as it is";
  EXPECT_TRUE(HasLine(log, "command 2 data 0")) << "help is closed at exit after it was used";
}

// F1 in a worksheet dialog goes through the frame's hook, which reads the
// program's own current topic: the topic the dialog was opened with is the
// worksheet library's and does not reach the program's help.
TEST_F(FrameTest, F1InAWorksheetDialogOpensTheProgramsCurrentTopic) {
  DebugCapture log;
  bool shown = false, opened = false, dialogTopic = true;
  std::string all;
  ASSERT_EQ(Run("", [&] {
              opened = EnsureDataWorksheet();
              DWDialogParams block{};
              block.size = DWDIALOGPARAMS_SIZE;
              // This is 218147789 in decimal, the number that must not turn up in the log.
              block.helpTopic = 0x0D00ABCD;
              // The call returns the topic that was set before, which is put back once the dialog
              // has closed.
              const DWORD before = QZSetHelpTopic(53261);
              // The support library sets its hook once for the process, but
              // every test starts on a fresh screen without hooks.
              HHOOK hook = SetWindowsHookEx(WH_MSGFILTER, &DlgHelpHook, hInst, HTASK());
              // Both callbacks are queued before the dialog is opened, because the SendMessage
              // below does not return until the dialog ends. The first presses F1 in it and the
              // second cancels it.
              harness.whenIdle([] { return w16::testing::activeDialog() != HWND(); }, [] {
                HWND focus = GetFocus();
                // Posted and not sent: the hook sees only messages that the dialog's own loop
                // takes from the queue.
                PostMessage(focus, WM_KEYDOWN, VK_F1, 1);
                // The two top bits of the lParam say that the key was down and is now being
                // released; the low word is a repeat count of 1.
                PostMessage(focus, WM_KEYUP, VK_F1, LPARAM(0xC0000001u));
              });
              harness.whenIdle([] { return w16::testing::activeDialog() != HWND(); }, [] {
                PostMessage(w16::testing::activeDialog(), WM_COMMAND, IDCANCEL, 0);
              });
              log.clear();
              SendMessage(hWndDW, DWM_DATAWS, DWM_DLG_GOTO, reinterpret_cast<LPARAM>(&block));
              Pump();
              UnhookWindowsHookEx(hook);
              QZSetHelpTopic(before);
              shown = HasLine(log, "command 1 data 53261");
              dialogTopic = HasLine(log, "data 218147789");
              // The whole log is kept only when the expected line is absent, to be printed with
              // the failure.
              if (!shown) all = log.text();
            }),
            0);
  ASSERT_TRUE(ran) << (boxes.empty() ? std::string() : boxes[0].text);
  ASSERT_TRUE(opened);
  EXPECT_TRUE(shown) << "the program's topic reaches help:\n" << all;
  EXPECT_FALSE(dialogTopic);
}

TEST_F(FrameTest, AutoTileAndTheWindowCommandsArrangeTheChildren) {
  RECT a{}, b{}, tiledA{}, cascadedA{};
  short autoTile = 0;
  UINT check = 0;
  ASSERT_EQ(Run("", [&] {
              HWND w = NewImageChild();
              // The same arrangement is asked for again before each later step, so that a tiling
              // which follows it shows up as a change of the window's rectangle.
              SendMessage(hWndFrame, WM_COMMAND, 11002, 0);
              GetWindowRect(w, &cascadedA);
              SendMessage(hWndFrame, WM_COMMAND, 11000, 0);
              GetWindowRect(w, &tiledA);
              SendMessage(hWndFrame, WM_COMMAND, 11002, 0);
              // 11001 switches the setting over each time it is sent. The second one, near the
              // end, leaves auto-tile off again.
              SendMessage(hWndFrame, WM_COMMAND, 11001, 0);  // on, and tiled at once
              autoTile = GetWordSetting(SettingWindowAutoTile);
              check = GetMenuState(hMainMenu, 11001, MF_BYCOMMAND);
              GetWindowRect(w, &a);
              SendMessage(hWndFrame, WM_COMMAND, 11002, 0);
              RECT frame;
              GetWindowRect(hWndFrame, &frame);
              // Half the width at the same height: a child tiled to the full frame no longer fits,
              // so new tiling must change its rectangle.
              MoveWindow(hWndFrame, frame.left, frame.top, (frame.right - frame.left) / 2,
                         frame.bottom - frame.top, TRUE);
              Pump();
              GetWindowRect(w, &b);
              SendMessage(hWndFrame, WM_COMMAND, 11001, 0);  // off again
              SendMessage(hWndFrame, WM_COMMAND, 11003, 0);
              CloseImageChild(w);
            }),
            0);
  ASSERT_TRUE(ran) << (boxes.empty() ? std::string() : boxes[0].text);
  EXPECT_FALSE(EqualRect(&tiledA, &cascadedA)) << "tiling moves the children";
  EXPECT_EQ(autoTile, 1);
  // GetMenuState gives -1 for an id that is in no menu, so the state of auto-tile can be read from
  // the setting but not from a check mark.
  EXPECT_EQ(check, UINT(-1)) << "11001 has no menu item";
  // The image window re-tiles with the default arrangement as its size changes.
  EXPECT_FALSE(EqualRect(&a, &cascadedA)) << "switching auto-tile on tiles";
  EXPECT_FALSE(EqualRect(&b, &a)) << "the smaller frame re-tiled its children";
  EXPECT_LE(b.right, a.right) << "inside the smaller frame";
}

TEST_F(FrameTest, PaletteMessagesReachImageWindowsOnce) {
  int changed = 0, deepest = 0;
  LRESULT answer = 0, none = 1;
  ASSERT_EQ(Run("", [&] {
              // Asked before an image window exists. The variable starts at 1, so the 0 expected
              // later must be the frame's answer.
              none = SendMessage(hWndFrame, WM_QUERYNEWPALETTE, 0, 0);
              HWND w = NewImageChild();
              g_child.paletteAnswer = 5;
              // The frame is named as the window that changed the palette. The child answers by
              // sending the same message back with its own handle, which the frame must not pass
              // on again.
              SendMessage(hWndFrame, WM_PALETTECHANGED, WPARAM(WORD(hWndFrame)), 0);
              changed = g_child.paletteChanged;
              deepest = g_child.deepest;
              // ChildProc gives 5 only to message 1034, so an answer of 5 shows that the frame
              // asked the child and returned its reply.
              answer = SendMessage(hWndFrame, WM_QUERYNEWPALETTE, 0, 0);
              CloseImageChild(w);
            }),
            0);
  ASSERT_TRUE(ran) << (boxes.empty() ? std::string() : boxes[0].text);
  EXPECT_EQ(none, 0);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(deepest, 1) << "no re-entry while the frame passes it on";
  EXPECT_EQ(answer, 5);
}

// Adds one for each top-level window that is a popup menu and is visible, so popups that are
// hidden are not counted.
int OpenPopups() {
  int n = 0;
  for (HWND h : w16::user::System().windows.TopLevel())
    n += w16::user::PopupMenuOf(h) && IsWindowVisible(h);
  return n;
}

// The screen while the menus of `path` are open, `popups` of them.
std::vector<uint8_t> MenuPicture(Harness& harness, const std::vector<std::string>& path,
                                 int popups) {
  std::vector<uint8_t> screen;
  // The worksheet library numbers untitled windows per process.
  SetWindowText(hWndDW, "Data 1");
  harness.runUntilIdle();
  // Queued before the menu is opened, since the menu runs its own message loop. Waiting for the
  // exact number of popups keeps the picture from being taken with only the first one open. If the
  // number is never reached, the result stays empty.
  harness.whenIdle([popups] { return OpenPopups() == popups; },
                   [&] { screen = harness.screenshot(); });
  harness.chooseMenu(hWndFrame, path);
  return screen;
}

TEST_F(FrameTest, TheFileMenuWithItsPreferences) {
  std::vector<uint8_t> screen;
  // Two popups: the File menu and the Preferences menu that opens from it.
  ASSERT_EQ(Run("", [&] { screen = MenuPicture(harness, {"File", "Preferences"}, 2); }), 0);
  ASSERT_TRUE(ran);
  std::string why;
  EXPECT_TRUE(Harness::matchesPng(screen, std::string(PEXAL_TEST_DATA) + "/menu_file.png", &why))
      << why;
}

TEST_F(FrameTest, TheImageMenuGreyWithoutAnImage) {
  std::vector<uint8_t> screen;
  // No image window is created first, which is what makes the items grey in the reference picture.
  ASSERT_EQ(Run("", [&] { screen = MenuPicture(harness, {"Image"}, 1); }), 0);
  ASSERT_TRUE(ran);
  std::string why;
  EXPECT_TRUE(
      Harness::matchesPng(screen, std::string(PEXAL_TEST_DATA) + "/menu_image_grey.png", &why))
      << why;
}

TEST_F(FrameTest, DeleteEditsTheKeyboardMouseFieldAndLeavesTheWorksheet) {
  char field[20] = "";
  std::vector<Command> worksheet;
  ASSERT_EQ(Run("", [&] {
              SendMessage(hWndMDIClient, WM_MDIACTIVATE, WPARAM(WORD(hWndDW)), 0);
              g_worksheetCodes.clear();
              g_worksheetPrevious = Subclass(hWndDW, &WorksheetSpy);
              HWND dialog = CreateWindow("static", "Keyboard Mouse", WS_POPUP | WS_VISIBLE, 10,
                                         10, 200, 60, hWndFrame, HMENU(), hInst, nullptr);
              HWND edit = CreateWindow("edit", "123", WS_CHILD | WS_VISIBLE, 5, 5, 100, 20,
                                       dialog, HMENU(101), hInst, nullptr);
              // The program knows the dialog by this global, so an ordinary window put here takes
              // its part.
              KeyMouseDialog = dialog;
              SetActiveWindow(dialog);
              SetFocus(edit);
              // In the 16-bit form lParam packs the start and the end of the selection. Both are
              // 0, so the caret stands before the first character and Delete turns 123 into 23.
              SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 0));
              Press({}, VK_DELETE);
              GetWindowText(edit, field, sizeof field);
              // Cleared before the window is destroyed, so that the global does not keep a dead
              // handle.
              KeyMouseDialog = HWND();
              DestroyWindow(dialog);
              Subclass(hWndDW, g_worksheetPrevious);
              worksheet = g_worksheetCodes;
            }),
            0);
  ASSERT_TRUE(ran) << (boxes.empty() ? std::string() : boxes[0].text);
  EXPECT_STREQ(field, "23");
  // Only the clear code is ruled out; the worksheet may still be sent others, such as the question
  // whether it can paste.
  for (const Command& c : worksheet) EXPECT_NE(c.id, WPARAM(DWM_CLEAR));
}

TEST_F(FrameTest, ASavedSessionComesBackWhenOpened) {
  short restored = 0, result = -1, modeA = 0, modeC = -1, modeD = 0;
  bool saved = false;
  ASSERT_EQ(Run("", [&] {
              // The value 7 goes into the session file and is then replaced by 2, so reading 7 at
              // the end proves that it came back from the file.
              SetWordSetting(SettingDWSigDigs, 7);
              // The file dialog is modal and the command does not return while it is open, so the
              // choice of a file must be queued first.
              harness.whenIdle([] { return w16::testing::activeDialog() != HWND(); },
                               [] { w16::testing::chooseFile("C:\\WORK.SES"); });
              SendMessage(hWndFrame, WM_COMMAND, 1020, 0);
              // The directory is searched without regard to case, because the name on the host's
              // disk may not be written in capitals.
              for (const auto& e : std::filesystem::directory_iterator(cDrive()))
                saved = saved || lstrcmpi(e.path().filename().c_str(), "WORK.SES") == 0;
              SetWordSetting(SettingDWSigDigs, 2);
              // Set to -1 so that the 0 expected later must have been written by opening the
              // session.
              TheSessionRecord.result = -1;
              harness.whenIdle([] { return w16::testing::activeDialog() != HWND(); },
                               [] { w16::testing::chooseFile("C:\\WORK.SES"); });
              SendMessage(hWndFrame, WM_COMMAND, 1019, 0);
              restored = GetWordSetting(SettingDWSigDigs);
              result = TheSessionRecord.result;
              modeA = TheSessionRecord.modeA;
              modeC = TheSessionRecord.modeC;
              modeD = TheSessionRecord.modeD;
            }),
            0);
  ASSERT_TRUE(ran) << (boxes.empty() ? std::string() : boxes[0].text);
  EXPECT_TRUE(boxes.empty()) << boxes[0].text;
  EXPECT_TRUE(saved);
  EXPECT_EQ(restored, 7);
  EXPECT_EQ(result, 0) << "the settings were read";
  EXPECT_EQ(modeA, 1);
  EXPECT_EQ(modeC, 0);
  EXPECT_EQ(modeD, 1);
}

TEST_F(FrameTest, TheStatisticsWindowComesAndGoesWithItsCheck) {
  bool opened = false, closed = false, forgotten = false;
  UINT checkOpen = 0, checkClosed = 0, checkGone = 0;
  ASSERT_EQ(Run("", [&] {
              // The menus are brought up to date first, because F12 would be dropped if its item
              // were grey.
              UpdateDataMenus();
              // Each F12 sends 7001, which opens the window if it is closed and closes it if it is
              // open. The third press opens it again for the case below.
              Press({}, VK_F12);
              opened = hWndStats && IsWindow(hWndStats);
              checkOpen = Harness::menuState(hWndFrame, 7001);
              Press({}, VK_F12);
              closed = hWndStats == HWND();
              checkClosed = Harness::menuState(hWndFrame, 7001);
              Press({}, VK_F12);
              // Closed by itself, not by the command: the frame hears of it.
              DestroyWindow(hWndStats);
              // No command was sent, so both the handle and the check mark must have been reset in
              // answer to the window's destruction.
              forgotten = hWndStats == HWND();
              checkGone = Harness::menuState(hWndFrame, 7001);
            }),
            0);
  ASSERT_TRUE(ran) << (boxes.empty() ? std::string() : boxes[0].text);
  EXPECT_TRUE(boxes.empty()) << boxes[0].text;
  EXPECT_TRUE(opened);
  EXPECT_TRUE(checkOpen & MF_CHECKED);
  EXPECT_TRUE(closed);
  EXPECT_FALSE(checkClosed & MF_CHECKED);
  EXPECT_TRUE(forgotten);
  EXPECT_FALSE(checkGone & MF_CHECKED);
}

}  // namespace
