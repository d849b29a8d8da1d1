// The list of open worksheets of worksheet windows, and the Join dialog
// built on it: the chosen worksheet's name goes back to the caller.
#include "dialog_common.h"

#include <qz_box.h>

#include <cstdlib>
#include <string>

using namespace tabrin;

namespace {

// Lets the user pick one open worksheet and hands its name back through a DWListParams. Each list
// line carries a name and its numeric handle, so the handle can be read back from the line when
// the choice changes. The shared g_list has to be set before the worksheets are enumerated,
// because the callback reads it to preselect the current one, and OK later writes the name through
// it.
constexpr int kInfo = 102, kName = 103, kList = 104;

DWListParams* g_list = nullptr;

std::string Loaded(UINT id) {
  char text[160] = "";
  LoadTabrinText(id, text, sizeof text);
  return text;
}

// Splits at the last tab, so a name that holds tabs itself stays whole: "A\tB\t12" gives the name
// "A\tB" and handle 12. A line with no tab is all name and gives handle 0.
HDW HandleOfLine(HWND list, LRESULT index, std::string* name) {
  // LB_GETTEXT takes no buffer size; the lines added by DWLISTENUMHDW are built in 160 bytes and
  // so fit.
  char line[300] = "";
  SendMessage(list, LB_GETTEXT, WPARAM(index), reinterpret_cast<LPARAM>(line));
  std::string s = line;
  size_t tab = s.rfind('\t');
  if (name) *name = s.substr(0, tab);
  return tab == std::string::npos ? HDW(0)
                                  : static_cast<HDW>(std::strtol(s.c_str() + tab + 1, nullptr, 10));
}

void DescribeChoice(HWND dialog) {
  HWND list = GetDlgItem(dialog, kList);
  LRESULT index = SendMessage(list, LB_GETCURSEL, 0, 0);
  if (index < 0) return;
  HDW hdw = HandleOfLine(list, index, nullptr);
  WORD users = DWOPENCOUNT(hdw);
  char text[300];
  wsprintf(text, Loaded(369).c_str(), int{users}, Loaded(users == 1 ? 370 : 371).c_str(),
           Loaded(DWINSERTMODE(hdw, 0xFFFF) == 1 ? 372 : 373).c_str());
  std::string s = text;
  bool joinable =
      DWCANJOINWORKSHEET(hdw) && !(DWGETWORKSHEETFLAGS(hdw, DWF_EXCLUSIVE) & DWF_EXCLUSIVE);
  if (!joinable) s += Loaded(374);
  SetDlgItemText(dialog, kInfo, s.c_str());
  EnableWindow(GetDlgItem(dialog, IDOK), joinable);
}

}  // namespace

extern "C" {

WORD WINAPI DWLISTENUMHDW(HDW hdw, DWORD, WORD, WORD list, WORD) {
  if (DWGETWORKSHEETSIGNATURE(hdw) != 0x0D00) return 0;
  char name[128] = "", line[160];
  DWGETWORKSHEETNAME(hdw, name, sizeof name);
  wsprintf(line, "%s\t%ld", name, static_cast<long>(hdw));
  LRESULT index = SendMessage(HWND(list), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
  // Uses the index LB_ADDSTRING returned, as a sorted list box need not put the new line last.
  if (g_list && hdw == g_list->current) SendMessage(HWND(list), LB_SETCURSEL, WPARAM(index), 0);
  return 0;
}

BOOL WINAPI DWLISTDATAWSDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    switch (message) {
      case WM_INITDIALOG: {
        g_list = reinterpret_cast<DWListParams*>(lParam);
        SetWindowText(dialog, g_list && g_list->caption ? g_list->caption : Loaded(368).c_str());
        HWND list = GetDlgItem(dialog, kList);
        const int stops[1] = {1000};
        SendMessage(list, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(stops));
        DWENUMWORKSHEETS(DWLISTENUMHDW, WORD(list), 0);
        if (SendMessage(list, LB_GETCOUNT, 0, 0) == 0) {
          SetDlgItemText(dialog, kInfo, Loaded(375).c_str());
          EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
          return TRUE;
        }
        // When no line was preselected, the first one is taken. LB_SETCURSEL sends no
        // LBN_SELCHANGE, so DescribeChoice has to be called by hand.
        if (SendMessage(list, LB_GETCURSEL, 0, 0) < 0) SendMessage(list, LB_SETCURSEL, 0, 0);
        DescribeChoice(dialog);
        return TRUE;
      }
      case WM_COMMAND: {
        HWND list = GetDlgItem(dialog, kList);
        if (wParam == kList && HIWORD(lParam) == LBN_SELCHANGE) {
          DescribeChoice(dialog);
          return TRUE;
        }
        if (wParam == kName && HIWORD(lParam) == EN_CHANGE) {
          std::string typed = ItemText(dialog, kName);
          // Matches the typed text as a prefix without regard to case, starting at the top; with
          // no match the old choice stays.
          LRESULT found =
              SendMessage(list, LB_FINDSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(typed.c_str()));
          if (found >= 0) {
            SendMessage(list, LB_SETCURSEL, WPARAM(found), 0);
            DescribeChoice(dialog);
          }
          return TRUE;
        }
        if (wParam == IDOK) {
          LRESULT index = SendMessage(list, LB_GETCURSEL, 0, 0);
          if (index < 0) return TRUE;
          std::string name;
          HandleOfLine(list, index, &name);
          // Cuts a long name to fit: a size of 9 keeps 8 characters and the ending zero.
          if (g_list && g_list->buffer && g_list->size)
            lstrcpyn(g_list->buffer, name.c_str(), g_list->size);
          EndDialog(dialog, IDOK);
          return TRUE;
        }
        if (wParam == IDCANCEL) {
          EndDialog(dialog, IDCANCEL);
          return TRUE;
        }
        return FALSE;
      }
    }
  } catch (...) {
  }
  return FALSE;
}

int DWLISTDATAWSDIALOG(HINSTANCE, HWND owner, DWListParams FAR* list, WORD, WORD, WORD, WORD) {
  // Put back afterwards so that a list dialog opened while another is up leaves the outer one its
  // own parameters.
  DWListParams* saved = g_list;
  int result = QZDialogBox(OwnInstance(), "DWLIST", owner, DWLISTDATAWSDLGPROC,
                           reinterpret_cast<LPARAM>(list), MAKELONG(1, 0x0D00));
  g_list = saved;
  return result;
}

int DWJOINDATAWSDIALOG(HINSTANCE instance, HWND window, LPSTR buffer, WORD size, WORD w1, WORD w2,
                       WORD w3, WORD w4) {
  // Has to outlive the dialog, since list.caption only points into it.
  std::string caption = Loaded(383);
  DWListParams list{};
  list.caption = caption.c_str();
  list.signature = 0x0D00;
  if (FindRecord(window)) list.current = static_cast<HDW>(Command(window, DWM_MATRIXHANDLE));
  list.buffer = buffer;
  list.size = size;
  return DWLISTDATAWSDIALOG(instance, window, &list, w1, w2, w3, w4);
}

}  // extern "C"
