// Message boxes, dialog boxes with a help topic, and the F1 help hook that
// turns F1 in a dialog into a command carrying the current help topic.
#ifndef QZ_BOX_H
#define QZ_BOX_H

#include <windows.h>

#include <qz_diag.h>

// Passed to QZSetHelpTopic (and as a box's topic): keep the current topic.
#define QZ_HELP_QUERY ((DWORD)-3)

extern "C" {

// A message box. The caption is a text, a string id (QZ_TEXTID) or NULL for
// the default caption; the text is a wsprintf format or a string id, filled
// with the arguments. Ids come from the instance of QZSetMessageBoxInstance
// (used once), else from the owner's instance. wLevel: the low byte is the
// message's level, the high byte the answer when the level is below the
// threshold (255 is always shown). The help topic is current while the box
// is up. Returns the box's answer, the suppressed answer, or 0 without
// memory.
int QZMessageBox(HWND hwndOwner, LPCSTR lpszCaption, WORD wLevel, UINT uStyle, DWORD dwHelpTopic,
                 LPCSTR lpszText, ...);
// The instance whose strings the next QZMessageBox loads.
void QZSetMessageBoxInstance(HINSTANCE hInstance);
// Sets the threshold to nLevel & 0xFF (-1 only asks); the previous one.
int QZSetMessageBoxLevel(int nLevel);

// A modal dialog with its help topic current; the dialog's result, -1 when
// it was not made (which a box reports).
int QZDialogBox(HINSTANCE hInstance, LPCSTR lpszTemplate, HWND hwndOwner, DLGPROC lpDlgProc,
                LPARAM lParamInit, DWORD dwHelpTopic);
// The same without the development boxes.
int QZDialogBoxHelp(HINSTANCE hInstance, LPCSTR lpszTemplate, HWND hwndOwner, DLGPROC lpDlgProc,
                    LPARAM lParamInit, DWORD dwHelpTopic);

// Makes a topic current and returns the previous one; QZ_HELP_QUERY only
// asks.
DWORD QZSetHelpTopic(DWORD dwHelpTopic);

// Records a window that F1 in a dialog sends WM_COMMAND (wParam idCommand,
// lParam the current topic) to, installing the module's hook the first
// time. Targets stack: each dialog installs at its start and releases at
// its end, and F1 goes to the target of the dialog it was pressed in.
// Returns the command id (help per task: 1).
UINT QZInstallHelpHook(HINSTANCE hInstance, HWND hwndTarget, UINT idCommand);
// Drops the most recent target. Returns 1.
BOOL QZReleaseHelpHook(void);
// The module's message-filter hook.
LRESULT DlgHelpHook(int nCode, WPARAM wParam, LPARAM lParam);

// Help state kept per task as properties of the desktop window.
// The property name of a key for the calling task; the desktop window.
HWND QZTaskPropName(LPSTR lpszBuffer, LPCSTR lpszKey);
DWORD QZGetTaskHelpTopic(void);
DWORD QZSetTaskHelpTopic(DWORD dwHelpTopic);
BOOL QZSetTaskHelpTarget(HWND hwndTarget, UINT idCommand);
BOOL QZPostTaskHelpTopic(void);
BOOL QZRemoveTaskHelpProps(void);

}  // extern "C"

#endif  // QZ_BOX_H
