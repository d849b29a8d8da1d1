// Where the data worksheet, statistics and plot windows were: kept in the
// settings when the frame closes and given back at the next start.
#include "commands.h"
#include "settings.h"
#include "state.h"

#include <analysis.h>

#define PLACEMENT_NEVER_SET (-32768)

extern "C" {
HWND RememberedMaximizedWindow;
}

namespace {

// Settings from first on: present, X, Y, width, height, state.
enum { kPresent, kX, kY, kWidth, kHeight, kState };

// A placement with a value never written, or no size, moves nothing.
bool UsablePlacement(int first) {
  for (int i = kX; i <= kState; ++i)
    if (GetWordSetting(first + i) == PLACEMENT_NEVER_SET) return false;
  return GetWordSetting(first + kWidth) > 0 && GetWordSetting(first + kHeight) > 0;
}

// A state other than minimised or maximised shows the window normally.
int ShowState(int first) {
  const short state = GetWordSetting(first + kState);
  return state == SW_SHOWMINIMIZED || state == SW_SHOWMAXIMIZED ? state : SW_SHOWNORMAL;
}

void Place(HWND hwnd, int first) {
  if (!hwnd || !IsWindow(hwnd) || !UsablePlacement(first)) return;
  MoveWindow(hwnd, GetWordSetting(first + kX), GetWordSetting(first + kY),
             GetWordSetting(first + kWidth), GetWordSetting(first + kHeight), TRUE);
  ShowWindow(hwnd, ShowState(first));
}

}  // namespace

extern "C" void CaptureWindowPlacement(HWND hwnd, int nFirst) {
  const BOOL present = hwnd && IsWindow(hwnd) && IsWindowVisible(hwnd);
  SetWordSetting(nFirst + kPresent, present ? 1 : 0);
  if (!hwnd || !IsWindow(hwnd)) return;
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  GetWindowPlacement(hwnd, &wp);
  const RECT& r = wp.rcNormalPosition;
  SetWordSetting(nFirst + kX, short(r.left));
  SetWordSetting(nFirst + kY, short(r.top));
  SetWordSetting(nFirst + kWidth, short(r.right - r.left));
  SetWordSetting(nFirst + kHeight, short(r.bottom - r.top));
  const LONG style = GetWindowLong(hwnd, GWL_STYLE);
  const bool minimised = (style & WS_MINIMIZE) != 0, maximised = (style & WS_MAXIMIZE) != 0;
  // Both bits at once say nothing sure: the old state stays.
  if (minimised && maximised) return;
  SetWordSetting(nFirst + kState,
                 minimised ? SW_SHOWMINIMIZED : maximised ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
}

extern "C" void RestoreWindowPlacements(void) {
  if (!GetWordSetting(SettingRestoreSession)) return;
  if (GetWordSetting(SettingDataWorksheetPresent)) {
    ShowDataWorksheet(TRUE);
    Place(hWndDW, SettingDataWorksheetPresent);
  } else if (hWndDW) {
    ShowWindow(hWndDW, SW_MINIMIZE);
  }
  if (GetWordSetting(SettingStatsPresent)) {
    SendMessage(hWndFrame, WM_COMMAND, 7001, 0);
    Place(hWndStats, SettingStatsPresent);
  }
  if (GetWordSetting(SettingPlotPresent)) {
    ShowDataPlot(TRUE);
    Place(hWndPlot, SettingPlotPresent);
  }
  // Showing the later windows can take a maximised one back to normal.
  if (hWndDW && UsablePlacement(SettingDataWorksheetPresent) &&
      ShowState(SettingDataWorksheetPresent) == SW_SHOWMAXIMIZED)
    ShowWindow(hWndDW, SW_SHOWMAXIMIZED);
  if (hWndStats && UsablePlacement(SettingStatsPresent) &&
      ShowState(SettingStatsPresent) == SW_SHOWMAXIMIZED)
    ShowWindow(hWndStats, SW_SHOWMAXIMIZED);
}

extern "C" void MaximizeRememberedWindow(void) {
  if (RememberedMaximizedWindow && IsWindow(RememberedMaximizedWindow))
    ShowWindow(RememberedMaximizedWindow, SW_SHOWMAXIMIZED);
  RememberedMaximizedWindow = HWND();
}
