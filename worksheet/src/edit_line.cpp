// The edit line: the focus cell's text is edited here and stored into the
// cell when the user moves on with an arrow, Tab or Enter; Escape and a
// focus change elsewhere discard it.
#include "window_internal.h"

namespace tabrin {

namespace {

// MatrixChar in keys_matrix.cpp sends this same number for Enter, so the two definitions have to
// change together.
constexpr UINT kCaretKeysMessage = 0x2B10;
constexpr WPARAM kLeft = 37, kUp = 38, kRight = 39, kDown = 40;

LPARAM FocusPoint(const WindowRecord& r) { return MAKELONG(r.focusColumn, r.focusRow); }

void EnableButtons(WindowRecord& r, bool on) {
  for (HWND b : {r.ok, r.cancel})
    if (b) SendMessage(b, WM_ENABLE, on ? 1 : 0, 0);
}

LRESULT Pass(WindowRecord& r, HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  if (r.editProc) return CallWindowProc(r.editProc, edit, message, wParam, lParam);
  return DefWindowProc(edit, message, wParam, lParam);
}

// Clearing editPending makes a later StoreEntry return 0 without touching the cell. DWN_EDITEND
// carries 0 here, but 1 when an arrow key ends the edit.
void Discard(WindowRecord& r) {
  ReloadEditLine(r);
  r.editPending = 0;
  DeliverGeneral(r, DWN_EDITEND, 0, FocusPoint(r));
}

}  // namespace

WORD StoreEntry(WindowRecord& r) {
  if (!r.edit || !r.editPending) return 0;
  // Room for 30 characters and the terminator; GetWindowText cuts a longer entry.
  char text[31] = "";
  GetWindowText(r.edit, text, sizeof text);
  DWCell cell;
  DATAWSPARSESTRING(r.self, &cell, text);
  // A blank entry past the column's end is dropped, so walking through empty cells does not
  // lengthen the column. With 5 rows in use, a blank in row 4 is stored and a blank in row 5 is
  // not.
  if (cell.tag == DWT_BLANK && r.focusRow >= DWGETCOLUMNSIZE(r.hdw, r.focusColumn)) return 0;
  DeliverGeneral(r, DWN_EDITSTORE, 0, FocusPoint(r));
  DWPUTN(r.hdw, &cell, r.focusColumn, r.focusRow, 1);
  UpdateScrollBars(r, true);
  r.editPending = 0;
  return 1;
}

LRESULT EditLine(WindowRecord& r, HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETFOCUS:
      EnableButtons(r, true);
      DeliverGeneral(r, DWN_EDITSTART, 0, FocusPoint(r));
      r.editPending = 1;
      r.editCaretKeys = 0;
      break;
    case WM_KILLFOCUS:
      EnableButtons(r, false);
      // Focus going to the window's own matrix keeps the text, because PaneMouse moves the focus
      // there first and calls StoreEntry afterwards.
      if (HWND(static_cast<WORD>(wParam)) != r.matrix) Discard(r);
      break;
    case WM_KEYDOWN:
      // After a click in the text or kCaretKeysMessage, Left and Right belong to the edit control;
      // Up and Down still leave it.
      if ((wParam == kLeft || wParam == kRight) && r.editCaretKeys) break;
      if (wParam >= kLeft && wParam <= kDown) {
        StoreEntry(r);
        DeliverGeneral(r, DWN_EDITEND, 1, FocusPoint(r));
        if (r.matrix) {
          SetFocus(r.matrix);
          // The zero lParam tells MatrixKeyDown that the key was relayed from here and not pressed
          // in the matrix.
          SendMessage(r.matrix, WM_KEYDOWN, wParam, 0);
        }
        return 0;
      }
      if (wParam == 13 || wParam == 27) return 0;
      break;
    case WM_KEYUP:
      if (wParam == 13 || wParam == 27) return 0;
      break;
    case WM_CHAR:
      if (wParam == 9) return EditLine(r, edit, WM_KEYDOWN, kRight, 0);
      if (wParam == 13) return EditLine(r, edit, WM_KEYDOWN, kDown, 0);
      if (wParam == 27) {
        // This has to be explicit, since WM_KILLFOCUS does not discard when the matrix takes the
        // focus.
        Discard(r);
        if (r.matrix) SetFocus(r.matrix);
        return 0;
      }
      break;
    case WM_LBUTTONDOWN:
      r.editCaretKeys = 1;
      break;
    case WM_CLEAR: {
      const DWORD sel = static_cast<DWORD>(Pass(r, edit, EM_GETSEL, 0, 0));
      // With nothing selected, the character after the caret is selected so that the control has
      // something to clear: a caret at 3 becomes the range 3 to 4.
      if (LOWORD(sel) == HIWORD(sel))
        Pass(r, edit, EM_SETSEL, 0, MAKELONG(LOWORD(sel), LOWORD(sel) + 1));
      break;
    }
    case kCaretKeysMessage:
      r.editCaretKeys = wParam ? 1 : 0;
      return 0;
    default:
      break;
  }
  return Pass(r, edit, message, wParam, lParam);
}

}  // namespace tabrin
