// The data plot in the running program: its page window over the real data
// worksheet window, configured from the settings and read back through the
// page window's get messages, opened and closed by the menu, the window's
// own close and the frame, and its setup dialog.
#include "dataplot.h"
#include "dialog_helpers.h"
#include "pexal_fixture.h"
#include "resource.h"

#include <lorva.h>
#include <settings.h>
#include <state.h>
#include <qz_real.h>
#include <worksheet_glue.h>

#include <w16/testing/common_dialogs.h>
#include <w16/testing/debug_capture.h>
#include <w16/testing/memory_faults.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using w16::testing::Harness;

// The first command toggles the plot window, so sending it again closes the plot; the second opens
// the setup dialog.
constexpr UINT kDisplayPlot = 7006;
constexpr UINT kPlotSetup = 7007;

// Reads a property of the whole plot, or of whatever axis was selected last through 0x308. A
// caller that wants an axis value has to select the axis first.
LRESULT PlotGet(WORD id) { return SendMessage(hWndPlot, 0x0703, id, 0); }
void PlotSet(WORD id, LPARAM v) { SendMessage(hWndPlot, 0x0701, id, v); }
// Selects the axis, 1 for X and 2 for Y, and then reads from it. The selection stays in the page
// afterwards, so a later PlotGet of an axis value sees the axis left by the last call.
LRESULT AxisGet(int dim, WORD id, LPVOID arg = nullptr) {
  PlotSet(0x308, dim);
  return SendMessage(hWndPlot, 0x0803, id, reinterpret_cast<LPARAM>(arg));
}
std::string AxisText(int dim, WORD id) {
  // Starts empty so that a message that fills in nothing reads as an empty title. The buffer's
  // size is not passed along, so 512 bytes must be enough for any title a test sets.
  char text[512] = "";
  PlotSet(0x308, dim);
  SendMessage(hWndPlot, 0x0803, id, reinterpret_cast<LPARAM>(text));
  return text;
}
// The graph's own title needs no axis selection, unlike AxisText.
std::string GraphText(WORD id) {
  char text[512] = "";
  SendMessage(hWndPlot, 0x0603, id, reinterpret_cast<LPARAM>(text));
  return text;
}
bool Checked7006() {
  return (GetMenuState(hMainMenu, kDisplayPlot, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

// What a refreshed plot holds, read back from the page's model.
struct PlotState {
  long dataSets = -1;
  long xColumn = -1, yColumn = -1;  // of the last data set
  long symbolsAndLines = -1, symbol = -1, line = -1;
  bool xGrid = false, yGrid = false;
  long xScale = -1, yScale = -1;
  std::string xTitle, yTitle, title;
  WORD regressionStyle = 0;
  long order = -1;
  bool regressionFlag = false;
};

// Reads everything in one go, so that the checks need not care about the axis selection the get
// messages depend on.
PlotState ReadPlot() {
  PlotState s;
  s.dataSets = long(PlotGet(0x34C));
  PlotSet(0x308, 1);
  // Columns count from 0, so the dialog's column 2 reads as 1. The cast to WORD makes the value
  // for row numbers 0xFFFF whatever the sign of the returned long.
  s.xColumn = long(WORD(PlotGet(0x30A)));
  PlotSet(0x308, 2);
  s.yColumn = long(WORD(PlotGet(0x30A)));
  s.symbolsAndLines = long(PlotGet(0x704));
  s.symbol = long(PlotGet(0x702));
  s.line = long(PlotGet(0x602));
  // Both bits must be set; an axis with only one of them does not count as having its grid.
  s.xGrid = (AxisGet(1, 0x403) & 0x30) == 0x30;
  s.yGrid = (AxisGet(2, 0x403) & 0x30) == 0x30;
  s.xScale = long(AxisGet(1, 0x401));
  s.yScale = long(AxisGet(2, 0x401));
  s.xTitle = AxisText(1, 0x400);
  s.yTitle = AxisText(2, 0x400);
  s.title = GraphText(0x200);
  // Only the low word holds the style bits checked here, so the upper half of the result is
  // dropped.
  s.regressionStyle = LOWORD(DWORD(PlotGet(0x31A)));
  s.order = long(PlotGet(0x319));
  s.regressionFlag = (PlotGet(0x303) & 0x20) != 0;
  return s;
}

class DataPlotTest : public PexalTest {
 protected:
  void OnSetup(std::function<void(HWND)> action) {
    WhenDialog(harness, "Data Plot Setup", action);
  }
  // Sends the command to the frame and handles what it left in the queue. An action for a dialog
  // the command opens must be registered before the call.
  static void Command(UINT id) {
    SendMessage(hWndFrame, WM_COMMAND, id, 0);
    Pump();
  }
};

}  // namespace

// Runs all cases on one open plot. Each case starts from the default settings, but the page still
// holds what the case before left, so a refresh must also take back what its settings no longer
// ask for.
TEST_F(DataPlotTest, RefreshAppliesTheSettingsToThePagesModel) {
  struct Case {
    const char* name;
    std::function<void()> set;
    std::function<void(const PlotState&)> check;
  };
  // The order matters for the first entry: it wants the style bit 0x0004 clear, and a refresh does
  // not clear that bit once the regression case has set it.
  const std::vector<Case> cases = {
      {"defaults", [] {},
       [](const PlotState& s) {
         // The default settings name columns 2 and 3, counted from 1; the page holds them as 1 and
         // 2.
         EXPECT_EQ(s.dataSets, 1);
         EXPECT_EQ(s.xColumn, 1);
         EXPECT_EQ(s.yColumn, 2);
         EXPECT_EQ(s.symbolsAndLines, 2);
         EXPECT_EQ(s.symbol, 2);
         EXPECT_EQ(s.line, 2);
         EXPECT_TRUE(s.xGrid);
         EXPECT_TRUE(s.yGrid);
         EXPECT_EQ(s.xScale, 1);
         EXPECT_EQ(s.yScale, 1);
         EXPECT_EQ(s.xTitle, "X Axis");
         EXPECT_EQ(s.yTitle, "Y Axis");
         EXPECT_EQ(s.regressionStyle & 0x6010, 0x6010);
         // 0x1004 joins the two bits the regression adds, 0x1000 and 0x0004; neither may be set
         // before it has been used.
         EXPECT_EQ(s.regressionStyle & 0x1004, 0);
         EXPECT_EQ(s.order, 1);
         EXPECT_FALSE(s.regressionFlag);
       }},
      {"y vs row", [] { SetWordSetting(SettingPlotYVsRow, 1); },
       [](const PlotState& s) { EXPECT_EQ(s.xColumn, 0xFFFF); }},
      {"a column of 0 is the row numbers", [] { SetWordSetting(SettingPlot0YColumn, 0); },
       [](const PlotState& s) { EXPECT_EQ(s.yColumn, 0xFFFF); }},
      {"three data sets",
       [] {
         SetWordSetting(SettingPlot1PlotUsed, 1);
         SetWordSetting(SettingPlot2PlotUsed, 1);
       },
       [](const PlotState& s) {
         EXPECT_EQ(s.dataSets, 3);
         // The Y column read is that of the last data set, so this also shows that the sets were
         // added in order.
         EXPECT_EQ(s.yColumn, 4) << "the third set reads column 5";
         EXPECT_EQ(s.symbolsAndLines, 3);
       }},
      {"two data sets", [] { SetWordSetting(SettingPlot2PlotUsed, 1); },
       [](const PlotState& s) {
         // Only the third set is switched on beside the first. The count must be 2, without an
         // empty place for the unused second set.
         EXPECT_EQ(s.dataSets, 2);
         EXPECT_EQ(s.symbolsAndLines, 3);
       }},
      {"lines only", [] { SetWordSetting(SettingPlotSymbols, 0); },
       [](const PlotState& s) {
         // For symbols and lines alike 1 reads as off and 2 as on, as the two neighbouring cases
         // show from both sides.
         EXPECT_EQ(s.symbol, 1);
         EXPECT_EQ(s.line, 2);
       }},
      {"symbols only", [] { SetWordSetting(SettingPlotLines, 0); },
       [](const PlotState& s) {
         EXPECT_EQ(s.symbol, 2);
         EXPECT_EQ(s.line, 1);
       }},
      {"regression", [] { SetWordSetting(SettingPlotRegression, 1); },
       [](const PlotState& s) {
         // 0x7014 is the default 0x6010 together with the regression's 0x1000 and 0x0004.
         EXPECT_EQ(s.regressionStyle & 0x7014, 0x7014);
         EXPECT_TRUE(s.regressionFlag);
       }},
      {"no grid lines", [] { SetWordSetting(SettingPlotGridLines, 0); },
       [](const PlotState& s) {
         EXPECT_FALSE(s.xGrid);
         EXPECT_FALSE(s.yGrid);
       }},
      {"logarithmic axes",
       [] {
         SetWordSetting(SettingPlotXLogarithmic, 1);
         SetWordSetting(SettingPlotYLogarithmic, 1);
       },
       [](const PlotState& s) {
         EXPECT_EQ(s.xScale, 2);
         EXPECT_EQ(s.yScale, 2);
       }},
      {"titles",
       [] {
         SetTextSetting(SettingGraphLabel, "Growth");
         SetTextSetting(SettingXAxisLabel, "Day");
         SetTextSetting(SettingYAxisLabel, "Length");
       },
       [](const PlotState& s) {
         EXPECT_EQ(s.title, "Growth");
         EXPECT_EQ(s.xTitle, "Day");
         EXPECT_EQ(s.yTitle, "Length");
       }},
  };
  ASSERT_EQ(Run("", [&] {
              // The window is opened once, before the loop, since every message in ReadPlot goes
              // to hWndPlot.
              ShowDataPlot(TRUE);
              ASSERT_TRUE(hWndPlot);
              for (const Case& c : cases) {
                SCOPED_TRACE(c.name);
                // Needed for each case, as the settings of the case before would otherwise still
                // count.
                ResetSettings();
                c.set();
                RefreshDataPlot();
                c.check(ReadPlot());
              }
              // Turning the regression off again clears what it set, and a
              // second refresh leaves exactly the new data sets.
              ResetSettings();
              SetWordSetting(SettingPlotRegression, 1);
              SetWordSetting(SettingPlot1PlotUsed, 1);
              RefreshDataPlot();
              SetWordSetting(SettingPlotRegression, 0);
              SetWordSetting(SettingPlot1PlotUsed, 0);
              RefreshDataPlot();
              const PlotState s = ReadPlot();
              EXPECT_EQ(s.dataSets, 1);
              // The style mask clears the regression's 0x1000; its 0x0004 is
              // a renderer bit that the mask keeps.
              EXPECT_EQ(s.regressionStyle & 0x1000, 0);
              EXPECT_EQ(s.regressionStyle & 0x6010, 0x6010);
              EXPECT_FALSE(s.regressionFlag);
            }),
            0);
  // No step here should show a message, so every box is reported with its text as a failure.
  for (const ShownBox& b : boxes) ADD_FAILURE() << b.caption << ": " << b.text;
}

TEST_F(DataPlotTest, OpeningMakesAReadyMadeGraphWithLargerTexts) {
  long xText = -1, xLabels = -1, yText = -1, yLabels = -1;
  std::string caption;
  bool bound = false, mdiChild = false, active = false;
  ASSERT_EQ(Run("", [&] {
              Command(kDisplayPlot);
              ASSERT_TRUE(hWndPlot);
              caption = Caption(hWndPlot);
              mdiChild = GetParent(hWndPlot) == hWndMDIClient;
              // Window handles are 16 bits wide here, so the handle is cut to a WORD before it is
              // compared with the message's result.
              bound = SendMessage(hWndPlot, 0x1403, 0, 0) == LRESULT(WORD(hWndDW));
              active = HWND(WORD(SendMessage(hWndMDIClient, WM_MDIGETACTIVE, 0, 0))) == hWndPlot;
              // Two selections come before each reading: the axis through 0x308, then the part of
              // its text through 0x40A, 1 for the title and 2 for the labels. The size read
              // through 0x503 belongs to whatever was selected last, so the steps cannot change
              // places.
              for (int dim = 1; dim <= 2; ++dim) {
                PlotSet(0x308, dim);
                SendMessage(hWndPlot, 0x0801, 0x40A, 1);
                long& title = dim == 1 ? xText : yText;
                long& labels = dim == 1 ? xLabels : yLabels;
                title = long(SendMessage(hWndPlot, 0x0803, 0x503, 0));
                SendMessage(hWndPlot, 0x0801, 0x40A, 2);
                labels = long(SendMessage(hWndPlot, 0x0803, 0x503, 0));
              }
            }),
            0);
  // Tests how the caption starts, leaving room for anything that follows the name.
  EXPECT_EQ(caption.rfind("Data Plot", 0), 0u) << caption;
  EXPECT_TRUE(mdiChild);
  EXPECT_TRUE(bound) << "over the data worksheet window";
  EXPECT_TRUE(active);
  EXPECT_EQ(xText, 300);
  EXPECT_EQ(xLabels, 300);
  EXPECT_EQ(yText, 300);
  EXPECT_EQ(yLabels, 300);
}

// Each way of closing gets a run of its own. Whatever the way, the handle must be cleared, the
// menu item unchecked, the window gone and the library use returned.
TEST_F(DataPlotTest, EveryWayOfClosingGivesTheLibraryBackAndUnchecksTheItem) {
  struct Case {
    const char* name;
    std::function<void()> close;
  };
  const std::vector<Case> cases = {
      {"the menu item", [] { Command(kDisplayPlot); }},
      // The low four bits of the command are the system's.
      {"the system menu's Close",
       [] { SendMessage(hWndPlot, WM_SYSCOMMAND, SC_CLOSE | 0x0002, 0); }},
      {"Close All", [] { Command(11004); }},
      // A window destroyed past the program (its MDI client told to) must not
      // leave a handle behind.
      {"destroyed without a close",
       [] { SendMessage(hWndMDIClient, WM_MDIDESTROY, WPARAM(WORD(hWndPlot)), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool openChecked = false, closedUnchecked = false, gone = false, givenBack = false;
    // Keeps the handle, because hWndPlot is cleared by the close and the old window could not be
    // asked about any more.
    HWND plot{};
    ASSERT_EQ(Run("", [&] {
                Command(kDisplayPlot);
                plot = hWndPlot;
                openChecked = plot && Checked7006();
                c.close();
                Pump();
                closedUnchecked = !hWndPlot && !Checked7006();
                gone = !IsWindow(plot);
                // Our own start is the only one left when the plot gave its back.
                INITPAGE(hInst);
                givenBack = SHUTDOWNPAGE(hInst) && !SHUTDOWNPAGE(hInst);
              }),
              0);
    EXPECT_TRUE(openChecked);
    EXPECT_TRUE(closedUnchecked);
    EXPECT_TRUE(gone);
    EXPECT_TRUE(givenBack);
  }
}

// The plot is left open on purpose, so that the end of the run has to close it together with the
// frame.
TEST_F(DataPlotTest, ClosingTheFrameClosesThePlot) {
  HWND plot{};
  ASSERT_EQ(Run("", [&] {
              Command(kDisplayPlot);
              plot = hWndPlot;
            }),
            0);
  // Without this a plot that never opened would pass the checks that follow.
  EXPECT_TRUE(plot);
  EXPECT_FALSE(IsWindow(plot));
  EXPECT_FALSE(hWndPlot);
  // There is no use left to give back after the run, so the call has to fail.
  EXPECT_FALSE(SHUTDOWNPAGE(hInst)) << "the plot's use was given back";
}

// Every allocation of the open fails in turn: whatever fails, the plot is
// either open and checked, or closed, unchecked and without a use of the
// library, and the failure was shown.
TEST_F(DataPlotTest, AFailedOpenLeavesNoPlotNoCheckAndNoUseOfTheLibrary) {
  std::vector<unsigned> inconsistent, imageLost;
  bool opened = false;
  // Most of the failed opens are expected to show a message, so answers for many boxes are laid in
  // beforehand.
  AnswerBoxes(200);
  ASSERT_EQ(Run("", [&] {
              HWND image{};
              // An image window is opened first, so that there is an active window the failed
              // opens could take the front from.
              ASSERT_TRUE(CreateImageWindowFromDib(NewGreyDib(16, 16, [](int, int) { return 9; }),
                                                   0, 1.0, nullptr, "C:\\CELLS.TIF", &image));
              Pump();
              bool failed = true;
              // Raises n until an open gets by without reaching its nth allocation, which means
              // that each one has had its turn. The limit of 400 only keeps the loop from running
              // on for ever.
              for (unsigned n = 1; n <= 400 && failed; ++n) {
                {
                  // The inner block ends the faults before messages are handled and the state is
                  // checked, so that only the open itself meets a failure.
                  w16::testing::MemoryFaults faults;
                  faults.FailNth(n);
                  ShowDataPlot(TRUE);
                  failed = faults.failed() != 0;
                }
                Pump();
                // Open without a check mark and closed with one are both wrong, so the two
                // conditions are compared with each other.
                if ((hWndPlot != HWND()) != Checked7006()) inconsistent.push_back(n);
                // A plot that did not open leaves the image window in front.
                if (!hWndPlot && IsWindow(image) &&
                    HWND(WORD(SendMessage(hWndMDIClient, WM_MDIGETACTIVE, 0, 0))) != image)
                  imageLost.push_back(n);
                // An open can succeed although an allocation failed. The plot is closed again so
                // that the next round also starts from a closed one.
                if (hWndPlot) {
                  opened = true;
                  ShowDataPlot(FALSE);
                }
              }
            }),
            0);
  EXPECT_TRUE(opened) << "the open succeeds once nothing it needs fails";
  // The message is put together only when the check fails, and then the list has at least one
  // element to show.
  EXPECT_TRUE(inconsistent.empty()) << "first at allocation " << inconsistent[0];
  EXPECT_TRUE(imageLost.empty()) << "first at allocation " << imageLost[0];
  EXPECT_FALSE(SHUTDOWNPAGE(hInst)) << "no failed open kept its use of the library";
  // The failures must have gone through both kinds of message: too little memory, and a window
  // that could not be opened.
  bool noResources = false, noWindow = false;
  for (const ShownBox& b : boxes) {
    if (b.text.rfind("There is insufficient memory", 0) == 0) noResources = true;
    if (b.text == "Can't open Stats Worksheet.") noWindow = true;
  }
  EXPECT_TRUE(noResources);
  EXPECT_TRUE(noWindow);

}

// Only looks at how the dialog is filled and leaves it with Cancel. Symbols and lines are two
// settings but one group of three radio buttons, so the cases go through all four combinations.
TEST_F(DataPlotTest, SetupDialogOpensFromTheSettings) {
  struct Case {
    const char* name;
    std::function<void()> set;
    std::vector<int> checked, unchecked;
  };
  const std::vector<Case> cases = {
      {"defaults", [] {}, {IDC_PLOT_YVSX, IDC_PLOT_GRID, IDC_PLOT_BOTH},
       {IDC_PLOT_YVSROW, IDC_PLOT_REGRESSION, IDC_PLOT_USEY2, IDC_PLOT_USEY3, IDC_PLOT_XLOG,
        IDC_PLOT_YLOG, IDC_PLOT_SYMBOLS, IDC_PLOT_LINES}},
      {"symbols only", [] { SetWordSetting(SettingPlotLines, 0); }, {IDC_PLOT_SYMBOLS},
       {IDC_PLOT_LINES, IDC_PLOT_BOTH}},
      {"lines only", [] { SetWordSetting(SettingPlotSymbols, 0); }, {IDC_PLOT_LINES},
       {IDC_PLOT_SYMBOLS, IDC_PLOT_BOTH}},
      {"neither is lines only",
       [] {
         SetWordSetting(SettingPlotSymbols, 0);
         SetWordSetting(SettingPlotLines, 0);
       },
       {IDC_PLOT_LINES}, {IDC_PLOT_SYMBOLS, IDC_PLOT_BOTH}},
      {"everything on",
       [] {
         // Together with the grid switched off below, this turns every one of these options away
         // from its default.
         for (int s : {SettingPlotYVsRow, SettingPlotRegression, SettingPlot1PlotUsed,
                       SettingPlot2PlotUsed, SettingPlotXLogarithmic, SettingPlotYLogarithmic})
           SetWordSetting(s, 1);
         SetWordSetting(SettingPlotGridLines, 0);
       },
       {IDC_PLOT_YVSROW, IDC_PLOT_REGRESSION, IDC_PLOT_USEY2, IDC_PLOT_USEY3, IDC_PLOT_XLOG,
        IDC_PLOT_YLOG},
       {IDC_PLOT_YVSX, IDC_PLOT_GRID}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> wrong;
    std::vector<std::string> fields;
    ASSERT_EQ(Run("", [&] {
                ResetSettings();
                c.set();
                OnSetup([&](HWND d) {
                  // Collects the wrong controls instead of checking them here, so that the dialog
                  // is closed in any case and the failure can name the first one.
                  for (int id : c.checked)
                    if (!IsDlgButtonChecked(d, id)) wrong.push_back(id);
                  for (int id : c.unchecked)
                    if (IsDlgButtonChecked(d, id)) wrong.push_back(id);
                  for (int id : {IDC_PLOT_XCOLUMN, IDC_PLOT_Y1COLUMN, IDC_PLOT_Y2COLUMN,
                                 IDC_PLOT_Y3COLUMN, IDC_PLOT_XTITLE, IDC_PLOT_YTITLE})
                    fields.push_back(Text(d, id));
                  SendMessage(d, WM_COMMAND, IDCANCEL, 0);
                });
                Command(kPlotSetup);
              }),
              0);
    EXPECT_TRUE(wrong.empty()) << "first wrong control " << (wrong.empty() ? 0 : wrong[0]);
    // No case changes a column or an axis title, so the same texts are expected each time, with
    // the columns counted from 1 as the user sees them.
    EXPECT_EQ(fields, (std::vector<std::string>{"2", "3", "4", "5", "X Axis", "Y Axis"}));
  }
}

// A bad column matters only while its field is in use, so the same text is tried with the field on
// and off: X counts only with Y vs X, Y2 and Y3 only when their boxes are checked.
TEST_F(DataPlotTest, SetupDialogRefusesBadColumnsOnlyInTheFieldsInUse) {
  struct Case {
    const char* name;
    int field;
    const char* text;
    std::vector<int> check;  // buttons clicked first
    bool refused;
  };
  // 99999 is there because it does not fit into 16 bits: cut down it would become 34463, so the
  // number must be judged before it is shortened.
  const std::vector<Case> cases = {
      {"Y1 of 0", IDC_PLOT_Y1COLUMN, "0", {}, true},
      {"Y1 beyond the limit", IDC_PLOT_Y1COLUMN, "20000", {}, true},
      {"Y1 beyond 16 bits", IDC_PLOT_Y1COLUMN, "99999", {}, true},
      {"Y1 letters", IDC_PLOT_Y1COLUMN, "ab", {}, true},
      {"X with Y vs X", IDC_PLOT_XCOLUMN, "0", {}, true},
      {"X with Y vs Row", IDC_PLOT_XCOLUMN, "0", {IDC_PLOT_YVSROW}, false},
      {"Y2 unused", IDC_PLOT_Y2COLUMN, "0", {}, false},
      {"Y2 used", IDC_PLOT_Y2COLUMN, "0", {IDC_PLOT_USEY2}, true},
      {"Y3 unused", IDC_PLOT_Y3COLUMN, "x", {}, false},
      {"Y3 used", IDC_PLOT_Y3COLUMN, "x", {IDC_PLOT_USEY3}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool stayed = false, focused = false, opened = false;
    // The boxes gather over all runs of the test, and each case counts only its own.
    boxes.clear();
    ASSERT_EQ(Run("", [&] {
                // The last case's plot comes back with its session.
                ShowDataPlot(FALSE);
                ResetSettings();
                OnSetup([&](HWND d) {
                  for (int id : c.check) {
                    // The radio pair needs both ends of its group so that the other button is
                    // cleared; the remaining buttons are plain check boxes.
                    if (id == IDC_PLOT_YVSROW)
                      CheckRadioButton(d, IDC_PLOT_YVSROW, IDC_PLOT_YVSX, id);
                    else
                      CheckDlgButton(d, id, 1);
                  }
                  SetDlgItemText(d, c.field, c.text);
                  SendMessage(d, WM_COMMAND, IDOK, 0);
                  // The message has been shown and answered by the time SendMessage returns, so a
                  // refused dialog must be back in front here, with the focus in the bad field.
                  stayed = IsWindow(d) && w16::testing::activeDialog() == d;
                  focused = GetFocus() == GetDlgItem(d, c.field);
                  // Only a refused dialog still needs closing; an accepted OK has already ended
                  // it.
                  if (IsWindow(d)) SendMessage(d, WM_COMMAND, IDCANCEL, 0);
                });
                Command(kPlotSetup);
                opened = hWndPlot != HWND();
              }),
              0);
    if (c.refused) {
      EXPECT_TRUE(stayed);
      EXPECT_TRUE(focused);
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, "You have entered a data worksheet column number which is invalid");
      EXPECT_FALSE(opened);
    } else {
      EXPECT_TRUE(boxes.empty());
      EXPECT_TRUE(opened) << "OK opened the closed plot";
    }
  }
}

// Goes through three openings of the dialog: a Cancel that changes nothing, an OK that stores and
// opens the plot, and an OK that must leave an overlong title alone.
TEST_F(DataPlotTest, SetupOkStoresRefreshesAndOpensCancelStoresNothing) {
  long dataSets = -1, yColumn = -1, symbol = -1;
  short storedY1 = 0, storedUsed = 0, cancelledY1 = 0;
  std::string storedTitle, keptLong;
  bool openedByOk = false;
  const std::string longTitle(60, 'T');
  ASSERT_EQ(Run("", [&] {
              ResetSettings();
              // Cancel first: nothing changes.
              OnSetup([&](HWND d) {
                SetDlgItemText(d, IDC_PLOT_Y1COLUMN, "7");
                SendMessage(d, WM_COMMAND, IDCANCEL, 0);
              });
              Command(kPlotSetup);
              cancelledY1 = GetWordSetting(SettingPlot0YColumn);
              // OK with the plot closed: stored, and the plot opens with it.
              OnSetup([&](HWND d) {
                SetDlgItemText(d, IDC_PLOT_Y1COLUMN, "6");
                CheckDlgButton(d, IDC_PLOT_USEY2, 1);
                // Moves the choice to lines only, which the page reports later as a symbol value
                // of 1.
                CheckRadioButton(d, IDC_PLOT_SYMBOLS, IDC_PLOT_BOTH, IDC_PLOT_LINES);
                SetDlgItemText(d, IDC_PLOT_TITLE, "Growth");
                SendMessage(d, WM_COMMAND, IDOK, 0);
              });
              Command(kPlotSetup);
              storedY1 = GetWordSetting(SettingPlot0YColumn);
              storedUsed = GetWordSetting(SettingPlot1PlotUsed);
              storedTitle = GetTextSetting(SettingGraphLabel);
              openedByOk = hWndPlot != HWND();
              // The get messages go to the plot's window, so they are sent only if there is one.
              // Otherwise the values stay at -1 and the checks fail.
              if (openedByOk) {
                dataSets = long(PlotGet(0x34C));
                // Y must be selected before its column is read; the answer is that of the last
                // data set, here Y2.
                PlotSet(0x308, 2);
                yColumn = long(PlotGet(0x30A));
                symbol = long(PlotGet(0x702));
              }
              // A title longer than the field takes, restored from a session,
              // survives an OK that did not touch it.
              SetTextSetting(SettingXAxisLabel, longTitle.c_str());
              // Touches no field before OK. If the dialog read the shortened text back from the
              // field, the 60 letters would be lost.
              OnSetup([&](HWND d) { SendMessage(d, WM_COMMAND, IDOK, 0); });
              Command(kPlotSetup);
              keptLong = GetTextSetting(SettingXAxisLabel);
            }),
            0);
  // 3 is the default Y1 column, not the 7 typed before Cancel.
  EXPECT_EQ(cancelledY1, 3);
  EXPECT_EQ(storedY1, 6);
  EXPECT_EQ(storedUsed, 1);
  EXPECT_EQ(storedTitle, "Growth");
  EXPECT_TRUE(openedByOk);
  EXPECT_EQ(dataSets, 2);
  EXPECT_EQ(yColumn, 3) << "the second set reads Y2's column 4";
  EXPECT_EQ(symbol, 1) << "lines only";
  EXPECT_EQ(keptLong, longTitle);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(DataPlotTest, SetupHelpAsksTheFrameForItsTopic) {
  w16::testing::DebugCapture log;
  bool helped = false;
  ASSERT_EQ(Run("", [&] {
              OnSetup([&](HWND d) {
                SendMessage(d, WM_COMMAND, IDC_PLOT_HELP, 0);
                // The request is logged while the message is being handled, so it can be looked
                // for as soon as SendMessage has returned.
                for (const std::string& line : log.lines())
                  if (line.find("data 59396") != std::string::npos) helped = true;
                SendMessage(d, WM_COMMAND, IDCANCEL, 0);
              });
              Command(kPlotSetup);
            }),
            0);
  EXPECT_TRUE(helped) << "Help asks for the dialog's topic";
}

// The plot's presence and placement are saved with the session at exit and
// bring it back at the next start.
TEST_F(DataPlotTest, ASessionWithThePlotOpenReopensItAtItsPlace) {
  RECT placed{}, restored{};
  bool reopened = false, checked = false;
  // The first run leaves the plot open, so that its end saves the session from which the second
  // run starts.
  ASSERT_EQ(Run("", [&] {
              ShowDataPlot(TRUE);
              ASSERT_TRUE(hWndPlot);
              // A maximized window would ignore the place it is given, so it is restored to its
              // normal size before it is moved.
              SendMessage(hWndMDIClient, WM_MDIRESTORE, WPARAM(WORD(hWndPlot)), 0);
              MoveWindow(hWndPlot, 30, 40, 300, 200, TRUE);
              // Taken in screen coordinates, although the move above was relative to the MDI
              // client. Both runs measure in the same way, so the two rectangles can be compared.
              GetWindowRect(hWndPlot, &placed);
            }),
            0);
  ASSERT_EQ(Run("", [&] {
              reopened = hWndPlot != HWND();
              checked = Checked7006();
              if (reopened) GetWindowRect(hWndPlot, &restored);
              // Closed so that the plot is not carried over into the session that this run saves.
              ShowDataPlot(FALSE);
            }),
            0);
  EXPECT_TRUE(reopened);
  EXPECT_TRUE(checked);
  EXPECT_EQ(restored.left, placed.left);
  EXPECT_EQ(restored.top, placed.top);
  EXPECT_EQ(restored.right - restored.left, placed.right - placed.left);
  EXPECT_EQ(restored.bottom - restored.top, placed.bottom - placed.top);
}

TEST_F(DataPlotTest, SetupDialogPicture) {
  bool matched = false;
  std::string why;
  ASSERT_EQ(Run("", [&] {
              ResetSettings();
              OnSetup([&](HWND d) {
                Pump();
                // Takes the dialog's own image, not the whole screen, so windows behind it do not
                // matter. Pump comes first so that the controls have been painted.
                matched = Harness::matchesPng(harness.windowImage(d),
                                              std::string(PEXAL_ANALYSIS_TEST_DATA) + "/plotsetup.png",
                                              &why);
                SendMessage(d, WM_COMMAND, IDCANCEL, 0);
              });
              Command(kPlotSetup);
            }),
            0);
  EXPECT_TRUE(matched) << why;
}

namespace {

// A small worksheet: column 2 holds 0..20 and column 3 a parabola, columns 4
// and 5 two more positive series (so that a logarithmic axis can take them).
void FillWorksheet() {
  for (WORD r = 0; r <= 20; ++r) {
    const long double x = r;
    PutWorksheetNumber(r, 1, QZRealFromLongDouble(x));
    // The parabola falls from 101 at row 0 to 1 at row 10 and rises again to 101. The added 1
    // keeps its lowest value above zero, as a logarithmic axis needs.
    PutWorksheetNumber(r, 2, QZRealFromLongDouble((x - 10) * (x - 10) + 1));
    PutWorksheetNumber(r, 3, QZRealFromLongDouble(4 * x + 2));
    PutWorksheetNumber(r, 4, QZRealFromLongDouble(120 - 5 * x));
  }
}

// The plot's picture once its held update has run (the update timer is
// five ticks; a second is ample on the virtual clock).
std::vector<uint8_t> PlotPicture(Harness& harness) {
  // The clock has to move before the window is invalidated, or the picture would be drawn from the
  // data before the update.
  harness.advance(1000);
  InvalidateRect(hWndPlot, nullptr, TRUE);
  Pump();
  return harness.windowImage(hWndPlot);
}

}  // namespace

// Takes three pictures of one open plot with nothing but a single cell changed in between, so any
// difference comes from that cell.
TEST_F(DataPlotTest, ThePlotFollowsTheWorksheet) {
  std::vector<uint8_t> before, held, after, restored;
  ASSERT_EQ(Run("", [&] {
              ResetSettings();
              FillWorksheet();
              ShowDataPlot(TRUE);
              ASSERT_TRUE(hWndPlot);
              before = PlotPicture(harness);
              // One plotted value changed: the picture changes once the
              // update has run, and comes back when the value does.
              PutWorksheetNumber(10, 2, QZRealFromLongDouble(90));
              after = PlotPicture(harness);
              PutWorksheetNumber(10, 2, QZRealFromLongDouble(1));
              restored = PlotPicture(harness);
            }),
            0);
  // An empty picture would equal another empty one, so the first is checked before the
  // comparisons.
  ASSERT_FALSE(before.empty());
  EXPECT_NE(after, before) << "a typed value changes the plot";
  EXPECT_EQ(restored, before) << "the old value gives the old picture";
  for (const ShownBox& b : boxes) ADD_FAILURE() << b.caption << ": " << b.text;
}

TEST_F(DataPlotTest, PlotPictures) {
  struct Case {
    const char* file;
    std::function<void()> set;
  };
  const std::vector<Case> cases = {
      {"dataplot_default.png", [] {}},
      {"dataplot_styles.png",
       [] {
         // Puts several styles into one picture: three data sets, lines without symbols, a
         // regression, a logarithmic Y axis and a title.
         SetWordSetting(SettingPlot1PlotUsed, 1);
         SetWordSetting(SettingPlot2PlotUsed, 1);
         SetWordSetting(SettingPlotSymbols, 0);
         SetWordSetting(SettingPlotRegression, 1);
         SetWordSetting(SettingPlotYLogarithmic, 1);
         SetTextSetting(SettingGraphLabel, "Growth");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    bool matched = false;
    std::string why;
    ASSERT_EQ(Run("", [&] {
                ResetSettings();
                c.set();
                FillWorksheet();
                ShowDataPlot(TRUE);
                ASSERT_TRUE(hWndPlot);
                // The plot of the case before is still open when its run ends and comes back with
                // the session, made before this case's settings were applied. The refresh brings
                // it up to date whether it was just opened or restored.
                RefreshDataPlot();
                matched = Harness::matchesPng(PlotPicture(harness),
                                              std::string(PEXAL_ANALYSIS_TEST_DATA) + "/" + c.file, &why);
              }),
              0);
    EXPECT_TRUE(matched) << why;
  }
  // Looks at the boxes of all cases together, since none of them should have shown one.
  for (const ShownBox& b : boxes) ADD_FAILURE() << b.caption << ": " << b.text;
}
