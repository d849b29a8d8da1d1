// The frame's commands and the entries of other parts they call.
#ifndef PEXAL_WORKSPACE_COMMANDS_H
#define PEXAL_WORKSPACE_COMMANDS_H

#include <windows.h>
#include <session.h>

// The frame's help contexts.
#define HELP_INDEX_CONTEXT 49153L
#define FRAME_HELP_MESSAGE 1044

extern "C" {

// 0 when the command is done, nonzero when DefFrameProc must also see it.
LRESULT FrameCommand(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
// Sends the message to every image window among the client's children.
void ForwardToImageChildren(HWND hwndClient, UINT uMsg, WPARAM wParam, LPARAM lParam);
// 0 when Delete went to the keyboard-mouse dialog's field, else 22843.
WORD KeyMouseDeleteKey(WPARAM wCommand, LPARAM lParam);
// The status-bar help of a highlighted menu item; TRUE when the frame
// answers the message itself.
BOOL MenuSelectHelp(WPARAM wParam, LPARAM lParam);
// The edit items 2007, 2002 and 2003 together.
void GreyDataEditItems(BOOL fEnable);
// The help-used flag, which makes the frame close help at exit.
void NoteHelpUsed(void);
BOOL WasHelpUsed(void);
void ClearHelpUsed(void);

// Image windows.
void ActivateLastImageWindow(void);
WORD RestoreImage(HWND hwnd);
// Opening images, the clipboard and printing.
BOOL OpenImageFile(LPCSTR lpszName, BOOL fDialog, BOOL fReport, const RECT FAR* lprc,
                   double zoom, DWORD dwFlags);
LRESULT EditMenuInit(HWND hwnd, HMENU hMenu, LPARAM lParam);
LRESULT PasteCommand(HWND hwnd);
WORD PrintCommand(HWND hwndClient);
WORD RebuildDisplayDib(HWND hwnd);
// The save options: whether overlays go to files of their own, which of
// the four and the LUT; 0, or 16735 when cancelled.
WORD SaveOptionsDialog(HWND hwnd, short FAR* lpSeparately, short FAR* lpFlags, short FAR* lpLut);
// The worksheet glue.
WORD OpenWorksheetFile(LPCSTR lpszName, BOOL fDialog);
WORD SaveWorksheetFile(BOOL fDialog, LPCSTR lpszName, LPCSTR lpszFilter, LPCSTR lpszThird);
WORD TransformsCommand(void);
void ShowDataWorksheet(BOOL fRestore);
BOOL IsDataWorksheetRestored(void);
void ApplyWorksheetPreferences(HWND hwnd);
void WorksheetPreferencesCommand(void);
// Cursors.
void BeginWaitCursor(void);
void EndWaitCursor(void);
// Sessions and preferences.
LRESULT SessionCallback(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
// The session module's request to open an image (message 1024).
void OpenSessionImage(SessionImageRecord FAR* lpRecord);
// Preferences dialog 1 (measurement) or 2 (system): its result; 2 for any
// other number.
int PreferencesCommand(HWND hwnd, short nWhich);
BOOL PREFERDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
// Tool windows.
void LayoutToolbar(void);
void EnableModeButtons(BOOL fEnable);
// Image commands.
void CropImage(HWND hwnd);
WORD DuplicateImage(HWND hwnd);
void ShowImageInformation(HWND hwnd);
// 0, 16735 when cancelled, or an error id.
WORD RunImageMath(void);
WORD RunSplice(void);
WORD ConvertColorToMono(HWND hwnd);
// The colour-depth conversion of the last active image.
WORD ConvertColorDepth(HWND hwnd);
// Dialogs of the image commands.
BOOL CLEARFIELDDLG(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
BOOL SETLUTDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
BOOL GRAYFILTERSDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
BOOL CONENHDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
BOOL HISTOGRAMDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
BOOL STANDARDPALETTEDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

}  // extern "C"

#endif  // PEXAL_WORKSPACE_COMMANDS_H
