// Stand-ins for parts of the library that land later, each answering
// quietly or "not yet implemented".
#include "expression.h"

#include "../resource.h"

// ---- The range layer ----
namespace formiq {

// No node holds a range yet.
DWORD RangeSizeOf(const EVNode*) { return 0; }

}  // namespace formiq

// ---- The transform editor ----
extern "C" {

WORD EVTFEDITDIALOG(WORD contextId, HWND owner, HWND worksheetWindow, DWORD, WORD, WORD) {
  formiq::SelectionKeeper keep;
  char caption[64];
  char text[128];
  if (EVSETTFCONTEXT(HWND(), contextId) != 0) {
    formiq::LoadText(EVCAT_EVALUATE, caption, sizeof caption);
    formiq::LoadText(EVERR_NOCONTEXT, text, sizeof text);
    QZMessageBox(owner, caption, 0x01FF, MB_TASKMODAL | MB_ICONHAND | MB_OK, HELP_NULL, "%s",
                 static_cast<LPCSTR>(text));
    return EVERR_NOCONTEXT;
  }
  formiq::Current()->worksheetWindow = worksheetWindow;
  formiq::LoadText(IDS_TRANSFORMS, caption, sizeof caption);
  QZMessageBox(owner, caption, 0x01FF, MB_TASKMODAL | MB_ICONINFORMATION | MB_OK, HELP_NULL,
               "This feature has not yet been implemented.");
  return 0;
}

// Nothing has been saved in a context yet, so there is nothing to ask.
WORD EVQUERYSAVE(WORD contextId) {
  if (EVSETTFCONTEXT(HWND(), contextId) != 0) return EVERR_NOCONTEXT;
  return 0;
}

}  // extern "C"
