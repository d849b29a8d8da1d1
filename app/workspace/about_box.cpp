// The About box: the program's name, version, free memory and resources,
// and the libraries and filters the profile file lists with the versions
// they report, filled in while the box keeps answering the user.
#include "about_box.h"

#include "errors.h"
#include "settings.h"
#include "state.h"

#include <qz_profile.h>
#include <qz_window.h>
#include <toolhelp.h>

// Posted by the box to itself, so that the list is filled after WM_INITDIALOG has returned.
#define ABOUT_FILL_MESSAGE 1054
#define IDC_ABOUT_NAME 203
#define IDC_ABOUT_VERSION 202
#define IDC_ABOUT_MEMORY 100
#define IDC_ABOUT_RESOURCES 107
#define IDC_ABOUT_LISTPLACE 205

namespace {

// TRUE from WM_INITDIALOG until OK or Cancel. The fill dispatches messages as it goes, so the box
// can close in the middle of it, and this flag is how the fill finds out.
BOOL g_aboutShown;

struct FillContext {
  HWND edit;
  LPCSTR section;
  int lines;
};

typedef DWORD (*IDENTIFYPROC)(LPSTR lpszDestination, WORD FAR* lpwLength);

const char* const kSections[] = {"Libraries", "Quorel DW Import Filters",
                                 "Quorel DW Export Filters"};

}  // namespace

// Adds one library's line to the list. Returning 1 asks for the listing to stop, and
// FillAboutLibraryList then skips the remaining sections too; 0 goes on to the next key.
extern "C" int CALLBACK ReportLibraryLine(LPCSTR lpszKey, LPVOID lpContext) {
  auto* c = static_cast<FillContext*>(lpContext);
  if (!g_aboutShown) return 1;
  MSG msg;
  while (PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // The program is ending: leave the quit for its own loop.
      PostQuitMessage(int(msg.wParam));
      return 1;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  // Checked again because a message dispatched just above may have closed the box and destroyed
  // the edit window.
  if (!g_aboutShown || !IsWindow(c->edit)) return 1;
  char value[ABOUT_VALUE_CHARS + 1] = "";
  char service[ABOUT_KEY_CHARS + 1];
  // The name buffer takes the version description too.
  char library[ABOUT_LIBRARY_CHARS];
  QZGetProfileString(c->section, lpszKey, "", value, sizeof value);
  const int kind = ParseAboutLibraryLine(lpszKey, value, service, library);
  QZEditPrintf(c->edit, "%s:\t", static_cast<LPCSTR>(service));
  if (kind == ABOUT_BADLINE) {
    QZEditPrintf(c->edit, "Badly formed line.");
  } else {
    QZEditPrintf(c->edit, "%s\t", static_cast<LPCSTR>(library));
    // Only a line parsed as a library is loaded. Another kind leaves the handle null and is shown
    // as not found.
    HINSTANCE h = kind == ABOUT_LIBRARY ? LoadLibrary(library) : HINSTANCE();
    // In 16-bit Windows LoadLibrary reports failure as a value up to 32, for example 2 for a
    // missing file, so a test for null is not enough. Such values must not be passed to
    // FreeLibrary.
    if (WORD(h) > 32) {
      auto identify = reinterpret_cast<IDENTIFYPROC>(GetProcAddress(h, "IdentifyDLLVersion"));
      if (identify) {
        // Overwrites the library's name with its description, which is why the name is printed
        // first.
        identify(library, nullptr);
        QZEditPrintf(c->edit, "%s", static_cast<LPCSTR>(library));
      } else {
        QZEditPrintf(c->edit, "No version function.");
      }
      FreeLibrary(h);
    } else {
      QZEditPrintf(c->edit, "Library not found.");
    }
  }
  QZEditPrintf(c->edit, "\n");
  InvalidateRect(c->edit, nullptr, TRUE);
  UpdateWindow(c->edit);
  ++c->lines;
  return 0;
}

extern "C" void FillAboutLibraryList(HWND hDlg, const RECT FAR* lprcPlace) {
  HWND edit = CreateWindow("EDIT", "",
                           WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | ES_MULTILINE |
                               ES_READONLY,
                           lprcPlace->left, lprcPlace->top, lprcPlace->right - lprcPlace->left,
                           lprcPlace->bottom - lprcPlace->top, hDlg, HMENU(), hInst, nullptr);
  if (!edit) {
    SHOW_ERROR(IDS_DIALOGFAILED, HWND(), 0);
    return;
  }
  SendMessage(edit, WM_SETFONT, WPARAM(WORD(GetStockObject(ANSI_VAR_FONT))), 0);
  // Two stops serve three columns, since the service name starts at the left edge.
  const int stops[] = {72, 128};
  QZEditSetTabStops(edit, 2, stops);
  QZEditPrintf(edit, "Startup Directory: %s", static_cast<LPCSTR>(szStartupDir));
  FillContext context{edit, nullptr, 0};
  for (const char* section : kSections) {
    if (!g_aboutShown || !IsWindow(edit)) return;
    QZEditPrintf(edit, "\n%s:\nService\tLibrary\tVersion\n", section);
    context.section = section;
    if (QZEnumProfileKeys(section, &ReportLibraryLine, &context)) break;
  }
  if (g_aboutShown && IsWindow(edit)) {
    // Puts the caret back at the start, as the printing has moved it to the end.
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 0));
    SetFocus(edit);
  }
}

namespace {

void OnInitDialog(HWND hDlg) {
  SetDlgItemText(hDlg, IDC_ABOUT_NAME, LoadStringRotating(IDS_PROGRAMTITLE));
  char text[128];
  // The precision of 4 pads the minor number with zeros, so 1 and 0 give "Version 1.0000".
  wsprintf(text, "Version %d.%-4.4d%s", 1, 0, "");
  SetDlgItemText(hDlg, IDC_ABOUT_VERSION, text);
  wsprintf(text, "Memory: %ld KB Free", long(GetFreeSpace(GMEM_NOT_BANKED) / 1024));
  SetDlgItemText(hDlg, IDC_ABOUT_MEMORY, text);
  SYSHEAPINFO heap{};
  // SystemHeapInfo needs the structure's size filled in before the call.
  heap.dwSize = sizeof heap;
  SystemHeapInfo(&heap);
  // The scarcer heap sets the figure: 60% free in USER and 45% in GDI is shown as 45%.
  const int free = heap.wUserFreePercent < heap.wGDIFreePercent ? heap.wUserFreePercent
                                                                : heap.wGDIFreePercent;
  wsprintf(text, "System Resources: %d%% Free", free);
  SetDlgItemText(hDlg, IDC_ABOUT_RESOURCES, text);
  g_aboutShown = TRUE;
  PostMessage(hDlg, ABOUT_FILL_MESSAGE, 0, 0);
}

void OnFill(HWND hDlg) {
  char path[PEXAL_PATH_CHARS + 16];
  lstrcpyn(path, szStartupDir, PEXAL_PATH_CHARS);
  const int n = lstrlen(path);
  // Adds a separator only where one is lacking: "C:\APP" gains a backslash, while "C:\" stays as
  // it is. The 16 extra characters in the buffer are for this and the file name.
  if (n == 0 || path[n - 1] != '\\') lstrcat(path, "\\");
  lstrcat(path, ProgramProfileFileName());
  QZSetProfileFile(path);
  RECT place{};
  if (HWND marker = GetDlgItem(hDlg, IDC_ABOUT_LISTPLACE)) {
    GetWindowRect(marker, &place);
    // The marker's rectangle is in screen coordinates, but a child window is placed in the
    // dialog's client area. Each corner is converted as a POINT, which works because left and top,
    // and right and bottom, lie side by side in a RECT.
    ScreenToClient(hDlg, reinterpret_cast<POINT*>(&place.left));
    ScreenToClient(hDlg, reinterpret_cast<POINT*>(&place.right));
  }
  FillAboutLibraryList(hDlg, &place);
}

}  // namespace

extern "C" BOOL ABOUTDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM) {
  switch (uMsg) {
    case WM_INITDIALOG:
      OnInitDialog(hDlg);
      return TRUE;
    case ABOUT_FILL_MESSAGE:
      OnFill(hDlg);
      return TRUE;
    case WM_COMMAND:
      if (wParam == IDOK || wParam == IDCANCEL) {
        // Cleared before the dialog ends, so that a fill waiting further up the stack stops when
        // control returns to it.
        g_aboutShown = FALSE;
        EndDialog(hDlg, 1);
        return TRUE;
      }
      break;
  }
  return FALSE;
}
