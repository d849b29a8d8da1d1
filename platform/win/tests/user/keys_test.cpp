/*
 * Presses keys and checks the messages that reach a frame window: the packing of lParam, system
 * keys, translated characters, menu commands and key state. Each test creates a frame and lets
 * pending messages run, so that the frame is ready for the keys. Where messages are counted, the
 * shared record list is cleared just before the input in question, since creation and earlier keys
 * leave records too. Most input goes through the harness, but some is put straight into the input
 * layer to control when it is retrieved.
 */
#include "user_fixture.h"

#include "user/user_system.h"

using namespace usertest;

namespace {

class KeysTest : public UserTest {};

TEST_F(KeysTest, KeyMessagesCarryTheWindows31Packing) {
  HWND w = Frame(0, 0, 300, 200);
  h.runUntilIdle();
  // The low word is the repeat count, then come the scan code and, in bit 24, the extended flag.
  // Delete gives 0x53 with that flag, so 0x01530001. A release adds bits 30 and 31, which makes it
  // 0xC1530001.
  struct Case {
    WORD vk;
    LPARAM down, up;
  } cases[] = {
      {VK_DELETE, 0x01530001, LPARAM(DWORD(0xC1530001))},
      {'A', 0x001E0001, LPARAM(DWORD(0xC01E0001))},
      {VK_RETURN, 0x001C0001, LPARAM(DWORD(0xC01C0001))},
      {VK_LEFT, 0x014B0001, LPARAM(DWORD(0xC14B0001))},
  };
  for (const Case& c : cases) {
    Records().clear();
    h.key(c.vk);
    auto down = Of(WM_KEYDOWN);
    auto up = Of(WM_KEYUP);
    ASSERT_EQ(down.size(), 1u);
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(down[0].hwnd, w);
    EXPECT_EQ(down[0].wParam, c.vk);
    // Both sides are cut to 32 bits, so sign extension in a wider LPARAM does not matter.
    EXPECT_EQ(DWORD(down[0].lParam), DWORD(c.down)) << std::hex << c.vk;
    EXPECT_EQ(DWORD(up[0].lParam), DWORD(c.up)) << std::hex << c.vk;
  }
  // A held key repeats with the previous-state bit.
  Records().clear();
  h.keyDown('B');
  // A second press without a release between them is what makes a repeat.
  h.keyDown('B');
  h.keyUp('B');
  auto down = Of(WM_KEYDOWN);
  ASSERT_EQ(down.size(), 2u);
  EXPECT_EQ(DWORD(down[1].lParam) & (1u << 30), 1u << 30);
  EXPECT_EQ(DWORD(down[0].lParam) & (1u << 30), 0u);
}

TEST_F(KeysTest, AltAndF10MakeSystemKeysAndNoFocusSendsThemToTheActiveWindow) {
  HWND w = Frame(0, 0, 300, 200);
  h.runUntilIdle();
  EscapeMenus();  // F10 alone opens the system menu
  Records().clear();
  h.keyDown(VK_MENU);
  h.key('X');
  h.keyUp(VK_MENU);
  auto sys = Of(WM_SYSKEYDOWN);
  // Alt is itself a system key, so it comes first and X is at index 1.
  ASSERT_EQ(sys.size(), 2u);
  EXPECT_EQ(sys[1].wParam, WPARAM('X'));
  EXPECT_EQ(DWORD(sys[1].lParam) & (1u << 29), 1u << 29) << "the Alt bit";
  EXPECT_TRUE(Of(WM_KEYDOWN).empty());
  Records().clear();
  h.key(VK_F10);
  EXPECT_EQ(Of(WM_SYSKEYDOWN).size(), 1u);
  // F10 is a system key without Alt being held, so bit 29 stays clear.
  EXPECT_EQ(DWORD(Of(WM_SYSKEYDOWN)[0].lParam) & (1u << 29), 0u);
  // With no focus window even a plain letter goes to the active window, as a system key.
  SetFocus(HWND());
  Records().clear();
  h.key('Q');
  auto q = Of(WM_SYSKEYDOWN);
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].hwnd, w);
}

TEST_F(KeysTest, TranslateMessageMakesCharactersFromAUsLayout) {
  HWND w = Frame(0, 0, 300, 200);
  h.runUntilIdle();
  Records().clear();
  h.type("Hi! a;\"");
  std::string chars;
  for (auto& r : Of(WM_CHAR)) chars += char(r.wParam);
  EXPECT_EQ(chars, "Hi! a;\"");
  struct Case {
    std::vector<WORD> held;
    WORD vk;
    // A value of -1 means that no character may come. Ctrl with a letter gives its place in the
    // alphabet, so C is 3 and Z is 26.
    int ch;
  } cases[] = {
      {{VK_CONTROL}, 'C', 3}, {{VK_CONTROL}, 'Z', 26}, {{}, VK_RETURN, 13},
      {{}, VK_TAB, 9},        {{}, VK_BACK, 8},        {{}, VK_ESCAPE, 27},
      {{VK_SHIFT}, '5', '%'}, {{}, VK_NUMPAD7, '7'},   {{}, VK_F1, -1},
      {{}, VK_DELETE, -1},
  };
  for (const Case& c : cases) {
    for (WORD k : c.held) h.keyDown(k);
    // Cleared after the held keys went down, so only the key under test is counted.
    Records().clear();
    h.key(c.vk);
    auto got = Of(WM_CHAR);
    if (c.ch < 0) {
      EXPECT_TRUE(got.empty()) << c.vk;
    } else {
      ASSERT_EQ(got.size(), 1u) << c.vk;
      EXPECT_EQ(int(got[0].wParam), c.ch) << c.vk;
      EXPECT_EQ(got[0].hwnd, w);
    }
    // A key left down would change the characters of the next case.
    for (WORD k : c.held) h.keyUp(k);
  }
  // Caps Lock toggles letters.
  h.key(VK_CAPITAL);
  Records().clear();
  h.key('K');
  ASSERT_EQ(Of(WM_CHAR).size(), 1u);
  EXPECT_EQ(char(Of(WM_CHAR)[0].wParam), 'K');
  // A character the backend attached wins over the layout.
  w16::user::System().input.Key('E', true, char(0xE9));
  w16::user::System().input.Key('E', false);
  // The key is only queued so far. Clearing here still leaves its messages to be recorded by the
  // run below.
  Records().clear();
  h.runUntilIdle();
  ASSERT_EQ(Of(WM_CHAR).size(), 1u);
  // 0xE9 is negative where char is signed, so the comparison is made as a byte.
  EXPECT_EQ(BYTE(Of(WM_CHAR)[0].wParam), 0xE9);
}

TEST_F(KeysTest, AltF4ClosesAndAltAloneOrWithALetterOpensTheMenu) {
  HWND w = Frame(0, 0, 300, 200);
  h.runUntilIdle();
  EscapeMenus();
  Records().clear();
  h.keyDown(VK_MENU);
  h.keyUp(VK_MENU);
  // Alt alone asks for the menu when it is released, with no letter in lParam.
  auto sc = Of(WM_SYSCOMMAND);
  ASSERT_EQ(sc.size(), 1u);
  EXPECT_EQ(sc[0].wParam, WPARAM(SC_KEYMENU));
  EXPECT_EQ(sc[0].lParam, 0);
  Records().clear();
  h.keyDown(VK_MENU);
  h.key('F');
  h.keyUp(VK_MENU);
  sc = Of(WM_SYSCOMMAND);
  ASSERT_EQ(sc.size(), 1u) << "a letter in between: no menu on the release";
  EXPECT_EQ(sc[0].wParam, WPARAM(SC_KEYMENU));
  // Shift is not down, so the letter arrives in lower case.
  EXPECT_EQ(sc[0].lParam, LPARAM('f'));
  Records().clear();
  h.keyDown(VK_MENU);
  h.key(VK_F4);
  h.keyUp(VK_MENU);
  sc = Of(WM_SYSCOMMAND);
  ASSERT_FALSE(sc.empty());
  EXPECT_EQ(sc[0].wParam, WPARAM(SC_CLOSE));
  EXPECT_FALSE(IsWindow(w)) << "DefWindowProc closes it";
}

TEST_F(KeysTest, GetKeyStateAnswersAsOfTheLastRetrievedMessage) {
  HWND w = Frame(0, 0, 300, 200);
  h.runUntilIdle();
  int stateDuringKey = 0;
  CurrentOverride() = [&](HWND, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_KEYDOWN && wp == 'A') stateDuringKey = GetKeyState(VK_SHIFT);
    return std::nullopt;
  };
  auto& in = w16::user::System().input;
  // All four changes are queued before any message is retrieved. The asynchronous state is then
  // already up, while GetKeyState still reports Shift as down when the message for A is handled.
  in.Key(VK_SHIFT, true);
  in.Key('A', true);
  in.Key(VK_SHIFT, false);
  in.Key('A', false);
  EXPECT_GE(GetAsyncKeyState(VK_SHIFT), 0) << "released now";
  h.runUntilIdle();
  EXPECT_LT(stateDuringKey, 0) << "Shift was down when A was pressed";
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
  BYTE keys[256];
  GetKeyboardState(keys);
  // Only the high bit says that a key is down. The low bit is its toggle state and is masked out.
  EXPECT_EQ(keys['A'] & 0x80, 0);
  (void)w;
}

}  // namespace
