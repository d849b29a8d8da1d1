// Dialog boxes with a help topic, and F1 in dialogs through the help hook:
// each dialog records itself as help target at its start and releases the
// hook at its end, as the program's dialogs do.
#include "window_fixture.h"

#include <w16/testing/ini.h>

#include "qzstrs.h"

namespace {

using w16::testing::CrLf;
using w16::testing::DebugCapture;
using w16::testing::WriteIni;

// Makes a dialog open a second one from inside its own procedure, so that two modal dialogs are
// nested.
constexpr UINT kOpenNested = WM_USER + 5;
constexpr UINT kHelpIndex = 500;

// One help command as a window received it. g_help keeps them in order of arrival, which the tests
// rely on to tell the key presses apart.
struct HelpCall {
  HWND window;
  UINT command;
  DWORD topic;
};
std::vector<HelpCall> g_help;
HINSTANCE g_strings;
LPARAM g_initParam;
DWORD g_topicInDialog;

// Dialog procedure for both templates. The init parameter chooses the role: 1 gives a dialog that
// records no help target, so F1 in it goes to the target already current; other values, including
// the 0 that CreateDialog passes, make the dialog its own target.
BOOL HelpDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      g_initParam = lParam;
      g_topicInDialog = QZSetHelpTopic(QZ_HELP_QUERY);
      // Kept with the window because WM_DESTROY does not carry the init parameter, and by then the
      // procedure must know whether this dialog installed the hook.
      SetWindowLong(dlg, DWL_USER, lParam == 1);
      if (lParam != 1) QZInstallHelpHook(g_strings, dlg, IDHELP);
      return TRUE;
    case WM_COMMAND:
      if (wParam == IDHELP) {
        g_help.push_back({dlg, IDHELP, static_cast<DWORD>(lParam)});
        return TRUE;
      }
      if (wParam == IDOK || wParam == IDCANCEL) {
        EndDialog(dlg, static_cast<int>(wParam));
        return TRUE;
      }
      return FALSE;
    case kOpenNested:
      QZDialogBox(g_strings, MAKEINTRESOURCE(IDD_HELPDLG), dlg, &HelpDlgProc, 0, 0x0D000077);
      return TRUE;
    case WM_DESTROY:
      // Installs and releases must pair up: a release from a dialog that installed nothing would
      // take away the target of the window behind it. Doing it in WM_DESTROY covers both EndDialog
      // and DestroyWindow.
      if (GetWindowLong(dlg, DWL_USER) != 1) QZReleaseHelpHook();
      return FALSE;
    default:
      return FALSE;
  }
}

LRESULT FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COMMAND && wParam == kHelpIndex) {
    g_help.push_back({hwnd, kHelpIndex, static_cast<DWORD>(lParam)});
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

class DialogHelp : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // These globals outlive a test, because a dialog procedure has no fixture to write to, so they
    // are cleared each time.
    g_help.clear();
    g_strings = strings;
    g_initParam = 0;
    g_topicInDialog = 0;
  }
  HWND HelpFrame() {
    WNDCLASS wc = {};
    wc.lpfnWndProc = &FrameProc;
    wc.hInstance = strings;
    wc.lpszClassName = "QzHelpFrame";
    // A second call in the same test finds the class registered already; this call then fails
    // without harm and the window is made from the first registration.
    RegisterClass(&wc);
    HWND w = CreateWindow("QzHelpFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
                          HWND(), HMENU(), strings, nullptr);
    h->runUntilIdle();
    return w;
  }
  HWND Dialog(const char* caption) const { return h->find({.cls = "#32770", .text = caption}); }
  // F1 pressed and released on the focus, as queued input.
  static void PostF1(bool down, bool up) {
    // The focus is looked up at the moment of posting, so this must run once the dialog is up and
    // has the focus.
    HWND focus = GetFocus();
    if (down) PostMessage(focus, WM_KEYDOWN, VK_F1, 1);
    // Bits 30 and 31 mark a key that was down and is now released; the low word is the repeat
    // count, 1.
    if (up) PostMessage(focus, WM_KEYUP, VK_F1, static_cast<LPARAM>(0xC0000001u));
  }
  // The next idle step, once the dialog with that caption is up.
  void Then(const char* caption, std::function<void()> action) {
    // The lambda keeps the caption pointer, not a copy of the text, so the text must live until
    // the step runs; the tests pass literals.
    h->whenIdle([this, caption] { return static_cast<bool>(Dialog(caption)); }, std::move(action));
  }
  // Call this before opening a modal dialog: QZDialogBox returns only when the dialog has ended,
  // so the closing step must be waiting by then.
  void Close(const char* caption) {
    Then(caption, [this, caption] { PostMessage(Dialog(caption), WM_COMMAND, IDOK, 0); });
  }
};

TEST_F(DialogHelp, DialogRunsWithItsTopicCurrentAndGivesItsResult) {
  QZSetHelpTopic(0x11);
  Close("Help Dialog");
  EXPECT_EQ(QZDialogBox(strings, "QZHELPDLG", HWND(), &HelpDlgProc, 1234, 0x0D000042), IDOK);
  EXPECT_EQ(g_initParam, 1234);
  EXPECT_EQ(g_topicInDialog, 0x0D000042u);
  // The topic 0x0D000042 was current only while the dialog ran; afterwards the caller's 0x11 is
  // back.
  EXPECT_EQ(QZSetHelpTopic(QZ_HELP_QUERY), 0x11u);
  EXPECT_TRUE(qz::testing::BoxCalls().empty());

  Close("Numbered Dialog");
  EXPECT_EQ(QZDialogBoxHelp(strings, MAKEINTRESOURCE(IDD_HELPDLG), HWND(), &HelpDlgProc, 0, 7),
            IDOK);
  EXPECT_EQ(g_topicInDialog, 7u);
}

TEST_F(DialogHelp, ATemplateThatIsMissingGivesMinusOneAndSaysSo) {
  QZSetHelpTopic(0x22);
  std::vector<ShownBox> seen;
  // Two answers, because topic 0 brings two boxes: the advice to use HELP_NULL, then the failed
  // load. The next call passes HELP_NULL itself and needs one answer.
  Answer(IDOK, &seen);
  Answer(IDOK, &seen);
  EXPECT_EQ(QZDialogBox(strings, "NOPE", HWND(), &HelpDlgProc, 0, 0), -1);
  Answer(IDOK, &seen);
  EXPECT_EQ(QZDialogBox(strings, MAKEINTRESOURCE(77), HWND(), &HelpDlgProc, 0, HELP_NULL), -1);
  EXPECT_EQ(QZSetHelpTopic(QZ_HELP_QUERY), 0x22u) << "the topic is restored after a failure";
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].caption, "QZDialogBox (Development)");
  EXPECT_EQ(seen[0].text,
            "NULL is not an advised lHelpTopic value; use HELP_NULL in dialog NOPE.  Continuing.");
  EXPECT_EQ(seen[1].caption, "QZDialogBox (Development)");
  EXPECT_EQ(seen[1].text, "Dialog NOPE wouldn't load (not in .RES?)");
  EXPECT_EQ(seen[1].topic, HELP_NULL);
  EXPECT_EQ(seen[2].text, "Dialog #77 wouldn't load (not in .RES?)") << "a number is no text";

  // The help form shows neither box.
  EXPECT_EQ(QZDialogBoxHelp(strings, "NOPE", HWND(), &HelpDlgProc, 0, 0), -1);
  EXPECT_EQ(seen.size(), 3u);
}

TEST_F(DialogHelp, ReleasingF1InADialogSendsItsHelpCommandWithTheTopic) {
  // Both profiles are written since a build reads only one of them; the reset makes the module
  // take up the new switches.
  WriteIni("QUOREL.INI", CrLf({"[Development]", "AUXprintf=1", "AUXprintf.AUX=1"}));
  WriteIni("WIN.INI", CrLf({"[Development]", "Quiet=0", "UseAUX=1"}));
  qz::testing::ResetModuleState();
  qz::testing::ShowBoxes(true);
  DebugCapture debug;
  size_t afterDown = 99, afterUp = 99;
  Then("Help Dialog", [] { PostF1(true, false); });
  // Press and release are posted in separate steps so that the number of help commands can be
  // taken between them.
  Then("Help Dialog", [&] {
    afterDown = g_help.size();
    PostF1(false, true);
  });
  Then("Help Dialog", [&] {
    afterUp = g_help.size();
    PostMessage(Dialog("Help Dialog"), WM_COMMAND, IDOK, 0);
  });
  QZDialogBox(strings, "QZHELPDLG", HWND(), &HelpDlgProc, 0, 0x0D000042);
  EXPECT_EQ(afterDown, 0u) << "pressing F1 does nothing";
  EXPECT_EQ(afterUp, 1u);
  ASSERT_EQ(g_help.size(), 1u);
  EXPECT_EQ(g_help[0].command, static_cast<UINT>(IDHELP));
  EXPECT_EQ(g_help[0].topic, 0x0D000042u);
  bool traced = debug.text().find("DlgHelp hook: posting help topic 218103874 (0d000042)") !=
                std::string::npos;
  // The trace line is expected only where the help state is kept per module and the build has
  // diagnostics; elsewhere it must be absent.
  EXPECT_EQ(traced,
            !qz::kBuild.helpStatePerTask && qz::kBuild.diagnostics != qz::DiagnosticSwitches::None);
}

TEST_F(DialogHelp, F1GoesToTheDialogItIsPressedInAndNeverToAClosedOne) {
  HWND frame = HelpFrame();
  UINT installed = QZInstallHelpHook(strings, frame, kHelpIndex);
  // The result differs by build: 1 where the state is per task, the command number itself where it
  // is per module.
  EXPECT_EQ(installed, qz::kBuild.helpStatePerTask ? 1u : kHelpIndex);
  QZSetHelpTopic(0x0D000001);

  HWND outer = HWND(), inner = HWND();
  Then("Help Dialog", [&] {
    outer = Dialog("Help Dialog");
    PostMessage(outer, kOpenNested, 0, 0);
  });
  Then("Numbered Dialog", [&] {
    inner = Dialog("Numbered Dialog");
    PostF1(true, true);
  });
  Close("Numbered Dialog");
  // Back in the outer dialog, once the inner one has gone.
  h->whenIdle([&] { return !Dialog("Numbered Dialog") && Dialog("Help Dialog"); },
              [&] { PostF1(true, true); });
  Close("Help Dialog");
  QZDialogBox(strings, "QZHELPDLG", frame, &HelpDlgProc, 0, 0x0D000002);

  // A dialog that records no target of its own: the frame's.
  Then("Help Dialog", [] { PostF1(true, true); });
  Close("Help Dialog");
  QZDialogBox(strings, "QZHELPDLG", frame, &HelpDlgProc, 1, 0x0D000003);
  h->runUntilIdle();

  ASSERT_EQ(g_help.size(), 3u);
  EXPECT_EQ(g_help[0].window, inner);
  EXPECT_EQ(g_help[0].topic, 0x0D000077u);
  EXPECT_EQ(g_help[1].window, outer) << "the outer dialog's target is back";
  EXPECT_EQ(g_help[1].topic, 0x0D000002u);
  // The third F1 reaches the frame, as that dialog recorded no target, but carries the dialog's
  // topic 0x0D000003 and not the 0x0D000001 set for the frame.
  EXPECT_EQ(g_help[2].window, frame);
  EXPECT_EQ(g_help[2].command, kHelpIndex);
  EXPECT_EQ(g_help[2].topic, 0x0D000003u);
  // Pairs with the frame's own install at the start of the test.
  QZReleaseHelpHook();
}

// Modeless dialogs run through the program's own loop.
void PumpDialogs(std::initializer_list<HWND> dialogs) {
  // Runs until the queue is empty, so input must be posted beforehand. Each message is offered to
  // the dialogs in turn and stops at the first that takes it: IsDialogMessage has then dispatched
  // it, and passing it on would handle it twice. IsWindow guards against a dialog closed by an
  // earlier message.
  MSG m;
  while (PeekMessage(&m, HWND(), 0, 0, PM_REMOVE)) {
    bool done = false;
    for (HWND d : dialogs)
      if (!done && IsWindow(d) && IsDialogMessage(d, &m)) done = true;
    if (!done) {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
  }
}

TEST_F(DialogHelp, F1InAModelessDialogGoesToThatDialogThoughAnotherOpenedLater) {
  HWND frame = HelpFrame();
  QZInstallHelpHook(strings, frame, kHelpIndex);
  HWND first = CreateDialog(strings, "QZHELPDLG", frame, &HelpDlgProc);
  HWND second = CreateDialog(strings, MAKEINTRESOURCE(IDD_HELPDLG), frame, &HelpDlgProc);
  ASSERT_TRUE(first && second);
  // CreateDialog takes no topic, so it is set by hand and holds for both dialogs.
  QZSetHelpTopic(0x0D000009);

  // The first dialog gets the focus although the second installed its target later, so going by
  // the newest target alone would give the wrong window.
  SetFocus(GetDlgItem(first, IDC_VALUE));
  PostF1(true, true);
  PumpDialogs({first, second});
  SetFocus(GetDlgItem(second, IDC_VALUE));
  PostF1(true, true);
  PumpDialogs({first, second});
  // Destroyed in reverse order of creation, so that the releases undo the installs last in, first
  // out.
  DestroyWindow(second);
  DestroyWindow(first);
  SetFocus(frame);
  h->runUntilIdle();

  ASSERT_EQ(g_help.size(), 2u);
  EXPECT_EQ(g_help[0].window, first);
  EXPECT_EQ(g_help[1].window, second);
  EXPECT_EQ(g_help[1].topic, 0x0D000009u);
  QZReleaseHelpHook();
}

TEST_F(DialogHelp, TaskPropertiesHoldTheTopicAndTheTopTarget) {
  char name[16];
  HWND desktop = QZTaskPropName(name, "w");
  EXPECT_EQ(desktop, GetDesktopWindow());
  char expected[16];
  // Four hex digits of the task handle, a dot and the suffix: task 0x01a7 would give 01a7.w. The
  // name thus differs between tasks that share the desktop window.
  wsprintf(expected, "%04x.w", static_cast<UINT>(static_cast<WORD>(GetCurrentTask())));
  EXPECT_STREQ(name, expected);

  EXPECT_EQ(QZSetTaskHelpTopic(0x12345678), 0u);
  EXPECT_EQ(QZGetTaskHelpTopic(), 0x12345678u);
  HWND frame = HelpFrame();
  EXPECT_TRUE(QZSetTaskHelpTarget(frame, kHelpIndex));
  EXPECT_TRUE(QZPostTaskHelpTopic());
  // The help command is posted, not sent, so it reaches the frame only when the queue is run.
  h->runUntilIdle();
  ASSERT_EQ(g_help.size(), 1u);
  EXPECT_EQ(g_help[0].topic, 0x12345678u);
  EXPECT_TRUE(QZRemoveTaskHelpProps());
  EXPECT_EQ(QZGetTaskHelpTopic(), 0u);
  EXPECT_EQ(QZGetWindowPropLong(desktop, name), 0);
}

TEST_F(DialogHelp, PerTaskTheReleaseRestoresThePreviousTargetAndClearsAtTheEnd) {
  if (!qz::kBuild.helpStatePerTask) GTEST_SKIP() << "help state per module";
  char w[16], p[16], t[16];
  HWND desktop = QZTaskPropName(w, "w");
  QZTaskPropName(p, "p");
  QZTaskPropName(t, "t");
  HWND frame = HelpFrame();
  HWND other = HelpFrame();
  QZInstallHelpHook(strings, frame, kHelpIndex);
  QZInstallHelpHook(strings, other, 600);
  QZSetHelpTopic(0x44);
  // The newer install is on top: its window, its command 600 and the topic 0x44 are what the
  // desktop's properties show.
  EXPECT_EQ(QZGetWindowPropLong(desktop, w), static_cast<WORD>(other));
  EXPECT_EQ(QZGetWindowPropLong(desktop, p), 600);
  EXPECT_EQ(QZGetWindowPropLong(desktop, t), 0x44);
  QZReleaseHelpHook();
  EXPECT_EQ(QZGetWindowPropLong(desktop, w), static_cast<WORD>(frame));
  EXPECT_EQ(QZGetWindowPropLong(desktop, p), static_cast<LONG>(kHelpIndex));
  EXPECT_EQ(QZGetWindowPropLong(desktop, t), 0x44) << "the topic stays while a target is left";
  // With no target left the last release clears the topic too, whereas the one before it kept the
  // topic.
  QZReleaseHelpHook();
  EXPECT_EQ(QZGetWindowPropLong(desktop, w), 0);
  EXPECT_EQ(QZGetWindowPropLong(desktop, t), 0);
}

}  // namespace
