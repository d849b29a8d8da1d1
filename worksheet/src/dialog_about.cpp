// The About dialog, with its hidden Diagnostics list of the open worksheets
// behind a Shift release.
#include "dialog_common.h"

#include <qz_box.h>
#include <qz_window.h>

#include <cstdlib>
#include <string>

using namespace tabrin;

namespace {

// Fills the About box with answers from the worksheet window and lists the open worksheets with a
// sentence on the chosen one. About's procedure keeps the block it starts with, so that a later
// Shift release can pass it to OpenDiagnostics. There an enumeration callback writes the list
// lines, and the handle at the start of a line is read back to describe that worksheet. Both block
// pointers are module-wide, so each serves one running dialog at a time.
constexpr int kVersion = 101, kDetails = 102;
constexpr int kDiagList = 100, kDiagText = 102;

// The block About runs with, handed on to the Diagnostics dialog.
DWDialogParams* g_aboutBlock = nullptr;
// The block of the Diagnostics dialog showing.
DWDialogParams* g_diagBlock = nullptr;

std::string AboutDetails(HWND window) {
  char caption[128] = "";
  GetWindowText(window, caption, sizeof caption);
  char text[768] = "";
  lstrcpyn(text, caption, sizeof caption);
  lstrcat(text, "\n");
  Command(window, DWM_DESCRIBESELECT, reinterpret_cast<LPARAM>(text));
  lstrcat(text, "\n");
  char format[128] = "", extent[160] = "";
  LoadTabrinText(339, format, sizeof format);
  DWORD used = static_cast<DWORD>(Command(window, DWM_MAXUSEDCOLROW));
  DWORD valid = static_cast<DWORD>(Command(window, DWM_MAXVALIDCOLROW));
  // The highest valid column and row count from 0, so one is added to print how many there are:
  // 255 prints as 256.
  wsprintf(extent, format, unsigned{LOWORD(used)}, unsigned{HIWORD(used)},
           unsigned{LOWORD(valid)} + 1, unsigned{HIWORD(valid)} + 1);
  return std::string(text) + extent;
}

void DescribeWorksheet(HWND dialog) {
  HWND list = GetDlgItem(dialog, kDiagList);
  LRESULT index = SendMessage(list, LB_GETCURSEL, 0, 0);
  // With nothing selected, as in an empty list, LB_GETCURSEL answers a negative LB_ERR and the
  // description stays as it was.
  if (index < 0) return;
  char line[256] = "";
  SendMessage(list, LB_GETTEXT, WPARAM(index), reinterpret_cast<LPARAM>(line));
  // The line starts with the handle in hex, as DWDIAGENUMHDW wrote it, and strtoul stops at the
  // tab behind it: 001a gives 26. The handle must stay the first field of the line.
  HDW hdw = static_cast<HDW>(std::strtoul(line, nullptr, 16));
  WORD users = DWOPENCOUNT(hdw);
  DWORD flags = DWGETWORKSHEETFLAGS(hdw, 0xFFFFFFFFUL);
  char text[512];
  wsprintf(text, "Worksheet %04lx is used by %d %s,", static_cast<unsigned long>(hdw), int{users},
           users == 1 ? "client" : "clients");
  std::string s = text;
  // Each clause brings its own comma, so any mix of flags joins up: "Worksheet 001a is used by 1
  // client, has been changed, and is in insert mode."
  if (flags & DWF_LIBRARYOPENED) s += " opened by TABRIN,";
  if (flags & DWF_TEMPORARY) s += " is marked as a temporary worksheet,";
  if (flags & DWF_CHANGED) s += " has been changed,";
  if (flags & DWF_EXCLUSIVE) s += " requests exclusive access,";
  s += " and is in ";
  s += DWINSERTMODE(hdw, 0xFFFF) == 1 ? "insert mode." : "overwrite mode.";
  SetDlgItemText(dialog, kDiagText, s.c_str());
}

}  // namespace

namespace tabrin {

int OpenDiagnostics(HWND owner, DWDialogParams* block) {
  return QZDialogBox(OwnInstance(), "DWDIAG", owner, DWDIAGNOSTICSDLGPROC,
                     reinterpret_cast<LPARAM>(block), block ? block->helpTopic : 0x0D0000CEUL);
}

}  // namespace tabrin

extern "C" {

// The list's window handle arrives in the WORD that WM_INITDIALOG gave to the enumeration.
WORD WINAPI DWDIAGENUMHDW(HDW hdw, DWORD flags, WORD users, WORD list, WORD) {
  char name[128] = "";
  DWGETWORKSHEETNAME(hdw, name, sizeof name);
  char line[256];
  wsprintf(line, "%04lx\t%s\t%u\t%08lx\t!", static_cast<unsigned long>(hdw), name, unsigned{users},
           static_cast<unsigned long>(flags));
  SendMessage(HWND(list), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
  return 0;
}

BOOL WINAPI DWDIAGNOSTICSDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // A C++ exception must not unwind into the system code that calls a dialog procedure, so it ends
  // here and the message counts as not handled.
  try {
    switch (message) {
      case WM_INITDIALOG: {
        g_diagBlock = reinterpret_cast<DWDialogParams*>(lParam);
        HWND list = GetDlgItem(dialog, kDiagList);
        const int stops[3] = {36, 192, 212};
        SendMessage(list, LB_SETTABSTOPS, 3, reinterpret_cast<LPARAM>(stops));
        SendDlgItemMessage(dialog, kDiagText, WM_SETFONT,
                           WPARAM(WORD(GetStockObject(ANSI_VAR_FONT))), 0);
        DWENUMWORKSHEETS(DWDIAGENUMHDW, WORD(list), 0);
        SendMessage(list, LB_SETCURSEL, 0, 0);
        // LB_SETCURSEL sends no LBN_SELCHANGE, so the first line has to be described by a direct
        // call.
        DescribeWorksheet(dialog);
        return TRUE;
      }
      case WM_COMMAND:
        if (wParam == kDiagList && HIWORD(lParam) == LBN_SELCHANGE) {
          DescribeWorksheet(dialog);
          return TRUE;
        }
        if (wParam == IDOK || wParam == IDCANCEL) {
          DWDialogParams* block = g_diagBlock;
          // Cancel tells the subscribers nothing, and neither does OK when the dialog was opened
          // without a block or window.
          if (wParam == IDOK && block && block->window) NotifyOk(block->window, DWM_DLG_ABOUT);
          EndDialog(dialog, int(wParam));
          return TRUE;
        }
        return FALSE;
    }
  } catch (...) {
  }
  return FALSE;
}

BOOL WINAPI DWABOUTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    switch (message) {
      case WM_INITDIALOG: {
        g_aboutBlock = reinterpret_cast<DWDialogParams*>(lParam);
        HWND w = Dialog().window;
        QZPlaceWindow(dialog, w, 0x0044);
        char version[256] = "";
        Command(w, 119, reinterpret_cast<LPARAM>(version));
        SetDlgItemText(dialog, kVersion, version);
        SetDlgItemText(dialog, kDetails, AboutDetails(w).c_str());
        return TRUE;
      }
      case WM_LBUTTONUP:
        if (wParam & MK_SHIFT) OpenDiagnostics(dialog, g_aboutBlock);
        return TRUE;
      case WM_COMMAND:
        if (wParam == IDOK || wParam == IDCANCEL) {
          EndDialog(dialog, int(wParam));
          return TRUE;
        }
        return FALSE;
    }
  } catch (...) {
  }
  return FALSE;
}

int DWABOUTDIALOG(HINSTANCE, HWND owner, HWND window, WORD, WORD, DWDialogParams FAR* block) {
  return RunWorksheetDialog(owner, window, block, DWM_DLG_ABOUT, 0, "DWABOUT", DWABOUTDLGPROC);
}

}  // extern "C"
