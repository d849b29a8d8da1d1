// "Overlay Control": shows and hides each plane of the active image, at
// once, with Cancel putting every flag back.
#include "analysis.h"

#include <qz_box.h>

#include "commands.h"
#include "errors.h"
#include "overlay_internal.h"
#include "resource.h"
#include "state.h"
#include "utilities.h"

namespace {

constexpr int kFirstBox = 135;
constexpr int kHelp = 107;
constexpr WPARAM kHelpTopic = 0xE002;

// The flags as the dialog found them, for Cancel.
WORD g_kept[OVERLAY_USER_PLANES];

bool InitDialog(HWND hDlg) {
  PlaceDialogBesideImage(hDlg);
  HGLOBAL planes[OVERLAY_USER_PLANES] = {};
  {
    overlay::RecordLock rec(ActiveImageWindow);
    if (!rec) {
      overlay::ShowRecordLockFailure();
      return false;
    }
    for (int k = 0; k < OVERLAY_USER_PLANES; ++k) {
      g_kept[k] = rec->Ovl[k].visible;
      planes[k] = rec->Ovl[k].plane;
      SetDlgItemText(hDlg, kFirstBox + k, OverlayNames(short(k)));
    }
  }
  ActivateLastImageWindow();
  for (int k = 0; k < OVERLAY_USER_PLANES; ++k) {
    EnableWindow(GetDlgItem(hDlg, kFirstBox + k), planes[k] != HGLOBAL());
    CheckDlgButton(hDlg, kFirstBox + k, planes[k] && g_kept[k] ? 1 : 0);
  }
  PlaceWindowRelative(ActiveImageWindow, hDlg, 112);
  QZInstallHelpHook(hInst, hDlg, kHelp);
  return true;
}

// Sets the flags (from the boxes, or the kept ones) and shows the change.
bool SetFlags(HWND hDlg, bool fromBoxes) {
  {
    overlay::RecordLock rec(ActiveImageWindow);
    if (!rec) {
      overlay::ShowRecordLockFailure();
      return false;
    }
    for (int k = 0; k < OVERLAY_USER_PLANES; ++k)
      rec->Ovl[k].visible =
          fromBoxes ? WORD(IsDlgButtonChecked(hDlg, kFirstBox + k) ? 1 : 0) : g_kept[k];
  }
  InvalidateRect(ActiveImageWindow, nullptr, FALSE);
  return true;
}

}  // namespace

extern "C" BOOL OVRLAYCONDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM) {
  switch (uMsg) {
    case WM_INITDIALOG:
      if (!InitDialog(hDlg)) EndDialog(hDlg, IDCANCEL);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (id >= kFirstBox && id < kFirstBox + OVERLAY_USER_PLANES) {
        SetFlags(hDlg, true);
        return TRUE;
      }
      switch (id) {
        case IDOK:
          EndDialog(hDlg, IDOK);
          return TRUE;
        case IDCANCEL:
          // A record that cannot be locked keeps the dialog open.
          if (SetFlags(hDlg, false)) EndDialog(hDlg, IDCANCEL);
          return TRUE;
        case kHelp:
          SendMessage(hWndFrame, FRAME_HELP_MESSAGE, 0, kHelpTopic);
          return TRUE;
      }
      break;
    }
    case WM_DESTROY:
      QZReleaseHelpHook();
      break;
  }
  return FALSE;
}
