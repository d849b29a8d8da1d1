// The extended error of a file dialog that gave no file, as a message id.
#include <commdlg.h>

#include "pictal_internal.h"

namespace {

// The codes the common dialogs define; any other is unknown to us.
bool IsKnownCode(DWORD code) {
  return (code >= CDERR_STRUCTSIZE && code <= CDERR_NOHOOK) ||
         (code >= PDERR_PRINTERCODES && code <= PDERR_PRINTERNOTFOUND) || code == 0x2000 ||
         code == 0x2001 || (code >= FNERR_FILENAMECODES && code <= FNERR_BUFFERTOOSMALL) ||
         code == 0x4000 || code == 0x5000;
}

}  // namespace

WORD CommonDialogMessage(DWORD code) {
  switch (code) {
    case 0:
      return 0;
    case CDERR_INITIALIZATION:
    case CDERR_MEMALLOCFAILURE:
    case CDERR_MEMLOCKFAILURE:
    case FNERR_SUBCLASSFAILURE:
      return PICTAL_NOMEMORY;
    default:
      break;
  }
  char text[1024];
  wsprintf(text,
           IsKnownCode(code) ? "Common dialog extended error %lX encountered"
                             : "Unknown common dialog extended error %lX encountered",
           LONG(code));
  MessageBox(HWND{}, text, "Internal Error", MB_OK | MB_ICONEXCLAMATION);
  return PICTAL_COMMDLG;
}
