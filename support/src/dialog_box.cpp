// QZDialogBox: a modal dialog with its help topic current for its life.
#include <qz_box.h>
#include <qz_string.h>

namespace {

constexpr char kCaption[] = "QZDialogBox (Development)";

// The template's name for a box: a name, or "#id" for a template given by
// number (which is no text to print).
void NameOf(LPCSTR name, char (&out)[64]) {
  if (QZ_ISTEXTID(name))
    wsprintf(out, "#%u", static_cast<UINT>(reinterpret_cast<uintptr_t>(name)));
  else
    lstrcpyn(out, name, sizeof out);
}

int RunDialog(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param, DWORD topic,
              bool development) {
  char shown[64];
  NameOf(name, shown);
  if (development && topic == 0)
    QZMessageBox(
        owner, kCaption, 255, MB_OK, HELP_NULL,
        "NULL is not an advised lHelpTopic value; use HELP_NULL in dialog %s.  Continuing.",
        static_cast<LPCSTR>(shown));
  DWORD previous = QZSetHelpTopic(topic);
  int result = DialogBoxParam(instance, name, owner, proc, param);
  QZSetHelpTopic(previous);
  if (development && result == -1)
    QZMessageBox(owner, kCaption, 255, MB_OK, HELP_NULL, "Dialog %s wouldn't load (not in .RES?)",
                 static_cast<LPCSTR>(shown));
  return result;
}

}  // namespace

extern "C" {

int QZDialogBox(HINSTANCE hInstance, LPCSTR lpszTemplate, HWND hwndOwner, DLGPROC lpDlgProc,
                LPARAM lParamInit, DWORD dwHelpTopic) {
  return RunDialog(hInstance, lpszTemplate, hwndOwner, lpDlgProc, lParamInit, dwHelpTopic, true);
}

int QZDialogBoxHelp(HINSTANCE hInstance, LPCSTR lpszTemplate, HWND hwndOwner, DLGPROC lpDlgProc,
                    LPARAM lParamInit, DWORD dwHelpTopic) {
  return RunDialog(hInstance, lpszTemplate, hwndOwner, lpDlgProc, lParamInit, dwHelpTopic, false);
}

}  // extern "C"
