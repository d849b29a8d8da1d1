// The tool bar across the top of the frame: twelve buttons that post menu
// commands to the frame, three of them the task-mode buttons.
#include "commands.h"
#include "errors.h"
#include "frame.h"
#include "state.h"
#include "status.h"
#include "task_modes.h"
#include "tools.h"
#include "utilities.h"

#include <kitbox.h>

namespace {

// One button: its KITBOX style and id, its bitmap name, the menu command it posts, and whether the
// last image window is activated before posting.
struct ToolbarRow {
  WORD style;
  WORD button;
  const char* bitmap;
  WORD command;
  BOOL activateImage;
};

// Style 64 starts a group, 128 the group of mode buttons.
constexpr ToolbarRow kToolbarButtons[] = {
    {64, 100, "open", 1025, FALSE},     {0, 101, "save", 1004, TRUE},
    {64, 102, "zoomin", 3006, TRUE},    {0, 103, "zoomout", 3007, TRUE},
    {64, 104, "workshet", 7000, FALSE}, {0, 105, "plot", 7006, FALSE},
    {64, 106, "tools", 10010, FALSE},   {64, 107, "stretch", 10004, FALSE},
    {64, 108, "imaginfo", 3008, TRUE},  {128, 109, "measure", 6025, TRUE},
    {0, 110, "annote", 9009, TRUE},     {0, 111, "selmode", 2008, TRUE},
};
// These two lists run in parallel and must agree with the last three table rows and with
// ModeButtonOfTaskMode.
constexpr WORD kModeButtons[] = {109, 110, 111};
constexpr WORD kModeCommands[] = {6025, 9009, 2008};

// Zero means there is no bar; the functions below test this before touching KITBOX.
DWORD g_toolbar;
// The bar calls back through these, so they must live as long as it does.
FARPROC g_commandThunk, g_paintThunk;
// Set while TBRPAINTPROC draws, so that a nested paint call returns at once.
BOOL g_painting;
// True after a buttons-only disable, until a buttons-only enable clears it.
BOOL g_buttonsHeld;

const ToolbarRow* RowOfButton(WORD button) {
  for (const ToolbarRow& r : kToolbarButtons)
    if (r.button == button) return &r;
  return nullptr;
}

bool IsModeButton(WORD button) {
  for (WORD b : kModeButtons)
    if (b == button) return true;
  return false;
}

// The raised border inside the bar.
void DrawToolbarBorder(HWND hwnd) {
  const int border = GetSystemMetrics(SM_CXBORDER);
  Draw3DFrame(hwnd, 0, 1, border, 2 * border, 4 * border);
}

// Gives 0 for other task modes, an id that no table row uses.
WORD ModeButtonOfTaskMode() {
  switch (GetTaskMode()) {
    case TASK_MANUALMEASURE: return 109;
    case TASK_ANNOTATION: return 110;
    case TASK_SELECTION: return 111;
  }
  return 0;
}

// Copes with only one thunk made, as happens when ShowToolbar fails halfway.
void FreeThunks() {
  if (g_commandThunk) FreeProcInstance(g_commandThunk);
  if (g_paintThunk) FreeProcInstance(g_paintThunk);
  g_commandThunk = g_paintThunk = nullptr;
}

// The bar, built and hidden; 0 when KITBOX could not make it.
DWORD CreateToolbar() {
  const DWORD t = KBCREATE(hInst, hWndFrame, "", reinterpret_cast<KBCOMMANDPROC>(g_commandThunk), 0,
                           0, 12, 0, 0x04C0);
  if (!t) return 0;
  KBSETBUTTONSIZE(t, 32, 32);
  KBSETSPACING(t, 20);
  KBSETOPTION(t, 1);
  KBSETBACKGROUND(t, RGB(192, 192, 192));
  KBSETRESOURCES(t, hInst);
  for (const ToolbarRow& r : kToolbarButtons)
    KBADDBUTTON(t, r.button, 0, 0, WORD(r.style | 0x10), r.bitmap);
  KBMOVE(t, 0, 0);
  if (!KBBUILD(t)) SHOW_ERROR(IDS_TOOLBARBUILD, HWND(), 0);
  // Kept hidden while the mode buttons are moved; ShowToolbar shows the finished bar.
  KBSHOW(t, FALSE);
  for (WORD b : kModeButtons) {
    KBSETBUTTONGROUP(t, b, 8, 0, 1);
    // The mode buttons stand apart from the others.
    if (HWND w = KBBUTTONWINDOW(t, b)) {
      RECT r;
      // The rectangle comes in screen coordinates, but a child is placed in its parent's client
      // coordinates. Each mode button moves 40 pixels right, so the gaps between them are
      // unchanged.
      GetWindowRect(w, &r);
      POINT p{r.left, r.top};
      ScreenToClient(GetParent(w), &p);
      SetWindowPos(w, HWND(), p.x + 40, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  KBSETBUTTONATTRIBUTE(t, ModeButtonOfTaskMode(), KB_ATTR_DOWN, 1, nullptr);
  KBSETPAINTPROC(t, reinterpret_cast<KBPAINTPROC>(g_paintThunk));
  return t;
}

}  // namespace

// Returns 1 once the command is posted, and 0 for an unknown button or a mode button pressed with
// no image open. Button 101, for example, activates the last image window and then posts 1004;
// button 100 posts 1025 without changing the active window.
extern "C" BOOL DEFTOOLBARPROC(DWORD, WORD wButton) {
  const ToolbarRow* row = RowOfButton(wButton);
  if (!row) return 0;
  if (IsModeButton(wButton) && ImageWindowCount <= 0) {
    SHOW_ERROR(IDS_NEEDIMAGEFORMODE, HWND(), 0);
    return 0;
  }
  // Done before posting, so the activation has been requested by the time the frame handles the
  // command.
  if (row->activateImage) ActivateLastImageWindow();
  PostMessage(hWndFrame, WM_COMMAND, row->command, 0);
  return 1;
}

extern "C" BOOL TBRPAINTPROC(DWORD dwTool, KBPAINT FAR* lpPaint) {
  if (!dwTool || !lpPaint || g_painting) return 0;
  g_painting = TRUE;
  HBRUSH grey = CreateSolidBrush(RGB(192, 192, 192));
  FillRect(lpPaint->hdc, &lpPaint->rc, grey);
  DeleteObject(grey);
  DrawToolbarBorder(KBWINDOW(dwTool));
  g_painting = FALSE;
  return 1;
}

// Returns 0 on success or when the bar already exists, otherwise what SHOW_ERROR returns. Both
// failure paths free the thunks, leaving the state ready for another try.
extern "C" WORD ShowToolbar(void) {
  if (g_toolbar) return 0;
  g_commandThunk = MakeProcInstance(reinterpret_cast<FARPROC>(&DEFTOOLBARPROC), hInst);
  g_paintThunk = MakeProcInstance(reinterpret_cast<FARPROC>(&TBRPAINTPROC), hInst);
  if (!g_commandThunk || !g_paintThunk) {
    FreeThunks();
    return SHOW_ERROR(IDS_NORESOURCES, HWND(), 0);
  }
  g_toolbar = CreateToolbar();
  if (!g_toolbar) {
    FreeThunks();
    return SHOW_ERROR(IDS_TOOLCREATE, HWND(), 0);
  }
  // Needs g_toolbar already set, as EnableModeButtons skips the buttons without it.
  EnableModeButtons(ImageWindowCount > 0);
  KBSHOW(g_toolbar, TRUE);
  BringWindowToTop(KBWINDOW(g_toolbar));
  LayoutToolbar();
  if (hMainMenu) CheckMenuItem(hMainMenu, 1023, MF_BYCOMMAND | MF_CHECKED);
  return 0;
}

// Destroys the bar rather than just hiding it, so the next ShowToolbar builds a new one. The
// thunks go last because the bar refers to them until it is destroyed. A second call does nothing.
extern "C" void HideToolbar(void) {
  if (!g_toolbar) return;
  KBSHOW(g_toolbar, FALSE);
  KBDESTROY(g_toolbar);
  g_toolbar = 0;
  if (hMainMenu) CheckMenuItem(hMainMenu, 1023, MF_BYCOMMAND | MF_UNCHECKED);
  FreeThunks();
}

extern "C" void SetToolbarShown(BOOL fShow) {
  if (fShow) ShowToolbar();
  else HideToolbar();
}

extern "C" BOOL IsToolbarShown(void) { return g_toolbar != 0; }

extern "C" DWORD ToolbarHandle(void) { return g_toolbar; }

extern "C" void LayoutToolbar(void) {
  if (!g_toolbar) return;
  HWND w = KBWINDOW(g_toolbar);
  RECT rc;
  GetClientRect(hWndFrame, &rc);
  MoveWindow(w, 0, 0, rc.right, TOOLBAR_HEIGHT, TRUE);
  // Carries out pending painting now, so that its grey fill does not land on top of the border
  // drawn next.
  UpdateWindow(w);
  DrawToolbarBorder(w);
}

extern "C" void SetToolbarModeButton(WORD wCommand) {
  if (!g_toolbar) return;
  for (const ToolbarRow& r : kToolbarButtons)
    if (r.command == wCommand) {
      // Toggling would flip a button that is already set, so the state is asked first and repeated
      // calls with one command change nothing.
      if (!KBGETBUTTONSTATE(g_toolbar, 2, r.button)) KBTOGGLEBUTTON(g_toolbar, r.button);
      return;
    }
}

// The menu items follow even when there is no bar, so both routes to a mode agree.
extern "C" void EnableModeButtons(BOOL fEnable) {
  for (WORD b : kModeButtons)
    if (g_toolbar) KBENABLEBUTTON(g_toolbar, b, fEnable, 0, 0, 0);
  if (hMainMenu)
    for (WORD c : kModeCommands)
      EnableMenuItem(hMainMenu, c, MF_BYCOMMAND | (fEnable ? MF_ENABLED : MF_GRAYED));
}

extern "C" void EnableToolbar(BOOL fEnable, BOOL fButtonsOnly) {
  // Recorded before the check for a bar, so a hold set while the bar is hidden is still
  // remembered.
  if (fButtonsOnly) g_buttonsHeld = !fEnable;
  if (!g_toolbar) return;
  // Buttons greyed on their own (a mode that holds the other commands
  // still) stay greyed when only the window comes back, as at the end of
  // the modal dialog that started the mode.
  if (fButtonsOnly || (fEnable && !g_buttonsHeld))
    for (const ToolbarRow& r : kToolbarButtons) KBENABLEBUTTON(g_toolbar, r.button, fEnable, 0, 0, 0);
  // A buttons-only disable leaves the window enabled; a buttons-only enable also enables the
  // window.
  if (!fButtonsOnly || fEnable) EnableWindow(KBWINDOW(g_toolbar), fEnable);
}

// Passing FALSE as the second argument acts on whole windows, so a hold on the tool bar buttons
// outlasts a disable and enable pair from here.
extern "C" void EnableToolWindows(BOOL fEnable) {
  EnableToolbar(fEnable, FALSE);
  EnableToolbox(fEnable, FALSE);
  EnableAnnotationToolboxWindow(fEnable);
  EnableKeyboardMouse(fEnable);
}
