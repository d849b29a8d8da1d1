// What the interim tool-window entries were asked, so that tests can check
// how callers bracket their work with them. Goes with those entries.
#ifndef PEXAL_WORKSPACE_INTERIM_COUNTS_H
#define PEXAL_WORKSPACE_INTERIM_COUNTS_H

#include <windows.h>

struct InterimToolCalls {
  int toolWindows = 0, toolbar = 0, toolbox = 0, annotation = 0;
  BOOL toolWindowsEnabled = TRUE, toolbarEnabled = TRUE, toolboxEnabled = TRUE,
       annotationEnabled = TRUE;
};

InterimToolCalls& InterimToolWindowCalls();

#endif  // PEXAL_WORKSPACE_INTERIM_COUNTS_H
