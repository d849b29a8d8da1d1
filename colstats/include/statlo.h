// STATLO, the column statistics library: a worksheet window that shows, for
// every column of a data worksheet window, fourteen statistics of its cells,
// recomputed on a timer shortly after the data change.
#ifndef STATLO_H
#define STATLO_H

#include <windows.h>

#include <tabrin.h>

// Error codes (0 is success).
#define CSERR_NORECORD 0x8C03     // no statistics window, or no window record
#define CSERR_BADINDEX 0x8C04     // statistic or row outside 0..31, or a row in use
#define CSERR_NOTNUMBER 0x8C07    // the statistic cell holds no number
#define CSERR_NOWORKSHEET 0x8C09  // the window record has no worksheet

// The tag of statistics windows and of their worksheets.
#define CS_SIGNATURE 0x0C00

// Statistic indices; the display name of statistic i is string 2048 + i.
#define CS_SIZE 0
#define CS_MIN 1
#define CS_MAX 2
#define CS_MINPOS 3
#define CS_TOTAL 4
#define CS_MEAN 5
#define CS_STDDEV 6
#define CS_STDERR 7
#define CS_SUMSQRS 8
#define CS_NUMERIC 9
#define CS_MISSING 10
#define CS_OTHER 11
#define CS_CONF95 12
#define CS_CONF99 13
#define CS_STATISTICS 14
// The assignment and cell calls accept indices and rows up to 31.
#define CS_SLOTS 32

// Codes of a caller's update function.
#define CSU_INSTALLED 0
#define CSU_COLUMNSTART 1
#define CSU_CELLADDED 3
#define CSU_COLUMNWRITTEN 4
#define CSU_REMOVED 5

// The index of the cell calls: statistic in the low word, column in the high.
#define CSINDEX(statistic, column) ((DWORD)MAKELONG((statistic), (column)))

// A caller's update function: (statistics window, code, the cell added or
// NULL, the caller's value). The value is pointer-sized, so it may carry a
// pointer.
typedef WORD(CALLBACK* COLSTATUPDATEPROC)(HWND window, WORD code, LPDWCELL cell, LPARAM value);

#ifndef RC_INVOKED

extern "C" {

DWORD IDENTIFYDLLVERSION(LPSTR destination, WORD FAR* length);
BOOL INITCOLSTAT(HINSTANCE instance);
BOOL SHUTDOWNCOLSTAT(HINSTANCE instance);

// Windows. Positions and sizes are short; (short)0x8000 is CW_USEDEFAULT.
HWND OPENCOLSTATWINDOW(HWND mdiClient, short x, short y, short width, short height,
                       HWND dataWindow);
BOOL CLOSECOLSTATWINDOW(HWND window);
BOOL ISHANDLECOLSTATWINDOW(HWND window);
HWND COLSTATSPONSORDATAWS(HWND window);
WORD COLSTATROWFUNC(HWND window, WORD row, LPSTR buffer, WORD size);
// Shows a statistic in a row (-1 hides it) and names it (NULL keeps the name).
WORD ASSIGNCOLSTAT(HWND window, WORD statistic, short row, LPCSTR name);
// The lowest free row, 0xFFFF when all 32 are used, 0x8C03 without a record.
WORD NEXTFREECOLSTATROW(HWND window);
int COLSTATPREFERENCEDIALOG(HWND window, DWORD helpTopic);
BOOL WINAPI COLSTATPREFDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Callbacks handed to the worksheet library and the timer.
WORD COLSTATDATAWSUPDATEFUNC(HWND dataWindow, HWND window, WORD code, WORD value, LPARAM data);
WORD COLSTATINTERNALUPDATEFUNC(HWND window, HWND notify, WORD code, WORD value, LPARAM data);
void COLSTATTIMERPROC(HWND hwnd, UINT message, UINT id, DWORD time);

// Computation.
WORD UPDATECOLSTATCOLUMN(HWND window, WORD column, BOOL immediate);
BOOL ISCOLSTATCOLUMNINVALID(HWND window, WORD column);
BOOL ISCOLSTATCOLUMNBUSY(HWND window, WORD column);
short GETWORKINGSTATISTICCOLUMN(HWND window);
long double _GETWORKINGSTATISTIC(HWND window, WORD statistic);
WORD SETCOLSTATUPDATEFUNCTION(HWND window, COLSTATUPDATEPROC update, LPARAM value);

// Statistic cells: index = CSINDEX(statistic, column).
WORD PUTCOLSTAT(HWND window, LPCDWCELL cell, DWORD index);
WORD GETCOLSTAT(HWND window, LPDWCELL cell, DWORD index);
WORD PUTCOLSTATNUMBER(HWND window, long double value, DWORD index);
WORD PUTCOLSTATBLANK(HWND window, WORD column, WORD statistic);
WORD GETCOLSTATNUMBER(HWND window, long double FAR* value, DWORD index);

}  // extern "C"

#endif  // RC_INVOKED

#endif  // STATLO_H
