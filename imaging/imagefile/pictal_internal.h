// What PICTAL's sources share: its instance, the kit entries bound at load,
// its boxes and the wait cursor.
#ifndef PICTAL_INTERNAL_H
#define PICTAL_INTERNAL_H

#include <imagekit.h>
#include <windows.h>

#include "pictal.h"

HINSTANCE PictalInstance();

// The entries of the two kits: IMAGEMAN's by ordinal, IMGX's by name. A
// missing entry is null; the calls then behave as if the kit had failed.
struct KitEntries {
  IMCLOSEPROC close;
  IMGETSTATUSPROC status;
  IMGETEXTLISTPROC extensionList;
  IMGGETINFOPROC info;
  IMOPENPROC open;
  IMGETDIBPROC dib;
  IMGXWRITEDIBPROC write;
  IMGXGETSTATUSPROC writeStatus;
};
const KitEntries& Kit();

// A box owned by the focus window, caption "Error", exclamation icon.
void PictalErrorBox(LPCSTR lpszText);

// The hourglass while the object lives; the previous cursor comes back.
class WaitCursor {
 public:
  WaitCursor() : previous_(SetCursor(LoadCursor(HINSTANCE{}, IDC_WAIT))) {}
  ~WaitCursor() {
    if (previous_) SetCursor(previous_);
  }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  HCURSOR previous_;
};

// What follows a name's last "\", and the (at most) three characters after
// the first "." there, empty without one.
LPCSTR NamePart(LPCSTR name);
void FileExtension(LPCSTR name, char out[4]);

// Turns the extended error of a file dialog that gave no file into a message
// id: 0 for a cancel, 21 for failures of memory or set-up, else 53 after a
// box naming the code.
WORD CommonDialogMessage(DWORD code);

// The reader's status as a message id: codes beyond the table are no id.
WORD ReaderMessage(WORD status);

#endif  // PICTAL_INTERNAL_H
