// The keyboard mouse: a modeless dialog that drives the image windows'
// mouse handler from typed pixel coordinates and keys.
#include "commands.h"
#include "errors.h"
#include "image_record.h"
#include "image_windows.h"
#include "state.h"
#include "status.h"
#include "utilities.h"

#include <qz_box.h>


namespace {

// Kept while the dialog is closed.
short g_lastX, g_lastY;
// Held as an image pixel, not as a client point. Left clicks and drags update it, and it is where
// the next Drag To starts.
POINT g_lastClick{0, 0};
// Each field's own procedure, put back when the dialog goes.
WNDPROC g_previousX, g_previousY;
// One thunk serves both fields, so it may be freed only after both have their own procedures back.
FARPROC g_editThunk;

// The low word of the reply is the active child's handle. The result is null when there is no MDI
// client or when the active child is not an image window.
HWND ActiveImageChild() {
  if (!hWndMDIClient) return HWND();
  HWND active = HWND(LOWORD(SendMessage(hWndMDIClient, WM_MDIGETACTIVE, 0, 0)));
  return IsImageWindow(active) ? active : HWND();
}

// Both fields are read as signed 16-bit numbers. A field that is empty or not a number counts as
// 0, because GetDlgItemInt returns 0 for it and its success flag is not asked for.
POINT TypedPixel(HWND hDlg) {
  return POINT{short(GetDlgItemInt(hDlg, IDC_KM_X, nullptr, TRUE)),
               short(GetDlgItemInt(hDlg, IDC_KM_Y, nullptr, TRUE))};
}

void ShowLastClick(HWND hDlg) {
  char text[32];
  wsprintf(text, "(%d,%d)", int(g_lastClick.x), int(g_lastClick.y));
  SetDlgItemText(hDlg, IDC_KM_LAST, text);
}

LPARAM PointParam(POINT pt) { return MAKELPARAM(pt.x, pt.y); }

// The field's value moved by the step, written back as a signed number; the
// field's change notice then moves the pointer.
void StepField(HWND hDlg, int idField, int nStep) {
  // The cast to short brings back the sign lost in the UINT result. A field at 3 with a step of
  // -10 gives -7, and the TRUE flag below has it written as "-7".
  const int value = short(GetDlgItemInt(hDlg, idField, nullptr, TRUE));
  SetDlgItemInt(hDlg, idField, UINT(value + nStep), TRUE);
}

// Runs on changes of the fields, half-typed numbers included, so a pixel that cannot be converted
// gets a beep and not a message box.
void MovePointerTo(HWND hDlg, HWND image) {
  POINT pt;
  if (!ImagePixelToClient(image, TypedPixel(hDlg), &pt)) {
    MessageBeep(MB_ICONASTERISK);
    return;
  }
  // The image window needs client coordinates, so the message goes out before ClientToScreen
  // overwrites pt for the real cursor.
  SendMessage(image, WM_MOUSEMOVE, 0, PointParam(pt));
  ClientToScreen(image, &pt);
  SetCursorPos(pt.x, pt.y);
}

// Left Click, Right Click and Drag To at the typed point.
void Click(HWND hDlg, HWND image, int idButton) {
  const POINT pixel = TypedPixel(hDlg);
  POINT pt;
  // On failure nothing is sent and the last click stays as it was.
  if (!ImagePixelToClient(image, pixel, &pt)) {
    SHOW_ERROR(IDS_KM_OUTSIDE, HWND(), 0);
    SetFocus(GetDlgItem(hDlg, IDC_KM_X));
    return;
  }
  const LPARAM at = PointParam(pt);
  switch (idButton) {
    case IDC_KM_LEFTCLICK:
      // The move comes first, so the window's mouse handler knows the position before the button
      // goes down.
      SendMessage(image, WM_MOUSEMOVE, 0, at);
      SendMessage(image, WM_LBUTTONDOWN, 0, at);
      SendMessage(image, WM_LBUTTONUP, 0, at);
      break;
    case IDC_KM_RIGHTCLICK:
      SendMessage(image, WM_MOUSEMOVE, 0, at);
      SendMessage(image, WM_RBUTTONDOWN, 0, at);
      SendMessage(image, WM_RBUTTONUP, 0, at);
      // Returns past the update below: a right click does not change where the next drag starts.
      return;
    case IDC_KM_DRAGTO: {
      POINT from;
      ImagePixelToClient(image, g_lastClick, &from);
      // With a last click at (10,20) and (40,50) typed, the window sees a press at (10,20), then a
      // move and a release at (40,50). That pixel becomes the start of the next drag.
      SendMessage(image, WM_LBUTTONDOWN, MK_LBUTTON, PointParam(from));
      SendMessage(image, WM_MOUSEMOVE, MK_LBUTTON, at);
      SendMessage(image, WM_LBUTTONUP, 0, at);
      break;
    }
  }
  g_lastClick = pixel;
  ShowLastClick(hDlg);
}

BOOL OnInitDialog(HWND hDlg) {
  HWND x = GetDlgItem(hDlg, IDC_KM_X), y = GetDlgItem(hDlg, IDC_KM_Y);
  g_editThunk = MakeProcInstance(reinterpret_cast<FARPROC>(&EDITCONTROLPROC), hInst);
  g_previousX = reinterpret_cast<WNDPROC>(SetWindowLong(x, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(g_editThunk)));
  g_previousY = reinterpret_cast<WNDPROC>(SetWindowLong(y, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(g_editThunk)));
  // EDITCONTROLPROC falls back on g_previousX when it does not recognise the Y field, so the two
  // procedures are expected to be equal. A difference is reported, but the dialog still opens.
  if (g_previousX != g_previousY)
    SHOW_ERROR_TEXT(IDS_INTERNALERROR, LoadStringRotating(IDS_UNSPECIFIED), HWND(), 0);
  PlaceDialogBesideImage(hDlg);
  SetDlgItemInt(hDlg, IDC_KM_X, UINT(g_lastX), TRUE);
  SetDlgItemInt(hDlg, IDC_KM_Y, UINT(g_lastY), TRUE);
  ShowLastClick(hDlg);
  SetFocus(x);
  if (hMainMenu) CheckMenuItem(hMainMenu, 6040, MF_BYCOMMAND | MF_CHECKED);
  QZInstallHelpHook(hInst, hDlg, IDC_KM_HELP);
  // FALSE keeps the focus set above; TRUE would let Windows choose the control.
  return FALSE;
}

// The child controls still exist during WM_DESTROY, so the fields can be read for the next
// opening. Their procedures must be put back before the thunk is freed, as the fields receive more
// messages while they are destroyed.
void OnDestroy(HWND hDlg) {
  QZReleaseHelpHook();
  g_lastX = short(GetDlgItemInt(hDlg, IDC_KM_X, nullptr, TRUE));
  g_lastY = short(GetDlgItemInt(hDlg, IDC_KM_Y, nullptr, TRUE));
  if (g_previousX) SetWindowLong(GetDlgItem(hDlg, IDC_KM_X), GWL_WNDPROC, reinterpret_cast<LONG_PTR>(g_previousX));
  if (g_previousY) SetWindowLong(GetDlgItem(hDlg, IDC_KM_Y), GWL_WNDPROC, reinterpret_cast<LONG_PTR>(g_previousY));
  g_previousX = g_previousY = WNDPROC();
  if (g_editThunk) FreeProcInstance(g_editThunk);
  g_editThunk = nullptr;
  if (hMainMenu) CheckMenuItem(hMainMenu, 6040, MF_BYCOMMAND | MF_UNCHECKED);
  // ShowKeyboardMouse creates a new dialog only when this is null.
  KeyMouseDialog = HWND();
}

void OnCommand(HWND hDlg, WPARAM wParam, LPARAM lParam) {
  const int id = int(wParam);
  if (id == IDCANCEL) {
    DestroyWindow(hDlg);
    return;
  }
  if (id == IDC_KM_HELP) {
    SendMessage(hWndFrame, FRAME_HELP_MESSAGE, 0, KEYMOUSE_HELP_CONTEXT);
    return;
  }
  // Cancel and Help work without an image; the commands below need an active one and are ignored
  // otherwise.
  HWND image = ActiveImageChild();
  if (!image) return;
  switch (id) {
    case IDC_KM_X:
    case IDC_KM_Y:
      if (HIWORD(lParam) == EN_CHANGE) MovePointerTo(hDlg, image);
      break;
    case IDC_KM_LEFTCLICK: case 1038: Click(hDlg, image, IDC_KM_LEFTCLICK); break;
    case IDC_KM_RIGHTCLICK: case 1039: Click(hDlg, image, IDC_KM_RIGHTCLICK); break;
    case IDC_KM_DRAGTO: case 1040: Click(hDlg, image, IDC_KM_DRAGTO); break;
    // These commands only change a field, so they move the pointer through the same change notice
    // as typing does.
    case 1030: StepField(hDlg, IDC_KM_Y, 1); break;
    case 1031: StepField(hDlg, IDC_KM_Y, -1); break;
    case 1032: StepField(hDlg, IDC_KM_Y, 10); break;
    case 1033: StepField(hDlg, IDC_KM_Y, -10); break;
    case 1034: StepField(hDlg, IDC_KM_X, -1); break;
    case 1035: StepField(hDlg, IDC_KM_X, 1); break;
    case 1036: StepField(hDlg, IDC_KM_X, -10); break;
    case 1037: StepField(hDlg, IDC_KM_X, 10); break;
  }
}

}  // namespace

extern "C" void ShowKeyboardMouse(BOOL fShow) {
  if (fShow) {
    if (!KeyMouseDialog)
      KeyMouseDialog = CreateDialog(hInst, "KeyMouse", hWndFrame, &KEYMOUSEDLGPROC);
    return;
  }
  // The handle is cleared by OnDestroy, not here.
  if (KeyMouseDialog) DestroyWindow(KeyMouseDialog);
}

extern "C" void EnableKeyboardMouse(BOOL fEnable) {
  if (KeyMouseDialog) EnableWindow(KeyMouseDialog, fEnable);
}

extern "C" BOOL KEYMOUSEDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_INITDIALOG:
      return OnInitDialog(hDlg);
    case WM_DESTROY:
      OnDestroy(hDlg);
      return TRUE;
    case WM_COMMAND:
      OnCommand(hDlg, wParam, lParam);
      return TRUE;
  }
  return FALSE;
}

extern "C" LRESULT EDITCONTROLPROC(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  const WNDPROC previous = hwnd == GetDlgItem(GetParent(hwnd), IDC_KM_Y) && g_previousY
                               ? g_previousY
                               : g_previousX;
  // Without this flag the dialog manager would use the arrow keys to move between controls and the
  // field would not see them.
  if (uMsg == WM_GETDLGCODE)
    return CallWindowProc(previous, hwnd, uMsg, wParam, lParam) | DLGC_WANTARROWS;
  if (uMsg == WM_KEYDOWN && (wParam == VK_LEFT || wParam == VK_RIGHT || wParam == VK_UP ||
                             wParam == VK_DOWN)) {
    // Ctrl steps by 1 and Shift by 10; Ctrl wins when both are down. A plain arrow gives 0 and
    // goes on to the field, where it moves the caret.
    const int step = GetKeyState(VK_CONTROL) < 0 ? 1 : GetKeyState(VK_SHIFT) < 0 ? 10 : 0;
    if (step) {
      // The field may sit in a combo box inside the dialog.
      HWND dialog = GetParent(hwnd);
      char cls[16] = "";
      GetClassName(dialog, cls, sizeof cls);
      if (!lstrcmpi(cls, "ComboBox")) dialog = GetParent(dialog);
      switch (wParam) {
        case VK_LEFT: StepField(dialog, IDC_KM_X, -step); break;
        case VK_RIGHT: StepField(dialog, IDC_KM_X, step); break;
        case VK_UP: StepField(dialog, IDC_KM_Y, step); break;
        case VK_DOWN: StepField(dialog, IDC_KM_Y, -step); break;
      }
      return 0;
    }
  }
  return CallWindowProc(previous, hwnd, uMsg, wParam, lParam);
}
