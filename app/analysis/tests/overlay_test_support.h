// What the overlay tests share: counting a plane's set bits and closing the
// image windows a test opened.
#ifndef PEXAL_ANALYSIS_TESTS_OVERLAY_TEST_SUPPORT_H
#define PEXAL_ANALYSIS_TESTS_OVERLAY_TEST_SUPPORT_H

#include <windows.h>

#include <ostream>

#include "threshold.h"

// Pairs compare by their bounds (found by lookup in the pair's namespace).
inline bool operator==(const ThresholdPair& a, const ThresholdPair& b) {
  return a.first == b.first && a.last == b.last;
}
inline std::ostream& operator<<(std::ostream& o, const ThresholdPair& p) {
  return o << "(" << p.first << ", " << p.last << ")";
}

// The set bits of a one-bit DIB; -1 when its header cannot be read.
int CountBits(HGLOBAL plane);
// Closes every image window without the save question that the planes'
// marks would ask at the program's close.
void CloseImages();

// A window that presses the progress box's Cancel as soon as the box it
// owns has disabled it: the press arrives through the box's own message
// pump. Pass it as the owner of a long overlay operation.
class CancellingOwner {
 public:
  CancellingOwner();
  ~CancellingOwner();
  CancellingOwner(const CancellingOwner&) = delete;
  CancellingOwner& operator=(const CancellingOwner&) = delete;
  HWND get() const { return hwnd_; }

 private:
  HWND hwnd_;
};

#endif  // PEXAL_ANALYSIS_TESTS_OVERLAY_TEST_SUPPORT_H
