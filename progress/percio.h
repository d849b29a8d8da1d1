// PERCIO: the progress box. A modeless box with a text line, a percentage
// bar and an optional Cancel button, updated from a work loop that it can
// keep responsive by dispatching the pending messages.
#ifndef PERCIO_H
#define PERCIO_H

#include <windows.h>

// Creation flags.
#define PROGRESS_TEXT 0x01L      // show and update the text line
#define PROGRESS_BAR 0x02L       // update the bar
#define PROGRESS_MESSAGES 0x08L  // every update dispatches the pending messages
#define PROGRESS_CANCEL 0x10L    // Cancel button; otherwise Close is greyed too
#define PROGRESS_MODELESS 0x20L  // disable the task's "IsModeless" windows meanwhile

// SETPROGRESSTEXTSIZE: shrink the text line too, not only grow it.
#define PROGRESS_SHRINK 0x40

// Error codes.
#define PROGRESS_OK 0
#define PROGRESS_BADPARAM 33281
#define PROGRESS_NOMEMORY 33285
#define PROGRESS_LOCKFAILED 33286
#define PROGRESS_BADWINDOW 33287
#define PROGRESS_FAILED 33288
#define PROGRESS_NODC 33289
#define PROGRESS_NOTEXT 33290

extern "C" {

int WEP(int nExitType);
DWORD WINAPI IDENTIFYDLLVERSION(LPSTR lpszDestination, WORD FAR* lpwLength);

// The box owned by hwndOwner with the caption lpszTitle; 0 on failure.
HWND WINAPI CREATEPROGRESSBOX(HWND hwndOwner, LPCSTR lpszTitle, DWORD dwFlags, WORD FAR* lpwError);
// Shows done of total (mapped into the box's scaling) and the text; non-zero
// when the user has cancelled or on an error.
BOOL WINAPI UPDATEPROGRESSBOX(HWND hwndBox, short nDone, short nTotal, LPCSTR lpszText,
                              WORD FAR* lpwError);
// Enables the owner again and destroys the box; an error code.
WORD WINAPI DESTROYPROGRESSBOX(HWND hwndBox);
BOOL WINAPI QZPROGRESSDLG(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The last window reached by following parent or owner upwards.
HWND WINAPI GETMAINWINDOW(HWND hwnd);
// Enables or disables every window of the task with the property
// "IsModeless".
BOOL WINAPI ENABLEMODELESSDIALOGS(BOOL fEnable);
BOOL WINAPI ENUMWINDOWFUNC(HWND hwnd, LPARAM lParam);
// Later updates move the bar from nLow to nHigh percent.
WORD WINAPI ADJUSTPROGRESSSCALING(HWND hwndBox, short nLow, short nHigh);
// The "operation cancelled" message; caption and text are texts or string
// ids (MAKEINTRESOURCE), id 0 standing for the library's own.
void WINAPI DISPLAYCANCELPROGRESS(HWND hwndOwner, LPCSTR lpszCaption, LPCSTR lpszText);
BOOL WINAPI INITPROGRESS(WORD wUser);
BOOL WINAPI SHUTDOWNPROGRESS(WORD wUser);
// The previous bar colour; (COLORREF)-1 only asks.
COLORREF WINAPI SETPROGRESSCOLOR(HWND hwndBox, COLORREF rgbBar);
// Makes the text line as high as the lines of lpszText need.
WORD WINAPI SETPROGRESSTEXTSIZE(HWND hwndBox, LPCSTR lpszText, WORD wFlags);

}  // extern "C"

#endif  // PERCIO_H
