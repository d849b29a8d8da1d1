// The hourglass while the module works, shown even without a mouse.
#include <qz_window.h>

#include "state_reset.h"

namespace {

HCURSOR g_previous;

bool NoMouse() { return GetSystemMetrics(SM_MOUSEPRESENT) == 0; }

}  // namespace

extern "C" {

BOOL QZBeginWaitCursor(WORD, WORD, WORD) {
  g_previous = SetCursor(LoadCursor(HINSTANCE(), IDC_WAIT));
  // Without a mouse the cursor is hidden; the hourglass must still show.
  if (NoMouse()) ShowCursor(TRUE);
  return TRUE;
}

BOOL QZEndWaitCursor(void) {
  SetCursor(g_previous);
  if (NoMouse()) ShowCursor(FALSE);
  return TRUE;
}

}  // extern "C"

#ifdef QZ_TESTING
void qz::detail::ResetWindowHelpers() {
  ResetDisplayStyle();
  g_previous = HCURSOR();
}
#endif
