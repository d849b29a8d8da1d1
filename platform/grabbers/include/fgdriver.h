// The calls a frame-grabber driver DLL offers the program, bound by name,
// and what their answers mean.
#ifndef FGDRIVER_H
#define FGDRIVER_H

#include <windows.h>

// FGGet items.
#define FG_ITEM_CAPABILITY 4
// Capabilities (FGGet item 4).
#define FG_CAP_MONO 0L
#define FG_CAP_COLOUR 1L
#define FG_CAP_BOTH 2L
// FGWinLive's answer asking the program to grab continuously instead.
#define FG_ASK_CONTINUOUS 25204

// The record FGFrameToDib fills: the driver writes hDib (a packed DIB in
// global memory that becomes the caller's); wError is the error word of the
// caller's conversion.
typedef struct tagFGFRAME {
  HGLOBAL hDib;
  WORD wError;
} FGFRAME;

typedef short (*FGINITPROC)(WORD wReserved, HWND hwndFrame);
typedef short (*FGSHUTDOWNPROC)(WORD wReserved, WORD wReserved2);
typedef short (*FGGETBOARDNAMEPROC)(LPSTR lpszName);  // 34 bytes
typedef short (*FGMODEPROC)(WORD wReserved, WORD wReserved2);
typedef short (*FGFRAMETODIBPROC)(FGFRAME FAR* lpFrame);
typedef short (*FGLIVEPROC)(WORD wReserved, WORD wReserved2);
typedef short (*FGWINLIVEPROC)(DWORD dwTarget);
typedef short (*FGGRABFRAMEPROC)(WORD wReserved, LPVOID lpReserved);
typedef short (*FGPUTPROC)(WORD wItem, LPVOID lpValue);
typedef short (*FGGETPROC)(WORD wItem, DWORD FAR* lpValue);
typedef short (*FGSETUPPROC)(WORD wReserved, HWND hwndSetupDialog);

// The board name buffer's size.
#define FG_BOARDNAME_BYTES 34

#endif  // FGDRIVER_H
