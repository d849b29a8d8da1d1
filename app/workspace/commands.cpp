// The frame's commands: those that concern the whole workspace are carried
// out here, the rest go to the active MDI child.
#include "about_box.h"
#include "analysis.h"
#include "commands.h"
#include "capture.h"
#include "errors.h"
#include "frame.h"
#include "image_record.h"
#include "image_windows.h"
#include "luts.h"
#include "settings.h"
#include "state.h"
#include "status.h"
#include "task_modes.h"
#include "tools.h"
#include "utilities.h"
#include "worksheet_glue.h"

#include <pixor.h>
#include <statlo.h>
#include <tabrin.h>

namespace {

// Carries out the frame window's menu and accelerator commands. FrameCommand handles the
// identifiers in its switch and leaves the others to RouteToChild, which offers them to the
// keyboard-mouse dialog, the active child and then the last active image window. The result
// travels back to the caller, where nonzero lets DefFrameProc act too. Code that touches an image
// goes through LockImageRecord and must unlock on each way out. The session and help flags last
// for the whole run.
BOOL g_helpUsed;
BOOL g_sessionSaved;  // a session was saved in this run

constexpr WORD kDeleteData = 2005;
constexpr LPARAM kDeleteKeyDown = LPARAM(0x09530001L);
// Differs from the key-down value in bits 30 and 31, which Windows sets when a key that was down
// is released.
constexpr LPARAM kDeleteKeyUp = LPARAM(0xC9530001L);

void ShowHelp(HWND hwnd, DWORD context) {
  WinHelp(hwnd, szHelpFile, HELP_CONTEXT, context);
  g_helpUsed = TRUE;
}

// A task mode without a case of its own, such as 3, gets topic 3.
DWORD TaskModeHelpContext() {
  switch (GetTaskMode()) {
    case 1: return 58372;
    case 2: return 58371;
    case 4: return 57350;
    case 5: return 54279;
  }
  return 3;
}

// Prepares the shared session record, lets the session module fill the workspace from it, and then
// brings the menus into line. The tool windows are disabled for the duration and enabled again
// whether or not the restore worked.
void OpenSession() {
  SessionRecord& r = TheSessionRecord;
  r.modeA = 1;
  r.modeB = 1;
  r.modeC = 0;
  r.modeD = 1;
  r.path[0] = '\0';
  EnableToolWindows(FALSE);
  const SESSIONPROC restore = SessionRestoreProc();
  // Success needs both a zero return and a zero result in the record. Without a restore procedure
  // nothing is applied, but the clean-up below still runs.
  if (restore && restore(&r) == 0 && r.result == 0) {
    ParseMeasurementAssignments(GetTextSetting(SettingMeasurementAssignments));
    // Sends 6600 when the stored shape is zero and 6601 for other values, so the cursor setting
    // takes effect through the ordinary menu command.
    SendMessage(hWndFrame, WM_COMMAND,
                WPARAM(6600 + (GetWordSetting(SettingCursorWindowShape) != 0)), 0);
  }
  EnableToolWindows(TRUE);
  UpdateImageMenus();
  UpdateDataMenus();
}

void SaveSessionAs() {
  SessionRecord& r = TheSessionRecord;
  r.modeA = 1;
  r.modeB = 1;
  // A session file, not the settings file the record names after start-up.
  r.modeD = 1;
  EnableToolWindows(FALSE);
  char text[257] = "";
  FormatMeasurementAssignments(text);
  // The assignments must be in the settings before the save procedure runs; OpenSession parses
  // them back from the same setting.
  SetTextSetting(SettingMeasurementAssignments, text);
  // Until a save has succeeded in this run the path starts out empty. Later saves pass on the path
  // the record holds.
  if (!g_sessionSaved) r.path[0] = '\0';
  const SESSIONPROC save = SessionSaveProc();
  if (save && save(&r) == 0) g_sessionSaved = TRUE;
  EnableToolWindows(TRUE);
}

// hWndStats is the open or closed state. Opening initialises the module before creating its
// window, and closing goes the opposite way: window first, then shutdown.
void ToggleStatistics() {
  if (hWndStats) {
    CLOSECOLSTATWINDOW(hWndStats);
    SHUTDOWNCOLSTAT(hInst);
    hWndStats = HWND();
    CheckMenuItem(hMainMenu, 7001, MF_BYCOMMAND | MF_UNCHECKED);
    return;
  }
  if (!INITCOLSTAT(hInst)) {
    SHOW_ERROR(IDS_NORESOURCES, HWND(), 0);
    return;
  }
  hWndStats = OPENCOLSTATWINDOW(hWndMDIClient, short(0x8000), short(0x8000), short(0x8000),
                                short(0x8000), hWndDW);
  if (hWndStats) {
    SendMessage(hWndStats, DWM_DATAWS, DWM_SELECTCELL, 0);
    ApplyWorksheetPreferences(hWndStats);
  }
  // The mark follows the handle, so a window that failed to open leaves the item unchecked.
  CheckMenuItem(hMainMenu, 7001, MF_BYCOMMAND | (hWndStats ? MF_CHECKED : MF_UNCHECKED));
}

void ToggleInsertMode() {
  if (!hWndDW) return;
  const BOOL insert = SendMessage(hWndDW, DWM_DATAWS, DWM_GETINSERTMODE, 0) != 0;
  SendMessage(hWndDW, DWM_DATAWS, DWM_SETINSERTMODE, insert ? 0 : 1);
  // insert holds the mode before the switch, so the text names the opposite one, which is now in
  // force.
  SetStatusText(LoadStringRotating(insert ? IDS_OVERWRITEMODE : IDS_INSERTMODE));
}

void ToggleColorUsage() {
  HWND w = ActiveImageWindow;
  LPIMAGEPRIVDATA p = LockImageRecord(w);
  if (!p) {
    SHOW_ERROR_TEXT(IDS_INTERNALERROR, LoadStringRotating(IDS_NOLOCKIMAGE), HWND(), 0);
    return;
  }
  p->colorUsage = p->colorUsage == 1 ? 0 : 1;
  // Copied out because p must not be used after the unlock, while the menu mark still needs the
  // value.
  const short usage = p->colorUsage;
  if (p->hdib) SETDIBUSAGE(p->hdib, p->hpal, WORD(usage));
  UnlockImageRecord(w);
  CheckMenuItem(hMainMenu, 3018, MF_BYCOMMAND | (usage == 1 ? MF_CHECKED : MF_UNCHECKED));
}

// Makes a fresh display bitmap from the image's DIB. When there is no DIB, one is first obtained
// from hbi through RebuildDisplayDib or, failing that, from the existing bitmap.
void RebuildImageBitmap() {
  HWND w = ActiveImageWindow;
  LPIMAGEPRIVDATA p = LockImageRecord(w);
  if (p && !p->hdib) {
    if (p->hbi) {
      // The record is released for the rebuild and locked again afterwards, so no pointer into it
      // is held across the call. The second lock can fail, hence the new test of p below.
      UnlockImageRecord(w);
      RebuildDisplayDib(w);
      p = LockImageRecord(w);
    } else if (p->hbm) {
      p->hdib = DIBFROMBITMAP(p->hbm, BI_RGB, 8, p->hpal, WORD(p->colorUsage));
    }
  }
  if (!p || !p->hdib) {
    if (p) UnlockImageRecord(w);
    SHOW_ERROR_TEXT(IDS_INTERNALERROR, LoadStringRotating(IDS_NOLOCKIMAGE), HWND(), 0);
    return;
  }
  BeginWaitCursor();
  HBITMAP bitmap = BITMAPFROMDIB(p->hdib, p->hpal, WORD(p->colorUsage));
  if (bitmap) {
    // The old bitmap is deleted only once its replacement exists; a failed conversion keeps the
    // image drawable.
    if (p->hbm) DeleteObject(p->hbm);
    p->hbm = bitmap;
  }
  EndWaitCursor();
  p->modified = 1;
  UnlockImageRecord(w);
  InvalidateRect(w, nullptr, TRUE);
}

// System commands that arrive at the frame when its menu bar carries a maximised child's buttons;
// DefFrameProc has to act on them.
BOOL IsMaximisedChildCommand(WPARAM id) {
  return id == SC_MINIMIZE || id == SC_NEXTWINDOW || id == SC_CLOSE || id == SC_RESTORE;
}

// The commands that are not the frame's own. The result is FrameCommand's:
// nonzero lets DefFrameProc see the command as well.
LRESULT RouteToChild(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  const WORD high = HIWORD(lParam);
  // A high word of zero means a menu choice. Identifiers from MDI_FIRSTCHILD to 999 are the
  // entries of the window list, and DefFrameProc activates the child they name.
  if (high == 0 && wParam >= MDI_FIRSTCHILD && wParam < 1000) return 1;
  // In 16-bit Windows the high word of this result tells whether the child is maximised, so only
  // the low word is the handle.
  HWND child = HWND(LOWORD(SendMessage(hWndMDIClient, WM_MDIGETACTIVE, 0, 0)));
  if (wParam == 20000) {
    if (child) SendMessage(child, WM_SYSCOMMAND, 20000, 0);
  } else if (IsMaximisedChildCommand(wParam)) {
    return 1;
  }
  // Delete is offered to the keyboard-mouse dialog before any child, so that it edits the dialog's
  // field and leaves image or worksheet data alone.
  if (KeyMouseDeleteKey(wParam, lParam) == 0) return 1;
  if (!child) {
    SHOW_ERROR_TEXT(IDS_INTERNALERROR, LoadStringRotating(IDS_NEEDIMAGE), HWND(), 0);
    return 1;
  }
  if (IsImageWindow(child)) return SendMessage(child, uMsg, wParam, lParam);
  if (ISHANDLEDATAWSWINDOW(child)) {
    // The worksheet understands cut, copy and clear as messages of its own, so 2002 becomes
    // DWM_CUT. Other commands leave code at 0 and go to the last image window.
    WPARAM code = 0;
    if (wParam == 2002) code = DWM_CUT;
    if (wParam == 2003) code = DWM_COPY;
    if (wParam == kDeleteData) code = DWM_CLEAR;
    if (code) return SendMessage(child, DWM_DATAWS, code, lParam);
    ActivateLastImageWindow();
    if (ActiveImageWindow) SendMessage(ActiveImageWindow, uMsg, wParam, lParam);
    return 1;
  }
  ActivateLastImageWindow();
  // The handle can still be null after the activation, when there is no image to receive the
  // command.
  if (!ActiveImageWindow) return 1;
  return SendMessage(ActiveImageWindow, uMsg, wParam, lParam);
}

}  // namespace

extern "C" void NoteHelpUsed(void) { g_helpUsed = TRUE; }
extern "C" BOOL WasHelpUsed(void) { return g_helpUsed; }
extern "C" void ClearHelpUsed(void) { g_helpUsed = FALSE; }

extern "C" void ForwardToImageChildren(HWND hwndClient, UINT uMsg, WPARAM wParam,
                                       LPARAM lParam) {
  if (!hwndClient) return;
  // The next sibling is read after the message returns, so a handler must not destroy its own
  // window or move it in the stacking order.
  for (HWND c = GetWindow(hwndClient, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (IsImageWindow(c)) SendMessage(c, uMsg, wParam, lParam);
}

// Accepts only an accelerator, whose high word is 1, and only while the keyboard-mouse dialog is
// the frame's last active popup. The accelerator has swallowed the key press, so a key-down and
// key-up pair is sent to the focused field in its place.
extern "C" WORD KeyMouseDeleteKey(WPARAM wCommand, LPARAM lParam) {
  if (wCommand != kDeleteData || HIWORD(lParam) != 1) return IDS_KEYMOUSENOTDONE;
  if (!KeyMouseDialog || !IsWindow(KeyMouseDialog)) return IDS_KEYMOUSENOTDONE;
  if (GetLastActivePopup(hWndFrame) != KeyMouseDialog) return IDS_KEYMOUSENOTDONE;
  HWND focus = GetFocus();
  if (!focus) return IDS_KEYMOUSENOTDONE;
  SendMessage(focus, WM_KEYDOWN, VK_DELETE, kDeleteKeyDown);
  SendMessage(focus, WM_KEYUP, VK_DELETE, kDeleteKeyUp);
  return 0;
}

extern "C" LRESULT FrameCommand(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // Cleared before the command runs, so a message set by a handler such as ToggleInsertMode stays
  // visible.
  SetStatusText(nullptr);
  switch (wParam) {
    case 1001:
    case 11004:
      // The question comes before anything is closed; a refusal leaves all windows as they are.
      if (QueryCloseAllImages()) {
        CloseAllChildWindows();
        ShowWindow(hWndMDIClient, SW_SHOW);
      }
      return 0;
    case 1006:
      PrintCommand(hWndMDIClient);
      return 0;
    case 1007:
      SendMessage(hwnd, WM_CLOSE, 0, 0);
      return 0;
    case 1014:
      PreferencesCommand(hwnd, 1);
      return 0;
    case 1016:
      PreferencesCommand(hwnd, 2);
      return 0;
    case 1015:
      WorksheetPreferencesCommand();
      return 0;
    case 1019:
      OpenSession();
      return 0;
    case 1020:
      SaveSessionAs();
      return 0;
    case 1022: {
      // The menu mark is the state that is read here and for 1023, so it must be kept in step with
      // the bar.
      const BOOL shown = (GetMenuState(hMainMenu, 1022, MF_BYCOMMAND) & MF_CHECKED) != 0;
      if (shown) {
        SetStatusBarShown(FALSE);
        LayoutMDIClient(IsToolbarShown(), FALSE);
      } else {
        // Showing makes room in the client first and then reveals the bar; hiding goes the other
        // way round. The toolbar below follows the same order.
        LayoutMDIClient(IsToolbarShown(), TRUE);
        SetStatusBarShown(TRUE);
      }
      return 0;
    }
    case 1023: {
      const BOOL status = (GetMenuState(hMainMenu, 1022, MF_BYCOMMAND) & MF_CHECKED) != 0;
      if (IsToolbarShown()) {
        SetToolbarShown(FALSE);
        LayoutMDIClient(FALSE, status);
      } else {
        LayoutMDIClient(TRUE, status);
        SetToolbarShown(TRUE);
      }
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case 1024:
      RunModalDialog(hInst, "FG_SETUP", hWndMDIClient, FGSETUPDLGPROC, LPARAM(WORD(hWndMDIClient)));
      return 0;
    case 1025:
      // Offers the dialog again after each opened image until an opening returns FALSE or the
      // setting is off. The setting is read after each image, so one image is offered even when it
      // is off.
      while (OpenImageFile("", TRUE, TRUE, nullptr, 1.0, 0) &&
             GetWordSetting(SettingOpenMultipleImages)) {
      }
      return 0;
    case 1026:
      OpenWorksheetFile("", TRUE);
      return 0;
    case 1030: case 1031: case 1032: case 1033: case 1034: case 1035:
    case 1036: case 1037: case 1038: case 1039: case 1040:
      if (KeyMouseDialog) SendMessage(KeyMouseDialog, WM_COMMAND, wParam, lParam);
      return 0;
    case 2004:
      return PasteCommand(hwnd);
    case 2007:
      CropImage(ActiveImageWindow);
      return 1;
    case 2011:
      if (ActiveImageWindow) RestoreImage(ActiveImageWindow);
      return 1;
    case 2012:
      if (ActiveImageWindow) DuplicateImage(ActiveImageWindow);
      return 1;
    case 2020:
      ToggleInsertMode();
      return 1;
    case 3002:
      RunModalDialog(hInst, "CAPTURE", hWndMDIClient, CAPTUREDLGPROC, LPARAM(WORD(hWndMDIClient)));
      return 0;
    case 3008:
      ShowImageInformation(ActiveImageWindow);
      return 0;
    case 3018:
      ToggleColorUsage();
      return 0;
    case 6019:
      RunModalDialog(hInst, "LOADCAL", hWndMDIClient, LDCALDLGPROC, 0);
      return 0;
    case 7000:
      ShowDataWorksheet(!IsDataWorksheetRestored());
      return 0;
    case 7001:
      ToggleStatistics();
      return 0;
    case 7002:
      TransformsCommand();
      return 0;
    case 7005:
      RunModalDialog(hInst, "CLASS_OBJ", ActiveImageWindow, CLASSIFYDLGPROC, 0);
      return 0;
    case 7006:
      ShowDataPlot(hWndPlot ? FALSE : TRUE);
      return 0;
    case 7007:
      RunModalDialog(hInst, "PLOTSETUP", hWndMDIClient, PLOTSETUPDLGPROC, 0);
      return 0;
    case 7008:
      SaveWorksheetFile(TRUE, GetTextSetting(SettingDataWorksheetFile), nullptr, nullptr);
      return 1;
    case 10010:
      SetToolboxShown(!IsToolboxShown());
      // Gives the keyboard back to the image after the toolbox has been shown or hidden.
      if (ActiveImageWindow && IsImageWindow(ActiveImageWindow)) SetFocus(ActiveImageWindow);
      return 0;
    case 11000:
      SendMessage(hWndMDIClient, WM_MDITILE, MDITILE_HORIZONTAL, 0);
      return 0;
    case 11001: {
      const short on = GetWordSetting(SettingWindowAutoTile) ? 0 : 1;
      SetWordSetting(SettingWindowAutoTile, on);
      // Switching automatic tiling on tiles at once through the menu command; switching it off
      // leaves the windows where they lie.
      if (on) SendMessage(hwnd, WM_COMMAND, 11000, 0);
      CheckMenuItem(hMainMenu, 11001, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
      return 0;
    }
    case 11002:
      SendMessage(hWndMDIClient, WM_MDICASCADE, 0, 0);
      return 0;
    case 11003:
      SendMessage(hWndMDIClient, WM_MDIICONARRANGE, 0, 0);
      return 0;
    case 12135:
      RebuildImageBitmap();
      return 0;
    case 12136:
      ActivateLastImageWindow();
      RebuildDisplayDib(ActiveImageWindow);
      if (ActiveImageWindow) InvalidateRect(ActiveImageWindow, nullptr, TRUE);
      return 0;
    case 12301:
      // A dialog's F1 carries its topic; the menu's Index carries none.
      ShowHelp(hwnd, lParam != 0 && lParam != LPARAM(-2) ? DWORD(lParam) : HELP_INDEX_CONTEXT);
      return 0;
    case 12303:
      ShowHelp(hwnd, TaskModeHelpContext());
      return 0;
    case 12304:
      RunModalDialog(hInst, "ABOUTBOX", hWndMDIClient, &ABOUTDLGPROC, 0);
      return 0;
  }
  return RouteToChild(uMsg, wParam, lParam);
}
