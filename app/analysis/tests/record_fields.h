// The calibration tests' view of an image window's record fields. The
// record's block stays where it is while the window lives; the lock is only
// taken to find it.
#ifndef PEXAL_ANALYSIS_TESTS_RECORD_FIELDS_H
#define PEXAL_ANALYSIS_TESTS_RECORD_FIELDS_H

#include "image_record.h"

inline CalibrationData& Cal(HWND w) {
  LPIMAGEPRIVDATA p = LockImageRecord(w);
  UnlockImageRecord(w);
  return p->calibration;
}

inline short& Modified(HWND w) {
  LPIMAGEPRIVDATA p = LockImageRecord(w);
  UnlockImageRecord(w);
  return p->modified;
}

#endif  // PEXAL_ANALYSIS_TESTS_RECORD_FIELDS_H
