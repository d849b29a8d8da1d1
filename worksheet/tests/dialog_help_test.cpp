// F1 in the worksheet dialogs reaches the help target with the dialog's
// topic: the one of the block it was opened with, else the worksheet's
// topic of its command.
#include "dialog_fixture.h"

#include <dialog_common.h>
#include <qz_box.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr UINT kHelpCommand = 500;

struct HelpCall {
  WPARAM command;
  DWORD topic;
};
std::vector<HelpCall> g_calls;

LRESULT CALLBACK TargetProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) {
    g_calls.push_back({wParam, static_cast<DWORD>(lParam)});
    return 0;
  }
  return DefWindowProc(w, message, wParam, lParam);
}

class DialogHelp : public DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    g_calls.clear();
    WNDCLASS wc{};
    wc.lpfnWndProc = &TargetProc;
    wc.hInstance = tabrin::OwnInstance();
    wc.lpszClassName = "TabrinHelpTarget";
    RegisterClass(&wc);
    target = CreateWindow("TabrinHelpTarget", "Help", WS_OVERLAPPED, 0, 0, 50, 50, HWND(), HMENU(),
                          tabrin::OwnInstance(), nullptr);
    ASSERT_TRUE(target);
    QZInstallHelpHook(tabrin::OwnInstance(), target, kHelpCommand);
    // The module installs its hook once for the process, but every test
    // starts on a fresh screen without hooks: a test that is not the first
    // to install it puts the module's hook in place itself.
    MSG probe{};
    probe.hwnd = target;
    probe.message = WM_KEYUP;
    probe.wParam = VK_F1;
    CallMsgFilter(&probe, MSGF_DIALOGBOX);
    MSG posted;
    if (!PeekMessage(&posted, target, WM_COMMAND, WM_COMMAND, PM_REMOVE))
      ownHook = SetWindowsHookEx(WH_MSGFILTER, &DlgHelpHook, tabrin::OwnInstance(), HTASK());
  }
  void TearDown() override {
    if (ownHook) UnhookWindowsHookEx(ownHook);
    QZReleaseHelpHook();
    DestroyWindow(target);
    DialogFixture::TearDown();
  }
  // F1 pressed and released where the keyboard is, then the dialog closed.
  void PressF1ThenClose(const std::string& caption, bool withWindow) {
    OnDialog(
        caption,
        [](HWND) {
          HWND focus = GetFocus();
          PostMessage(focus, WM_KEYDOWN, VK_F1, 1);
          PostMessage(focus, WM_KEYUP, VK_F1, static_cast<LPARAM>(0xC0000001u));
        },
        withWindow);
    OnDialog(
        caption, [](HWND d) { PostMessage(d, WM_COMMAND, IDCANCEL, 0); }, withWindow);
  }
  // F1 in the Diagnostics list opened from About with the block.
  void DiagnosticsFromAbout(DWDialogParams* block) {
    OnDialog(
        "About Data Worksheet",
        [](HWND d) { PostMessage(d, WM_LBUTTONUP, MK_SHIFT, MAKELONG(5, 5)); }, false);
    PressF1ThenClose("Data Worksheet Diagnostics", false);
    OnDialog(
        "About Data Worksheet", [](HWND d) { PostMessage(d, WM_COMMAND, IDOK, 0); }, false);
    Send(ws, DWM_DLG_ABOUT, reinterpret_cast<LPARAM>(block));
  }

  HWND target;
  HHOOK ownHook = HHOOK();
};

TEST_F(DialogHelp, F1InEachDialogSendsItsTopicToTheHelpTarget) {
  DWDialogParams block{};
  block.size = DWDIALOGPARAMS_SIZE;
  block.helpTopic = 0x0D00ABCD;
  const LPARAM given = reinterpret_cast<LPARAM>(&block);
  // A dialog opened by its command, with or without the block.
  auto command = [&](const char* caption, WORD code, LPARAM lParam) {
    return [=, this] {
      PressF1ThenClose(caption, true);
      Send(ws, code, lParam);
    };
  };
  auto whole = [&](const char* caption, std::function<void()> open) {
    return [=, this] {
      PressF1ThenClose(caption, false);
      open();
    };
  };
  struct Case {
    const char* name;
    std::function<void()> run;
    DWORD topic;
  } cases[] = {
      {"Go To", command("Go To Cell", DWM_DLG_GOTO, 0), 0x0D0000C8},
      {"Go To, given", command("Go To Cell", DWM_DLG_GOTO, given), 0x0D00ABCD},
      {"Insert Columns", command("Insert Columns", DWM_DLG_INSERTCOL, 0), 0x0D0000CA},
      {"Insert Rows", command("Insert Rows", DWM_DLG_INSERTROW, 0), 0x0D0000CB},
      {"About", whole("About Data Worksheet", [&] { Send(ws, DWM_DLG_ABOUT); }), 0x0D0000CE},
      {"Diagnostics", [&] { DiagnosticsFromAbout(nullptr); }, 0x0D0000CE},
      {"Diagnostics, given", [&] { DiagnosticsFromAbout(&block); }, 0x0D00ABCD},
      {"Column Titles", command("Column Titles", DWM_DLG_COLUMNTITLES, 0), 0x0D0000CF},
      {"Column Titles, given", command("Column Titles", DWM_DLG_COLUMNTITLES, given), 0x0D00ABCD},
      {"Delete Columns", command("Delete Columns", DWM_DLG_DELETECOL, 0), 0x0D0000D0},
      {"Delete Rows", command("Delete Rows", DWM_DLG_DELETEROW, 0), 0x0D0000D1},
      {"Insert Cells", command("Insert Cells", DWM_DLG_INSERTSELECT, 0), 0x0D0000D2},
      {"Delete Cells", command("Delete Cells", DWM_DLG_DELETESELECT, 0), 0x0D0000D3},
      {"List",
       whole("List Open Worksheets",
             [&] {
               DWListParams list{};
               DWLISTDATAWSDIALOG(tabrin::OwnInstance(), owner, &list, 0, 0, 0, 0);
             }),
       0x0D000001},
      {"Join",
       whole("Join Open Worksheet",
             [&] {
               char name[32] = "";
               DWJOINDATAWSDIALOG(tabrin::OwnInstance(), ws, name, sizeof name, 0, 0, 0, 0);
             }),
       0x0D000001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_calls.clear();
    QZSetHelpTopic(0x1234);
    c.run();
    harness.runUntilIdle();
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].command, kHelpCommand);
    EXPECT_EQ(g_calls[0].topic, c.topic);
    EXPECT_EQ(QZSetHelpTopic(QZ_HELP_QUERY), 0x1234u) << "the topic before is back";
  }
}

}  // namespace
