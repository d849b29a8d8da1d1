/*
 * Shows the settings of one device and port in a modal dialog and stores them on OK.
 * RunSetupDialog reads them into a context on its stack and passes its address to the dialog;
 * WM_INITDIALOG files that address under the window, and later messages look it up there. OK runs
 * TakeChoices and then WriteSettings before the dialog ends, while Cancel ends it without writing.
 */
#include "setup_dialog.h"

#include "output_file.h"
#include "paper.h"
#include "resource.h"
#include "settings.h"

#include <iterator>
#include <utility>
#include <vector>

namespace pdfprint {
namespace {

// TakeChoices uses a list position as an index here, so the order must match the order in which
// FillChoices adds the items. ReadSettings accepts the same four values.
constexpr int kResolutions[] = {75, 150, 300, 600};
constexpr char kNoFolder[] = "The output folder does not exist.";

// Lives in RunSetupDialog's frame, which outlasts the modal dialog, so the dialog procedure can
// hold a plain pointer to it.
struct SetupContext {
  Settings settings;
  std::string port;
};

// The open set-up dialogs and their contexts (a window word is too narrow
// for a pointer); one entry a dialog, from WM_INITDIALOG to WM_DESTROY.
std::vector<std::pair<HWND, SetupContext*>>& OpenDialogs() {
  static std::vector<std::pair<HWND, SetupContext*>> open;
  return open;
}

// Null for messages that reach the dialog before WM_INITDIALOG, such as WM_SETFONT, and after
// WM_DESTROY.
SetupContext* ContextOf(HWND dlg) {
  for (auto& [h, ctx] : OpenDialogs())
    if (h == dlg) return ctx;
  return nullptr;
}

void FillChoices(HWND dlg, const Settings& s) {
  for (const PaperSize& p : Papers()) {
    LRESULT i =
        SendDlgItemMessage(dlg, IDC_PAPER, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p.paper.name));
    // The selection uses the index the list returned for the item just added.
    if (p.paper.code == s.paper) SendDlgItemMessage(dlg, IDC_PAPER, CB_SETCURSEL, WPARAM(i), 0);
  }
  CheckRadioButton(dlg, IDC_PORTRAIT, IDC_LANDSCAPE, s.landscape ? IDC_LANDSCAPE : IDC_PORTRAIT);
  for (int dpi : kResolutions) {
    char text[8];
    wsprintf(text, "%d", dpi);
    LRESULT i =
        SendDlgItemMessage(dlg, IDC_RESOLUTION, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (dpi == s.dpi) SendDlgItemMessage(dlg, IDC_RESOLUTION, CB_SETCURSEL, WPARAM(i), 0);
  }
  SetDlgItemText(dlg, IDC_FOLDER, s.outputFolder.c_str());
}

// The dialog's choices over the settings; false (with the message shown)
// when the folder typed does not exist.
bool TakeChoices(HWND dlg, Settings& s) {
  char folder[OFS_MAXPATHNAME];
  GetDlgItemText(dlg, IDC_FOLDER, folder, sizeof folder);
  // An empty folder passes, as it stands for the default. The check comes before any setting is
  // changed, so a refused OK leaves s as it was.
  if (folder[0] && !FolderExists(folder)) {
    MessageBox(dlg, kNoFolder, "PDF Printer Setup", MB_OK | MB_ICONEXCLAMATION);
    SetFocus(GetDlgItem(dlg, IDC_FOLDER));
    return false;
  }
  s.outputFolder = folder;
  // The lists hold the choices in table order.
  LRESULT paper = SendDlgItemMessage(dlg, IDC_PAPER, CB_GETCURSEL, 0, 0);
  // With nothing selected the list returns CB_ERR, which is negative, and the setting keeps its
  // value.
  if (paper >= 0 && size_t(paper) < Papers().size()) s.paper = Papers()[size_t(paper)].paper.code;
  LRESULT dpi = SendDlgItemMessage(dlg, IDC_RESOLUTION, CB_GETCURSEL, 0, 0);
  if (dpi >= 0 && size_t(dpi) < std::size(kResolutions)) s.dpi = kResolutions[size_t(dpi)];
  s.landscape = IsDlgButtonChecked(dlg, IDC_LANDSCAPE) != 0;
  return true;
}

BOOL SetupProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  SetupContext* ctx = ContextOf(dlg);
  switch (msg) {
    case WM_INITDIALOG:
      ctx = reinterpret_cast<SetupContext*>(lParam);
      OpenDialogs().emplace_back(dlg, ctx);
      FillChoices(dlg, ctx->settings);
      return TRUE;
    case WM_COMMAND:
      if (!ctx) return FALSE;
      if (wParam == IDOK) {
        // TRUE without EndDialog keeps the dialog open for another try.
        if (!TakeChoices(dlg, ctx->settings)) return TRUE;
        WriteSettings(ctx->settings, ctx->port);
        EndDialog(dlg, IDOK);
        return TRUE;
      }
      if (wParam == IDCANCEL) {
        EndDialog(dlg, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    case WM_DESTROY:
      // The context is about to go out of scope, and a later window could be given the same
      // handle.
      std::erase_if(OpenDialogs(), [dlg](const auto& e) { return e.first == dlg; });
      return FALSE;
    default:
      return FALSE;
  }
}

// Nothing may be thrown back into the dialog manager.
BOOL GuardedSetupProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  try {
    return SetupProc(dlg, msg, wParam, lParam);
  } catch (...) {
    return FALSE;
  }
}

}  // namespace

int RunSetupDialog(HWND owner, HINSTANCE module, const std::string& device,
                   const std::string& port) {
  SetupContext ctx{ReadSettings(device, port), port};
  int r =
      DialogBoxParam(module, "PDFSETUP", owner, &GuardedSetupProc, reinterpret_cast<LPARAM>(&ctx));
  // DialogBoxParam returns -1 when the dialog cannot be made; the caller then gets IDCANCEL.
  return r == IDOK ? IDOK : IDCANCEL;
}

}  // namespace pdfprint
