/*
 * Works an open dialog from test code by setting its controls directly and then sending it the
 * WM_COMMAND that a user's action would have caused. The helpers that do this take whatever window
 * is active as the dialog, so it must already be up and active when they are called. Choices are
 * made first and the closing button is pressed last. Listing the clipboard's formats stands apart
 * from this.
 */
#include <w16/testing/common_dialogs.h>

#include <dlgs.h>

namespace w16::testing {
namespace {

// A modal loop waiting in GetMessage looks at its dialog's end only after a
// message: the null message wakes it when the press ended the dialog.
void Press(HWND dlg, int id) {
  HWND button = GetDlgItem(dlg, id);
  SendMessage(dlg, WM_COMMAND, WPARAM(id), MAKELONG(WORD(button), BN_CLICKED));
  PostMessage(dlg, WM_NULL, 0, 0);
}

void Select(HWND dlg, int comboId, int index) {
  HWND combo = GetDlgItem(dlg, comboId);
  // CB_SETCURSEL does not notify the parent, so CBN_SELCHANGE is sent by hand on the next line;
  // without it the dialog would not learn of the change.
  SendMessage(combo, CB_SETCURSEL, WPARAM(index), 0);
  SendMessage(dlg, WM_COMMAND, WPARAM(comboId), MAKELONG(WORD(combo), CBN_SELCHANGE));
}

void Check(HWND dlg, int first, int last, int id) {
  CheckRadioButton(dlg, first, last, id);
  Press(dlg, id);
}

}  // namespace

HWND activeDialog() { return GetActiveWindow(); }

void chooseFile(const std::string& path, int typeIndex) {
  HWND dlg = activeDialog();
  // typeIndex counts from 1, so 2 selects entry 1 of the combo; 0 or less leaves the type as it
  // is.
  if (typeIndex > 0) Select(dlg, cmb1, typeIndex - 1);
  SetDlgItemText(dlg, edt1, path.c_str());
  Press(dlg, IDOK);
}

void cancelDialog() { Press(activeDialog(), IDCANCEL); }

void printDialogChoose(const PrintChoice& c) {
  HWND dlg = activeDialog();
  switch (c.range) {
    case PrintChoice::Range::All:
      Check(dlg, rad1, rad3, rad1);
      break;
    case PrintChoice::Range::Selection:
      Check(dlg, rad1, rad3, rad2);
      break;
    case PrintChoice::Range::Pages:
      Check(dlg, rad1, rad3, rad3);
      break;
    case PrintChoice::Range::Keep:
      break;
  }
  // A field left unset keeps the value the dialog already shows.
  if (c.from) SetDlgItemInt(dlg, edt1, UINT(*c.from), FALSE);
  if (c.to) SetDlgItemInt(dlg, edt2, UINT(*c.to), FALSE);
  if (c.copies) SetDlgItemInt(dlg, edt3, UINT(*c.copies), FALSE);
  if (c.qualityIndex) Select(dlg, cmb1, *c.qualityIndex);
  Press(dlg, IDOK);
}

std::vector<UINT> clipboardFormats() {
  std::vector<UINT> out;
  bool opened = OpenClipboard(HWND()) != FALSE;
  for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f)) out.push_back(f);
  // Closed only if this call opened it, so a clipboard that was already open is not closed under
  // its holder.
  if (opened) CloseClipboard();
  return out;
}

}  // namespace w16::testing
