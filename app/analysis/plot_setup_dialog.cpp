// The "Data Plot Setup" dialog: the plot's columns, style, regression line,
// grid lines, axes and titles, kept in the session and applied to the plot.
#include "dataplot.h"

#include "commands.h"
#include "resource.h"
#include "settings.h"
#include "state.h"
#include "worksheet_glue.h"

#include <qz_box.h>

namespace {

constexpr LPARAM kHelpTopic = 59396;
// What a title field lets the user type.
constexpr WPARAM kTitleLimit = 39;
// A title is read back whole, as long as the setting can keep it, so that a
// longer title restored from the session is not cut by an OK that did not
// touch it.
constexpr int kTextSettingChars = 256;

struct Check {
  int control;
  int setting;
};
constexpr Check kChecks[] = {
    {IDC_PLOT_REGRESSION, SettingPlotRegression}, {IDC_PLOT_GRID, SettingPlotGridLines},
    {IDC_PLOT_USEY2, SettingPlot1PlotUsed},       {IDC_PLOT_USEY3, SettingPlot2PlotUsed},
    {IDC_PLOT_XLOG, SettingPlotXLogarithmic},     {IDC_PLOT_YLOG, SettingPlotYLogarithmic},
};
constexpr Check kColumns[] = {
    {IDC_PLOT_XCOLUMN, SettingPlotXColumn},
    {IDC_PLOT_Y1COLUMN, SettingPlot0YColumn},
    {IDC_PLOT_Y2COLUMN, SettingPlot1YColumn},
    {IDC_PLOT_Y3COLUMN, SettingPlot2YColumn},
};
constexpr Check kTitles[] = {
    {IDC_PLOT_TITLE, SettingGraphLabel},
    {IDC_PLOT_XTITLE, SettingXAxisLabel},
    {IDC_PLOT_YTITLE, SettingYAxisLabel},
};

bool Checked(HWND hDlg, int id) { return IsDlgButtonChecked(hDlg, id) != 0; }

void Load(HWND hDlg) {
  CheckRadioButton(hDlg, IDC_PLOT_YVSROW, IDC_PLOT_YVSX,
                   GetWordSetting(SettingPlotYVsRow) ? IDC_PLOT_YVSROW : IDC_PLOT_YVSX);
  for (const Check& c : kChecks) CheckDlgButton(hDlg, c.control, GetWordSetting(c.setting) ? 1 : 0);
  for (const Check& c : kColumns)
    SetDlgItemInt(hDlg, c.control, UINT(WORD(GetWordSetting(c.setting))), FALSE);
  const bool symbols = GetWordSetting(SettingPlotSymbols) != 0;
  const bool lines = GetWordSetting(SettingPlotLines) != 0;
  const int style = symbols && lines ? IDC_PLOT_BOTH : symbols ? IDC_PLOT_SYMBOLS : IDC_PLOT_LINES;
  CheckRadioButton(hDlg, IDC_PLOT_SYMBOLS, IDC_PLOT_BOTH, style);
  for (const Check& c : kTitles) {
    SetDlgItemText(hDlg, c.control, GetTextSetting(c.setting));
    SendDlgItemMessage(hDlg, c.control, EM_LIMITTEXT, kTitleLimit, 0);
  }
}

// The column fields that are in use, in the order they are checked.
bool ColumnsValid(HWND hDlg) {
  if (!ValidateColumnField(hDlg, IDC_PLOT_Y1COLUMN, IDS_BADCOLUMNFIELD)) return false;
  if (Checked(hDlg, IDC_PLOT_YVSX) &&
      !ValidateColumnField(hDlg, IDC_PLOT_XCOLUMN, IDS_BADCOLUMNFIELD))
    return false;
  if (Checked(hDlg, IDC_PLOT_USEY2) &&
      !ValidateColumnField(hDlg, IDC_PLOT_Y2COLUMN, IDS_BADCOLUMNFIELD))
    return false;
  if (Checked(hDlg, IDC_PLOT_USEY3) &&
      !ValidateColumnField(hDlg, IDC_PLOT_Y3COLUMN, IDS_BADCOLUMNFIELD))
    return false;
  return true;
}

void Store(HWND hDlg) {
  SetWordSetting(SettingPlotYVsRow, Checked(hDlg, IDC_PLOT_YVSROW) ? 1 : 0);
  for (const Check& c : kChecks) SetWordSetting(c.setting, Checked(hDlg, c.control) ? 1 : 0);
  for (const Check& c : kColumns)
    SetWordSetting(c.setting, short(GetDlgItemInt(hDlg, c.control, nullptr, FALSE)));
  const bool both = Checked(hDlg, IDC_PLOT_BOTH);
  SetWordSetting(SettingPlotSymbols, both || Checked(hDlg, IDC_PLOT_SYMBOLS) ? 1 : 0);
  SetWordSetting(SettingPlotLines, both || Checked(hDlg, IDC_PLOT_LINES) ? 1 : 0);
  for (const Check& c : kTitles) {
    char text[kTextSettingChars + 1] = "";
    GetDlgItemText(hDlg, c.control, text, sizeof text);
    SetTextSetting(c.setting, text);
  }
}

}  // namespace

extern "C" BOOL PLOTSETUPDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM) {
  switch (uMsg) {
    case WM_INITDIALOG:
      Load(hDlg);
      QZInstallHelpHook(hInst, hDlg, IDC_PLOT_HELP);
      return TRUE;
    case WM_COMMAND:
      switch (wParam) {
        case IDOK:
          if (!ColumnsValid(hDlg)) return TRUE;
          Store(hDlg);
          EndDialog(hDlg, 1);
          RefreshDataPlot();
          if (!hWndPlot) ShowDataPlot(TRUE);
          return TRUE;
        case IDCANCEL:
          EndDialog(hDlg, 0);
          return TRUE;
        case IDC_PLOT_HELP:
          SendMessage(hWndFrame, FRAME_HELP_MESSAGE, 0, kHelpTopic);
          return TRUE;
      }
      break;
    case WM_DESTROY:
      QZReleaseHelpHook();
      break;
  }
  return FALSE;
}
