// What the overlay sources share: the record guard, slot-number checks and
// the plane's colour table.
#ifndef PEXAL_ANALYSIS_OVERLAY_INTERNAL_H
#define PEXAL_ANALYSIS_OVERLAY_INTERNAL_H

#include <windows.h>

#include <dib_lock.h>

#include "image_record.h"
#include "overlay.h"

namespace overlay {

// Holds an image window's record locked for the life of the object.
class RecordLock {
 public:
  explicit RecordLock(HWND hwnd) : hwnd_(hwnd), p_(LockImageRecord(hwnd)) {}
  ~RecordLock() { Unlock(); }
  RecordLock(const RecordLock&) = delete;
  RecordLock& operator=(const RecordLock&) = delete;

  ImagePrivData* operator->() const { return p_; }
  ImagePrivData& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // Before a question: a box runs messages, and the block may move.
  void Unlock() {
    if (p_) UnlockImageRecord(hwnd_);
    p_ = nullptr;
  }
  bool Relock() {
    if (!p_) p_ = LockImageRecord(hwnd_);
    return p_ != nullptr;
  }

 private:
  HWND hwnd_;
  ImagePrivData* p_;
};

inline bool IsSlot(short n) { return n >= 0 && n < OVERLAY_SLOTS; }
inline bool IsUserPlane(short n) { return n >= 0 && n < OVERLAY_USER_PLANES; }

// "Internal Error: Unable to lock the image structure." once; the id shown.
WORD ShowRecordLockFailure();

// A plane locked through DibLock that is what a plane must be: one bit per
// pixel, uncompressed, with a two-entry colour table of RGBQUADs. Anything
// else counts as a plane that cannot be locked.
class PlaneLock {
 public:
  explicit PlaneLock(HGLOBAL plane) : dib_(plane) {}
  bool ok() const {
    if (!dib_.ok()) return false;
    const DibLayout& d = dib_.layout();
    return !d.core && d.bitCount == 1 && d.compression == BI_RGB && d.numColors >= 2;
  }
  const DibLayout& layout() const { return dib_.layout(); }
  BYTE* bits() const { return dib_.bits(); }
  // Colour-table entry i (0 or 1) as a COLORREF, and written from one.
  COLORREF Entry(int i) const {
    const BYTE* q = Quad(i);
    return RGB(q[2], q[1], q[0]);
  }
  void SetEntry(int i, COLORREF c) {
    BYTE* q = Quad(i);
    q[0] = GetBValue(c);
    q[1] = GetGValue(c);
    q[2] = GetRValue(c);
    q[3] = 0;
  }

 private:
  BYTE* Quad(int i) const { return dib_.bytes() + dib_.layout().headerSize + 4 * i; }
  DibLock dib_;
};

}  // namespace overlay

#endif  // PEXAL_ANALYSIS_OVERLAY_INTERNAL_H
