// The system classes of the dialog manager and the standard controls.
#include "user/dialog_internal.h"

#include "user/scroll_bar.h"
#include "user/caret.h"
#include "user/user_system.h"

namespace w16::user {

LRESULT DialogClassProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefDlgProc(h, msg, wParam, lParam);
}

// Enters each class in the system's class table, with fields not set here left at zero. CS_DBLCLKS
// is what makes WM_LBUTTONDBLCLK arrive, which the button and combo procedures handle. Only the
// dialog class reserves extra window bytes, DLGWINDOWEXTRA, where the dialog manager keeps its
// per-dialog values.
void RegisterControlClasses() {
  InstallCaretHooks();
  struct Entry {
    const char* name;
    WNDPROC proc;
    UINT style;
    int extra;
  };
  const Entry entries[] = {
      {"#32770", &DialogClassProc, CS_SAVEBITS, DLGWINDOWEXTRA},
      {"BUTTON", &ButtonProc, CS_DBLCLKS | CS_PARENTDC, 0},
      {"STATIC", &StaticProc, CS_PARENTDC, 0},
      {"EDIT", &EditProc, CS_DBLCLKS, 0},
      {"LISTBOX", &ListBoxProc, CS_DBLCLKS, 0},
      {"COMBOBOX", &ComboBoxProc, CS_DBLCLKS, 0},
      {"SCROLLBAR", &scroll::ControlProc, CS_HREDRAW | CS_VREDRAW, 0},
  };
  for (const Entry& e : entries) {
    WNDCLASS wc{};
    wc.style = e.style;
    wc.lpfnWndProc = e.proc;
    wc.cbWndExtra = e.extra;
    wc.lpszClassName = e.name;
    System().windows.Classes().Register(wc, true);
  }
  scroll::InstallPainter();
}

}  // namespace w16::user
