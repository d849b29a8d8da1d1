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

// The object's number at its centre on the labelling overlay and its axes
// on the axes overlay, as the settings ask, from an object's values (four
// per set entry).
void DrawObjectLabels(const double (*values)[4], short nObject);

// The slope dy / dx of a chord, 1e15 for a vertical one and 1e-15 for a
// horizontal one.
void ChordSlope(double dx, double dy, double FAR* lpSlope);
// The window of slopes perpendicular to the major axis from (x1, y1) to
// (x2, y2), widened by the pixel grid's error; hi > 1 and lo < -1 means it
// wraps through the vertical.
void MinorAxisSlopeWindow(double x1, double y1, double x2, double y2, double FAR* lpHigh,
                          double FAR* lpLow);

}  // extern "C"

#endif  // PEXAL_ANALYSIS_OBJECTS_H
