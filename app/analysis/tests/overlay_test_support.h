// What the overlay tests share: counting a plane's set bits and closing the
// image windows a test opened.
#ifndef PEXAL_ANALYSIS_TESTS_OVERLAY_TEST_SUPPORT_H
#define PEXAL_ANALYSIS_TESTS_OVERLAY_TEST_SUPPORT_H

#include <windows.h>

// The set bits of a one-bit DIB; -1 when its header cannot be read.
int CountBits(HGLOBAL plane);
// Closes every image window without the save question that the planes'
// marks would ask at the program's close.
void CloseImages();

#endif  // PEXAL_ANALYSIS_TESTS_OVERLAY_TEST_SUPPORT_H
