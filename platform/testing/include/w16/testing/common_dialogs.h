// Driving the common dialogs from a test: call these from a Harness::whenIdle
// action while the dialog's modal loop waits.
#ifndef W16_TESTING_COMMON_DIALOGS_H
#define W16_TESTING_COMMON_DIALOGS_H

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace w16::testing {

// The dialog that has the input: the active window, a dialog box.
HWND activeDialog();

// In the running file dialog: picks file type typeIndex (1-based; 0 leaves
// it), types path into the name box and presses OK.
void chooseFile(const std::string& path, int typeIndex = 0);
// Presses Cancel in the active dialog.
void cancelDialog();

// What printDialogChoose sets in the running print dialog before OK.
struct PrintChoice {
  enum class Range { Keep, All, Selection, Pages };
  Range range = Range::Keep;
  std::optional<int> from, to;
  std::optional<int> copies;
  std::optional<int> qualityIndex;  // 0 "300 dpi", 1 "150 dpi", 2 "75 dpi"
};
void printDialogChoose(const PrintChoice& choice = {});

// The formats on the clipboard, in the order they were set.
std::vector<UINT> clipboardFormats();

}  // namespace w16::testing

#endif  // W16_TESTING_COMMON_DIALOGS_H
