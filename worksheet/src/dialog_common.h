// What TABRIN's worksheet dialogs share: the received block, the running
// dialog's working values, placement, messages and the typed-field readers.
#ifndef TABRIN_DIALOG_COMMON_H
#define TABRIN_DIALOG_COMMON_H

#include "window_internal.h"

#include <string>

namespace tabrin {

// The working values of the one editing dialog that runs at a time.
struct DialogState {
  DWDialogParams block{};
  HWND window;
  WORD code = 0;     // the dialog's command code
  WORD caption = 0;  // its caption's string id, for its messages
  WORD focusColumn = 0, focusRow = 0;
  WORD available = 0;
};
DialogState& Dialog();

// Builds the block a dialog runs with from the caller's (or none): a first
// 32-bit value below 40 copies that many leading bytes into a zeroed block,
// any other value the whole block. The number of bytes copied in.
size_t ReceiveBlock(const DWDialogParams* from, DWDialogParams& to, WORD code);

// Runs a dialog of TABRIN's templates on the worksheet window; its end code,
// 36101 for a null window.
int RunWorksheetDialog(HWND owner, HWND window, const DWDialogParams* from, WORD code, WORD caption,
                       LPCSTR templateName, DLGPROC proc);

// Places the dialog beside the worksheet window and adds its caption.
void PlaceBesideWindow(HWND dialog, HWND window);
// Tells the window's subscribers that OK was pressed.
void NotifyOk(HWND window, WORD code);
// Shows message id of the running dialog, filled with one text or number.
void DialogMessage(HWND dialog, UINT id, LPCSTR text);
void DialogMessageNumber(HWND dialog, UINT id);
// The text of a dialog item.
std::string ItemText(HWND dialog, int id);
// An unsigned number of 1 to 5 digits below 65536, else false.
bool ReadUnsigned(const std::string& text, WORD& value);
// Sets a field to a number, puts the focus on it and selects it.
void ResetField(HWND dialog, int id, unsigned value);
// Handles a spin bar's scroll for the field it steps; beeps at the ends.
void Spin(HWND dialog, int field, WPARAM action, int maximum);
// The column a field names (a title or a 1-based number), or false.
bool ColumnOfField(HWND dialog, int id, HWND window, WORD& column);
// The Diagnostics list over the owner, with the block it was opened with
// (About's, or none); a Shift release over the worksheet window calls it.
int OpenDiagnostics(HWND owner, DWDialogParams* block);
LRESULT Command(HWND window, WORD code, LPARAM lParam = 0);
// The Column Titles dialog on the worksheet window (its command 207).
int ColumnTitlesDialog(HWND owner, HWND window, const DWDialogParams* block);

}  // namespace tabrin

#endif  // TABRIN_DIALOG_COMMON_H
