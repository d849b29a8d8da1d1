// The About box.
#ifndef PEXAL_WORKSPACE_ABOUT_BOX_H
#define PEXAL_WORKSPACE_ABOUT_BOX_H

#include <windows.h>

// What a profile line of the library list gives.
#define ABOUT_BADLINE 0   // no value: "Badly formed line."
#define ABOUT_NOTFOUND 1  // not a bare file name: "Library not found."
#define ABOUT_LIBRARY 2   // a file to look for among the program's modules
#define ABOUT_KEY_CHARS 72
#define ABOUT_VALUE_CHARS 80
// The library-name buffer: the version description is written into it.
#define ABOUT_LIBRARY_CHARS 256

extern "C" {

BOOL ABOUTDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
// Creates the list's text field over the rectangle and fills it.
void FillAboutLibraryList(HWND hDlg, const RECT FAR* lprcPlace);
// One key of a library section into the list: 0 to go on, 1 to stop.
int CALLBACK ReportLibraryLine(LPCSTR lpszKey, LPVOID lpContext);
// The service name (key without its first "&", at most 72 characters) and
// the library file (the value up to ",", ".DLL" added when it has no dot)
// of one line; service takes 73 characters, library 256.
int ParseAboutLibraryLine(LPCSTR lpszKey, LPCSTR lpszValue, LPSTR lpszService,
                          LPSTR lpszLibrary);

}  // extern "C"

#endif  // PEXAL_WORKSPACE_ABOUT_BOX_H
