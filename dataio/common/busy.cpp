// One job at a time per plug-in: a second call while a job runs (from a
// message pumped by the first job's dialog or progress box) is refused.
#include <dwfilter.h>

namespace {
BOOL g_busy;
}

BOOL DWTakeBusy(void) {
  if (g_busy) return FALSE;
  g_busy = TRUE;
  return TRUE;
}

void DWReleaseBusy(void) { g_busy = FALSE; }

BOOL DWIsBusy(void) { return g_busy; }
