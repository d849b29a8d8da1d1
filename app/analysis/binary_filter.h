// Binary filters: 3x3 cellular-logic erosions, dilations and the two special
// filters on the one-bit overlay planes, each pixel decided from its
// neighbourhood code through a 512-entry table.
#ifndef PEXAL_ANALYSIS_BINARY_FILTER_H
#define PEXAL_ANALYSIS_BINARY_FILTER_H

#include <windows.h>

// The dialog's choices and the run flags, kept for the whole run.
typedef struct tagFilterSettings {
  WORD source;        // plane 0 to 3
  WORD destination;
  WORD filter;        // 0 to 9, the checked radio
  WORD iterations;
  WORD edgeSpeed;     // 1 to 5
  WORD neighbourLimit;
  WORD transitionLimit;
  WORD keepResidues;  // the run flags, set only while Apply runs
  WORD dontMerge;
  WORD preserveShape;
} FilterSettings;

extern "C" {

extern FilterSettings BinaryFilterSettings;

BOOL BINFILTDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
void EnableFilterFields(HWND hDlg);
// Build the tables into the work area, which they obtain: 0 or 16290.
WORD BuildErosionTable(short nNeighbourLimit, short nTransitionLimit);
WORD BuildDilationTable(short nNeighbourLimit, short nTransitionLimit);
// Run the filter of the tables built and release the work area: 0 or the
// id shown; 16735 after a cancel.
WORD RunNeighbourhoodFilter(short nSource, short nDest, short nIterations);
WORD RunSubfieldFilter(short nSource, short nDest, short nIterations);

}  // extern "C"

namespace overlay {

// The tables as the filters define them: 0 clear, 255 set.
void ErosionTable(int neighbourLimit, int transitionLimit, bool keepResidues, BYTE table[512]);
void DilationTable(int neighbourLimit, int transitionLimit, BYTE table[512]);
// The progress box a run updates (0: none).
void SetFilterProgressBox(HWND box);

}  // namespace overlay

#endif  // PEXAL_ANALYSIS_BINARY_FILTER_H
