// The extended error of a file dialog that gave no file, as a result id.
#include <commdlg.h>
#include <qzsupport.h>

#include "tabrio_internal.h"

namespace tabrio {
namespace {

// The codes the common dialogs define.
bool IsDefinedCode(DWORD code) {
  return (code >= CDERR_STRUCTSIZE && code <= CDERR_NOHOOK) || (code >= 0x1000 && code <= 0x100B) ||
         code == 0x2000 || code == 0x2001 || (code >= FNERR_FILENAMECODES && code <= FNERR_BUFFERTOOSMALL) ||
         code == 0x4000 || code == 0x5000;
}

}  // namespace

WORD CommonDialogResult(DWORD code, HWND owner) {
  switch (code) {
    case 0:
      return TABRIO_CANCELLED;
    case CDERR_INITIALIZATION:
    case CDERR_MEMALLOCFAILURE:
    case CDERR_MEMLOCKFAILURE:
    case FNERR_SUBCLASSFAILURE:
      return TABRIO_NOMEMORY;
    default:
      break;
  }
  QZMessageBox(owner, "Internal Error", 255, MB_OK | MB_ICONEXCLAMATION, HELP_NULL,
               IsDefinedCode(code) ? "Common dialog extended error %lX encountered"
                                   : "Unknown common dialog extended error %lX encountered",
               code);
  return TABRIO_COMMDLGERROR;
}

}  // namespace tabrio
