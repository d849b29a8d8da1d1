// Calibration mode: the one machinery both calibrations use to take points
// by clicking on the active image, with the modeless "CalMode" box that ends
// it.
#include "calibration.h"

#include "errors.h"
#include "frame.h"
#include "state.h"
#include "status.h"
#include "task_modes.h"
#include "tools.h"
#include "utilities.h"

namespace {

HWND g_box;
MouseHandler g_previous;
const CalibrationClickClient* g_client;

// Everything but the last menu-bar item is greyed while points are taken,
// so that no other command changes the image under the calibration.
void EnableOtherCommands(BOOL fEnable) {
  EnableToolbar(fEnable, TRUE);
  EnableToolbox(fEnable, TRUE);
  EnableAnnotationToolButtons(fEnable);
  if (hWndFrame) EnableMenuBar(hWndFrame, fEnable, TRUE, FALSE);
}

}  // namespace

extern "C" {

HWND CalibrationModeBox(void) { return g_box; }

BOOL EnterCalibrationClickMode(const CalibrationClickClient* lpClient) {
  if (g_box) {
    SHOW_ERROR(IDS_CALMODETWICE, HWND(), 0);
    return FALSE;
  }
  EnableOtherCommands(FALSE);
  g_box = CreateDialog(hInst, "CalMode", hWndFrame, reinterpret_cast<DLGPROC>(CALMODEDLGPROC));
  if (!g_box) {
    EnableOtherCommands(TRUE);
    SHOW_ERROR(IDS_DIALOGFAILED, HWND(), 0);
    return FALSE;
  }
  g_client = lpClient;
  PlaceWindowBeside(ActiveImageWindow, g_box, HWND());
  SetToolCursor("calmode");
  g_previous = SetMouseHandler(lpClient->handler);
  lpClient->prompt(POINT{0, 0});
  return TRUE;
}

void EndCalibrationClickMode(void) {
  if (!g_client) return;
  const CalibrationClickClient* client = g_client;
  g_client = nullptr;
  EnableOtherCommands(TRUE);
  HWND box = g_box;
  g_box = HWND();
  if (box) DestroyWindow(box);
  RestoreImageCursor();
  SetMouseHandler(g_previous);
  g_previous = nullptr;
  client->finish();
  // The dialog comes back through the frame, after the click that ended the
  // mode has been handled.
  if (hWndFrame) PostMessage(hWndFrame, WM_COMMAND, client->reopenCommand, 0);
}

BOOL CALMODEDLGPROC(HWND, UINT uMsg, WPARAM wParam, LPARAM) {
  switch (uMsg) {
    case WM_INITDIALOG:
      return TRUE;
    case WM_COMMAND:
      if (wParam == IDOK || wParam == IDCANCEL) {
        if (g_client) (wParam == IDOK ? g_client->accept : g_client->drop)();
        EndCalibrationClickMode();
        return TRUE;
      }
      break;
  }
  return FALSE;
}

}  // extern "C"
