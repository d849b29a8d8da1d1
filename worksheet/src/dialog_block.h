// Dialogs that keep their received block with the dialog window rather than
// in the editing dialogs' one-at-a-time state: Preferences on one worksheet
// window may be up while Sort or Preferences opens on another, and About
// runs from inside Preferences with the same block.
#ifndef TABRIN_DIALOG_BLOCK_H
#define TABRIN_DIALOG_BLOCK_H

#include "dialog_common.h"

namespace tabrin {

// Receives the caller's block (ReceiveBlock), puts the window into it and
// runs the template through QZDialogBox with the block's help topic; the
// procedure gets the block as its WM_INITDIALOG lParam and keeps it with
// KeepBlock. The end code, 36101 for a null window.
int RunKeptBlockDialog(HWND owner, HWND window, const DWDialogParams* from, WORD code,
                       LPCSTR templateName, DLGPROC proc);
void KeepBlock(HWND dialog, LPARAM initParam);
// The block of a dialog that RunKeptBlockDialog runs, or null.
DWDialogParams* KeptBlock(HWND dialog);
// What a dialog run by RunKeptBlockDialog does with its block: at its start,
// on OK, and on one further button of its own (none where command is 0).
struct KeptBlockSteps {
  void (*init)(HWND dialog, const DWDialogParams& block);
  void (*ok)(HWND dialog, const DWDialogParams& block);
  int command = 0;
  void (*onCommand)(HWND dialog, DWDialogParams& block) = nullptr;
};
// The procedure of such a dialog: keeps the block at WM_INITDIALOG and
// starts from it, hands it to the steps, ends with IDCANCEL on Cancel.
BOOL KeptBlockDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam,
                         const KeptBlockSteps& steps);
// Adds " - " and the worksheet window's caption to the dialog's caption.
void AddWindowCaption(HWND dialog, HWND window);

}  // namespace tabrin

#endif  // TABRIN_DIALOG_BLOCK_H
