// Image splicing: two 8-bit images joined at a registration point clicked
// in each, the top image drawn over the bottom one.
#ifndef PEXAL_WORKSPACE_SPLICE_H
#define PEXAL_WORKSPACE_SPLICE_H

#include <windows.h>

#include "splice_ids.h"

// Where the two images lie in the result, and its size.
struct SpliceLayout {
  LONG topX, topY, bottomX, bottomY;
  LONG width, height;
};

// The smallest rectangle holding both images with point (x0, y0) of the top
// image on point (x1, y1) of the bottom one. FALSE when a side would pass
// 32,767 pixels.
BOOL ComputeSpliceLayout(POINT top, POINT bottom, LONG tw, LONG th, LONG bw, LONG bh,
                         SpliceLayout* layout);

extern "C" {

// Command 3012: the pair dialog, then the two points. 0, or 16100 when the
// dialog cannot be run.
WORD RunSplice(void);
void CollectSplicePoint(void);
void EndSplicePointStep(void);
short SpliceMouseHandler(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
// The joined DIB of the two display DIBs, or 0 after a shown error.
HGLOBAL SpliceDibs(HGLOBAL hTop, POINT top, HGLOBAL hBottom, POINT bottom, HPALETTE hpalBottom);

BOOL SPLICEDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
BOOL SPLICEPTDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

}  // extern "C"

#endif  // PEXAL_WORKSPACE_SPLICE_H
