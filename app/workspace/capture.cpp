// The capture dialog: the driver DLL bound for the dialog's life, frames
// grabbed into a new or the active image window, and the continuous grab
// that stands in for live video in a window.
#include "capture.h"

#include "commands.h"
#include "errors.h"
#include "files.h"
#include "image_record.h"
#include "image_windows.h"
#include "settings.h"
#include "state.h"
#include "status.h"
#include "utilities.h"

#include <analysis.h>
#include <pixor.h>
#include <qz_box.h>
#include <startup.h>

namespace {

const long kHelpTopic = 55298L;
const char kNewCaptureProp[] = "newCapture";

HINSTANCE g_library;
FrameGrabberDriver g_driver;
DWORD g_capability;
WORD g_mode;                  // CAP_COLOUR or CAP_MONO, 0 until first chosen
WORD g_target = CAP_NEWWINDOW;
BOOL g_live, g_continuous;
HWND g_activeAtOpen;

bool TwoScreens() { return GetWordSetting(SettingNumFGScreens) == 2; }

void ClearStatus() { SetStatusText(""); }
void ShowStatus(UINT id) { SetStatusText("%s", LoadStringRotating(id)); }

void FreeDriver() {
  if (g_library) FreeLibrary(g_library);
  g_library = HINSTANCE();
  g_driver = FrameGrabberDriver{};
}

bool BindDriver(HINSTANCE lib) {
  struct Entry {
    const char* name;
    void** slot;
  };
  const Entry entries[] = {
      {"FGInit", reinterpret_cast<void**>(&g_driver.FGInit)},
      {"FGShutDown", reinterpret_cast<void**>(&g_driver.FGShutDown)},
      {"FGGetBoardName", reinterpret_cast<void**>(&g_driver.FGGetBoardName)},
      {"FGColorMode", reinterpret_cast<void**>(&g_driver.FGColorMode)},
      {"FGMonoMode", reinterpret_cast<void**>(&g_driver.FGMonoMode)},
      {"FGFrameToDib", reinterpret_cast<void**>(&g_driver.FGFrameToDib)},
      {"FGLive", reinterpret_cast<void**>(&g_driver.FGLive)},
      {"FGWinLive", reinterpret_cast<void**>(&g_driver.FGWinLive)},
      {"FGGrabFrame", reinterpret_cast<void**>(&g_driver.FGGrabFrame)},
      {"FGPut", reinterpret_cast<void**>(&g_driver.FGPut)},
      {"FGGet", reinterpret_cast<void**>(&g_driver.FGGet)},
  };
  for (const Entry& e : entries) {
    FARPROC p = GetProcAddress(lib, e.name);
    if (!p) return false;
    *e.slot = reinterpret_cast<void*>(p);
  }
  return true;
}

// The mode and target buttons as the board and the choices so far say.
bool SetupCaptureControls(HWND hDlg) {
  EnableWindow(GetDlgItem(hDlg, CAP_COLOUR), g_capability == DWORD(FG_CAP_BOTH));
  EnableWindow(GetDlgItem(hDlg, CAP_MONO), g_capability == DWORD(FG_CAP_BOTH));
  EnableWindow(GetDlgItem(hDlg, CAP_LIVE), GetWordSetting(SettingNumFGScreens) == 1);
  if (!g_mode) {
    if (g_capability == DWORD(FG_CAP_MONO)) {
      g_mode = CAP_MONO;
    } else if (g_capability == DWORD(FG_CAP_COLOUR) || g_capability == DWORD(FG_CAP_BOTH)) {
      g_mode = CAP_COLOUR;
    } else {
      SHOW_ERROR(IDS_UNSPECIFIED, HWND(), 0);
      return false;
    }
  }
  CheckRadioButton(hDlg, CAP_COLOUR, CAP_MONO, g_mode);
  CheckRadioButton(hDlg, CAP_NEWWINDOW, CAP_SAMEWINDOW, g_target);
  if (g_mode == CAP_COLOUR)
    g_driver.FGColorMode(0, 0);
  else
    g_driver.FGMonoMode(0, 0);
  return true;
}

// 0 with the driver ready, -1 after a shown error (nothing left loaded).
int CaptureDialogInit(HWND hDlg) {
  char name[IMAGE_PATH_CHARS] = "";
  lstrcpyn(name, GetTextSetting(SettingFrameGrabber), sizeof name);
  if (lstrcmpi(name, LoadStringRotating(IDS_SET_FRAMEGRABBER_DEFAULT)) == 0) {
    SHOW_ERROR(IDS_NOGRABBER, HWND(), 0);
    return -1;
  }
  g_library = LoadFrameGrabberDriver(name);
  if (!g_library) return -1;
  if (!BindDriver(g_library)) {
    SHOW_ERROR(IDS_UNSPECIFIED, HWND(), 0);
    FreeDriver();
    return -1;
  }
  if (g_driver.FGInit(0, hWndFrame) != 0) {
    FreeDriver();
    return -1;
  }
  // The driver's text is shown as it is, never as a format.
  char board[FG_BOARDNAME_BYTES] = "";
  if (g_driver.FGGetBoardName(board) == 0) {
    board[FG_BOARDNAME_BYTES - 1] = '\0';
    SetStatusText("%s", board);
  }
  DWORD capability = 0;
  if (g_driver.FGGet(FG_ITEM_CAPABILITY, &capability) != 0) return 0;
  g_capability = capability;
  if (!SetupCaptureControls(hDlg)) {
    FreeDriver();
    return -1;
  }
  if (TwoScreens()) g_driver.FGLive(0, 0);
  return 0;
}

void MarkNewCapture(HWND w) {
  SetProp(w, kNewCaptureProp, HANDLE(1));
  SetImageWindowInfo(w, 0, IWI_TITLED);
  LPIMAGEPRIVDATA p = LockImageRecord(w);
  if (!p) {
    SHOW_ERROR(IDS_UNSPECIFIED, HWND(), 0);
    return;
  }
  p->modified = 0;
  p->overlayDisplayCount = 0;
  for (int i = 0; i < 4; ++i) p->Ovl[i].modified = 0;
  UnlockImageRecord(w);
  if (GetWordSetting(SettingRetainCalibrations) && g_activeAtOpen != w && IsImageWindow(g_activeAtOpen))
    CopyCalibration(g_activeAtOpen, w);
}

// The grabbed frame as a DIB the image windows take; 0 after a failure
// (every DIB the driver handed over freed).
HGLOBAL GrabUsableFrame(HWND hDlg, bool convert) {
  FGFRAME frame{};
  if (g_driver.FGFrameToDib(&frame) != 0 || !frame.hDib) {
    if (frame.hDib) GlobalFree(frame.hDib);
    return HGLOBAL();
  }
  BITMAPINFOHEADER bi{};
  if (!DIBINFO(frame.hDib, &bi)) {
    GlobalFree(frame.hDib);
    return HGLOBAL();
  }
  if (!convert) return frame.hDib;
  HGLOBAL dib = CONVERTTOUSABLEFORMAT(hDlg, frame.hDib, 0, &frame.wError);
  // A failed conversion leaves the source ours.
  if (!dib) GlobalFree(frame.hDib);
  return dib;
}

// 1 when an image was made or the user cancelled, 0 on failure.
int GrabIntoImage(HWND hDlg) {
  const bool fresh = IsDlgButtonChecked(hDlg, CAP_NEWWINDOW) || !IsImageWindow(ActiveImageWindow);
  if (!fresh && !CloseImageWindow(ActiveImageWindow, FALSE)) return 1;
  ShowStatus(IDS_FGCAPTURING);
  if (g_driver.FGGrabFrame(0, nullptr) != 0) {
    ClearStatus();
    return 0;
  }
  ShowStatus(IDS_FGCONVERTING);
  HGLOBAL dib = GrabUsableFrame(hDlg, true);
  if (!dib) {
    ClearStatus();
    return 0;
  }
  ShowStatus(IDS_FGDISPLAYING);
  HWND w = HWND();
  if (fresh) {
    char title[IMAGE_PATH_CHARS];
    NextImageTitle(title);
    if (!CreateImageWindowFromDib(dib, 0, 1.0, nullptr, title, &w)) {
      GlobalFree(dib);
      ClearStatus();
      return 0;
    }
  } else {
    if (!ReplaceActiveImageDib(dib)) {
      GlobalFree(dib);
      ClearStatus();
      return 1;
    }
    w = ActiveImageWindow;
  }
  MarkNewCapture(w);
  ClearStatus();
  return 1;
}

// One round of the continuous grab; 0 or the failure's id.
WORD GrabAgain(HWND hDlg) {
  ShowStatus(IDS_FGLIVEGRAB);
  MSG m;
  const bool input = PeekMessage(&m, HWND(), WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE) ||
                     PeekMessage(&m, HWND(), WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE);
  if (input) BeginWaitCursor();
  WORD result = 0;
  if (g_driver.FGGrabFrame(0, nullptr) != 0) {
    result = IDS_FGINTERNAL;
  } else {
    // Every frame is reduced as a single grab's is: a colour board's frame
    // does not fit an image record meant for 8 bits.
    HGLOBAL dib = GrabUsableFrame(hDlg, true);
    ShowStatus(IDS_FGLIVEREPLACE);
    if (!dib) {
      result = IDS_FGINTERNAL;
    } else if (!ReplaceActiveImageDib(dib)) {
      GlobalFree(dib);
      result = IDS_FGINTERNAL;
    }
  }
  if (input) EndWaitCursor();
  ClearStatus();
  return result;
}

void ContinuousGrab(HWND hDlg) {
  BeginWaitCursor();
  const int first = GrabIntoImage(hDlg);
  EndWaitCursor();
  if (!first) return;
  g_continuous = TRUE;
  while (g_continuous) {
    MSG m;
    while (PeekMessage(&m, HWND(), 0, 0, PM_REMOVE)) {
      if (m.message == WM_QUIT) {
        // The quit belongs to the program's own loop.
        PostQuitMessage(int(m.wParam));
        g_continuous = FALSE;
        break;
      }
      DispatchMessage(&m);
    }
    if (g_continuous) GrabAgain(hDlg);
  }
}

void Live(HWND hDlg) {
  if (g_live) return;
  g_live = TRUE;
  if (TwoScreens()) {
    g_driver.FGLive(0, 0);
  } else {
    HWND child = HWND(LOWORD(SendMessage(hWndMDIClient, WM_MDIGETACTIVE, 0, 0)));
    HWND target = child;
    if (!IsImageWindow(child)) {
      for (HWND w = GetWindow(hWndMDIClient, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
        if (!GetWindow(w, GW_OWNER)) ShowWindow(w, SW_MINIMIZE);
      target = hWndMDIClient;
    }
    if (g_driver.FGWinLive(DWORD(WORD(target))) == FG_ASK_CONTINUOUS) ContinuousGrab(hDlg);
  }
  if (IsWindow(hDlg)) SetActiveWindow(hDlg);
}

void Close(HWND hDlg) {
  g_live = g_continuous = FALSE;
  if (g_driver.FGShutDown) g_driver.FGShutDown(0, 0);
  EndDialog(hDlg, 2);
  if (ActiveImageWindow) InvalidateRect(ActiveImageWindow, nullptr, TRUE);
}

}  // namespace

BOOL IsBareModuleName(LPCSTR lpszName) {
  if (!lpszName || !*lpszName) return FALSE;
  for (LPCSTR p = lpszName; *p; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') return FALSE;
  return TRUE;
}

HINSTANCE LoadFrameGrabberDriver(LPCSTR lpszName) {
  // The setting can name any path; only a module the module search finds is
  // loaded, and nothing is loaded before that check, not even for the
  // version.
  if (!IsBareModuleName(lpszName)) {
    SHOW_ERROR_TEXT(IDS_FGNOLOAD, lpszName, HWND(), 0);
    return HINSTANCE();
  }
  if (!VerifyDllVersion(lpszName, 0, 2)) return HINSTANCE();
  HINSTANCE lib = LoadLibrary(lpszName);
  if (WORD(lib) < 32) {
    SHOW_ERROR_TEXT(IDS_FGNOLOAD, lpszName, HWND(), 0);
    return HINSTANCE();
  }
  return lib;
}

extern "C" BOOL CAPTUREDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM) {
  switch (uMsg) {
    case WM_INITDIALOG:
      g_activeAtOpen = ActiveImageWindow;
      PlaceDialogBesideImage(hDlg);
      g_live = g_continuous = FALSE;
      if (CaptureDialogInit(hDlg) != 0) {
        EndDialog(hDlg, 1);
        return TRUE;
      }
      QZInstallHelpHook(hInst, hDlg, CAP_HELP);
      return TRUE;
    case WM_COMMAND:
      switch (wParam) {
        case CAP_COLOUR:
        case CAP_MONO:
          if (wParam == CAP_COLOUR)
            g_driver.FGColorMode(0, 0);
          else
            g_driver.FGMonoMode(0, 0);
          g_mode = WORD(wParam);
          return TRUE;
        case CAP_NEWWINDOW:
        case CAP_SAMEWINDOW:
          g_target = WORD(wParam);
          return TRUE;
        case CAP_LIVE:
          Live(hDlg);
          return TRUE;
        case CAP_CAPTURE:
          if (!g_continuous) {
            BeginWaitCursor();
            GrabIntoImage(hDlg);
            if (TwoScreens()) g_driver.FGLive(0, 0);
            SetActiveWindow(hDlg);
            EndWaitCursor();
          }
          // Capture ends a continuous grab.
          g_continuous = g_live = FALSE;
          return TRUE;
        case CAP_HELP:
          SendMessage(hWndFrame, FRAME_HELP_MESSAGE, 0, kHelpTopic);
          return TRUE;
        case IDCANCEL:
        case CAP_CLOSE:
          Close(hDlg);
          return TRUE;
      }
      return FALSE;
    case WM_CLOSE:
      SendMessage(hDlg, WM_COMMAND, CAP_CLOSE, 0);
      return TRUE;
    case WM_DESTROY:
      // Captured images are offered for saving from now on.
      for (HWND w = GetWindow(hWndMDIClient, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
        if (GetProp(w, kNewCaptureProp)) {
          RemoveProp(w, kNewCaptureProp);
          SetImageWindowInfo(w, 1, IWI_MODIFIED);
        }
      FreeDriver();
      QZReleaseHelpHook();
      return FALSE;
  }
  return FALSE;
}
