// KITBOX: tool windows of bitmap buttons. A tool window is a bar (a child of
// its owner) or a floating box (a captioned popup it owns); pressing a
// button calls the owner's command callback with the tool handle and the
// button id. Handles are 32-bit values from 1; an unknown handle, button or
// attribute fails softly and changes nothing.
#ifndef KITBOX_H
#define KITBOX_H

#include <windows.h>

// Button styles of KBADDBUTTON: the button starts a group (a gap before it).
#define KB_GROUP 64
#define KB_GROUP2 128
// Attributes of KBSETBUTTONATTRIBUTE.
#define KB_ATTR_BITMAP 16
#define KB_ATTR_DOWN 64
// Module options of KBSETMODULEOPTION.
#define KB_MODOPT_ICON 2

typedef struct tagKBPAINT {
  HDC hdc;
  RECT rc;
} KBPAINT;

typedef BOOL (*KBCOMMANDPROC)(DWORD dwTool, WORD wButton);
// TRUE when the callback painted the window's background itself.
typedef BOOL (*KBPAINTPROC)(DWORD dwTool, KBPAINT FAR* lpPaint);
typedef BOOL (*KBCLOSEPROC)(DWORD dwTool);

extern "C" {

// An empty title makes a bar; layout a is the buttons per row. 0 on failure.
DWORD KBCREATE(HINSTANCE hInstance, HWND hwndOwner, LPCSTR lpszTitle, KBCOMMANDPROC lpCommand,
               LONG lReserved1, LONG lReserved2, WORD wLayoutA, LONG lReserved3, WORD wLayoutB);
// The module whose bitmaps the buttons name.
BOOL KBSETRESOURCES(DWORD dwTool, HINSTANCE hInstance);
BOOL KBDESTROY(DWORD dwTool);
// Lays the buttons out and sizes the window; 0 when a bitmap is missing.
BOOL KBBUILD(DWORD dwTool);
HWND KBBUTTONWINDOW(DWORD dwTool, WORD wButton);
// The gap before a group's first button and the margin around them all.
BOOL KBSETSPACING(DWORD dwTool, WORD wSpacing);
BOOL KBSETBUTTONSIZE(DWORD dwTool, WORD cx, WORD cy);
BOOL KBSETBACKGROUND(DWORD dwTool, COLORREF rgb);
BOOL KBTOGGLEBUTTON(DWORD dwTool, WORD wButton);
// With wWhat 2: non-zero when the button is down; with 1 when it is enabled.
BOOL KBGETBUTTONSTATE(DWORD dwTool, WORD wWhat, WORD wButton);
// 0 on success.
WORD KBSETBUTTONATTRIBUTE(DWORD dwTool, WORD wButton, WORD wAttribute, DWORD dwValue,
                          LPCSTR lpszText);
BOOL KBSETOPTION(DWORD dwTool, WORD wOption);
BOOL KBSETMODULEOPTION(WORD wOption, DWORD dwValue, LONG lReserved1, LONG lReserved2);
BOOL KBSETPAINTPROC(DWORD dwTool, KBPAINTPROC lpPaint);
BOOL KBSETCLOSEPROC(DWORD dwTool, KBCLOSEPROC lpClose);
BOOL KBADDBUTTON(DWORD dwTool, WORD wButton, LONG lReserved1, LONG lReserved2, WORD wStyle,
                 LPCSTR lpszBitmap);
BOOL KBSHOW(DWORD dwTool, BOOL fShow);
// A bar in its owner's client coordinates, a box on the screen.
BOOL KBMOVE(DWORD dwTool, int x, int y);
BOOL KBENABLEBUTTON(DWORD dwTool, WORD wButton, BOOL fEnable, LONG lReserved1, LONG lReserved2,
                    LONG lReserved3);
HWND KBWINDOW(DWORD dwTool);
// Makes the button one of the tool window's mutually exclusive set.
BOOL KBSETBUTTONGROUP(DWORD dwTool, WORD wButton, WORD wKind, WORD wReserved, WORD wFlag);

}  // extern "C"

#endif  // KITBOX_H
