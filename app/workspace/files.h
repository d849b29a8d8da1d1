// Opening image files, the Edit menu and pasting, file names, the save
// options and printing.
#ifndef PEXAL_WORKSPACE_FILES_H
#define PEXAL_WORKSPACE_FILES_H

#include <windows.h>

#include "image_record.h"

#include <session.h>

// What the save options dialog is handed and fills.
typedef struct tagSaveOptionsRequest {
  HWND hwndImage;
  short FAR* lpSeparately;  // overlays go to files of their own
  short FAR* lpFlags;       // four: which overlays are saved
  short FAR* lpLut;
} SaveOptionsRequest;

extern "C" {

// File names.
// The text after the last "\", else after the last ":", else the whole path.
LPCSTR FileNamePart(LPCSTR lpszPath);
// At most three characters after the last "." of the file part, or "".
LPSTR GetFileExtension(LPCSTR lpszPath, LPSTR lpszOut);
// At most n characters, padded with zeros; lpszBuffer[n] is always 0.
LPSTR CopyStringLimited(LPSTR lpszBuffer, LPCSTR lpszSource, int n);
// The first MDI child whose image path equals the path in any case; 0.
HWND FindImageWindowByPath(HWND hwndClient, LPCSTR lpszPath);
// The next "Image%d" title, written into the buffer and returned.
LPSTR NextImageTitle(LPSTR lpszBuffer);
BOOL ConfirmOpenAgain(LPCSTR lpszName);

// The Edit menu.
void ModifyMenuText(HMENU hMenu, UINT uFlags, UINT idCommand, LPCSTR lpszText);
// 0: data texts, 1: image texts.
void SetEditMenuMode(short nMode);
short GetEditMenuMode(void);
// A new image window from the clipboard's picture: 1, 0 or 22741.
WORD PasteImage(HWND hwndOwner);

// The session module's request to open an image (message 1024).
void OpenSessionImage(SessionImageRecord FAR* lpRecord);

// The save options.
BOOL SaveOptionsDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
void EnableOverlayChoices(HWND hDlg, LPIMAGEPRIVDATA lpImage, BOOL fSeparately);

// Printing: 1 to go on with the next window, 0 to stop.
BOOL AddPrintableWindow(HWND hwnd);

}  // extern "C"

#endif  // PEXAL_WORKSPACE_FILES_H
