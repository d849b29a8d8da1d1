// Checks of numbers typed into dialog fields.
#include "errors.h"
#include "utilities.h"

#include <cctype>
#include <cstdlib>

namespace {

// An idMessage of 0 makes the check silent: no box, and the focus stays where it is.
void Complain(HWND hDlg, int idControl, UINT idMessage) {
  if (!idMessage) return;
  WarningBox(idMessage, nullptr);
  SetFocus(GetDlgItem(hDlg, idControl));
}

}  // namespace

// The bounds may come in either order, so 10 and 1 accept 5. Both ends belong to the range.
extern "C" BOOL IsLongInRange(LONG lValue, LONG lBound1, LONG lBound2, UINT idMessage) {
  LONG low = lBound1, high = lBound2;
  if (low > high) std::swap(low, high);
  if (lValue >= low && lValue <= high) return TRUE;
  WarningBox(idMessage, nullptr);
  return FALSE;
}

extern "C" BOOL ValidateDlgIntRange(HWND hDlg, int idControl, LONG lBound1, LONG lBound2,
                                    UINT idMessage) {
  BOOL translated = FALSE;
  // GetDlgItemInt returns an unsigned value even for signed input; the cast to short brings a
  // typed -5 back as -5.
  const LONG value = short(GetDlgItemInt(hDlg, idControl, &translated, TRUE));
  if (!translated) {
    Complain(hDlg, idControl, idMessage);
    return FALSE;
  }
  if (IsLongInRange(value, lBound1, lBound2, idMessage)) return TRUE;
  // IsLongInRange has already shown the message, so only the focus is left to move.
  if (idMessage) SetFocus(GetDlgItem(hDlg, idControl));
  return FALSE;
}

extern "C" BOOL CheckDlgInteger(HWND hDlg, int idControl, BOOL fSigned, UINT idMessage) {
  BOOL translated = FALSE;
  // Only the success flag matters here; the value itself is dropped.
  GetDlgItemInt(hDlg, idControl, &translated, fSigned);
  if (translated) return TRUE;
  Complain(hDlg, idControl, idMessage);
  return FALSE;
}

// Judges a single character, not the order of several. The letters d and e are let through as
// exponent marks, in either case.
extern "C" BOOL IsNumberChar(int ch) {
  if (ch >= 'A' && ch <= 'Z') ch += 'a' - 'A';
  return (ch >= '0' && ch <= '9') || std::isspace(static_cast<unsigned char>(ch)) || ch == '+' ||
         ch == '-' || ch == '.' || ch == 'd' || ch == 'e';
}

extern "C" BOOL CheckDlgNumber(HWND hDlg, int idControl, UINT idMessage) {
  char text[256] = "";
  GetDlgItemText(hDlg, idControl, text, sizeof text);
  // atof's rule: the program never changes the C locale, so '.' is the
  // decimal point whatever the user's settings.
  if (std::strtod(text, nullptr) != 0.0) return TRUE;
  // strtod gives 0 both for a typed zero and for text that is no number, so the characters decide:
  // "0.00" passes, "abc" and an empty field fail.
  if (text[0]) {
    bool numberChars = true;
    for (const char* p = text; *p; ++p) numberChars = numberChars && IsNumberChar(*p);
    if (numberChars) return TRUE;
  }
  Complain(hDlg, idControl, idMessage);
  return FALSE;
}
