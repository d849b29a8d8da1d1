// Selection and region editing of images.
#ifndef PEXAL_WORKSPACE_SELECTION_H
#define PEXAL_WORKSPACE_SELECTION_H

#include <windows.h>

extern "C" {

void SetSelectionMode(BOOL fOn);
// Whether a selection frame is shown (the Edit menu's Cut and Copy).
BOOL IsSelectionShown(void);
// Removes the frame when the selection belongs to the window; 0 or an id.
WORD HideSelection(HWND hwnd);
// Draws the frame again over a freshly painted update rectangle.
void RedrawSelectionFrame(HWND hwnd, HDC hdc, const RECT FAR* lprcUpdate);
// Cut (2002), copy (2003) and delete (2005) of the selection; 0 or an id.
WORD EditImageRegion(HWND hwnd, WPARAM wCommand);

}  // extern "C"

#endif  // PEXAL_WORKSPACE_SELECTION_H
