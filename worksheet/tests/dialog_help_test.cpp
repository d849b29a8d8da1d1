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

class DialogHelp : public DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    HelpTarget(kHelpCommand);
  }
  void TearDown() override {
    // Released while the target window still exists; the base TearDown destroys it.
    QZReleaseHelpHook();
    DialogFixture::TearDown();
  }
  // F1 pressed and released where the keyboard is, then the dialog closed.
  void PressF1ThenClose(const std::string& caption, bool withWindow) {
    // The close is a step of its own, run once the dialog is idle again after the posted keys.
    OnDialog(caption, [](HWND) { PressF1(); }, withWindow);
    OnDialog(
        caption, [](HWND d) { PostMessage(d, WM_COMMAND, IDCANCEL, 0); }, withWindow);
  }
  // F1 in the Diagnostics list opened from About with the block.
  void DiagnosticsFromAbout(DWDialogParams* block) {
    // The steps follow the order of the dialogs: About opens Diagnostics on the Shift release,
    // Diagnostics gets F1 and is cancelled, then About is active again and is closed with OK.
    OnDialog(
        "About Data Worksheet",
        [](HWND d) { PostMessage(d, WM_LBUTTONUP, MK_SHIFT, MAKELONG(5, 5)); }, false);
    PressF1ThenClose("Data Worksheet Diagnostics", false);
    OnDialog(
        "About Data Worksheet", [](HWND d) { PostMessage(d, WM_COMMAND, IDOK, 0); }, false);
    Send(ws, DWM_DLG_ABOUT, reinterpret_cast<LPARAM>(block));
  }
};

TEST_F(DialogHelp, F1InEachDialogSendsItsTopicToTheHelpTarget) {
  // The topic differs from the defaults in the table, so the rows marked given pass only if the
  // block's topic is used.
  DWDialogParams block{};
  block.size = DWDIALOGPARAMS_SIZE;
  block.helpTopic = 0x0D00ABCD;
  const LPARAM given = reinterpret_cast<LPARAM>(&block);
  // A dialog opened by its command, with or without the block.
  auto command = [&](const char* caption, WORD code, LPARAM lParam) {
    // The values are captured by copy because the returned function runs after this call has
    // ended. The steps come before Send, which returns only once the dialog is closed.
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
  // Without a block the topic is 0x0D000000 plus the command's number: Go To is command 200, or
  // 0xC8, which gives 0x0D0000C8. Diagnostics has About's topic, and the List and Join dialogs,
  // opened by functions, share 0x0D000001.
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
    helpCalls_.clear();
    QZSetHelpTopic(0x1234);
    c.run();
    // Lets a help command still queued for the target arrive before the calls are counted.
    harness.runUntilIdle();
    // Stops here on a wrong count, since the next lines read the first entry. Exactly one also
    // means that the key press and its release together ask for help once.
    ASSERT_EQ(helpCalls_.size(), 1u);
    EXPECT_EQ(helpCalls_[0].command, kHelpCommand);
    EXPECT_EQ(helpCalls_[0].topic, c.topic);
    EXPECT_EQ(QZSetHelpTopic(QZ_HELP_QUERY), 0x1234u) << "the topic before is back";
  }
}

}  // namespace
