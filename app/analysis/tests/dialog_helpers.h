// What the analysis dialog tests read of windows: captions, control texts,
// and whether a message box is up.
#ifndef PEXAL_ANALYSIS_TESTS_DIALOG_HELPERS_H
#define PEXAL_ANALYSIS_TESTS_DIALOG_HELPERS_H

#include <windows.h>

#include <string>

inline std::string Caption(HWND w) {
  char text[128] = "";
  GetWindowText(w, text, sizeof text);
  return text;
}

inline std::string Text(HWND dlg, int id) {
  char text[128] = "";
  GetDlgItemText(dlg, id, text, sizeof text);
  return text;
}

// A message box of the program: its text is control 0xFFFE.
inline bool BoxShowing() {
  HWND w = GetActiveWindow();
  return w && GetDlgItem(w, 0xFFFE);
}

#endif  // PEXAL_ANALYSIS_TESTS_DIALOG_HELPERS_H
