// Entries of workspace parts that are not built yet, so that the parts that
// call them can. Each does nothing visible, answers neutrally and goes when
// the part that owns it lands.
#include "commands.h"
#include "files.h"
#include "errors.h"
#include "frame.h"
#include "image_record.h"
#include "image_windows.h"
#include "interim_counts.h"
#include "selection.h"
#include "settings.h"
#include "state.h"
#include "status.h"
#include "task_modes.h"
#include "tools.h"
#include "utilities.h"
#include "worksheet_glue.h"

#include <tabrin.h>

// --- Image windows (replaced by the image window code) ---


// --- Opening images, clipboard and printing (replaced by that code) ---


// --- Image commands (replaced by the crop, duplicate and information code) ---

extern "C" void CropImage(HWND) { SHOW_ERROR(IDS_NOTIMPLEMENTED, HWND(), 0); }

extern "C" WORD DuplicateImage(HWND) {
  SHOW_ERROR(IDS_NOTIMPLEMENTED, HWND(), 0);
  return IDS_GENERALERROR;
}

extern "C" void ShowImageInformation(HWND) { SHOW_ERROR(IDS_NOTIMPLEMENTED, HWND(), 0); }

// --- Selection (replaced by the selection code) ---

extern "C" void SetSelectionMode(BOOL) {}

// --- Window placements (replaced by the settings' placement code) ---

extern "C" void RestoreWindowPlacements(void) {}
extern "C" void MaximizeRememberedWindow(void) {}

// --- Tool windows (replaced by the tool bar and tool box code) ---

extern "C" void SetToolbarModeButton(WORD) {}

namespace {
InterimToolCalls g_toolCalls;
}

InterimToolCalls& InterimToolWindowCalls() { return g_toolCalls; }

extern "C" void EnableToolbar(BOOL fEnable, BOOL) {
  ++g_toolCalls.toolbar;
  g_toolCalls.toolbarEnabled = fEnable;
}

extern "C" void EnableToolbox(BOOL fEnable, BOOL) {
  ++g_toolCalls.toolbox;
  g_toolCalls.toolboxEnabled = fEnable;
}

extern "C" void EnableAnnotationToolButtons(BOOL fEnable) {
  ++g_toolCalls.annotation;
  g_toolCalls.annotationEnabled = fEnable;
}

extern "C" void EnableToolWindows(BOOL fEnable) {
  ++g_toolCalls.toolWindows;
  g_toolCalls.toolWindowsEnabled = fEnable;
}

extern "C" void SetToolbarShown(BOOL) {}
extern "C" void SetToolboxShown(BOOL) {}
extern "C" BOOL IsToolbarShown(void) { return FALSE; }
extern "C" BOOL IsToolboxShown(void) { return FALSE; }
extern "C" void ShowAnnotationToolbox(BOOL) {}
extern "C" void LayoutToolbar(void) {}
extern "C" void EnableModeButtons(BOOL) {}

// --- Sessions and preferences (replaced by the settings code) ---

extern "C" LRESULT SessionCallback(HWND hwnd, UINT uMsg, WPARAM, LPARAM lParam) {
  SessionImageRecord FAR* r = reinterpret_cast<SessionImageRecord FAR*>(lParam);
  switch (uMsg) {
    case 1024:
      if (r) OpenSessionImage(r);
      return 1;
    case 1025:
      return SendMessage(hwnd, WM_COMMAND, 11004, 0);
    case 1026:
      if (r) r->status = 0;
      return 1;
    case 1027:
      if (r) r->status = 18;
      return 1;
  }
  SHOW_ERROR(IDS_SESSIONFAILURE, HWND(), 0);
  return 1;
}

extern "C" void PreferencesCommand(HWND hwnd, short nWhich) {
  RunModalDialog(hInst, nWhich == 1 ? "MS_PREFERENCES" : "SY_PREFERENCES", hwnd, nullptr, 0);
}


// --- W7: annotation tool box (replaced by the tool bar and tool box code) ---

extern "C" BOOL IsAnnotationToolboxOpen(void) { return FALSE; }
extern "C" BOOL SetAnnotationToolButton(WORD, BOOL) { return TRUE; }

// --- W9: image arithmetic, standard palettes, selection ---

extern "C" WORD RunImageMath(void) {
  SHOW_ERROR(IDS_NOTIMPLEMENTED, HWND(), 0);
  return IDS_NOTIMPLEMENTED;
}

extern "C" BOOL STANDARDPALETTEDLGPROC(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
extern "C" BOOL IsSelectionShown(void) { return FALSE; }
extern "C" WORD HideSelection(HWND) { return 0; }
extern "C" void RedrawSelectionFrame(HWND, HDC, const RECT FAR*) {}

extern "C" WORD EditImageRegion(HWND, WPARAM) {
  SHOW_ERROR(IDS_NOTIMPLEMENTED, HWND(), 0);
  return IDS_NOTIMPLEMENTED;
}

// --- W10: clear field and splice ---

extern "C" BOOL CLEARFIELDDLG(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

extern "C" WORD RunSplice(void) {
  SHOW_ERROR(IDS_NOTIMPLEMENTED, HWND(), 0);
  return IDS_NOTIMPLEMENTED;
}
