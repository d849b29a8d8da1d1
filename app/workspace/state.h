// The program-wide state that start-up fills and every part of the program
// reads.
#ifndef PEXAL_WORKSPACE_STATE_H
#define PEXAL_WORKSPACE_STATE_H

#include <windows.h>

#define PEXAL_TEXT_CHARS 141
#define PEXAL_PATH_CHARS 260

extern "C" {

extern HINSTANCE hInst;        // the program instance: every resource and dialog
extern HMENU hMainMenu;        // "MainMenu"
extern HACCEL hAccelTable;     // "AccKeys"
extern HWND hWndFrame;         // the "FrameWindow"
extern HWND hWndMDIClient;
extern HWND hWndStatus;        // the "StatusWindow"

extern HWND ActiveImageWindow;  // the image window last activated; 0 when none
extern short ImageWindowCount;
extern HWND hWndDW;             // the data worksheet window; 0 while none is open
extern HWND hWndStats;          // the column statistics window
extern HWND hWndPlot;           // the data plot page window
extern HWND KeyMouseDialog;     // the keyboard-mouse dialog; 0 when closed

extern char szCaption[PEXAL_TEXT_CHARS];
extern char szHelpFile[PEXAL_TEXT_CHARS];
extern char szUntitled[PEXAL_TEXT_CHARS];
extern char szOpenFilter[PEXAL_TEXT_CHARS];
extern char szStartupDir[PEXAL_PATH_CHARS];
// The path the next image record starts with; set by the opening code.
extern char szCurrentImageName[PEXAL_PATH_CHARS];

// Palette entries an image may use; 256 until the screen is measured.
extern short UsablePaletteEntries;

}  // extern "C"

#endif  // PEXAL_WORKSPACE_STATE_H
