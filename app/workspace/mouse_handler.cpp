// The program-wide mouse handler of the image windows, the routing of their
// mouse messages to it, the task mode and the default handler.
#include "commands.h"
#include "errors.h"
#include "image_record.h"
#include "image_windows.h"
#include "state.h"
#include "status.h"
#include "task_modes.h"
#include "tools.h"
#include "utilities.h"

#include <analysis.h>

namespace {

MouseHandler g_handler = &DefaultMouseHandler;
short g_taskMode = -1;

// The menu command that each task mode checks, for modes 1 to 5.
constexpr WORD kModeCommands[] = {6026, 6025, 6027, 9009, 2008};

}  // namespace

extern "C" MouseHandler SetMouseHandler(MouseHandler lpHandler) {
  const MouseHandler previous = g_handler;
  if (lpHandler) g_handler = lpHandler;
  return previous;
}

extern "C" short RouteImageMouseMessage(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_NCHITTEST) {
    // The pixel box follows the pointer even while the interface is held
    // still; the hit test itself stays the default procedure's.
    POINT pt{short(LOWORD(lParam)), short(HIWORD(lParam))};
    ScreenToClient(hwnd, &pt);
    RECT rc;
    GetClientRect(hwnd, &rc);
    TrackPixelBox(hwnd, PtInRect(&rc, pt) ? &pt : nullptr);
    return 1;
  }
  if (!IsUIEnabled()) return 0;
  return g_handler(hwnd, uMsg, wParam, lParam);
}

extern "C" short DefaultMouseHandler(HWND hwnd, UINT uMsg, WPARAM, LPARAM lParam) {
  switch (uMsg) {
    case WM_MOUSEMOVE:
      ShowPixelInfo(hwnd, POINT{short(LOWORD(lParam)), short(HIWORD(lParam))});
      return 1;
    case WM_LBUTTONDOWN:
      return 0;
    case WM_RBUTTONDOWN:
      ShowImageInformation(hwnd);
      return 0;
  }
  return 1;
}

extern "C" short SetTaskMode(short nMode) {
  if (nMode < TASK_OBJECTMARKING || nMode > TASK_SELECTION) {
    SHOW_ERROR_TEXT(IDS_INTERNALERROR, LoadStringRotating(IDS_UNEXPECTED), HWND(), 0);
    return -1;
  }
  switch (nMode) {
    case TASK_OBJECTMARKING: {
      CurrentMeasurementSet = ManualMeasurementSet;
      // Marking objects collects object measures: the point measures X,Y,
      // Slope, Angle, Dist and Inten go off.
      for (int i = 1; i <= 5 && i < ManualMeasurementSet->count; ++i)
        ManualMeasurementSet->entries[i].selected = 0;
      if (hWndDW && IsWindow(hWndDW)) InvalidateRect(hWndDW, nullptr, FALSE);
      break;
    }
    case TASK_MANUALMEASURE:
      MeasurementSubMode = 0;
      CurrentMeasurementSet = ManualMeasurementSet;
      break;
    case TASK_AUTOMEASURE:
      CurrentMeasurementSet = ManualMeasurementSet;
      break;
  }
  g_taskMode = nMode;
  ActivateLastImageWindow();
  if (nMode <= TASK_AUTOMEASURE) InstallMeasurementHandler(CurrentMeasurementSet);
  if (hMainMenu)
    for (int i = 0; i < 5; ++i)
      CheckMenuItem(hMainMenu, kModeCommands[i],
                    MF_BYCOMMAND | (i == nMode - 1 ? MF_CHECKED : MF_UNCHECKED));
  SetToolbarModeButton(kModeCommands[nMode - 1]);
  UpdateToolCursor(0, FALSE);
  return 0;
}

extern "C" short GetTaskMode(void) { return g_taskMode; }
