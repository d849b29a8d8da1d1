// The test dialog with every control kind that the painting tests and the
// reference screenshot share.
#ifndef W16_TESTS_USER_CTL_PAINT_FIXTURE_H
#define W16_TESTS_USER_CTL_PAINT_FIXTURE_H

#include "dialog_fixture.h"

namespace dlgtest {

// One-byte class codes that a dialog template may hold in place of a class name: button, edit,
// static, list box and combo box. 0x84, the scroll bar, is not used here.
constexpr BYTE kBtn = 0x80, kEdt = 0x81, kStc = 0x82, kLst = 0x83, kCmb = 0x85;

// Each row gives class, id, style, x, y, width, height and text, with the sizes in dialog units.
// The order of the rows is the tab order, and WS_GROUP opens a group: 111 starts the radio buttons
// 111 to 113, and 120 ends them. FillEveryControl() addresses controls by these ids, so the two
// must change together.
inline Template EveryControl() {
  Template t;
  t.font = true;
  t.x = 8;
  t.y = 8;
  t.cx = 260;
  t.cy = 170;
  t.caption = "Every Control";
  t.items = {
      {kStc, 100, SS_LEFT, 6, 6, 40, 8, "&Name:"},
      {kEdt, 101, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 48, 4, 90, 12, "Sample text"},
      {kEdt, 102, WS_BORDER | WS_TABSTOP | ES_MULTILINE | WS_VSCROLL, 6, 20, 132, 30,
       "A multi-line edit whose words wrap at its width"},
      {kBtn, 110, BS_GROUPBOX, 6, 54, 64, 46, "Group"},
      {kBtn, 111, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 10, 64, 56, 10, "&One"},
      {kBtn, 112, BS_AUTORADIOBUTTON, 10, 76, 56, 10, "&Two"},
      {kBtn, 113, BS_AUTORADIOBUTTON | WS_DISABLED, 10, 88, 56, 10, "Off"},
      {kBtn, 120, BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP, 76, 56, 62, 10, "&Check"},
      {kBtn, 121, BS_AUTO3STATE | WS_TABSTOP, 76, 68, 62, 10, "&Maybe"},
      {kBtn, 122, BS_CHECKBOX | BS_LEFTTEXT | WS_TABSTOP, 76, 80, 62, 10, "Left"},
      {kStc, 130, SS_BLACKRECT, 76, 94, 10, 8, ""},
      {kStc, 131, SS_GRAYRECT, 90, 94, 10, 8, ""},
      {kStc, 132, SS_BLACKFRAME, 104, 94, 10, 8, ""},
      {kStc, 133, SS_GRAYFRAME, 118, 94, 10, 8, ""},
      {kStc, 134, SS_CENTER, 6, 104, 64, 8, "Centred"},
      {kStc, 135, SS_RIGHT, 76, 104, 62, 8, "Right"},
      {kStc, 136, SS_LEFT | WS_DISABLED, 6, 114, 64, 8, "Disabled"},
      {kStc, 137, SS_ICON, 76, 114, 0, 0, "#1"},
      {kLst, 140, WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY, 146, 4, 60, 50, ""},
      {kCmb, 150, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 146, 60, 60, 60, ""},
      {kCmb, 151, CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP, 146, 78, 60, 60, ""},
      {kCmb, 152, CBS_SIMPLE | WS_TABSTOP, 146, 96, 60, 44, ""},
      {kBtn, IDOK, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 212, 4, 40, 14, "OK"},
      {kBtn, IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 212, 22, 40, 14, "Cancel"},
      {kBtn, 160, BS_PUSHBUTTON | WS_DISABLED | WS_TABSTOP, 212, 40, 40, 14, "Grey"},
  };
  return t;
}

// Fills the lists and sets the checks of the dialog above.
inline void FillEveryControl(HWND d) {
  // The list box and the three combos get the same six strings, so an index means the same fruit
  // in each of them, provided none of them sorts.
  for (const char* s : {"Apple", "Banana", "Cherry", "Damson", "Elder", "Fig"}) {
    SendDlgItemMessage(d, 140, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    for (int id : {150, 151, 152})
      SendDlgItemMessage(d, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  }
  // Four different selections: Banana, Cherry, Apple and Damson.
  SendDlgItemMessage(d, 140, LB_SETCURSEL, 1, 0);
  SendDlgItemMessage(d, 150, CB_SETCURSEL, 2, 0);
  SendDlgItemMessage(d, 151, CB_SETCURSEL, 0, 0);
  SendDlgItemMessage(d, 152, CB_SETCURSEL, 3, 0);
  CheckDlgButton(d, 111, 1);
  CheckDlgButton(d, 120, 1);
  // 2 is the indeterminate state, which needs a three-state button such as 121; the two checks
  // before it use plain 1.
  CheckDlgButton(d, 121, 2);
}

}  // namespace dlgtest

#endif  // W16_TESTS_USER_CTL_PAINT_FIXTURE_H
