// The data plot: one graph page window over the data worksheet window that
// shows up to three worksheet columns, and the dialog that configures it.
#ifndef PEXAL_ANALYSIS_DATAPLOT_H
#define PEXAL_ANALYSIS_DATAPLOT_H

#include <windows.h>

extern "C" {

// The data plot: 1 opens it, 0 closes it.
void ShowDataPlot(BOOL fShow);
// Creates and prepares the plot window over the data worksheet window; a
// negative x asks for the default placement. Nothing when a plot is open.
void OpenDataPlotWindow(short x, short y, short cx, short cy);
// Applies the plot settings to the open plot window.
void RefreshDataPlot(void);
// The "PLOTSETUP" dialog's procedure.
BOOL PLOTSETUPDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

}  // extern "C"

#endif  // PEXAL_ANALYSIS_DATAPLOT_H
