/*
 * Holds the single definitions behind state.h. All start zero or empty, so start-up can test
 * handles for null, except the palette count at 256.
 */
#include "state.h"

extern "C" {

HINSTANCE hInst;
HMENU hMainMenu;
HACCEL hAccelTable;
HWND hWndFrame;
HWND hWndMDIClient;
HWND hWndStatus;

HWND ActiveImageWindow;
short ImageWindowCount;
HWND hWndDW;
HWND hWndStats;
HWND hWndPlot;
HWND KeyMouseDialog;

char szCaption[PEXAL_TEXT_CHARS];
char szHelpFile[PEXAL_TEXT_CHARS];
char szUntitled[PEXAL_TEXT_CHARS];
char szOpenFilter[PEXAL_TEXT_CHARS];
char szStartupDir[PEXAL_PATH_CHARS];
char szCurrentImageName[PEXAL_PATH_CHARS];

short UsablePaletteEntries = 256;

}  // extern "C"
