/*
 * Runs the modal list from which a user picks one MDI child. SelectMdiWindow passes the client
 * handle through the dialog's lParam, FillList stores each child's handle as item data, and the
 * chosen handle comes back as the dialog result, with 0 for no choice. Messages run while the
 * dialog is up, so the client and the chosen child are looked up again before the result is used.
 */
#include "user/mdi_select.h"

#include "user/mdi_client.h"

namespace w16::user {
namespace {

constexpr char kTemplate[] = "SELECTWINDOW";

void FillList(HWND dlg, HWND client) {
  MdiClient* c = FindMdiClient(client);
  if (!c) return;
  HWND list = GetDlgItem(dlg, kSelectWindowList);
  // Iterates over a copy, since the messages sent in the loop could change the client's own
  // vector.
  for (HWND child : std::vector<HWND>(c->children)) {
    if (!IsWindow(child)) continue;
    char text[256];
    // Titles longer than 255 characters are cut to fit the buffer.
    GetWindowText(child, text, sizeof text);
    LRESULT i = SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    // A negative index means the list could not take the string, so there is no item to attach a
    // handle to.
    if (i < 0) continue;
    // The handle travels with its title, whatever order the list keeps.
    SendMessage(list, LB_SETITEMDATA, WPARAM(i), LPARAM(WORD(child)));
    if ((c = FindMdiClient(client)) && child == c->active)
      SendMessage(list, LB_SETCURSEL, WPARAM(i), 0);
  }
}

// Ends the dialog with the selected child's handle, 0 for none.
void EndWithSelection(HWND dlg) {
  HWND list = GetDlgItem(dlg, kSelectWindowList);
  LRESULT i = SendMessage(list, LB_GETCURSEL, 0, 0);
  WORD child = i < 0 ? 0 : WORD(SendMessage(list, LB_GETITEMDATA, WPARAM(i), 0));
  EndDialog(dlg, child);
}

BOOL SelectProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      FillList(dlg, HWND(WORD(lParam)));
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          EndWithSelection(dlg);
          return TRUE;
        case IDCANCEL:
          EndDialog(dlg, 0);
          return TRUE;
        case kSelectWindowList:
          // This WM_COMMAND carries the notification code in the high word of lParam. Other
          // notifications from the list are taken and ignored.
          if (HIWORD(lParam) == LBN_DBLCLK) EndWithSelection(dlg);
          return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

HWND SelectMdiWindow(HWND client) {
  MdiClient* c = FindMdiClient(client);
  if (!c) return HWND();
  int r = DialogBoxParam(HINSTANCE(), kTemplate, c->frame, &SelectProc, LPARAM(WORD(client)));
  // Covers both a cancelled dialog (0) and one that could not be created (-1).
  if (r <= 0) return HWND();
  HWND child{WORD(r)};
  // The child may have gone while the list was up.
  c = FindMdiClient(client);
  // The parent test also rejects a handle that now belongs to a window outside this client.
  if (!c || !IsWindow(child) || GetParent(child) != client) return HWND();
  return child;
}

}  // namespace w16::user
