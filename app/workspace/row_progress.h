// A progress box over the rows of a long pixel pass, closed with the object.
#ifndef PEXAL_WORKSPACE_ROW_PROGRESS_H
#define PEXAL_WORKSPACE_ROW_PROGRESS_H

#include <windows.h>

#include <percio.h>

#include <cstdint>

#include "errors.h"
#include "luts.h"
#include "resource.h"
#include "state.h"

// A progress box and its step, closed with the object. Progress boxes count
// in 16 bits, so rows are scaled into that range.
class RowProgress {
 public:
  RowProgress(HWND owner, DWORD flags, LONG rows, LONG divisor, bool reportFailure)
      : rows_(rows), step_(rows / divisor + 1) {
    WORD error = 0;
    // Without an owner there is nothing to show progress over.
    box_ = owner ? CREATEPROGRESSBOX(owner, szCaption, flags, &error) : HWND();
    if (!box_ && reportFailure) SHOW_ERROR(IDS_NOPROGRESSBOX, HWND(), 0);
  }
  ~RowProgress() {
    if (box_) DESTROYPROGRESSBOX(box_);
  }
  RowProgress(const RowProgress&) = delete;
  RowProgress& operator=(const RowProgress&) = delete;

  // False when the user cancelled at this row (the message already shown).
  bool Row(LONG r, UINT idText) {
    if (!box_ || r % step_ != 0) return true;
    WORD error = 0;
    const short done = short(int64_t(r) * 32000 / (rows_ ? rows_ : 1));
    if (!UPDATEPROGRESSBOX(box_, done, 32000, LoadStringRotating(idText), &error)) return true;
    EnableWindow(box_, FALSE);
    ShowCancelMessage(box_);
    EnableWindow(box_, TRUE);
    return false;
  }

 private:
  HWND box_ = HWND();
  LONG rows_;
  LONG step_;
};

#endif  // PEXAL_WORKSPACE_ROW_PROGRESS_H
