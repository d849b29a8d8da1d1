// The four portion-to-read fields of an import dialog and their spin
// controls. A "last" field may read the end word, which stands for the last
// row or column of the file; everything is capped by the plug-in's
// descriptor, so the dialog never hands on more than the file holds.
#include <dwfilter.h>
#include <qz_diag.h>

#include <climits>
#include <cstdlib>

#include "common_internal.h"

namespace {

DWPORTIONLAYOUT g_layout;

enum class Field { None, FirstRow, LastRow, FirstColumn, LastColumn };

Field Which(int id) {
  if (!g_layout.portion) return Field::None;
  if (id == g_layout.idFirstRow) return Field::FirstRow;
  if (id == g_layout.idLastRow) return Field::LastRow;
  if (id == g_layout.idFirstColumn) return Field::FirstColumn;
  if (id == g_layout.idLastColumn) return Field::LastColumn;
  return Field::None;
}

// The descriptor's last row for the row fields, its last column otherwise.
int Limit(Field f) {
  return f == Field::FirstRow || f == Field::LastRow ? g_layout.portion->lastRow
                                                     : g_layout.portion->lastColumn;
}

bool IsLast(Field f) { return f == Field::LastRow || f == Field::LastColumn; }

// The end word; "end" when the plug-in's text does not load.
void EndWord(HWND hDlg, char* buffer, int size) {
  if (LoadString(DWTextInstance(hDlg), g_layout.idEndText, buffer, size) <= 0)
    lstrcpyn(buffer, "end", size);
}

// A whole number in 32 bits with an optional sign, spaces around it allowed.
bool ParseInt(const char* text, long* out) {
  while (*text == ' ') ++text;
  char* end = nullptr;
  long long v = std::strtoll(text, &end, 10);
  if (end == text) return false;
  while (*end == ' ') ++end;
  if (*end) return false;
  if (v > INT_MAX) v = INT_MAX;
  if (v < INT_MIN) v = INT_MIN;
  *out = long(v);
  return true;
}

}  // namespace

HINSTANCE DWTextInstance(HWND hDlg) {
  if (g_layout.hStrings) return g_layout.hStrings;
  return hDlg ? HINSTANCE(GetWindowWord(hDlg, GWW_HINSTANCE)) : HINSTANCE();
}

void DWSetPortionLayout(const DWPORTIONLAYOUT FAR* lpLayout) {
  g_layout = lpLayout ? *lpLayout : DWPORTIONLAYOUT{};
}

int GetRowColDlgItemInt(HWND hDlg, int idField, BOOL FAR* lpTranslated, BOOL fSigned) {
  if (!hDlg || !lpTranslated) {
    QZReportBadParameters("GetRowColDlgItemInt");
    return 0;
  }
  *lpTranslated = FALSE;
  const Field f = Which(idField);
  if (f == Field::None) return 0;
  if (!IsLast(f)) return int(GetDlgItemInt(hDlg, idField, lpTranslated, fSigned));
  char text[81] = "";
  GetDlgItemText(hDlg, idField, text, sizeof text);
  char word[81];
  EndWord(hDlg, word, sizeof word);
  const int limit = Limit(f);
  if (lstrcmpi(text, word) == 0) {
    *lpTranslated = TRUE;
    return limit;
  }
  long v = 0;
  if (!ParseInt(text, &v)) return 0;
  *lpTranslated = TRUE;
  return v < 0 || v > limit ? limit : int(v);
}

void SetRowColDlgItemInt(HWND hDlg, int idField, int nValue, BOOL fSigned) {
  if (!hDlg) {
    QZReportBadParameters("SetRowColDlgItemInt");
    return;
  }
  const Field f = Which(idField);
  if (f == Field::None) return;
  const int limit = Limit(f);
  if (IsLast(f) && (nValue >= limit || (g_layout.zeroRules && f == Field::LastRow && nValue == 0))) {
    char word[81];
    EndWord(hDlg, word, sizeof word);
    SetDlgItemText(hDlg, idField, word);
    return;
  }
  int shown = nValue < 2 ? 1 : nValue;
  if (!IsLast(f) && shown > limit) shown = limit < 1 ? 1 : limit;
  SetDlgItemInt(hDlg, idField, UINT(shown), fSigned);
}

BOOL DWPortionSpin(HWND hDlg, WPARAM wCode, LPARAM lParam) {
  if (wCode != SB_LINEUP && wCode != SB_LINEDOWN) return FALSE;
  HWND spin = HWND(HIWORD(lParam));
  if (!hDlg || !spin) return FALSE;
  const int idField = GetDlgCtrlID(spin) - g_layout.spinOffset;
  if (Which(idField) == Field::None) return FALSE;
  BOOL translated = FALSE;
  const int value = GetRowColDlgItemInt(hDlg, idField, &translated, FALSE);
  if (g_layout.zeroRules && value == 0) return TRUE;
  SetRowColDlgItemInt(hDlg, idField, wCode == SB_LINEUP ? value + 1 : value - 1, FALSE);
  return TRUE;
}
