// What the overlay and annotation window tests share about image windows.
#ifndef PEXAL_ANALYSIS_TESTS_OVERLAY_WINDOWS_H
#define PEXAL_ANALYSIS_TESTS_OVERLAY_WINDOWS_H

#include "image_record.h"
#include "state.h"

// Closes the image windows without the save question the planes' marks
// would ask at the program's close.
inline void CloseImages() {
  while (HWND w = ActiveImageWindow) {
    if (LPIMAGEPRIVDATA p = LockImageRecord(w)) {
      for (OverlaySlot& s : p->Ovl) s.modified = 0;
      p->modified = 0;
      UnlockImageRecord(w);
    }
    SendMessage(hWndMDIClient, WM_MDIDESTROY, WPARAM(WORD(w)), 0);
  }
}

#endif  // PEXAL_ANALYSIS_TESTS_OVERLAY_WINDOWS_H
