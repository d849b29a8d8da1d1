// Object measures and the label workspace they work on.
#ifndef PEXAL_ANALYSIS_OBJECTS_H
#define PEXAL_ANALYSIS_OBJECTS_H

#include <windows.h>

extern "C" {

// A zero-filled movable block of columns × rows 16-bit labels in place of
// the old block (freed first); 0 with 16290 shown and stored in the error
// when it cannot be had.
HGLOBAL AllocLabelWorkspace(HGLOBAL hOld, DWORD dwColumns, DWORD dwRows, WORD* pError);
// The label at x + y × row width; 0 for an index beyond the block.
WORD GetLabelAt(HGLOBAL hBlock, WORD wRowWidth, DWORD x, DWORD y);

}  // extern "C"

#endif  // PEXAL_ANALYSIS_OBJECTS_H
