// Copying one DIB's colour table into another's.
#include "errors.h"
#include "image_ops.h"

#include <dib_lock.h>

#include <cstring>

extern "C" WORD CopyColorTable(HGLOBAL hSource, HGLOBAL hDest) {
  DibLock from(hSource), to(hDest);
  if (!from.ok() || !to.ok()) {
    SHOW_ERROR(IDS_CANTLOCK, HWND(), 0);
    return IDS_CANTLOCK;
  }
  const DibLayout& s = from.layout();
  const DibLayout& d = to.layout();
  if (d.numColors < s.numColors || s.headerSize != d.headerSize) {
    SHOW_ERROR(IDS_COLOURCOUNTS, HWND(), 0);
    return IDS_COLOURCOUNTS;
  }
  // The source's entries, as they are; the destination's others stay.
  std::memcpy(to.bytes() + d.headerSize, from.bytes() + s.headerSize, s.tableBytes);
  return 0;
}
