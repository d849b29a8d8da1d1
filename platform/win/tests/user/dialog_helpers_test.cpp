// The harness's dialog helpers drive dialogs and message boxes with real
// input, in modeless dialogs and inside modal loops.
#include "ctl_paint_fixture.h"

using namespace dlgtest;

namespace {

class DialogHelpersTest : public DialogTest {};

TEST_F(DialogHelpersTest, HelpersWorkEachControlOfAModelessDialog) {
  HWND d = Modeless(EveryControl());
  FillEveryControl(d);
  h.runUntilIdle();
  EXPECT_EQ(h.activeDialog(), d);
  EXPECT_EQ(h.item(d, 101), GetDlgItem(d, 101));
  // The string mixes a sign, digits, a space, a dot and letters, so the read-back shows that each
  // kind of character gets through. The empty string that follows must clear the old text rather
  // than leave it.
  h.setText(h.item(d, 101), "-42 x.y");
  EXPECT_EQ(Text(h.item(d, 101)), "-42 x.y");
  h.setText(h.item(d, 101), "");
  EXPECT_EQ(Text(h.item(d, 101)), "");
  h.check(d, 120);  // was checked
  EXPECT_EQ(IsDlgButtonChecked(d, 120), 0u);
  h.check(d, 112);
  EXPECT_EQ(IsDlgButtonChecked(d, 112), 1u);
  EXPECT_EQ(IsDlgButtonChecked(d, 111), 0u);
  EXPECT_TRUE(h.selectItem(h.item(d, 140), "Elder"));
  // Selections count from zero, so 4 is the fifth entry of the list.
  EXPECT_EQ(SendDlgItemMessage(d, 140, LB_GETCURSEL, 0, 0), 4);
  EXPECT_TRUE(h.selectItem(h.item(d, 150), "Fig"));
  EXPECT_EQ(SendDlgItemMessage(d, 150, CB_GETCURSEL, 0, 0), 5);
  EXPECT_FALSE(SendDlgItemMessage(d, 150, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_TRUE(h.selectItem(h.item(d, 152), "Banana"));
  EXPECT_EQ(Text(GetDlgItem(h.item(d, 152), 1001)), "Banana");
  EXPECT_FALSE(h.selectItem(h.item(d, 140), "Kiwi"));
  // Clicks made by the earlier steps are dropped here, so Commands() can only show the Cancel
  // press.
  DlgRecords().clear();
  h.pressButton(d, IDCANCEL);
  EXPECT_EQ(Commands(), (std::vector<std::pair<WPARAM, int>>{{IDCANCEL, BN_CLICKED}}));
}

TEST_F(DialogHelpersTest, StepsFillAModalDialogAndAnswerMessageBoxes) {
  Template t = EveryControl();
  UINT value = 0;
  BOOL translated = FALSE;
  CurrentHandler() = [&](HWND dlg, UINT m, WPARAM w, LPARAM) -> std::optional<BOOL> {
    if (m == WM_COMMAND && w == IDOK) {
      value = GetDlgItemInt(dlg, 101, &translated, TRUE);
      if (MessageBox(dlg, "Keep\tthis value?", "Check", MB_YESNO | MB_ICONQUESTION) == IDYES)
        EndDialog(dlg, IDOK);
      // TRUE also covers the No answer: without it TestDlgProc would go on to its own IDOK branch
      // and end the dialog.
      return TRUE;
    }
    return std::nullopt;
  };
  // All four steps are queued before Modal, which does not return until the dialog ends. The first
  // round enters 17 and is answered No, so the dialog stays up; the second enters 18 and is
  // answered Yes. The handler overwrites value each time, which leaves 18.
  h.whenIdle([this] { return h.activeDialog() != HWND(); },
             [this] {
               HWND d = h.activeDialog();
               h.setText(h.item(d, 101), "17");
               h.pressButton(d, IDOK);
             });
  h.answerMessageBox(IDNO);
  h.whenIdle([this] { return h.activeDialog() != HWND(); },
             [this] {
               HWND d = h.activeDialog();
               h.setText(h.item(d, 101), "18");
               h.pressButton(d, IDOK);
             });
  h.answerMessageBox(IDYES);
  EXPECT_EQ(Modal(t), IDOK);
  EXPECT_EQ(value, 18u);
  EXPECT_TRUE(translated);
  EXPECT_EQ(h.messageBoxText(), "Keep\tthis value?");
}

TEST_F(DialogHelpersTest, EscAnswersABoxWithoutACancelButton) {
  // The answer has to be queued first because MessageBox blocks. A box with only an OK button
  // reports IDOK even when it is cancelled.
  h.answerMessageBox(IDCANCEL);
  EXPECT_EQ(MessageBox(HWND(), "Done.", "Note", MB_OK), IDOK);
  EXPECT_EQ(h.messageBoxText(), "Done.");
}

}  // namespace
