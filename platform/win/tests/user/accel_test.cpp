/*
 * Drives accelerator tables with simulated key input and checks which messages the windows
 * receive. SetUp gives a frame a File and an Edit menu and makes a handle from TestTable; Keys
 * enters a stroke and then calls Pump, which offers messages to TranslateAccelerator before normal
 * dispatch. Tests read the recorded messages through Of, Messages and Commands, so records must be
 * cleared between strokes that are checked separately. The last test loads its menu and table from
 * a module instead.
 */
#include "user_fixture.h"

#include <cstdlib>

#include "../res/res_bytes.h"
#include "user/accel_table.h"
#include "user/user_system.h"

namespace {

using namespace usertest;
using restest::Bytes;

constexpr BYTE kLast = 0x80;

// An entry is 5 bytes: flags, key and command id, with kLast in the flags of the final one. The
// entry without FVIRTKEY matches a typed character, not a key, and 900 is in neither menu of the
// frame.
std::vector<BYTE> TestTable() {
  Bytes b;
  b.u8(FVIRTKEY | FCONTROL).u16('O').u16(101);
  b.u8(FVIRTKEY).u16(VK_F10).u16(900);
  b.u8(FVIRTKEY | FSHIFT).u16(VK_DELETE).u16(202);
  b.u8(0).u16('a').u16(500);
  b.u8(FVIRTKEY | FALT).u16(VK_BACK).u16(201);
  b.u8(FVIRTKEY | FCONTROL).u16('S').u16(102);
  b.u8(FVIRTKEY | FCONTROL | FSHIFT | kLast).u16('Z').u16(203);
  return b.v;
}

class AccelTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    frame = Frame(0, 0, 400, 300);
    // File (101 Open, 102 Save greyed), Edit (201 Undo, 202 Cut).
    HMENU bar = CreateMenu();
    file = CreatePopupMenu();
    edit = CreatePopupMenu();
    AppendMenu(file, MF_STRING, 101, "&Open");
    AppendMenu(file, MF_STRING | MF_GRAYED, 102, "&Save");
    AppendMenu(edit, MF_STRING, 201, "&Undo");
    AppendMenu(edit, MF_STRING, 202, "Cu&t");
    AppendMenu(bar, MF_POPUP, UINT(WORD(file)), "&File");
    AppendMenu(bar, MF_POPUP, UINT(WORD(edit)), "&Edit");
    SetMenu(frame, bar);
    std::vector<BYTE> t = TestTable();
    accel = w16::user::AccelFromTable(t);
    ASSERT_TRUE(accel);
    h.runUntilIdle();
    Records().clear();
  }
  void TearDown() override {
    // Destroys whatever handle `accel` holds by now, so a test that replaces it must deal with the
    // old one itself.
    w16::user::DestroyAccel(accel);
    UserTest::TearDown();
  }

  // The program's loop: the frame's table is translated for every message.
  void Pump() {
    MSG m;
    // Messages for any window are taken, with the frame as the target of the commands, so keys
    // typed in a child work too. A translated message goes no further: it isn't dispatched and
    // makes no WM_CHAR.
    while (PeekMessage(&m, HWND(), 0, 0, PM_REMOVE)) {
      if (m.message == WM_QUIT) continue;
      if (TranslateAccelerator(frame, accel, &m)) continue;
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
  }
  void Keys(const std::vector<WORD>& held, WORD vk, char typed = 0) {
    auto& in = w16::user::System().input;
    // The whole stroke, releases included, is entered before Pump runs. Matching therefore has to
    // use the modifiers as they stood at each message, not as they are while pumping.
    for (WORD k : held) in.Key(k, true);
    in.Key(vk, true, typed);
    in.Key(vk, false);
    for (auto k = held.rbegin(); k != held.rend(); ++k) in.Key(*k, false);
    Pump();
  }
  std::vector<WPARAM> Commands() {
    std::vector<WPARAM> out;
    for (auto& r : Of(WM_COMMAND)) out.push_back(r.wParam);
    return out;
  }

  HWND frame;
  HMENU file, edit;
  HACCEL accel;
};

TEST_F(AccelTest, KeysMatchWhenTheModifiersAreExactlyTheEntrys) {
  struct Case {
    std::vector<WORD> held;
    WORD vk;
    char typed;
    int command;  // -1: none
  } cases[] = {
      {{VK_CONTROL}, 'O', 0, 101},
      {{VK_CONTROL, VK_SHIFT}, 'O', 0, -1},
      {{}, 'O', 0, -1},
      {{VK_SHIFT}, VK_DELETE, 0, 202},
      {{}, VK_DELETE, 0, -1},
      {{VK_MENU}, VK_BACK, 0, 201},
      {{VK_CONTROL, VK_SHIFT}, 'Z', 0, 203},
      {{VK_CONTROL}, 'Z', 0, -1},
      {{}, 'A', 'a', 500},         // a character entry matches WM_CHAR
      {{VK_SHIFT}, 'A', 'A', -1},  // of that character only
  };
  for (const Case& c : cases) {
    Records().clear();
    // For the character entry the key-down passes untranslated, TranslateMessage makes a WM_CHAR
    // of it, and that matches on a later turn of the loop. Shift+A types 'A', which isn't the
    // entry's 'a'.
    Keys(c.held, c.vk, c.typed);
    auto got = Of(WM_COMMAND);
    if (c.command < 0) {
      EXPECT_TRUE(got.empty()) << c.vk;
      continue;
    }
    ASSERT_EQ(got.size(), 1u) << c.vk;
    EXPECT_EQ(got[0].wParam, WPARAM(c.command));
    EXPECT_EQ(got[0].lParam, LPARAM(1) << 16) << "high word 1: from an accelerator";
    EXPECT_EQ(got[0].hwnd, frame);
  }
}

TEST_F(AccelTest, MenuItemsAreInitialisedFirstAndGreyedOnesSendNothing) {
  Keys({VK_CONTROL}, 'O');
  EXPECT_EQ(Messages({WM_INITMENU, WM_INITMENUPOPUP, WM_COMMAND}),
            (std::vector<UINT>{WM_INITMENU, WM_INITMENUPOPUP, WM_COMMAND}));
  EXPECT_EQ(Of(WM_INITMENUPOPUP)[0].wParam, WPARAM(WORD(file)));
  EXPECT_EQ(Of(WM_INITMENUPOPUP)[0].lParam, 0);
  Records().clear();
  Keys({VK_SHIFT}, VK_DELETE);
  ASSERT_EQ(Of(WM_INITMENUPOPUP).size(), 1u);
  EXPECT_EQ(Of(WM_INITMENUPOPUP)[0].lParam, 1) << "Edit's place on the bar";
  // Save is greyed: the key is taken, nothing is sent.
  Records().clear();
  Keys({VK_CONTROL}, 'S');
  EXPECT_TRUE(Commands().empty());
  auto downs = Of(WM_KEYDOWN);
  ASSERT_EQ(downs.size(), 1u) << "only Ctrl's own press arrives";
  EXPECT_EQ(downs[0].wParam, WPARAM(VK_CONTROL));
  // The program greys Undo while its popup is initialised.
  Records().clear();
  // The item's state has to be read after this message is handled; read earlier, Undo would still
  // be enabled and 201 would be sent.
  CurrentOverride() = [this](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_INITMENUPOPUP && HMENU(WORD(w)) == edit) EnableMenuItem(edit, 201, MF_GRAYED);
    return std::nullopt;
  };
  Keys({VK_MENU}, VK_BACK);
  EXPECT_EQ(Of(WM_INITMENUPOPUP).size(), 1u);
  EXPECT_TRUE(Commands().empty());
  EXPECT_TRUE(Of(WM_SYSCOMMAND).empty()) << "Alt+Backspace was taken, no menu";
}

TEST_F(AccelTest, SystemMenuIdsGoAsSystemCommandsWhileEnabled) {
  std::vector<BYTE> t = Bytes().u8(FVIRTKEY | FCONTROL | kLast).u16(VK_F12).u16(SC_CLOSE).v;
  HACCEL closeKey = w16::user::AccelFromTable(t);
  // Pump uses `accel`, so the new table is swapped in. Swapping back lets TearDown destroy the
  // original while this test destroys its own.
  std::swap(accel, closeKey);
  EnableMenuItem(GetSystemMenu(frame, FALSE), SC_CLOSE, MF_GRAYED);
  Keys({VK_CONTROL}, VK_F12);
  EXPECT_TRUE(Of(WM_SYSCOMMAND).empty()) << "greyed";
  EXPECT_TRUE(Commands().empty());
  auto popups = Of(WM_INITMENUPOPUP);
  ASSERT_EQ(popups.size(), 1u);
  // The high word 1 marks the system menu; for File and Edit it is 0 and the low word is the place
  // on the bar.
  EXPECT_EQ(popups[0].lParam, LPARAM(1) << 16);
  EnableMenuItem(GetSystemMenu(frame, FALSE), SC_CLOSE, MF_ENABLED);
  Keys({VK_CONTROL}, VK_F12);
  EXPECT_FALSE(IsWindow(frame));
  std::swap(accel, closeKey);
  w16::user::DestroyAccel(closeKey);
}

TEST_F(AccelTest, AnF10AcceleratorOpensNoMenu) {
  Keys({}, VK_F10);
  // 900 belongs to no menu, so no menu is initialised for it. The key must also stay away from the
  // default handling, where F10 activates the menu bar.
  EXPECT_EQ(Commands(), std::vector<WPARAM>{900});
  EXPECT_TRUE(Of(WM_SYSCOMMAND).empty());
  EXPECT_TRUE(Of(WM_INITMENU).empty());
}

TEST_F(AccelTest, KeysOfChildWindowsReachTheFrame) {
  HWND child = Child(frame, 7, 10, 10, 50, 50);
  SetFocus(child);
  h.runUntilIdle();
  Records().clear();
  Keys({VK_CONTROL}, 'O');
  auto got = Of(WM_COMMAND);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].hwnd, frame);
  EXPECT_TRUE(Messages({WM_KEYDOWN}, child).size() == 1u) << "Ctrl reaches the child, O does not";
}

TEST_F(AccelTest, ADisabledWindowOrACaptureTranslatesNothing) {
  EnableWindow(frame, FALSE);
  Keys({VK_CONTROL}, 'O');
  EXPECT_TRUE(Commands().empty());
  EnableWindow(frame, TRUE);
  SetCapture(frame);
  Keys({VK_CONTROL}, 'O');
  EXPECT_TRUE(Commands().empty());
  ReleaseCapture();
  Keys({VK_CONTROL}, 'O');
  // A single command in the records shows that the two strokes before sent nothing, and that the
  // same stroke works once nothing blocks it.
  EXPECT_EQ(Commands(), std::vector<WPARAM>{101});
  MSG m{frame, WM_KEYDOWN, 'O', 0, 0, {}};
  EXPECT_EQ(TranslateAccelerator(frame, HACCEL(WORD(0x7777)), &m), 0);
  EXPECT_EQ(TranslateAccelerator(frame, accel, nullptr), 0);
}

TEST_F(AccelTest, BrokenTablesGiveNoHandle) {
  std::vector<BYTE> t = TestTable();
  // An empty table, one cut inside its first entry, and one lacking its last byte.
  for (size_t cut : {size_t(0), size_t(4), t.size() - 1}) {
    std::vector<BYTE> part(t.begin(), t.begin() + std::ptrdiff_t(cut));
    EXPECT_EQ(w16::user::AccelFromTable(part), HACCEL()) << cut;
  }
  t.back() = 0;
  t[t.size() - 5] &= BYTE(~kLast);  // no entry ends the table
  EXPECT_EQ(w16::user::AccelFromTable(t), HACCEL());
}

}  // namespace

namespace {

TEST_F(AccelTest, MenusAndTablesLoadFromAModulesResources) {
  setenv("PEXAL_MODULE_PATH", W16_TEST_MODULE_DIR, 1);
  HINSTANCE probe = LoadLibrary("MENUPROBE");
  // LoadLibrary reports errors as values below 32.
  ASSERT_GE(WORD(probe), 32) << "menuprobe.dll is in the module folders";
  HMENU bar = LoadMenu(probe, "mainmenu");  // names compare without case
  ASSERT_TRUE(bar);
  EXPECT_EQ(GetMenuItemCount(bar), 2);
  HMENU filePopup = GetSubMenu(bar, 0);
  ASSERT_TRUE(filePopup);
  EXPECT_EQ(GetMenuItemCount(filePopup), 3);
  EXPECT_EQ(GetMenuItemID(filePopup, 0), 100u);
  EXPECT_TRUE(GetMenuState(filePopup, 101, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_FALSE(LoadMenu(probe, "NoSuchMenu"));

  HACCEL keys = LoadAccelerators(probe, "ACCKEYS");
  ASSERT_TRUE(keys);
  EXPECT_FALSE(LoadAccelerators(probe, "MainMenu")) << "a menu is no accelerator table";
  // The loaded table takes the place of the fixture's, and TearDown then destroys it. Ctrl+O gave
  // 101 with the old table and gives 301 with this one.
  w16::user::DestroyAccel(accel);
  accel = keys;
  Keys({}, VK_F1);
  Keys({VK_CONTROL}, 'O');
  EXPECT_EQ(Commands(), (std::vector<WPARAM>{300, 301}));
  DestroyMenu(bar);
  FreeLibrary(probe);
}

}  // namespace
