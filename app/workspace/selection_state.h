// The selection record, shared by the selection and region-editing code.
#ifndef PEXAL_WORKSPACE_SELECTION_STATE_H
#define PEXAL_WORKSPACE_SELECTION_STATE_H

#include <windows.h>

struct ImageSelection {
  HWND window;
  short anchorX, anchorY;  // image pixels, y from the bottom row
  short endX, endY;
  short shown;             // the frame is on the screen
  short imageWidth, imageHeight;
};

extern ImageSelection g_selection;

// The selection with left <= right and its lower storage row in top.
RECT OrderedSelection();

// The selected region of the window's image as a new DIB with an RGB
// colour table; 0 with the error id (shown) when it cannot be made.
HGLOBAL MakeRegionDib(HWND hwnd, WORD FAR* lpError);

extern "C" short SelectionMouseHandler(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

#endif  // PEXAL_WORKSPACE_SELECTION_STATE_H
