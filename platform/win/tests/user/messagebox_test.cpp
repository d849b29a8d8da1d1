/*
 * Puts up message boxes and checks what they show, which answer each key gives and what they do to
 * other windows. MessageBox returns only once its box is answered, so each test first registers an
 * idle action with h.whenIdle. The action runs while the box is up, reads it through Box, Buttons
 * or StaticText, and queues the key that ends it. What it sees leaves through captured locals,
 * which the test compares after the call returns.
 */
#include "dialog_fixture.h"

using namespace dlgtest;
using usertest::Records;

namespace {

class MessageBoxTest : public DialogTest {
 protected:
  // Finds the box by the dialog window class alone, on every call. The handle is good only while
  // the box is up, so it must be fetched inside the idle action.
  HWND Box() const { return h.find({.cls = "#32770"}); }
  // The box's push buttons, left to right: id and text.
  std::vector<std::pair<int, std::string>> Buttons() const {
    std::vector<std::pair<int, std::string>> out;
    HWND b = Box();
    // Walks the children in sibling order without sorting by position, so the left-to-right result
    // rests on the box creating its buttons in that order. Tests compare the whole vector, so a
    // changed order fails them.
    for (HWND c = GetWindow(b, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      char cls[16] = {};
      GetClassName(c, cls, sizeof cls);
      if (lstrcmpi(cls, "BUTTON") == 0) out.push_back({GetDlgCtrlID(c), Text(c)});
    }
    return out;
  }
  static std::string StaticText(HWND box) {
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      char cls[16] = {};
      GetClassName(c, cls, sizeof cls);
      if (lstrcmpi(cls, "STATIC") == 0 && (GetWindowLong(c, GWL_STYLE) & 0x0F) != SS_ICON)
        return Text(c);
    }
    return "<none>";
  }
};

TEST_F(MessageBoxTest, ButtonsByTypeAndTheDefaultAnswersEnter) {
  struct Case {
    UINT style;
    std::vector<std::pair<int, std::string>> buttons;
    int enter;
  };
  // `enter` is both the expected focus and the expected answer to Enter. Rows without an
  // MB_DEFBUTTON flag expect the first button, so MB_YESNOCANCEL gives IDYES, while MB_YESNO with
  // MB_DEFBUTTON2 gives IDNO.
  const Case cases[] = {
      {MB_OK, {{IDOK, "OK"}}, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, {{IDOK, "OK"}, {IDCANCEL, "Cancel"}}, IDCANCEL},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3,
       {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}},
       IDIGNORE},
      {MB_YESNOCANCEL, {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}}, IDYES},
      {MB_YESNO | MB_DEFBUTTON2, {{IDYES, "&Yes"}, {IDNO, "&No"}}, IDNO},
      {MB_RETRYCANCEL, {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}}, IDRETRY},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<int, std::string>> seen;
    int focus = 0;
    h.whenIdle(nullptr, [&] {
      seen = Buttons();
      focus = GetDlgCtrlID(GetFocus());
      QueueKey(VK_RETURN);
    });
    EXPECT_EQ(MessageBox(HWND(), "text", "caption", c.style), c.enter) << c.style;
    EXPECT_EQ(seen, c.buttons) << c.style;
    EXPECT_EQ(focus, c.enter) << c.style;
  }
}

TEST_F(MessageBoxTest, EscapeAnswersCancelOrOkAndNothingElse) {
  struct Case {
    UINT style;
    int answer;
  };
  for (Case c : {Case{MB_OK, IDOK}, Case{MB_OKCANCEL, IDCANCEL}, Case{MB_YESNOCANCEL, IDCANCEL},
                 Case{MB_RETRYCANCEL, IDCANCEL}, Case{MB_YESNO, IDNO},
                 Case{MB_ABORTRETRYIGNORE, IDIGNORE}}) {
    h.whenIdle(nullptr, [&] {
      // Esc goes in ahead of the mnemonic. If it ended an MB_YESNO box with IDCANCEL, the answer
      // would no longer match IDNO.
      QueueKey(VK_ESCAPE);
      // Where Esc has no answer the box stays up: a mnemonic answers then.
      if (c.answer == IDNO) QueueKey('N', 'n');
      if (c.answer == IDIGNORE) QueueKey('I', 'i');
    });
    EXPECT_EQ(MessageBox(HWND(), "t", "c", c.style), c.answer) << c.style;
  }
}

TEST_F(MessageBoxTest, CaptionTextAndIcon) {
  std::string caption, text;
  bool icon = false;
  h.whenIdle(nullptr, [&] {
    HWND b = Box();
    caption = Text(b);
    text = StaticText(b);
    icon = false;
    for (HWND c = GetWindow(b, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
      icon |= (GetWindowLong(c, GWL_STYLE) & 0x0F) == SS_ICON;
    QueueKey(VK_RETURN);
  });
  // A null caption must show as "Error", and the ampersand and tab must come back from the static
  // unchanged.
  EXPECT_EQ(MessageBox(HWND(), "Disk & file\tfull", nullptr, MB_OK | MB_ICONHAND), IDOK);
  EXPECT_EQ(caption, "Error");
  EXPECT_EQ(text, "Disk & file\tfull");
  EXPECT_TRUE(icon);
  h.whenIdle(nullptr, [&] {
    HWND b = Box();
    // The first box left this true, so it is reset here. If the action did not run, the check for
    // no icon would fail.
    icon = false;
    for (HWND c = GetWindow(b, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
      icon |= (GetWindowLong(c, GWL_STYLE) & 0x0F) == SS_ICON;
    QueueKey(VK_RETURN);
  });
  MessageBox(HWND(), "plain", "c", MB_OK);
  EXPECT_FALSE(icon);
}

TEST_F(MessageBoxTest, TheBoxIsCentredAndAtMostFiveEighthsOfTheScreenWide) {
  RECT r{};
  h.whenIdle(nullptr, [&] {
    GetWindowRect(Box(), &r);
    QueueKey(VK_RETURN);
  });
  std::string longText(400, 'w');
  // Puts a space at 5, 11, 17 and so on, leaving words of five letters, so that the long text has
  // places to wrap.
  for (size_t i = 5; i < longText.size(); i += 6) longText[i] = ' ';
  MessageBox(HWND(), longText.c_str(), "c", MB_OK | MB_ICONASTERISK);
  int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  // The limit applies inside the frame, so both side frames are added. A screen 1024 wide would
  // allow 640 plus the two frames. The centre checks below allow one pixel for halving odd sizes.
  EXPECT_LE(r.right - r.left, sw * 5 / 8 + 2 * GetSystemMetrics(SM_CXDLGFRAME));
  EXPECT_NEAR((r.left + r.right) / 2, sw / 2, 1);
  EXPECT_NEAR((r.top + r.bottom) / 2, sh / 2, 1);
}

TEST_F(MessageBoxTest, TheOwnerIsDisabledAndTaskModalDisablesEveryTopLevelWindow) {
  HWND a = Frame(0, 0, 200, 200, "a");
  HWND b = Frame(300, 0, 200, 200, "b");
  bool aEnabled = true, bEnabled = true;
  // The states are sampled while the box is up, because the owner is enabled and active again by
  // the time MessageBox returns.
  h.whenIdle(nullptr, [&] {
    aEnabled = IsWindowEnabled(a);
    bEnabled = IsWindowEnabled(b);
    QueueKey(VK_RETURN);
  });
  MessageBox(a, "t", "c", MB_OK);
  EXPECT_FALSE(aEnabled);
  EXPECT_TRUE(bEnabled);
  EXPECT_TRUE(IsWindowEnabled(a));
  EXPECT_EQ(GetActiveWindow(), a);

  h.whenIdle(nullptr, [&] {
    aEnabled = IsWindowEnabled(a);
    bEnabled = IsWindowEnabled(b);
    QueueKey(VK_RETURN);
  });
  MessageBox(HWND(), "t", "c", MB_OK | MB_TASKMODAL);
  EXPECT_FALSE(aEnabled);
  EXPECT_FALSE(bEnabled);
  EXPECT_TRUE(IsWindowEnabled(a));
  EXPECT_TRUE(IsWindowEnabled(b));
  // An application-modal box without an owner disables nothing.
  h.whenIdle(nullptr, [&] {
    // aEnabled is still false from the task-modal box, so only a fresh reading can make the last
    // check pass.
    aEnabled = IsWindowEnabled(a);
    QueueKey(VK_RETURN);
  });
  MessageBox(HWND(), "t", "c", MB_OK);
  EXPECT_TRUE(aEnabled);
}

// Indexed by hook code. The hook is a plain function and cannot capture locals, so it counts here
// and the test zeroes both entries first.
int g_codes[2];
LRESULT CountingHook(int code, WPARAM, LPARAM lParam) {
  auto* m = reinterpret_cast<MSG*>(lParam);
  // The code test also keeps the index within the two entries. Counting key presses alone makes
  // one Enter count once, whatever other messages pass through.
  if (m->message == WM_KEYDOWN && (code == MSGF_DIALOGBOX || code == MSGF_MESSAGEBOX))
    ++g_codes[code];
  return 0;
}

TEST_F(MessageBoxTest, ItsLoopFiltersWithTheMessageBoxCodeAndItDoesNotBeep) {
  g_codes[0] = g_codes[1] = 0;
  HHOOK hook = SetWindowsHookEx(WH_MSGFILTER, &CountingHook, usertest::TestInstance(), HTASK());
  h.whenIdle(nullptr, [&] { QueueKey(VK_RETURN); });
  unsigned beeps = h.beeps();
  EXPECT_EQ(MessageBox(HWND(), "t", "c", MB_OK | MB_ICONEXCLAMATION), IDOK);
  EXPECT_EQ(g_codes[MSGF_MESSAGEBOX], 1);
  EXPECT_EQ(g_codes[MSGF_DIALOGBOX], 0);
  EXPECT_EQ(h.beeps(), beeps);
  // A direct beep shows that the counter does move, which gives weight to the unchanged count
  // above.
  MessageBeep(MB_ICONEXCLAMATION);
  EXPECT_EQ(h.beeps(), beeps + 1);
  UnhookWindowsHookEx(hook);
}

TEST_F(MessageBoxTest, AStaleOwnerStillGetsABox) {
  h.whenIdle(nullptr, [&] { QueueKey(VK_RETURN); });
  EXPECT_EQ(MessageBox(HWND(0x7777), "t", "c", MB_OK), IDOK);
}

}  // namespace
