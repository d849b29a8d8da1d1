// "Column Statistics Preferences" driven through real input.
#include "statlo_fixture.h"

#include "../resource.h"

#include <functional>

namespace {

// Opens a statistics window for each test and drives the modal preferences dialog with a list of
// steps prepared beforehand. The helpers read and select list entries from within those steps.
class PreferencesTest : public ColStatTest {
 protected:
  void SetUp() override {
    ColStatTest::SetUp();
    stats = OpenStats();
    ASSERT_TRUE(stats);
    Settle();
  }

  // Runs the dialog; each step runs once, in turn, when the dialog is
  // active, or (a box step) when a message box over it is.
  struct Step {
    bool box;
    std::function<void(HWND)> action;
  };
  static Step OnDialog(std::function<void(HWND)> action) { return {false, std::move(action)}; }
  // Answers the box with OK after noting its text.
  static Step OnBox(std::string* text) {
    return {true, [text](HWND box) {
              // Takes the last static control that has text, so one without text, such as an
              // icon's, does not replace the message.
              for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
                char cls[16] = "";
                GetClassName(c, cls, sizeof cls);
                if (lstrcmpi(cls, "STATIC") == 0 && !Text(c).empty()) *text = Text(c);
              }
              // Posted and not sent, so the step returns before the box closes.
              PostMessage(box, WM_COMMAND, IDOK, 0);
            }};
  }
  // Queues all the steps before opening the dialog, because the call that opens it does not return
  // until the dialog is closed. The queued functions refer to the locals next and steps, which
  // live until then.
  int Run(std::vector<Step> steps) {
    size_t next = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
      harness.whenIdle(
          [this, i, &next, &steps] {
            // The box and the dialog have the same caption, so the list IDC_SHOWN tells them
            // apart: the dialog has it and a box does not. The comparison with next keeps the
            // steps in order.
            HWND d = harness.activeDialog();
            return next == i && d && Text(d) == "Column Statistics Preferences" &&
                   (harness.item(d, IDC_SHOWN) != HWND()) != steps[i].box;
          },
          [this, &steps, i, &next] {
            // Counted before the action runs, because the action may itself open a message box and
            // return only once that is answered. The step for the box must be due by then.
            ++next;
            steps[i].action(harness.activeDialog());
          });
    }
    const int result = COLSTATPREFERENCEDIALOG(stats, 0x0C00FFFEUL);
    EXPECT_EQ(next, steps.size()) << "steps left over";
    return result;
  }

  static std::string Text(HWND w) {
    char text[128] = "";
    GetWindowText(w, text, sizeof text);
    return text;
  }
  static std::vector<std::string> Items(HWND list) {
    std::vector<std::string> out;
    const int n = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char text[64] = "";
      SendMessage(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
      out.push_back(text);
    }
    return out;
  }
  // Selects names of a list as a click and Ctrl clicks would, with the
  // list's notification.
  static void Pick(HWND dialog, int id, const std::vector<std::string>& names) {
    HWND list = GetDlgItem(dialog, id);
    SendMessage(list, LB_SETSEL, FALSE, -1);
    for (const std::string& name : names) {
      const LRESULT at =
          SendMessage(list, LB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(name.c_str()));
      EXPECT_GE(at, 0) << name;
      SendMessage(list, LB_SETSEL, TRUE, at);
      SendMessage(list, LB_SETCARETINDEX, WPARAM(at), 0);
    }
    SendMessage(dialog, WM_COMMAND, WPARAM(id), MAKELONG(WORD(list), LBN_SELCHANGE));
  }
  std::vector<std::string> Labels() {
    std::vector<std::string> out;
    // Fourteen rows hold the twelve default statistics and the two hidden ones; a free row gives
    // an empty label.
    for (WORD row = 0; row < 14; ++row) out.push_back(Label(stats, row));
    return out;
  }

  HWND stats = HWND();
};

// In row order, as the window assigns them at opening.
const std::vector<std::string> kDefaultShown = {"Mean",     "Std.Dev", "Std.Err", "95% Conf",
                                                "99% Conf", "Size",    "Total",   "Min",
                                                "Max",      "Min.Pos", "Missing", "Other"};

TEST_F(PreferencesTest, OpensOnTheWindowsChoices) {
  const int result = Run({
      OnDialog([&](HWND d) {
        EXPECT_EQ(Items(harness.item(d, IDC_SHOWN)), kDefaultShown);
        EXPECT_EQ(Items(harness.item(d, IDC_NOTSHOWN)),
                  (std::vector<std::string>{"Sum.Sqrs", "Numeric"}));
        EXPECT_EQ(Text(harness.item(d, IDC_WIDTH)), "10");
        EXPECT_EQ(Text(harness.item(d, IDC_PLACES)), "4");
        // A new statistics window numbers "exponential when big": no button.
        for (int id : {IDC_GENERAL, IDC_FIXED, IDC_EXPONENTIAL})
          EXPECT_FALSE(IsDlgButtonChecked(d, id));
        EXPECT_FALSE(IsWindowVisible(harness.item(d, IDC_ABOUT)));
        for (int id : {IDC_SHOW, IDC_HIDE, IDC_UP, IDC_DOWN})
          EXPECT_FALSE(IsWindowEnabled(harness.item(d, id))) << id;
        UpdateWindow(d);
        // Paints the dialog and its controls now, so that the picture does not show unpainted
        // ones.
        for (HWND c = GetWindow(d, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) UpdateWindow(c);
        EXPECT_TRUE(
            w16::testing::Harness::savePng(harness.windowImage(d), ScreenshotPath("cspref.png")));
        EXPECT_TRUE(harness.selectItem(harness.item(d, IDC_SHOWN), "Std.Err"));
      }),
      OnDialog([&](HWND d) {
        // Checked in a step of its own, after the dialog has handled the selection made in the one
        // before.
        for (int id : {IDC_HIDE, IDC_UP, IDC_DOWN})
          EXPECT_TRUE(IsWindowEnabled(harness.item(d, id))) << id;
        EXPECT_FALSE(IsWindowEnabled(harness.item(d, IDC_SHOW)));
        harness.pressButton(d, IDCANCEL);
      }),
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_TRUE(statlo::PendingList().empty()) << "Cancel changes nothing";
}

// Enters a bad width and then a bad number of places. Each time a box names the value, the focus
// returns to the field at fault and what was typed elsewhere is kept. Nothing closes until both
// are good.
TEST_F(PreferencesTest, BadWidthOrPlacesKeepTheDialogOpen) {
  std::string widthBox, placesBox;
  const int result = Run({
      OnDialog([&](HWND d) { harness.setText(harness.item(d, IDC_WIDTH), "33"); }),
      OnDialog([&](HWND d) { harness.pressButton(d, IDOK); }),
      OnBox(&widthBox),
      OnDialog([&](HWND d) {
        EXPECT_EQ(GetFocus(), harness.item(d, IDC_WIDTH));
        harness.setText(harness.item(d, IDC_WIDTH), "8");
      }),
      OnDialog([&](HWND d) { harness.setText(harness.item(d, IDC_PLACES), "9"); }),
      OnDialog([&](HWND d) { harness.pressButton(d, IDOK); }),
      OnBox(&placesBox),
      OnDialog([&](HWND d) {
        EXPECT_EQ(GetFocus(), harness.item(d, IDC_PLACES));
        EXPECT_EQ(Text(harness.item(d, IDC_WIDTH)), "8") << "the typed text stays";
        harness.setText(harness.item(d, IDC_PLACES), "8");
      }),
      OnDialog([&](HWND d) { harness.check(d, IDC_FIXED); }),
      OnDialog([&](HWND d) { harness.pressButton(d, IDOK); }),
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(widthBox, "The number 33 cannot be used as a column width.");
  EXPECT_EQ(placesBox, "The number 9 cannot be used as a number of places.");
  EXPECT_EQ(Send(stats, DWM_GETCOLUMNWIDTH), 8);
  // The low word is the number of places and the high word the format, here 3 for fixed.
  EXPECT_EQ(Send(stats, DWM_GETCOLUMNFORMAT), MAKELONG(8, 3));
}

TEST_F(PreferencesTest, EverythingHiddenLeavesNoLabelledRow) {
  const int result = Run({
      OnDialog([&](HWND d) { Pick(d, IDC_SHOWN, kDefaultShown); }),
      OnDialog([&](HWND d) { harness.pressButton(d, IDC_HIDE); }),
      OnDialog([&](HWND d) {
        EXPECT_TRUE(Items(harness.item(d, IDC_SHOWN)).empty());
        EXPECT_EQ(Items(harness.item(d, IDC_NOTSHOWN)).size(), 14u);
        EXPECT_FALSE(IsWindowEnabled(harness.item(d, IDC_HIDE)));
        harness.pressButton(d, IDOK);
      }),
  });
  EXPECT_EQ(result, IDOK);
  // With all rows free the first free one is 0.
  EXPECT_EQ(NEXTFREECOLSTATROW(stats), 0);
  for (const std::string& label : Labels()) EXPECT_EQ(label, "");
  // A hidden statistic has no row and so no cell, which makes its index a bad one.
  EXPECT_EQ(GETCOLSTAT(stats, nullptr, CSINDEX(CS_MEAN, 0)), CSERR_BADINDEX);
  // The names stay for the next time.
  const int again = Run({OnDialog([&](HWND d) {
    EXPECT_EQ(Items(harness.item(d, IDC_NOTSHOWN)).size(), 14u);
    harness.pressButton(d, IDCANCEL);
  })});
  EXPECT_EQ(again, IDCANCEL);
}

// Pressing OK without a change still hides and reassigns the statistics, so the labels come out
// the same but the columns are marked again.
TEST_F(PreferencesTest, OkWithTheSameListReassignsEveryStatistic) {
  PutNumbers(0, {1, 2});
  PutNumbers(3, {4});
  Settle();
  const std::vector<std::string> before = Labels();
  const int result = Run({OnDialog([&](HWND d) { harness.pressButton(d, IDOK); })});
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(Labels(), before);
  // Every statistic was hidden and shown again: every column is recomputed.
  for (WORD c = 0; c <= 3; ++c) EXPECT_TRUE(ISCOLSTATCOLUMNINVALID(stats, c)) << c;
  EXPECT_EQ(Send(stats, DWM_GETCOLUMNFORMAT), MAKELONG(4, 1)) << "General when none was checked";
  Settle();
  EXPECT_EQ(Shown(stats, CS_MEAN, 0), "1.5");
}

// Std.Err has the caret at index 2, so the two names go in at 2 and 3 and push it, caret included,
// to 4. Min then moves to the other list, and the rows after it close up, which leaves thirteen
// labels and one free row.
TEST_F(PreferencesTest, ShownNamesGoInAtTheCaretInTheirOrder) {
  const int result = Run({
      OnDialog([&](HWND d) { Pick(d, IDC_SHOWN, {"Std.Err"}); }),
      OnDialog([&](HWND d) {
        Pick(d, IDC_NOTSHOWN, {"Sum.Sqrs", "Numeric"});
      }),
      OnDialog([&](HWND d) {
        EXPECT_TRUE(IsWindowEnabled(harness.item(d, IDC_SHOW)));
        harness.pressButton(d, IDC_SHOW);
      }),
      OnDialog([&](HWND d) {
        EXPECT_TRUE(Items(harness.item(d, IDC_NOTSHOWN)).empty());
        EXPECT_EQ(SendMessage(harness.item(d, IDC_SHOWN), LB_GETCARETINDEX, 0, 0), 4);
        Pick(d, IDC_SHOWN, {"Min"});
      }),
      OnDialog([&](HWND d) {
        // A double click (the list's notification) moves a name back, to
        // the end of the other list.
        HWND shown = harness.item(d, IDC_SHOWN);
        // The notification is sent directly and acts on the selection made by Pick in the step
        // before.
        SendMessage(d, WM_COMMAND, IDC_SHOWN, MAKELONG(WORD(shown), LBN_DBLCLK));
        EXPECT_EQ(Items(harness.item(d, IDC_NOTSHOWN)), (std::vector<std::string>{"Min"}));
        harness.pressButton(d, IDOK);
      }),
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(Labels(), (std::vector<std::string>{"Mean", "Std.Dev", "Sum.Sqrs", "Numeric", "Std.Err",
                                                "95% Conf", "99% Conf", "Size", "Total", "Max",
                                                "Min.Pos", "Missing", "Other", ""}));
  Settle();
  EXPECT_EQ(Shown(stats, CS_NUMERIC, 0), "");
  PutNumbers(0, {2, 3});
  Settle();
  EXPECT_EQ(Shown(stats, CS_NUMERIC, 0), "2");
  // 4 + 9 from the numbers 2 and 3.
  EXPECT_EQ(Shown(stats, CS_SUMSQRS, 0), "13");
  EXPECT_EQ(GETCOLSTAT(stats, nullptr, CSINDEX(CS_MIN, 0)), CSERR_BADINDEX);
}

}  // namespace
