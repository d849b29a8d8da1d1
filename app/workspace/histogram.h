// Histograms of 8-bit images: counting, the palette order of colour images,
// the logarithmic bar graph with its colour bar (shared by the histogram
// window, the threshold dialog and the contrast dialog), and the contrast
// dialog's state.
#ifndef PEXAL_WORKSPACE_HISTOGRAM_H
#define PEXAL_WORKSPACE_HISTOGRAM_H

#include <windows.h>

// Graph modes.
#define HISTOGRAM_MODE_WINDOW 1
#define HISTOGRAM_MODE_THRESHOLD 2
#define HISTOGRAM_MODE_CONTRAST 3

#define HISTOGRAM_BINS 256

// One graph, in a movable zero-initialised block owned by its dialog.
typedef struct tagHistogramGraph {
  short mode;
  short entries;
  DWORD FAR* counts;  // the image record's histogram
  short bins;
  DWORD values[HISTOGRAM_BINS];  // display value of each bin
  HDC drawingDC;                 // the contrast markers' DC while they draw
  WORD positionToIndex[HISTOGRAM_BINS];
  WORD indexToPosition[HISTOGRAM_BINS];
  DWORD lightnessSplit;
  DWORD unitsPerDecade;
  short logOffset;
  HWND dialog;
  HWND graphWindow;
  RECT client;
  short plotLeft;
  short plotTop;
  short plotRight;
  short plotBottom;  // the baseline
  DWORD maxValue;
  short decades;
  double scale;  // pixels per display unit
  short axisLabelCount;
  short axisLabelStep;
  short axisTickLength;
  short decadeTickLength;
  short decadeTickGap;
  short colourBarGap;
  short colourBarHeight;
  short decadeLabelShift;
  short decadeLabelDrop;
  short isMono;
  short column;  // shown in "To Column:"
  HGLOBAL colourBar;
} HistogramGraph;

typedef HistogramGraph FAR* LPHISTOGRAMGRAPH;

// Drag targets of the contrast dialog.
#define CONTRAST_DRAG_NONE 9
#define CONTRAST_DRAG_OLDSTART 10
#define CONTRAST_DRAG_OLDEND 11
#define CONTRAST_DRAG_NEWSTART 12
#define CONTRAST_DRAG_NEWEND 13

typedef struct tagContrastState {
  short lowestUsed;
  short highestUsed;
  short oldStart;
  short oldEnd;
  short newStart;
  short newEnd;  // below newStart: the mapping is inverted
  RECT newStrip;
  RECT oldStrip;
  short dragTarget;
} ContrastState;

extern "C" {

// Counting and the palette order.
// A new block of 256 counts of the DIB's pixel values in *lphCounts and 256
// in *lpCount: 0, a string id, or PIXOR's code of the call that failed.
short CountDibPixelValues(HGLOBAL hDib, HGLOBAL FAR* lphCounts, short FAR* lpCount);
WORD BuildPaletteOrderMaps(HGLOBAL hLogPal, WORD FAR* lpIndexToPosition,
                           WORD FAR* lpPositionToIndex, DWORD dwLightnessSplit);

// The graph. Results are 0 or a negative id after it has been shown.
short CreateHistogramGraph(HGLOBAL FAR* lphGraph, short nMode, HWND hDlg, int idControl,
                           DWORD FAR* lpCounts, DWORD dwLightnessSplit);
short UpdateHistogramGraph(HGLOBAL hGraph, HGLOBAL hbi);
short LayoutHistogramGraph(LPHISTOGRAMGRAPH lpGraph);
short DrawHistogramGraph(LPHISTOGRAMGRAPH lpGraph);
short RedrawHistogramGraph(LPHISTOGRAMGRAPH lpGraph);
void DestroyHistogramGraph(HGLOBAL FAR* lphGraph);
HGLOBAL CreateHistogramColorBar(LPHISTOGRAMGRAPH lpGraph, short nEntries);
short DrawHistogramColorBar(LPHISTOGRAMGRAPH lpGraph, HDC hdc);
// The graph's counts into the worksheet column of its "To Column:" field.
WORD StoreHistogramColumn(HGLOBAL hGraph);

BOOL HISTOGRAMDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

// Contrast enhancement.
// t[v] for v = 0..255; 16100 (not shown) when the old range is empty.
WORD BuildContrastTable(WORD FAR* lpTable, short nOldStart, short nOldEnd, short nNewStart,
                        short nNewEnd);
// Ranges packed with the start in the low word. 0 or a shown id.
WORD ApplyContrastToLut(HWND hwnd, DWORD dwOldRange, DWORD dwNewRange);
BOOL CONENHDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

}  // extern "C"

#endif  // PEXAL_WORKSPACE_HISTOGRAM_H
