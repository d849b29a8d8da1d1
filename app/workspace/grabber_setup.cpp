// The "Frame Grabbers" set-up dialog: the device list, the driver's own
// set-up, and the settings messages the driver sends while it runs.
#include "capture.h"

#include "commands.h"
#include "errors.h"
#include "settings.h"
#include "state.h"

#include <qz_box.h>

namespace {

const long kHelpTopic = 53258L;
const int kRows = 4;

int g_openRow;
int g_setupRow;

// The driver DLL of a row; row 0 has none.
LPCSTR RowDll(int row) { return LoadStringRotating(UINT(IDS_FGDLL0 + row)); }

int SelectedRow(HWND hDlg) {
  const LRESULT r = SendDlgItemMessage(hDlg, FGS_DEVICE, CB_GETCURSEL, 0, 0);
  return r < 0 || r >= kRows ? 0 : int(r);
}

void EnableSetup(HWND hDlg) { EnableWindow(GetDlgItem(hDlg, FGS_SETUP), SelectedRow(hDlg) != 0); }

// The row's driver set-up: 0 after it ran and succeeded.
short RunDriverSetup(HWND hDlg, int row) {
  if (row == 0) return 0;
  char dll[64];
  lstrcpyn(dll, RowDll(row), sizeof dll);
  HINSTANCE lib = LoadFrameGrabberDriver(dll);
  if (!lib) return IDS_FGNOLOAD;
  auto setup = reinterpret_cast<FGSETUPPROC>(GetProcAddress(lib, "FGSetup"));
  if (!setup) {
    FreeLibrary(lib);
    SHOW_ERROR(IDS_FGINTERNAL, HWND(), 0);
    return IDS_FGINTERNAL;
  }
  const short r = setup(0, hDlg);
  FreeLibrary(lib);
  if (r == 0) {
    EnableWindow(GetDlgItem(hDlg, FGS_CANCEL), FALSE);
    g_setupRow = row;
  }
  return r;
}

BOOL Init(HWND hDlg) {
  HWND combo = GetDlgItem(hDlg, FGS_DEVICE);
  if (!combo) return FALSE;
  const LPCSTR current = GetTextSetting(SettingFrameGrabber);
  int selected = 0;
  for (int row = 0; row < kRows; ++row) {
    if (SendMessage(combo, CB_ADDSTRING, 0, LPARAM(LoadStringRotating(UINT(IDS_FGDEVICE0 + row)))) < 0)
      return FALSE;
    if (row && lstrcmpi(RowDll(row), current) == 0) selected = row;
  }
  SendMessage(combo, CB_SETCURSEL, WPARAM(selected), 0);
  g_openRow = selected;
  g_setupRow = -1;
  EnableSetup(hDlg);
  return TRUE;
}

}  // namespace

extern "C" BOOL FGSETUPDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_INITDIALOG:
      if (!Init(hDlg)) {
        SHOW_ERROR(IDS_FGINTERNAL, HWND(), 0);
        EndDialog(hDlg, 0);
        return TRUE;
      }
      QZInstallHelpHook(hInst, hDlg, FGS_HELP);
      return TRUE;
    // A driver's set-up reads and writes the program's settings through
    // the frame, whose answers check the indices.
    case 1031:
    case 1033:
    case 1034:
    case 1035:
    case 1036:
      SendMessage(hWndFrame, uMsg, wParam, lParam);
      return TRUE;
    case WM_COMMAND:
      switch (wParam) {
        case FGS_DEVICE:
          if (HIWORD(lParam) == CBN_SELCHANGE) EnableSetup(hDlg);
          return TRUE;
        case FGS_SETUP:
          RunDriverSetup(hDlg, SelectedRow(hDlg));
          return TRUE;
        case FGS_OK: {
          const int row = SelectedRow(hDlg);
          // A new device is set up before it is chosen.
          if (row != g_openRow && row != g_setupRow && IsWindowEnabled(GetDlgItem(hDlg, FGS_SETUP)) &&
              RunDriverSetup(hDlg, row) != 0)
            return TRUE;
          SetTextSetting(SettingFrameGrabber, row ? RowDll(row) : LoadStringRotating(IDS_SET_FRAMEGRABBER_DEFAULT));
          EndDialog(hDlg, 0);
          return TRUE;
        }
        case IDCANCEL:
          if (!IsWindowEnabled(GetDlgItem(hDlg, FGS_CANCEL))) return TRUE;
          EndDialog(hDlg, IDS_FGCANCELLED);
          return TRUE;
        case FGS_CANCEL:
          EndDialog(hDlg, IDS_FGCANCELLED);
          return TRUE;
        case FGS_HELP:
          SendMessage(hWndFrame, FRAME_HELP_MESSAGE, 0, kHelpTopic);
          return TRUE;
      }
      return FALSE;
    case WM_DESTROY:
      QZReleaseHelpHook();
      return FALSE;
  }
  return FALSE;
}
