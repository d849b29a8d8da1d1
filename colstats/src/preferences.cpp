// "Column Statistics Preferences": which statistics the window shows and in
// which order, and its column width and number format.
#include "statlo_internal.h"

#include "../resource.h"

#include <qzsupport.h>

namespace statlo {

namespace {

// The statistics window of the dialog showing (it is modal).
HWND g_window = HWND();

LRESULT List(HWND dialog, int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  return SendDlgItemMessage(dialog, id, message, wParam, lParam);
}

// Adds the shown statistics by row and the hidden ones by index. The order of the shown list
// matters, because Apply turns each position back into a row.
void FillLists(HWND dialog, HWND window) {
  RecordLock lock(window);
  if (!lock.rec) return;
  const ColStatRecord& r = *lock.rec;
  char name[64];
  // A statistic without a name cannot be told apart in the lists.
  for (int row = 0; row < CS_SLOTS; ++row) {
    const short s = r.statOfRow[row];
    if (s < 0 || s >= CS_SLOTS || !r.nameAtom[s]) continue;
    if (GetAtomName(r.nameAtom[s], name, sizeof name))
      List(dialog, IDC_SHOWN, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  }
  for (int s = 0; s < CS_SLOTS; ++s) {
    if (r.rowOfStat[s] != -1 || !r.nameAtom[s]) continue;
    if (GetAtomName(r.nameAtom[s], name, sizeof name))
      List(dialog, IDC_NOTSHOWN, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  }
}

void SelectionChanged(HWND dialog, int list) {
  // The list box answers with a negative value on an error, which counts as no selection here.
  const BOOL any = List(dialog, list, LB_GETSELCOUNT) > 0;
  if (list == IDC_SHOWN) {
    for (int id : {IDC_HIDE, IDC_UP, IDC_DOWN}) EnableWindow(GetDlgItem(dialog, id), any);
  } else {
    EnableWindow(GetDlgItem(dialog, IDC_SHOW), any);
  }
}

// Moves the selected names in front of the target's caret if something is selected there, else to
// its end. With A and C selected and the caret on Y in X, Y, first C and then A go in at 1, giving
// X, A, C, Y.
void Move(HWND dialog, int from, int to) {
  const int count = static_cast<int>(List(dialog, from, LB_GETCOUNT));
  const bool targetSelected = List(dialog, to, LB_GETSELCOUNT) > 0;
  const int targetCount = static_cast<int>(List(dialog, to, LB_GETCOUNT));
  int at = targetSelected ? static_cast<int>(List(dialog, to, LB_GETCARETINDEX)) : targetCount;
  if (at < 0 || at > targetCount) at = targetCount;
  // From the last to the first, each in front of the one moved before, so
  // the names keep their order.
  int moved = 0;
  char name[64];
  // Going downwards also keeps the indices still to be visited valid after each deletion.
  for (int i = count - 1; i >= 0; --i) {
    if (List(dialog, from, LB_GETSEL, i) <= 0) continue;
    // A name of 64 characters or more would not fit the buffer with its terminator, so it stays
    // where it is.
    if (List(dialog, from, LB_GETTEXTLEN, i) >= static_cast<LRESULT>(sizeof name)) continue;
    List(dialog, from, LB_GETTEXT, i, reinterpret_cast<LPARAM>(name));
    List(dialog, from, LB_DELETESTRING, i);
    List(dialog, to, LB_INSERTSTRING, at, reinterpret_cast<LPARAM>(name));
    ++moved;
  }
  if (moved) {
    const int total = static_cast<int>(List(dialog, to, LB_GETCOUNT));
    // The caret goes to the item after the moved block, or to the last item when the block ends
    // the list. In the example it lands on 1 + 2 = 3, which is Y again.
    const int caret = at + moved < total ? at + moved : total - 1;
    List(dialog, to, LB_SETCARETINDEX, caret);
  }
  SelectionChanged(dialog, IDC_SHOWN);
  SelectionChanged(dialog, IDC_NOTSHOWN);
}

// A field's unsigned number, or the box and the focus on the field.
bool ReadField(HWND dialog, int id, UINT limit, UINT textId, UINT& value) {
  BOOL translated = FALSE;
  value = GetDlgItemInt(dialog, id, &translated, FALSE);
  // An empty or non-numeric field fails the translation, so it is rejected even though its value
  // reads as 0.
  if (translated && value <= limit) return true;
  QZSetMessageBoxInstance(OwnInstance());
  QZMessageBox(dialog, QZ_TEXTID(IDS_PREFCAPTION), 0x00FF, MB_OK | MB_ICONEXCLAMATION,
               QZ_HELP_QUERY, QZ_TEXTID(textId), value);
  HWND field = GetDlgItem(dialog, id);
  SetFocus(field);
  // Selects the whole text, so that typing replaces the rejected number.
  SendMessage(field, EM_SETSEL, 0, MAKELONG(0, -1));
  return false;
}

// Both fields are checked before anything is changed, so a false result leaves the window as it
// was and the dialog open.
bool Apply(HWND dialog, HWND window) {
  UINT width = 0, places = 0;
  if (!ReadField(dialog, IDC_WIDTH, 32, IDS_BADWIDTH, width)) return false;
  // The places may not exceed the width just read: with a width of 10, 10 is accepted and 11 is
  // not.
  if (!ReadField(dialog, IDC_PLACES, width, IDS_BADPLACES, places)) return false;
  // The codes match those Initialise reads back: 1 general, 2 exponential, 3 fixed.
  WORD style = 1;
  if (IsDlgButtonChecked(dialog, IDC_EXPONENTIAL))
    style = 2;
  else if (IsDlgButtonChecked(dialog, IDC_FIXED))
    style = 3;
  SendMessage(window, DWM_DATAWS, DWM_SETCOLUMNWIDTH, WORD(width));
  SendMessage(window, DWM_DATAWS, DWM_SETCOLUMNFORMAT, MAKELONG(places, style));
  // All statistics are hidden first, since a row still in use is refused and two statistics could
  // not trade places. The null name keeps the names, which are needed below.
  for (WORD s = 0; s < CS_SLOTS; ++s) ASSIGNCOLSTAT(window, s, -1, nullptr);
  const int shown = static_cast<int>(List(dialog, IDC_SHOWN, LB_GETCOUNT));
  char name[64];
  for (int k = 0; k < shown && k < CS_SLOTS; ++k) {
    if (List(dialog, IDC_SHOWN, LB_GETTEXTLEN, k) >= static_cast<LRESULT>(sizeof name)) continue;
    List(dialog, IDC_SHOWN, LB_GETTEXT, k, reinterpret_cast<LPARAM>(name));
    // The list holds only names, so the way back to the statistic is the atom. FindAtom adds none,
    // and an unknown name is skipped.
    const ATOM atom = FindAtom(name);
    if (!atom) continue;
    WORD statistic = CS_SLOTS;
    {
      RecordLock lock(window);
      // The record has gone, so nothing is left to apply; true lets the dialog close.
      if (!lock.rec) return true;
      for (WORD s = 0; s < CS_SLOTS; ++s)
        if (lock.rec->nameAtom[s] == atom) {
          statistic = s;
          break;
        }
    }
    // The row is the list position, so a skipped name leaves its row empty instead of moving the
    // later ones up.
    if (statistic < CS_SLOTS) ASSIGNCOLSTAT(window, statistic, static_cast<short>(k), nullptr);
  }
  return true;
}

void Initialise(HWND dialog, HWND window) {
  QZPlaceWindow(dialog, window, 0x44);
  FillLists(dialog, window);
  SetDlgItemInt(dialog, IDC_WIDTH,
                static_cast<UINT>(SendMessage(window, DWM_DATAWS, DWM_GETCOLUMNWIDTH, 0)), FALSE);
  const DWORD format = static_cast<DWORD>(SendMessage(window, DWM_DATAWS, DWM_GETCOLUMNFORMAT, 0));
  SetDlgItemInt(dialog, IDC_PLACES, LOWORD(format), FALSE);
  // Only the low four bits of the high word are the style. For another value no button is checked,
  // and Apply then falls back to general.
  switch (HIWORD(format) & 0x0F) {
    case 1:
      CheckRadioButton(dialog, IDC_GENERAL, IDC_EXPONENTIAL, IDC_GENERAL);
      break;
    case 2:
      CheckRadioButton(dialog, IDC_GENERAL, IDC_EXPONENTIAL, IDC_EXPONENTIAL);
      break;
    case 3:
      CheckRadioButton(dialog, IDC_GENERAL, IDC_EXPONENTIAL, IDC_FIXED);
      break;
    default:
      break;
  }
  ShowWindow(GetDlgItem(dialog, IDC_ABOUT), SW_HIDE);
  SelectionChanged(dialog, IDC_SHOWN);
  SelectionChanged(dialog, IDC_NOTSHOWN);
}

}  // namespace

}  // namespace statlo

using namespace statlo;

extern "C" {

int COLSTATPREFERENCEDIALOG(HWND window, DWORD helpTopic) {
  if (!window) return CSERR_BADINDEX;
  if (!ISHANDLECOLSTATWINDOW(window)) return CSERR_NORECORD;
  // Should the window be closed while the dialog is up, its record stays allocated until the
  // dialog has ended.
  const RecordHold hold;
  // The previous window is restored afterwards, so a dialog opened from within another does not
  // leave the outer one with the wrong window.
  HWND outer = g_window;
  g_window = window;
  const int result = QZDialogBox(OwnInstance(), "CSPREF", window, &COLSTATPREFDLGPROC,
                                 static_cast<LPARAM>(WORD(window)), helpTopic);
  g_window = outer;
  return result;
}

BOOL WINAPI COLSTATPREFDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      g_window = HWND(LOWORD(lParam));
      Initialise(dialog, g_window);
      return TRUE;
    case WM_COMMAND: {
      // In the 16-bit message layout wParam is the control's id and the high word of lParam the
      // notification.
      const WORD notification = HIWORD(lParam);
      switch (wParam) {
        case IDC_SHOWN:
        case IDC_NOTSHOWN:
          if (notification == LBN_SELCHANGE) {
            SelectionChanged(dialog, static_cast<int>(wParam));
          } else if (notification == LBN_DBLCLK) {
            const int from = static_cast<int>(wParam);
            Move(dialog, from, from == IDC_SHOWN ? IDC_NOTSHOWN : IDC_SHOWN);
          }
          return TRUE;
        case IDC_SHOW:
          Move(dialog, IDC_NOTSHOWN, IDC_SHOWN);
          return TRUE;
        case IDC_HIDE:
          Move(dialog, IDC_SHOWN, IDC_NOTSHOWN);
          return TRUE;
        case IDOK:
          // A rejected field keeps the dialog open for correction.
          if (Apply(dialog, g_window)) EndDialog(dialog, IDOK);
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, IDCANCEL);
          return TRUE;
        default:
          return FALSE;
      }
    }
    default:
      return FALSE;
  }
}

}  // extern "C"
