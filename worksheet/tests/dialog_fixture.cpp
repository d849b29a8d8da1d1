/*
 * Drives modal dialogs by steps queued on the harness before the dialog opens. The call that opens
 * a dialog does not return until it closes, so a step pairs a condition on the active dialog with
 * an action, and the harness runs the action during that call. Message boxes are answered the same
 * way, and what they showed is copied out for the test to check afterwards. For F1, a window made
 * here is the help target and records the commands it receives in a static list.
 */
#include "dialog_fixture.h"

#include <qz_box.h>

// Static because the window procedure that fills it has no fixture pointer, so SetUp must clear
// what an earlier test left.
std::vector<DialogFixture::HelpCall> DialogFixture::helpCalls_;

void DialogFixture::SetUp() {
  WindowTest::SetUp();
  helpCalls_.clear();
  ws = OpenPlain("Sheet");
  ASSERT_TRUE(ws);
  hdw = static_cast<HDW>(Send(ws, DWM_MATRIXHANDLE));
}

void DialogFixture::TearDown() {
  if (ownHook_) UnhookWindowsHookEx(ownHook_);
  ownHook_ = HHOOK();
  if (helpTarget_ && IsWindow(helpTarget_)) DestroyWindow(helpTarget_);
  helpTarget_ = HWND();
  WindowTest::TearDown();
}

std::string DialogFixture::Text(HWND w) {
  char text[300] = "";
  GetWindowText(w, text, sizeof text);
  return text;
}

void DialogFixture::OnDialog(const std::string& caption, std::function<void(HWND)> action,
                             bool withWindow) {
  // The window's text is read at each check, not when the step is queued. With the suffix, a
  // dialog titled "Go To Cell - Sheet" matches while a message box titled only "Go To Cell" does
  // not.
  harness.whenIdle(
      [this, caption, withWindow] {
        HWND d = harness.activeDialog();
        return d && Text(d) == (withWindow ? caption + " - " + Text(ws) : caption);
      },
      [this, action] { action(harness.activeDialog()); });
}

void DialogFixture::AnswerBox(const std::string& caption, std::function<void(const Box&)> note) {
  harness.whenIdle(
      [this, caption] {
        HWND d = harness.activeDialog();
        return d && Text(d) == caption;
      },
      [this, note] {
        HWND box = harness.activeDialog();
        Box seen;
        for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
          char cls[16] = "";
          GetClassName(c, cls, sizeof cls);
          // An icon control without text must not replace the message; if several statics have
          // text, the last one visited wins.
          if (lstrcmpi(cls, "STATIC") == 0 && !Text(c).empty()) seen.text = Text(c);
        }
        seen.icon = static_cast<bool>(GetDlgItem(box, 0xFFFF));
        seen.topic = QZSetHelpTopic(QZ_HELP_QUERY);
        HWND under = GetWindow(box, GW_OWNER);
        seen.dialogVisible = under && IsWindowVisible(under);
        // Answered in this same step, so that a later step for the same
        // caption waits for the next box instead of taking this one.
        PostMessage(box, WM_COMMAND, IDOK, 0);
        note(seen);
      });
}

void DialogFixture::OnBox(const std::string& caption, Box* seen) {
  // Written while the box is up, so the target must outlive the call that opens the dialog.
  AnswerBox(caption, [seen](const Box& b) { *seen = b; });
}

void DialogFixture::OnBox(const std::string& caption, std::string* text) {
  AnswerBox(caption, [text](const Box& b) {
    if (text) *text = b.text;
  });
}

int DialogFixture::DialogOkNotes(WORD value) {
  int n = 0;
  for (const Heard& h : heard_)
    if (h.kind == 'm' && h.low == DWN_DIALOGOK && h.high == value) ++n;
  return n;
}

void DialogFixture::Shot(HWND d, const char* name) {
  UpdateWindow(d);
  for (HWND c = GetWindow(d, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) UpdateWindow(c);
  EXPECT_TRUE(w16::testing::Harness::savePng(harness.windowImage(d),
                                             std::string(TABRIN_SCREENSHOT_DIR) + "/" + name));
}

LRESULT CALLBACK DialogFixture::HelpTargetProc(HWND w, UINT message, WPARAM wParam,
                                               LPARAM lParam) {
  if (message == WM_COMMAND) {
    helpCalls_.push_back({wParam, static_cast<DWORD>(lParam)});
    return 0;
  }
  return DefWindowProc(w, message, wParam, lParam);
}

UINT DialogFixture::HelpTarget(UINT command) {
  if (!helpTarget_) {
    WNDCLASS wc{};
    wc.lpfnWndProc = &HelpTargetProc;
    wc.hInstance = tabrin::OwnInstance();
    wc.lpszClassName = "TabrinHelpTarget";
    RegisterClass(&wc);
    helpTarget_ = CreateWindow("TabrinHelpTarget", "Help", WS_OVERLAPPED, 0, 0, 50, 50, HWND(),
                               HMENU(), tabrin::OwnInstance(), nullptr);
    EXPECT_TRUE(helpTarget_);
  }
  const UINT given = QZInstallHelpHook(tabrin::OwnInstance(), helpTarget_, command);
  // The support library installs its hook once for the process, but every
  // test starts on a fresh screen without hooks: unless F1 reaches the target
  // already, the test puts the library's hook in place itself.
  if (!ownHook_) {
    MSG probe{};
    probe.hwnd = helpTarget_;
    probe.message = WM_KEYUP;
    probe.wParam = VK_F1;
    CallMsgFilter(&probe, MSGF_DIALOGBOX);
    MSG posted;
    // PM_REMOVE takes the probe's own command off the queue, so it is not counted among the help
    // calls.
    if (!PeekMessage(&posted, helpTarget_, WM_COMMAND, WM_COMMAND, PM_REMOVE))
      ownHook_ = SetWindowsHookEx(WH_MSGFILTER, &DlgHelpHook, tabrin::OwnInstance(), HTASK());
  }
  return given;
}

void DialogFixture::PressF1() {
  HWND focus = GetFocus();
  // Posted, not sent, so that the keys pass through the dialog's message loop, where a message
  // filter hook can see them.
  PostMessage(focus, WM_KEYDOWN, VK_F1, 1);
  PostMessage(focus, WM_KEYUP, VK_F1, static_cast<LPARAM>(0xC0000001u));
}
