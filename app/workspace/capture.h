// Frame-grabber capture: the driver DLL named in the settings, the capture
// dialog that grabs frames into image windows, and the set-up dialog that
// chooses the driver.
#ifndef PEXAL_WORKSPACE_CAPTURE_H
#define PEXAL_WORKSPACE_CAPTURE_H

#include <windows.h>

#include <fgdriver.h>

#include "capture_ids.h"

// The driver's calls, bound by name, in this order.
struct FrameGrabberDriver {
  FGINITPROC FGInit;
  FGSHUTDOWNPROC FGShutDown;
  FGGETBOARDNAMEPROC FGGetBoardName;
  FGMODEPROC FGColorMode;
  FGMODEPROC FGMonoMode;
  FGFRAMETODIBPROC FGFrameToDib;
  FGLIVEPROC FGLive;
  FGWINLIVEPROC FGWinLive;
  FGGRABFRAMEPROC FGGrabFrame;
  FGPUTPROC FGPut;
  FGGETPROC FGGet;
};

// A driver setting names a module the module search finds: no folder, no
// drive.
BOOL IsBareModuleName(LPCSTR lpszName);
// The driver loaded after its name and version checks; 0 after a shown
// error (nothing loaded).
HINSTANCE LoadFrameGrabberDriver(LPCSTR lpszName);

extern "C" {

BOOL CAPTUREDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
BOOL FGSETUPDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

}  // extern "C"

#endif  // PEXAL_WORKSPACE_CAPTURE_H
