// The runner of the dialogs that keep their block with the dialog window.
#include "dialog_block.h"

#include <qz_box.h>
#include <qz_window.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace tabrin {

namespace {

// A user long cannot hold a pointer here, so each dialog's block is found
// by its window.
std::vector<std::pair<HWND, DWDialogParams*>>& Kept() {
  static std::vector<std::pair<HWND, DWDialogParams*>> kept;
  return kept;
}

void Forget(const DWDialogParams* block) {
  auto& kept = Kept();
  kept.erase(std::remove_if(kept.begin(), kept.end(),
                            [block](const auto& k) { return k.second == block; }),
             kept.end());
}

// A dialog run by a caller's own DialogBox leaves no entry behind, and a
// window handle used again never finds a gone dialog's block.
void ForgetDialog(HWND dialog) {
  auto& kept = Kept();
  kept.erase(std::remove_if(kept.begin(), kept.end(),
                            [dialog](const auto& k) { return k.first == dialog; }),
             kept.end());
}

}  // namespace

int RunKeptBlockDialog(HWND owner, HWND window, const DWDialogParams* from, WORD code,
                       LPCSTR templateName, DLGPROC proc) {
  if (!window) return DWERR_BADHANDLE;
  DWDialogParams block{};
  try {
    ReceiveBlock(from, block, code);
    block.window = window;
    int result = QZDialogBox(OwnInstance(), templateName, owner, proc,
                             reinterpret_cast<LPARAM>(&block), block.helpTopic);
    Forget(&block);
    return result;
  } catch (...) {
    Forget(&block);
    return -1;
  }
}

void KeepBlock(HWND dialog, LPARAM initParam) {
  ForgetDialog(dialog);
  Kept().emplace_back(dialog, reinterpret_cast<DWDialogParams*>(initParam));
}

DWDialogParams* KeptBlock(HWND dialog) {
  for (const auto& k : Kept())
    if (k.first == dialog) return k.second;
  return nullptr;
}

BOOL KeptBlockDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam,
                         const KeptBlockSteps& steps) {
  try {
    if (message == WM_INITDIALOG) {
      KeepBlock(dialog, lParam);
      if (DWDialogParams* block = KeptBlock(dialog)) steps.init(dialog, *block);
      return TRUE;
    }
    if (message == WM_NCDESTROY) {
      ForgetDialog(dialog);
      return FALSE;
    }
    if (message != WM_COMMAND) return FALSE;
    DWDialogParams* block = KeptBlock(dialog);
    if (wParam == IDOK) {
      if (block) steps.ok(dialog, *block);
      return TRUE;
    }
    if (wParam == IDCANCEL) {
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    }
    if (steps.command && wParam == WPARAM(steps.command)) {
      if (block) steps.onCommand(dialog, *block);
      return TRUE;
    }
  } catch (...) {
  }
  return FALSE;
}

void AddWindowCaption(HWND dialog, HWND window) {
  QZSetWindowCaption(dialog, reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(WORD(window))),
                     QZCAPTION_WINDOW);
}

}  // namespace tabrin
