// The frame window: its creation with the MDI client, the shutdown, and the
// messages outside modules send it.
#include "analysis.h"
#include "commands.h"
#include "errors.h"
#include "frame.h"
#include "image_record.h"
#include "image_windows.h"
#include "settings.h"
#include "state.h"
#include "status.h"
#include "tools.h"
#include "worksheet_glue.h"

#include <qz_box.h>
#include <statlo.h>

extern "C" {
short StatusBarHeight;
short FrameTextIndent;
}

namespace {

// The table is filled from the left and ends at its first null entry, so a lookup finds no popup
// to the right of a plain menu item.
constexpr int kPopupMenus = 64;
HMENU g_popupMenuTable[kPopupMenus];
int g_charHeight, g_textIndent;
// TRUE while a palette change is being forwarded: a child that realizes its palette can raise
// WM_PALETTECHANGED again, and without the flag that would start a second round inside the first.
BOOL g_paletteBroadcast;

// A fresh DC has the system font selected, so nothing needs selecting before the measurement. A
// character height of 16 makes the status bar 32 pixels high.
void MeasureSystemFont(HWND hwnd) {
  HDC dc = GetDC(hwnd);
  if (!dc) {
    SHOW_ERROR(IDS_NORESOURCES, HWND(), 0);
    PostQuitMessage(1);
    return;
  }
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  ReleaseDC(hwnd, dc);
  g_charHeight = tm.tmHeight;
  g_textIndent = tm.tmMaxCharWidth + tm.tmExternalLeading;
  StatusBarHeight = short(2 * tm.tmHeight);
  FrameTextIndent = short(g_textIndent);
}

LRESULT OnCreate(HWND hwnd) {
  MeasureSystemFont(hwnd);
  HMENU menu = GetMenu(hwnd);
  CLIENTCREATESTRUCT ccs{};
  const int popups = menu ? GetMenuItemCount(menu) : 0;
  // MDI lists the open children in this menu, the last but one on the bar: of 9 items it is
  // position 7. A bar with fewer than two items gets no such list.
  ccs.hWindowMenu = popups >= 2 ? GetSubMenu(menu, popups - 2) : HMENU();
  ccs.idFirstChild = MDI_FIRSTCHILD;
  RECT rc;
  GetClientRect(hwnd, &rc);
  hWndMDIClient = CreateWindow("MDICLIENT", nullptr,
                               WS_CHILD | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL, 0, 0,
                               rc.right, rc.bottom, hwnd, HMENU(WORD(IDC_MDICLIENT)), hInst, &ccs);
  if (!hWndMDIClient) {
    SHOW_ERROR(IDS_NOMEMORY, HWND(), 0);
    PostQuitMessage(1);
    return 0;
  }
  ShowWindow(hWndMDIClient, SW_SHOW);
  UpdateWindow(hWndMDIClient);
  for (int i = 0; i < kPopupMenus; ++i) {
    g_popupMenuTable[i] = menu ? GetSubMenu(menu, i) : HMENU();
    if (!g_popupMenuTable[i]) break;
  }
  QZInstallHelpHook(hInst, hwnd, 12301);
  return 0;
}

// The shutdown, in its order; a cancel or a failed save stops it.
LRESULT OnClose(HWND hwnd) {
  // The settings are saved before the questions, so a cancelled close has stored them too. The two
  // questions answer in opposite senses: nonzero from the worksheet stops the close, zero from the
  // images does.
  SaveSettings();
  if (SaveWorksheetIfChanged()) return 0;
  if (!QueryCloseAllImages()) return 0;
  ShowDataPlot(FALSE);
  CloseTransformContext();
  CloseDataWorksheetWindow();
  if (hWndStats) {
    CLOSECOLSTATWINDOW(hWndStats);
    hWndStats = HWND();
    SHUTDOWNCOLSTAT(hInst);
  }
  SetToolbarShown(FALSE);
  SetToolboxShown(FALSE);
  ShowAnnotationToolbox(FALSE);
  return DefFrameProc(hwnd, hWndMDIClient, WM_CLOSE, 0, 0);
}

BOOL StatusBarChecked() {
  return (GetMenuState(hMainMenu, 1022, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

LRESULT OnSize(HWND hwnd) {
  ShowWindow(hWndMDIClient, SW_HIDE);
  const BOOL status = StatusBarChecked();
  LayoutMDIClient(IsToolbarShown(), status);
  if (status && hWndStatus) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    // The bar takes the strip LayoutMDIClient left free: in a client area 400 high with a bar of
    // 32 it starts at 368.
    MoveWindow(hWndStatus, 0, rc.bottom - StatusBarHeight, rc.right, StatusBarHeight, TRUE);
  }
  LayoutToolbar();
  ShowWindow(hWndMDIClient, SW_SHOW);
  if (GetWordSetting(SettingWindowAutoTile)) SendMessage(hWndMDIClient, WM_MDITILE, 0, 0);
  return 0;
}

LRESULT OnHelpMessage(HWND hwnd, LPARAM lParam) {
  BeginWaitCursor();
  WinHelp(hwnd, szHelpFile, HELP_CONTEXT, DWORD(lParam));
  EndWaitCursor();
  NoteHelpUsed();
  return 0;
}

}  // namespace

extern "C" int PopupMenuPosition(HMENU hPopup) {
  if (!hPopup) return -1;
  for (int i = 0; i < kPopupMenus && g_popupMenuTable[i]; ++i)
    if (g_popupMenuTable[i] == hPopup) return i;
  return -1;
}

extern "C" void LayoutMDIClient(BOOL fToolbar, BOOL fStatusBar) {
  if (!hWndFrame || !hWndMDIClient) return;
  RECT rc;
  GetClientRect(hWndFrame, &rc);
  const int top = fToolbar ? TOOLBAR_HEIGHT : 0;
  const int bottom = rc.bottom - (fStatusBar ? StatusBarHeight : 0);
  // A frame too low for both bars gives a height of 0 and not a negative one: 60 high with a bar
  // of 32 puts bottom at 28, above top at 44.
  MoveWindow(hWndMDIClient, 0, top, rc.right, bottom > top ? bottom - top : 0, TRUE);
}

extern "C" LRESULT MAINWNDPROC(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_CREATE:
      return OnCreate(hwnd);
    case WM_CLOSE:
      return OnClose(hwnd);
    case WM_QUERYENDSESSION:
      if (SaveWorksheetIfChanged()) return 0;
      return QueryCloseAllImages();
    case WM_SIZE:
      if (!hWndMDIClient) break;
      // DefFrameProc must not see this message once the client exists: it would stretch the client
      // over the whole frame, bars included.
      return OnSize(hwnd);
    case WM_COMMAND:
      // A nonzero result passes the command on, as DefFrameProc needs the ids from MDI_FIRSTCHILD
      // up to activate the child picked in the window list.
      if (FrameCommand(hwnd, uMsg, wParam, lParam) == 0) return 0;
      break;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_CLOSE) {
        ClipCursor(nullptr);
        SendMessage(hwnd, WM_CLOSE, 0, 0);
        return 0;
      }
      break;
    case WM_INITMENUPOPUP:
      return EditMenuInit(hwnd, HMENU(WORD(wParam)), lParam);
    case WM_MENUSELECT:
      if (MenuSelectHelp(wParam, lParam)) return 0;
      break;
    case WM_PARENTNOTIFY:
      // When the statistics window goes away by itself, its handle is dropped here so that OnClose
      // does not close a dead window.
      if (wParam == WM_DESTROY && hWndStats && HWND(LOWORD(lParam)) == hWndStats) {
        hWndStats = HWND();
        CheckMenuItem(hMainMenu, 7001, MF_BYCOMMAND | MF_UNCHECKED);
      }
      break;
    case WM_QUERYNEWPALETTE:
      if (ActiveImageWindow && IsImageWindow(ActiveImageWindow))
        return SendMessage(ActiveImageWindow, 1034, 0, 0);
      return 0;
    case WM_PALETTECHANGED:
      if (!g_paletteBroadcast) {
        g_paletteBroadcast = TRUE;
        ForwardToImageChildren(hWndMDIClient, uMsg, wParam, lParam);
        g_paletteBroadcast = FALSE;
      }
      break;
    case 1024:
    case 1025:
    case 1026:
    case 1027:
    case 1028:
      SessionCallback(hwnd, uMsg, wParam, lParam);
      return 1;
    case FRAME_HELP_MESSAGE:
      return OnHelpMessage(hwnd, lParam);
    case WM_DESTROY:
      CloseAllChildWindows();
      // HELP_QUIT goes out if help has been used, which OnHelpMessage notes.
      if (WasHelpUsed()) {
        WinHelp(hwnd, szHelpFile, HELP_QUIT, 0);
        ClearHelpUsed();
      }
      QZReleaseHelpHook();
      PostQuitMessage(0);
      return 0;
    case SESSION_GETWORD:
    case SESSION_SETWORD:
    case SESSION_GETTEXT:
    case SESSION_SETTEXT:
      return SettingsMessage(uMsg, wParam, lParam);
  }
  return DefFrameProc(hwnd, hWndMDIClient, uMsg, wParam, lParam);
}
