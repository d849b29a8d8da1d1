// The texts of the message ids and the check that the kits are installed.
#include "pictal_internal.h"

namespace {

char g_message[256];

}  // namespace

WORD ReaderMessage(WORD status) { return status > PICTAL_LASTID ? PICTAL_INVALIDCODE : status; }

extern "C" LPSTR WINAPI IMAGEERRORMESSAGE(WORD wMessage) {
  if (wMessage > PICTAL_LASTID) wMessage = PICTAL_INVALIDCODE;
  if (LoadString(PictalInstance(), wMessage, g_message, sizeof g_message) <= 0)
    wsprintf(g_message, "Out of memory (Unable to load error string for error #%d)", int(wMessage));
  return g_message;
}

extern "C" BOOL WINAPI AREPICTALFILESAVAILABLE(void) {
  const KitEntries& kit = Kit();
  if (!kit.status || !kit.writeStatus) return FALSE;
  return kit.writeStatus() != IMGXSTATUS_NOWRITERS && kit.status() != IMSTATUS_NOMODULES;
}
