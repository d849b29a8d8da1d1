// Change broadcasts to the windows that use a worksheet, and the one call
// point at which cell changes register their undo blocks.
#include "testing_seams.h"
#include "window_internal.h"

namespace tabrin {

namespace {

testing::NotifyObserver g_observer = nullptr;

// A worksheet window's own handling of a broadcast: it repaints and tells
// its subscribers. Other users are no worksheet windows and answer 0.
LRESULT NotifyWindow(HWND window, HDW, WORD code, WORD value, LPARAM range) {
  return NotifyWorksheetWindow(window, code, value, range);
}

}  // namespace

void testing::SetNotifyObserver(NotifyObserver observer) { g_observer = observer; }

LRESULT DWNotifyWindows(HDW hdw, WORD code, WORD value, LPARAM range) {
  if (g_observer)
    if (LRESULT answer = g_observer(hdw, code, value, range)) return answer;
  WORD users[kMaxUsers] = {};
  WORD count = 0;
  {
    RecordLock lock(hdw);
    if (!lock.rec) return 0;
    count = lock.rec->userCount > kMaxUsers ? kMaxUsers : lock.rec->userCount;
    for (WORD i = 0; i < count; ++i) users[i] = lock.rec->users[i];
  }
  // The users are copied first: a window may close the worksheet.
  for (WORD i = 0; i < count; ++i) {
    HWND window(users[i]);
    if (!users[i] || !IsWindow(window)) continue;
    if (LRESULT answer = NotifyWindow(window, hdw, code, value, range)) return answer;
  }
  return 0;
}

WORD DWRegisterUndo(HDW hdw, WORD firstColumn, WORD firstRow, WORD lastColumn, WORD lastRow) {
  return DWSaveUndoBlock(hdw, firstColumn, firstRow, lastColumn, lastRow);
}

}  // namespace tabrin
