// Whether every fast overlay slot can be had: a run that left one open
// would make the next operations fail with "Too many images".
#ifndef PEXAL_ANALYSIS_TESTS_FAST_SLOTS_H
#define PEXAL_ANALYSIS_TESTS_FAST_SLOTS_H

#include <pixor.h>

inline int FreeFastOverlaySlots() {
  HGLOBAL dib = NEWDIB(BI_RGB, 8, 8, 1, HGLOBAL());
  if (!dib) return -1;
  short slots[FAST_OVERLAY_SLOTS] = {};
  int free = 0;
  for (short& s : slots) {
    char mode[] = "r";
    short error = 0;
    s = OPENFASTOVERLAY(dib, mode, &error);
    free += s > 0;
  }
  for (short s : slots)
    if (s > 0) CLOSEFASTOVERLAY(s);
  GlobalFree(dib);
  return free;
}

#endif  // PEXAL_ANALYSIS_TESTS_FAST_SLOTS_H
