// The data plot: a graph page window over the data worksheet window. The
// page library draws it and re-reads the worksheet as cells change; the
// program opens it, configures its graph with attribute messages and closes
// it.
#include "dataplot.h"

#include "analysis.h"
#include "commands.h"
#include "errors.h"
#include "resource.h"
#include "settings.h"
#include "state.h"
#include "worksheet_glue.h"

#include <lorva.h>

namespace {

// The page window's attribute messages: wParam the id, lParam the value or
// a pointer; each acts on the page's current graph, plot or axis.
constexpr UINT kSetPage = 0x0501;
constexpr UINT kSetGraph = 0x0601;
constexpr UINT kSetPlot = 0x0701;
constexpr UINT kGetPlot = 0x0703;
constexpr UINT kSetAxis = 0x0801;

constexpr UINT kDisplayPlotItem = 7006;
constexpr WORD kRowNumbers = 0xFFFF;

// The page window's own procedure, put back before the window closes.
WNDPROC g_pageProc = nullptr;
FARPROC g_subclassThunk = nullptr;

LRESULT Send(UINT message, WORD id, LPARAM value) {
  return SendMessage(hWndPlot, message, id, value);
}

void Plot(WORD id, LPARAM value) { Send(kSetPlot, id, value); }
void Axis(WORD id, LPARAM value) { Send(kSetAxis, id, value); }

// Makes the X (1) or Y (2) dimension, and so its axis, current.
void Dimension(int dim) { Plot(0x308, dim); }

// A 1-based column setting as the 0-based column the page reads; 0 and
// anything that wraps to it mean the row numbers.
WORD PageColumn(int setting) {
  return WORD(WORD(GetWordSetting(setting)) - 1);
}

LRESULT CALLBACK DataPlotProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

void Subclass(HWND hwnd) {
  g_subclassThunk = MakeProcInstance(reinterpret_cast<FARPROC>(&DataPlotProc), hInst);
  if (!g_subclassThunk) {
    SHOW_ERROR(IDS_NORESOURCES, HWND(), 0);
    return;
  }
  g_pageProc = reinterpret_cast<WNDPROC>(
      SetWindowLong(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(g_subclassThunk)));
}

void Unsubclass(HWND hwnd) {
  if (g_pageProc && hwnd && IsWindow(hwnd))
    SetWindowLong(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(g_pageProc));
  g_pageProc = nullptr;
  if (g_subclassThunk) FreeProcInstance(g_subclassThunk);
  g_subclassThunk = nullptr;
}

// Forgets the plot without closing its window: the library's use is given
// back and the menu no longer claims a plot.
void ForgetPlot(void) {
  Unsubclass(hWndPlot);
  hWndPlot = HWND();
  SHUTDOWNPAGE(hInst);
  CheckMenuItem(hMainMenu, kDisplayPlotItem, MF_BYCOMMAND | MF_UNCHECKED);
}

LRESULT CALLBACK DataPlotProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) {
    ShowDataPlot(FALSE);
    return 0;
  }
  WNDPROC previous = g_pageProc;
  if (uMsg == WM_NCDESTROY && hwnd == hWndPlot) {
    // The window went without the plot being closed (its parent closed, or
    // someone destroyed it): the page finishes with its window first, then
    // the plot is forgotten, so that no later message goes to a handle that
    // may be reissued.
    Unsubclass(hwnd);
    const LRESULT r = CallWindowProc(previous, hwnd, uMsg, wParam, lParam);
    ForgetPlot();
    return r;
  }
  return CallWindowProc(previous, hwnd, uMsg, wParam, lParam);
}

// The regression style of the current data set and its first curve.
void SetRegressionStyle(BOOL fRegression) {
  const DWORD style = DWORD(Send(kGetPlot, 0x31A, 0));
  WORD low = WORD((LOWORD(style) & 0xEEFF) | 0x6010);
  if (fRegression) low |= 0x1004;
  Plot(0x31A, LPARAM(MAKELONG(low, HIWORD(style))));
  Plot(0x319, 1);
  Plot(0x312, 1);
  Plot(0x613, 2);
  Plot(0x602, 2);
  Plot(0x612, 2);
  Plot(0x312, 0);
  const DWORD flags = DWORD(Send(kGetPlot, 0x303, 0));
  const WORD flagsLow = fRegression ? WORD(LOWORD(flags) | 0x20) : WORD(LOWORD(flags) & ~0x20);
  Plot(0x303, LPARAM(MAKELONG(flagsLow, HIWORD(flags))));
}

void AddDataSet(int yColumnSetting) {
  Plot(0x306, 0);
  SetRegressionStyle(GetWordSetting(SettingPlotRegression) != 0);
  Dimension(1);
  Plot(0x30A, GetWordSetting(SettingPlotYVsRow) ? kRowNumbers : PageColumn(SettingPlotXColumn));
  Dimension(2);
  Plot(0x30A, PageColumn(yColumnSetting));
  Plot(0x004, 0);
  Plot(0x70A, 0);
  Plot(0x708, 0);
  Plot(0x803, 0);
}

void SetAxisTitleAndScale(int dim, int labelSetting, int logSetting) {
  Dimension(dim);
  Axis(0x400, reinterpret_cast<LPARAM>(GetTextSetting(labelSetting)));
  Axis(0x401, GetWordSetting(logSetting) ? 2 : 1);
}

}  // namespace

extern "C" {

void RefreshDataPlot(void) {
  if (!hWndPlot) return;
  const BOOL grid = GetWordSetting(SettingPlotGridLines) != 0;
  for (int dim = 1; dim <= 2; ++dim) {
    Dimension(dim);
    Axis(0x403, grid ? 0x11 : 0x12);
    Axis(0x403, grid ? 0x21 : 0x22);
  }
  // Each delete takes the current data set; nonzero means none was left.
  // The bound keeps a page that never answers nonzero from holding us here.
  for (int guard = 0; guard < 0x10000 && Send(kSetPlot, 0x307, 0) == 0; ++guard) {
  }
  Plot(0x613, 2);
  Plot(0x70E, 2);
  Plot(0x70D, 2);
  Plot(0x808, 2);
  int sets = 1;
  AddDataSet(SettingPlot0YColumn);
  if (GetWordSetting(SettingPlot1PlotUsed)) {
    AddDataSet(SettingPlot1YColumn);
    ++sets;
  }
  if (GetWordSetting(SettingPlot2PlotUsed)) {
    AddDataSet(SettingPlot2YColumn);
    ++sets;
  }
  Plot(0x704, sets == 1 ? 2 : 3);
  Plot(0x602, GetWordSetting(SettingPlotLines) ? 2 : 1);
  Plot(0x702, GetWordSetting(SettingPlotSymbols) ? 2 : 1);
  Send(kSetGraph, 0x200, reinterpret_cast<LPARAM>(GetTextSetting(SettingGraphLabel)));
  SetAxisTitleAndScale(1, SettingXAxisLabel, SettingPlotXLogarithmic);
  SetAxisTitleAndScale(2, SettingYAxisLabel, SettingPlotYLogarithmic);
}

void OpenDataPlotWindow(short x, short y, short cx, short cy) {
  if (hWndPlot) return;
  if (!EnsureDataWorksheet()) return;
  if (x < 0) {
    x = y = cy = static_cast<short>(0x8000);
    cx = 340;
  }
  HWND page = OPENPAGEWINDOW(hWndMDIClient, "Data Plot", x, y, cx, cy, hWndDW);
  if (!page) {
    ActivateLastImageWindow();
    SHOW_ERROR(IDS_NOPLOTWINDOW, HWND(), 0);
    return;
  }
  hWndPlot = page;
  Send(kSetPage, 0x115, LPARAM(MAKELONG(1, 1)));
  Send(kSetGraph, 0x503, 300);
  for (int dim = 1; dim <= 2; ++dim) {
    Dimension(dim);
    Axis(0x503, 300);
    Axis(0x40A, 2);
    Axis(0x503, 300);
  }
  RefreshDataPlot();
  Subclass(page);
}

void ShowDataPlot(BOOL fShow) {
  if (fShow) {
    if (hWndPlot) return;
    if (!INITPAGE(hInst)) {
      SHOW_ERROR(IDS_NORESOURCES, HWND(), 0);
      return;
    }
    OpenDataPlotWindow(-1, 0, 0, 0);
    if (!hWndPlot) {
      // No window: the library's use goes back and the menu stays as it was.
      SHUTDOWNPAGE(hInst);
      return;
    }
    SendMessage(hWndMDIClient, WM_MDIACTIVATE, WPARAM(WORD(hWndPlot)), 0);
    CheckMenuItem(hMainMenu, kDisplayPlotItem, MF_BYCOMMAND | MF_CHECKED);
    return;
  }
  if (!hWndPlot) return;
  HWND page = hWndPlot;
  Unsubclass(page);
  hWndPlot = HWND();
  CLOSEPAGEWINDOW(page);
  SHUTDOWNPAGE(hInst);
  CheckMenuItem(hMainMenu, kDisplayPlotItem, MF_BYCOMMAND | MF_UNCHECKED);
}

}  // extern "C"
