// Dialog boxes, the dialog manager's item calls and message boxes.
#ifndef W16_USER_DIALOG_H
#define W16_USER_DIALOG_H

#include <w16/types.h>
#include <w16/user_message.h>

// Dialog styles.
#define DS_ABSALIGN 0x01L
#define DS_SYSMODAL 0x02L
#define DS_LOCALEDIT 0x20L
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_NOIDLEMSG 0x100L

// Dialog window words; the class has DLGWINDOWEXTRA extra bytes.
#define DWL_MSGRESULT 0
#define DWL_DLGPROC 4
#define DWL_USER 8
#define DLGWINDOWEXTRA 30

// Dialog messages.
#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define DC_HASDEFID 0x534B

// WM_GETDLGCODE answers.
#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000

// Dialog and message-box answers.
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

// WM_CTLCOLOR types (HIWORD of lParam).
#define CTLCOLOR_MSGBOX 0
#define CTLCOLOR_EDIT 1
#define CTLCOLOR_LISTBOX 2
#define CTLCOLOR_BTN 3
#define CTLCOLOR_DLG 4
#define CTLCOLOR_SCROLLBAR 5
#define CTLCOLOR_STATIC 6

// MessageBox styles.
#define MB_OK 0x0000
#define MB_OKCANCEL 0x0001
#define MB_ABORTRETRYIGNORE 0x0002
#define MB_YESNOCANCEL 0x0003
#define MB_YESNO 0x0004
#define MB_RETRYCANCEL 0x0005
#define MB_TYPEMASK 0x000F
#define MB_ICONHAND 0x0010
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONQUESTION 0x0020
#define MB_ICONEXCLAMATION 0x0030
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONASTERISK 0x0040
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_ICONMASK 0x00F0
#define MB_DEFBUTTON1 0x0000
#define MB_DEFBUTTON2 0x0100
#define MB_DEFBUTTON3 0x0200
#define MB_DEFMASK 0x0F00
#define MB_APPLMODAL 0x0000
#define MB_SYSTEMMODAL 0x1000
#define MB_TASKMODAL 0x2000
#define MB_MODEMASK 0x3000
#define MB_NOFOCUS 0x8000

#ifndef RC_INVOKED

typedef BOOL (*DLGPROC)(HWND, UINT, WPARAM, LPARAM);

extern "C" {

// Modal dialogs: -1 when the template is missing or the dialog cannot be
// made; 0 when a WM_QUIT ends the loop (the quit is posted again).
int DialogBox(HINSTANCE hInstance, LPCSTR lpszTemplate, HWND hwndOwner, DLGPROC dlgprc);
int DialogBoxParam(HINSTANCE hInstance, LPCSTR lpszTemplate, HWND hwndOwner, DLGPROC dlgprc,
                   LPARAM lParamInit);
// Modeless dialogs: 0 when the dialog cannot be made.
HWND CreateDialog(HINSTANCE hInstance, LPCSTR lpszTemplate, HWND hwndOwner, DLGPROC dlgprc);
HWND CreateDialogParam(HINSTANCE hInstance, LPCSTR lpszTemplate, HWND hwndOwner, DLGPROC dlgprc,
                       LPARAM lParamInit);
void EndDialog(HWND hwndDlg, int nResult);
LRESULT DefDlgProc(HWND hwndDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
// Keyboard navigation for a dialog; TRUE when the message was for it (and
// has been handled: the caller neither translates nor dispatches it).
BOOL IsDialogMessage(HWND hwndDlg, MSG* lpmsg);

HWND GetDlgItem(HWND hwndDlg, int idControl);
int GetDlgCtrlID(HWND hwnd);
void SetDlgItemText(HWND hwndDlg, int idControl, LPCSTR lpsz);
int GetDlgItemText(HWND hwndDlg, int idControl, LPSTR lpsz, int cbMax);
void SetDlgItemInt(HWND hwndDlg, int idControl, UINT uValue, BOOL fSigned);
UINT GetDlgItemInt(HWND hwndDlg, int idControl, BOOL* lpfTranslated, BOOL fSigned);
void CheckDlgButton(HWND hwndDlg, int idButton, UINT uCheck);
UINT IsDlgButtonChecked(HWND hwndDlg, int idButton);
void CheckRadioButton(HWND hwndDlg, int idFirstButton, int idLastButton, int idCheckButton);
LRESULT SendDlgItemMessage(HWND hwndDlg, int idControl, UINT uMsg, WPARAM wParam, LPARAM lParam);
HWND GetNextDlgGroupItem(HWND hwndDlg, HWND hwndCtrl, BOOL fPrevious);
HWND GetNextDlgTabItem(HWND hwndDlg, HWND hwndCtrl, BOOL fPrevious);
void MapDialogRect(HWND hwndDlg, LPRECT lprc);
// The system font's base units: width in the low word, height in the high.
DWORD GetDialogBaseUnits(void);

// The answer (IDOK ... IDNO), 0 when the box cannot be made. It does not
// beep: callers that want a sound call MessageBeep.
int MessageBox(HWND hwndOwner, LPCSTR lpszText, LPCSTR lpszTitle, UINT fuStyle);

}  // extern "C"

#endif  // RC_INVOKED

#endif  // W16_USER_DIALOG_H
