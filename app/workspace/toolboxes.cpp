// The floating tool boxes: "Tools", eight image and edit commands, and
// "Annotation Tools", the overlay and pen-size buttons and ten drawing tools.
#include "commands.h"
#include "errors.h"
#include "frame.h"
#include "image_record.h"
#include "image_windows.h"
#include "settings.h"
#include "state.h"
#include "status.h"
#include "task_modes.h"
#include "tools.h"
#include "utilities.h"

#include <analysis.h>
#include <kitbox.h>

namespace {

// One button of the "Tools" box. The command is that of the main menu, so a press does what the
// menu item does.
struct ToolboxRow {
  WORD button;
  const char* bitmap;
  WORD command;
  // TRUE runs the command before the KITBOX callback returns; FALSE queues it, so it runs after
  // the callback is done.
  BOOL send;
};

// Building, pressing and enabling all walk this table. A press takes the first row with its
// number, so the numbers must stay unique.
constexpr ToolboxRow kToolboxButtons[] = {
    {101, "lut", 3005, TRUE},      {102, "overlay", 15005, TRUE}, {103, "restore", 2011, FALSE},
    {104, "dupimage", 2012, FALSE}, {105, "cut", 2002, FALSE},     {106, "crop", 2007, FALSE},
    {107, "copy", 2003, FALSE},     {108, "paste", 2004, FALSE},
};

// One button of the annotation box. A row with tool -1 has no handler; DEFANNTOOLBOXPROC deals
// with those two buttons before it looks in the table.
struct AnnotationRow {
  WORD style;
  WORD button;
  const char* bitmap;
  short tool;  // -1 for the overlay and pen-size buttons
  MouseHandler handler;
};

// Rows are added in this order, which is why 208 stands before 207. The numbers must fill 201 to
// 212 without gaps, because the press check and EnableAnnotationToolButtons use that range. The
// two fill rows share a handler and differ only in the tool code.
const AnnotationRow kAnnotationToolButtons[] = {
    {64, 201, "overlay", -1, nullptr},
    {0, 202, "pensize1", -1, nullptr},
    {128, 203, "freehand", 0, &FreehandToolHandler},
    {0, 204, "erase", 7, &EraserToolHandler},
    {0, 205, "text", 6, &TextToolHandler},
    {0, 206, "arrow", 2, &ArrowToolHandler},
    {0, 208, "hvline", 1, &LineToolHandler},
    {0, 207, "grid", 9, &GridToolHandler},
    {0, 209, "rectangl", 4, &RectangleToolHandler},
    {0, 210, "ellipse", 3, &EllipseToolHandler},
    {0, 211, "fill", 5, &FillToolHandler},
    {0, 212, "erasfill", 8, &FillToolHandler},
};

DWORD g_toolbox;
// TRUE after the buttons were greyed on their own. It is kept while the box is closed.
BOOL g_boxButtonsHeld;
FARPROC g_boxCommandThunk, g_boxCloseThunk;
DWORD g_annotationBox;
FARPROC g_annotationThunk;
// Turns TRUE before the box has a handle and goes back to FALSE if creation fails.
BOOL g_annotationOpen;

// Clearing the pointers lets this run again, or after only one of the two was made.
void FreeToolboxThunks() {
  if (g_boxCommandThunk) FreeProcInstance(g_boxCommandThunk);
  if (g_boxCloseThunk) FreeProcInstance(g_boxCloseThunk);
  g_boxCommandThunk = g_boxCloseThunk = nullptr;
}

// Needs g_boxCommandThunk and g_boxCloseThunk made beforehand, since their addresses are handed to
// KITBOX here. Returns 0 when KITBOX gives no box.
DWORD CreateToolbox() {
  KBSETMODULEOPTION(2, DWORD(WORD(LoadIcon(hInst, "tbxicon"))), 0, 0);
  KBSETMODULEOPTION(1, 100, 0, 0);
  const DWORD t = KBCREATE(hInst, hWndFrame, LoadStringRotating(IDS_TOOLS),
                           reinterpret_cast<KBCOMMANDPROC>(g_boxCommandThunk), 0, 0, 2, 0, 3);
  if (!t) return 0;
  KBSETBUTTONSIZE(t, 32, 32);
  KBSETOPTION(t, 1);
  KBSETSPACING(t, 5);
  KBSETBACKGROUND(t, RGB(192, 192, 192));
  KBSETRESOURCES(t, hInst);
  for (const ToolboxRow& r : kToolboxButtons) KBADDBUTTON(t, r.button, 0, 0, 0x10, r.bitmap);
  if (!KBBUILD(t)) SHOW_ERROR(IDS_TOOLBOXBUILD, HWND(), 0);
  PlaceWindowRelative(hWndFrame, KBWINDOW(t), PLACE_TORIGHT | PLACE_VCENTRE);
  KBSETCLOSEPROC(t, reinterpret_cast<KBCLOSEPROC>(g_boxCloseThunk));
  return t;
}

// The overlay button shows the plane in use, the pen-size button the size.
void ShowOverlayAndPen(short nPlane) {
  char name[16];
  // A negative plane leaves the bitmap as it is. Planes count from 0 and bitmaps from 1, so plane
  // 0 shows Overlay1.
  if (nPlane >= 0) {
    wsprintf(name, "Overlay%d", int(nPlane + 1));
    KBSETBUTTONATTRIBUTE(g_annotationBox, 201, KB_ATTR_BITMAP, 16, name);
  }
  wsprintf(name, "PenSize%d", int(GetAnnotationPenSize()));
  KBSETBUTTONATTRIBUTE(g_annotationBox, 202, KB_ATTR_BITMAP, 16, name);
}

}  // namespace

extern "C" BOOL DEFTOOLBOXPROC(DWORD, WORD wButton) {
  for (const ToolboxRow& r : kToolboxButtons) {
    if (r.button != wButton) continue;
    // The button obeys its menu item. A command the menu lacks reads as all bits set and is held
    // back too.
    if (hMainMenu && (GetMenuState(hMainMenu, r.command, MF_BYCOMMAND) & MF_DISABLED)) return 1;
    if (r.send) SendMessage(hWndFrame, WM_COMMAND, r.command, 0);
    else PostMessage(hWndFrame, WM_COMMAND, r.command, 0);
    return 1;
  }
  return 1;
}

// Called by KITBOX when the box closes, so it clears the state as HideToolbox does but destroys
// nothing itself.
extern "C" BOOL TBXCLOSEPROC(DWORD) {
  if (hMainMenu) CheckMenuItem(hMainMenu, 10010, MF_BYCOMMAND | MF_UNCHECKED);
  g_toolbox = 0;
  FreeToolboxThunks();
  return 1;
}

// A box that exists is only shown again. Otherwise the thunks come first, then the box, and a
// failure at either step frees the thunks.
extern "C" WORD ShowToolbox(void) {
  if (g_toolbox) {
    KBSHOW(g_toolbox, TRUE);
    return 0;
  }
  g_boxCommandThunk = MakeProcInstance(reinterpret_cast<FARPROC>(&DEFTOOLBOXPROC), hInst);
  g_boxCloseThunk = MakeProcInstance(reinterpret_cast<FARPROC>(&TBXCLOSEPROC), hInst);
  if (!g_boxCommandThunk || !g_boxCloseThunk) {
    FreeToolboxThunks();
    return SHOW_ERROR(IDS_NORESOURCES, HWND(), 0);
  }
  g_toolbox = CreateToolbox();
  if (!g_toolbox) {
    FreeToolboxThunks();
    return SHOW_ERROR(IDS_TOOLCREATE, HWND(), 0);
  }
  KBSHOW(g_toolbox, TRUE);
  BringWindowToTop(KBWINDOW(g_toolbox));
  if (hMainMenu) CheckMenuItem(hMainMenu, 10010, MF_BYCOMMAND | MF_CHECKED);
  return 0;
}

extern "C" void HideToolbox(void) {
  if (!g_toolbox) return;
  KBSHOW(g_toolbox, FALSE);
  KBDESTROY(g_toolbox);
  g_toolbox = 0;
  if (hMainMenu) CheckMenuItem(hMainMenu, 10010, MF_BYCOMMAND | MF_UNCHECKED);
  // Freed last, because the box holds these addresses until it is destroyed.
  FreeToolboxThunks();
}

extern "C" void SetToolboxShown(BOOL fShow) {
  if (fShow) ShowToolbox();
  else HideToolbox();
}

extern "C" BOOL IsToolboxShown(void) { return g_toolbox != 0; }
extern "C" DWORD ToolboxHandle(void) { return g_toolbox; }

extern "C" void EnableToolbox(BOOL fEnable, BOOL fButtonsOnly) {
  if (fButtonsOnly) g_boxButtonsHeld = !fEnable;
  if (!g_toolbox) return;
  // As for the tool bar: buttons greyed on their own stay greyed when only
  // the window comes back.
  if (fButtonsOnly || (fEnable && !g_boxButtonsHeld))
    for (const ToolboxRow& r : kToolboxButtons) KBENABLEBUTTON(g_toolbox, r.button, fEnable, 0, 0, 0);
  // Greying only the buttons leaves the window alone, while enabling in either form enables the
  // window as well. Example: buttons off, window off, window on leaves a live window with grey
  // buttons.
  if (!fButtonsOnly || fEnable) EnableWindow(KBWINDOW(g_toolbox), fEnable);
}

extern "C" BOOL DEFANNTOOLBOXPROC(DWORD, WORD wButton) {
  if (wButton < 201 || wButton > 212) {
    SHOW_ERROR(IDS_UNKNOWNSWITCH, HWND(), 0);
    return 1;
  }
  char name[16];
  if (wButton == 201) {
    const short plane = NextAnnotationOverlay();
    if (plane >= 0) {
      wsprintf(name, "Overlay%d", int(plane + 1));
      KBSETBUTTONATTRIBUTE(g_annotationBox, 201, KB_ATTR_BITMAP, 16, name);
    }
    return 1;
  }
  if (wButton == 202) {
    const short size = NextAnnotationPenSize();
    wsprintf(name, "PenSize%d", int(size));
    KBSETBUTTONATTRIBUTE(g_annotationBox, 202, KB_ATTR_BITMAP, 16, name);
    // The cursor follows the pen size: size 2 gives the bitmap PenSize2 and the cursor annotate2.
    wsprintf(name, "annotate%d", int(size));
    SetToolCursor(name);
    return 1;
  }
  for (const AnnotationRow& r : kAnnotationToolButtons) {
    if (r.button != wButton) continue;
    DrawingToolCode = r.tool;
    // A figure tool starts its figure afresh.
    if (r.tool <= 4) FigureClickCount = 0;
    SetMouseHandler(r.handler);
  }
  return 1;
}

extern "C" WORD ShowAnnotationToolbox(BOOL fShow) {
  if (!fShow) {
    if (!g_annotationBox) return 0;
    // Lets the cursor leave any confinement, then steps the pen size round until it is 0. The loop
    // ends only because NextAnnotationPenSize comes back to 0.
    ClipCursor(nullptr);
    while (GetAnnotationPenSize() != 0) NextAnnotationPenSize();
    g_annotationOpen = FALSE;
    KBSHOW(g_annotationBox, FALSE);
    KBDESTROY(g_annotationBox);
    g_annotationBox = 0;
    if (g_annotationThunk) FreeProcInstance(g_annotationThunk);
    g_annotationThunk = nullptr;
    return 0;
  }
  if (g_annotationBox) {
    KBSHOW(g_annotationBox, TRUE);
    return 0;
  }
  g_annotationThunk = MakeProcInstance(reinterpret_cast<FARPROC>(&DEFANNTOOLBOXPROC), hInst);
  if (!g_annotationThunk) return SHOW_ERROR(IDS_NORESOURCES, HWND(), 0);
  g_annotationOpen = TRUE;
  if (ActiveImageWindow && IsImageWindow(ActiveImageWindow)) {
    const double zoom = *GetZoom(ActiveImageWindow);
    // A zoom of 1.0 passes, 2.0 or 0.5 is reset. The setting silences the message, not the reset.
    if (zoom > 1.01 || zoom < 0.9) {
      if (GetWordSetting(SettingNoviceWarnings))
        MessageBox(GetLastActivePopup(hWndFrame), LoadStringRotating(IDS_ANNOTATEZOOM), szCaption,
                   MB_OK | MB_ICONINFORMATION);
      ResetZoomAndRepaint(ActiveImageWindow);
    }
  }
  const DWORD t = KBCREATE(hInst, hWndFrame, LoadStringRotating(IDS_ANNOTATIONTOOLS),
                           reinterpret_cast<KBCOMMANDPROC>(g_annotationThunk), 0, 0, 12, 0, 1);
  if (!t) {
    g_annotationOpen = FALSE;
    FreeProcInstance(g_annotationThunk);
    g_annotationThunk = nullptr;
    return SHOW_ERROR(IDS_TOOLCREATE, HWND(), 0);
  }
  // Stored before ShowOverlayAndPen, which sets the bitmaps through this handle.
  g_annotationBox = t;
  KBSETBUTTONSIZE(t, 32, 32);
  KBSETOPTION(t, 1);
  KBSETSPACING(t, 0);
  KBSETBACKGROUND(t, RGB(192, 192, 192));
  KBSETRESOURCES(t, hInst);
  for (const AnnotationRow& r : kAnnotationToolButtons) {
    // Each button has 0x10 besides its own style: 64 becomes 0x50 and 128 becomes 0x90.
    KBADDBUTTON(t, r.button, 0, 0, WORD(r.style | 0x10), r.bitmap);
    // Only the drawing tools join group 8; the overlay and pen-size buttons stay outside it.
    if (r.tool >= 0) KBSETBUTTONGROUP(t, r.button, 8, 0, 1);
  }
  if (!KBBUILD(t)) SHOW_ERROR(IDS_TOOLBOXBUILD, HWND(), 0);
  if (ActiveImageWindow && IsImageWindow(ActiveImageWindow))
    PlaceWindowRelative(ActiveImageWindow, KBWINDOW(t), PLACE_LEFTALIGN | PLACE_BELOW);
  else
    PlaceWindowRelative(hWndFrame, KBWINDOW(t), PLACE_HCENTRE | PLACE_VCENTRE);
  ShowOverlayAndPen(AnnotationOverlay);
  KBSHOW(t, TRUE);
  return 0;
}

extern "C" BOOL IsAnnotationToolboxOpen(void) { return g_annotationOpen; }
extern "C" DWORD AnnotationToolboxHandle(void) { return g_annotationBox; }

extern "C" void EnableAnnotationToolButtons(BOOL fEnable) {
  if (!g_annotationBox) return;
  for (WORD b = 201; b <= 212; ++b) KBENABLEBUTTON(g_annotationBox, b, fEnable, 0, 0, 0);
}

extern "C" void EnableAnnotationToolboxWindow(BOOL fEnable) {
  if (g_annotationBox) EnableWindow(KBWINDOW(g_annotationBox), fEnable);
}

// FALSE when the box is closed or KITBOX answers with anything but 0.
extern "C" BOOL SetAnnotationToolButton(WORD wButton, BOOL fDown) {
  return g_annotationBox &&
         KBSETBUTTONATTRIBUTE(g_annotationBox, wButton, KB_ATTR_DOWN, fDown ? 1 : 0, nullptr) == 0;
}
