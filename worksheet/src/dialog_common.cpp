// The received block, the entry runner and the helpers of the worksheet
// dialogs.
#include "dialog_common.h"

#include <qz_box.h>
#include <qz_string.h>
#include <qz_window.h>

#include <cstddef>
#include <cstring>

namespace tabrin {

// Holds the one static state that the dialogs run by RunWorksheetDialog share, and the helpers
// that work on it. The runner fills the state before the box opens, so a dialog procedure can read
// its window, code and caption id from WM_INITDIALOG on. The field readers return false for bad
// text and leave the message and the reset to the caller.
DialogState& Dialog() {
  static DialogState state;
  return state;
}

size_t ReceiveBlock(const DWDialogParams* from, DWDialogParams& to, WORD code) {
  to = DWDialogParams{};
  size_t copied = 0;
  if (from) {
    DWORD size = from->size;
    // A size of 4 copies just the size field itself, so the rest stays zero and the help topic is
    // made from the code.
    copied = size < DWDIALOGPARAMS_SIZE ? size : sizeof(DWDialogParams);
    std::memcpy(static_cast<void*>(&to), from, copied);
  }
  // A block too short to hold a help topic gets the dialog's own.
  if (copied < offsetof(DWDialogParams, helpTopic) + sizeof(DWORD))
    to.helpTopic = MAKELONG(code, 0x0D00);
  // The copy brought in the caller's size; the dialog's own block is full length whatever was
  // received.
  to.size = DWDIALOGPARAMS_SIZE;
  return copied;
}

int RunWorksheetDialog(HWND owner, HWND window, const DWDialogParams* from, WORD code, WORD caption,
                       LPCSTR templateName, DLGPROC proc) {
  if (!window) return DWERR_BADHANDLE;
  try {
    // A dialog can open while another is running, so the outer one's values are set aside and put
    // back once the inner box returns.
    DialogState saved = Dialog();
    DialogState& d = Dialog();
    d = DialogState{};
    ReceiveBlock(from, d.block, code);
    d.block.window = window;
    d.window = window;
    d.code = code;
    d.caption = caption;
    int result = QZDialogBox(OwnInstance(), templateName, owner, proc,
                             reinterpret_cast<LPARAM>(&d.block), d.block.helpTopic);
    Dialog() = saved;
    return result;
  } catch (...) {
    return -1;
  }
}

void PlaceBesideWindow(HWND dialog, HWND window) {
  QZPlaceWindow(dialog, window, 0x0073);
  QZSetWindowCaption(dialog, reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(WORD(window))),
                     QZCAPTION_WINDOW);
}

void NotifyOk(HWND window, WORD code) { DATAWSNOTIFYSUBSCRIBERS(window, 0x0D0E, code, 0); }

void DialogMessage(HWND dialog, UINT id, LPCSTR text) {
  QZSetMessageBoxInstance(OwnInstance());
  // The caption id comes from the running dialog's state, so a dialog started with caption 0 has
  // no title to show here.
  QZMessageBox(dialog, QZ_TEXTID(Dialog().caption), 0x01FF, MB_OK | MB_ICONEXCLAMATION,
               QZ_HELP_QUERY, QZ_TEXTID(id), text);
}

void DialogMessageNumber(HWND dialog, UINT id) { DialogMessage(dialog, id, ""); }

std::string ItemText(HWND dialog, int id) {
  char text[256] = "";
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

bool ReadUnsigned(const std::string& text, WORD& value) {
  size_t i = 0, end = text.size();
  while (i < end && text[i] == ' ') ++i;
  while (end > i && text[end - 1] == ' ') --end;
  // Five digits at most keep the sum within 99999, which an unsigned long holds; 70000 gets past
  // this and fails the range test below.
  if (i == end || end - i > 5) return false;
  unsigned long v = 0;
  for (size_t k = i; k < end; ++k) {
    if (text[k] < '0' || text[k] > '9') return false;
    v = v * 10 + unsigned(text[k] - '0');
  }
  if (v > 0xFFFF) return false;
  value = static_cast<WORD>(v);
  return true;
}

void ResetField(HWND dialog, int id, unsigned value) {
  SetDlgItemInt(dialog, id, value, FALSE);
  HWND field = GetDlgItem(dialog, id);
  SetFocus(field);
  SendMessage(field, EM_SETSEL, 0, MAKELONG(0, 0x7FFF));
}

void Spin(HWND dialog, int field, WPARAM action, int maximum) {
  if (action > QZSPIN_BOTTOM) return;
  if (QZSpinDlgItemInt(dialog, field, 1, 1, 1, maximum, int(action), FALSE)) MessageBeep(0);
}

bool ColumnOfField(HWND dialog, int id, HWND window, WORD& column) {
  std::string text = ItemText(dialog, id);
  // A title may be as long as a text cell; anything longer names no column
  // (cut short, it could name another).
  if (text.size() > DWT_TEXTMAX) return false;
  DWORD found =
      static_cast<DWORD>(Command(window, DWM_TITLEINDEX, reinterpret_cast<LPARAM>(text.c_str())));
  if (HIWORD(found) != 0) return false;
  column = LOWORD(found);
  // The column is already stored when this test fails, so callers must use it only after true.
  return column <= LOWORD(Command(window, DWM_MAXVALIDCOLROW));
}

// SendMessage returns only after the window has handled the command, so lParam may point to a
// caller's local buffer.
LRESULT Command(HWND window, WORD code, LPARAM lParam) {
  return SendMessage(window, DWM_DATAWS, code, lParam);
}

}  // namespace tabrin
