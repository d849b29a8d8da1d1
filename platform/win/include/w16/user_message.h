// Messages, the message queue, timers and message-filter hooks.
#ifndef W16_USER_MESSAGE_H
#define W16_USER_MESSAGE_H

#include <w16/types.h>
#include <w16/user_window.h>

// The macros sit outside the RC_INVOKED guard, so a resource script can use them too; the types
// and prototypes further down stay hidden from the resource compiler.
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETREDRAW 0x000B
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUERYENDSESSION 0x0011
#define WM_QUIT 0x0012
#define WM_QUERYOPEN 0x0013
#define WM_ERASEBKGND 0x0014
#define WM_SYSCOLORCHANGE 0x0015
#define WM_ENDSESSION 0x0016
#define WM_SHOWWINDOW 0x0018
#define WM_CTLCOLOR 0x0019
#define WM_WININICHANGE 0x001A
#define WM_DEVMODECHANGE 0x001B
#define WM_ACTIVATEAPP 0x001C
#define WM_FONTCHANGE 0x001D
#define WM_TIMECHANGE 0x001E
#define WM_CANCELMODE 0x001F
#define WM_SETCURSOR 0x0020
#define WM_MOUSEACTIVATE 0x0021
#define WM_CHILDACTIVATE 0x0022
#define WM_QUEUESYNC 0x0023
#define WM_GETMINMAXINFO 0x0024
#define WM_PAINTICON 0x0026
#define WM_ICONERASEBKGND 0x0027
#define WM_NEXTDLGCTL 0x0028
#define WM_SPOOLERSTATUS 0x002A
#define WM_DRAWITEM 0x002B
#define WM_MEASUREITEM 0x002C
#define WM_DELETEITEM 0x002D
#define WM_VKEYTOITEM 0x002E
#define WM_CHARTOITEM 0x002F
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_QUERYDRAGICON 0x0037
#define WM_COMPAREITEM 0x0039
#define WM_COMPACTING 0x0041
#define WM_WINDOWPOSCHANGING 0x0046
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_POWER 0x0048
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_NCCALCSIZE 0x0083
#define WM_NCHITTEST 0x0084
#define WM_NCPAINT 0x0085
#define WM_NCACTIVATE 0x0086
#define WM_GETDLGCODE 0x0087
#define WM_NCMOUSEMOVE 0x00A0
#define WM_NCLBUTTONDOWN 0x00A1
#define WM_NCLBUTTONUP 0x00A2
#define WM_NCLBUTTONDBLCLK 0x00A3
#define WM_NCRBUTTONDOWN 0x00A4
#define WM_NCRBUTTONUP 0x00A5
#define WM_NCRBUTTONDBLCLK 0x00A6
#define WM_NCMBUTTONDOWN 0x00A7
#define WM_NCMBUTTONUP 0x00A8
#define WM_NCMBUTTONDBLCLK 0x00A9
// WM_KEYFIRST and WM_KEYLAST are bounds for the filters of GetMessage and PeekMessage. WM_KEYFIRST
// equals WM_KEYDOWN, so a switch cannot have a case for both.
#define WM_KEYFIRST 0x0100
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_DEADCHAR 0x0103
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_SYSDEADCHAR 0x0107
#define WM_KEYLAST 0x0108
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_INITMENU 0x0116
#define WM_INITMENUPOPUP 0x0117
#define WM_MENUSELECT 0x011F
#define WM_MENUCHAR 0x0120
#define WM_ENTERIDLE 0x0121
// The client-area mouse messages run without a gap up to WM_MOUSELAST: one move, then down, up and
// double-click for three buttons. The WM_NC set from 0x00A0 has the same order, so adding 0x0160
// maps one to the other: 0x00A1 + 0x0160 = 0x0201, WM_LBUTTONDOWN. A filter on this range does not
// match the WM_NC set.
#define WM_MOUSEFIRST 0x0200
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
#define WM_MOUSELAST 0x0209
#define WM_PARENTNOTIFY 0x0210
#define WM_ENTERMENULOOP 0x0211
#define WM_EXITMENULOOP 0x0212
// Private messages of a window class are numbered from here up, which keeps them clear of the
// system messages.
#define WM_USER 0x0400

// WM_SIZE types.
#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2
#define SIZE_MAXSHOW 3
#define SIZE_MAXHIDE 4
#define SIZENORMAL SIZE_RESTORED
#define SIZEICONIC SIZE_MINIMIZED
#define SIZEFULLSCREEN SIZE_MAXIMIZED

// WM_ACTIVATE states.
#define WA_INACTIVE 0
// Both active states are nonzero, so code that only asks whether the window is being activated has
// to compare with WA_INACTIVE; a test for WA_ACTIVE misses activation by a click.
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2

// WM_MOUSEACTIVATE answers.
#define MA_ACTIVATE 1
#define MA_ACTIVATEANDEAT 2
#define MA_NOACTIVATE 3

// WM_NCHITTEST codes.
#define HTERROR (-2)
#define HTTRANSPARENT (-1)
#define HTNOWHERE 0
#define HTCLIENT 1
#define HTCAPTION 2
#define HTSYSMENU 3
#define HTSIZE 4
#define HTGROWBOX HTSIZE
#define HTMENU 5
#define HTHSCROLL 6
#define HTVSCROLL 7
#define HTMINBUTTON 8
#define HTREDUCE HTMINBUTTON
#define HTMAXBUTTON 9
#define HTZOOM HTMAXBUTTON
#define HTLEFT 10
#define HTRIGHT 11
#define HTTOP 12
#define HTTOPLEFT 13
#define HTTOPRIGHT 14
#define HTBOTTOM 15
#define HTBOTTOMLEFT 16
#define HTBOTTOMRIGHT 17
#define HTBORDER 18
// The eight edges and corners are consecutive, 10 to 17, so one range test finds a hit on them.
// HTBORDER (18) and HTSIZE (4) fall outside it.
#define HTSIZEFIRST HTLEFT
#define HTSIZELAST HTBOTTOMRIGHT

// WM_SYSCOMMAND codes.
#define SC_SIZE 0xF000
// The codes leave their low four bits zero because WM_SYSCOMMAND can carry extra data there. Mask
// wParam with 0xFFF0 before comparing: 0xF012 becomes 0xF010, SC_MOVE.
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_NEXTWINDOW 0xF040
#define SC_PREVWINDOW 0xF050
#define SC_CLOSE 0xF060
#define SC_VSCROLL 0xF070
#define SC_HSCROLL 0xF080
#define SC_MOUSEMENU 0xF090
#define SC_KEYMENU 0xF100
#define SC_ARRANGE 0xF110
#define SC_RESTORE 0xF120
#define SC_TASKLIST 0xF130
#define SC_ICON SC_MINIMIZE
#define SC_ZOOM SC_MAXIMIZE

// Mouse message key flags (wParam).
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010

// PeekMessage options.
#define PM_NOREMOVE 0x0000
// PM_NOREMOVE is 0 and cannot be tested with &; a peek leaves the message queued when this bit is
// clear.
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002

// Message-filter hooks.
#define WH_MSGFILTER (-1)
#define HC_ACTION 0
// Shares the value 0 with HC_ACTION, so a code of 0 has a meaning only together with the kind of
// hook that receives it.
#define MSGF_DIALOGBOX 0
#define MSGF_MESSAGEBOX 1
#define MSGF_MENU 2
#define MSGF_MOVE 3
#define MSGF_SIZE 4
#define MSGF_SCROLLBAR 5

#ifndef RC_INVOKED

typedef struct tagMSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
} MSG, *PMSG, *LPMSG;

// The arguments are the window, WM_TIMER, the timer's id and the time.
typedef void (*TIMERPROC)(HWND, UINT, UINT, DWORD);
typedef LRESULT (*HOOKPROC)(int, WPARAM, LPARAM);

extern "C" {

// A direct call of the window's procedure; 0 for a stale window or when
// nested more than 1,000 deep.
LRESULT SendMessage(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
// FALSE only when 65,536 messages are queued already (or for a stale window).
BOOL PostMessage(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
// The exit code travels as the wParam of WM_QUIT, where the message loop picks it up once
// GetMessage has returned FALSE.
void PostQuitMessage(int nExitCode);
// Waits until a message matches. FALSE means WM_QUIT and ends the loop; two zero bounds mean no
// filtering by number.
BOOL GetMessage(MSG* lpmsg, HWND hwnd, UINT uMsgFilterMin, UINT uMsgFilterMax);
BOOL PeekMessage(MSG* lpmsg, HWND hwnd, UINT uFilterFirst, UINT uFilterLast, UINT fuRemove);
// Turns key messages into character messages, which are queued separately while lpmsg stays as it
// was. Call it before DispatchMessage, and skip both when TranslateAccelerator has already handled
// the key.
BOOL TranslateMessage(const MSG* lpmsg);
LRESULT DispatchMessage(const MSG* lpmsg);
void WaitMessage(void);
BOOL InSendMessage(void);
LONG GetMessageTime(void);
DWORD GetMessagePos(void);
LPARAM GetMessageExtraInfo(void);
// The number is chosen at run time and is the same for the same string, so compare it with ==
// instead of using it as a case label.
UINT RegisterWindowMessage(LPCSTR lpsz);

LRESULT DefWindowProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

// At most 32 timers; hwnd 0 gets a fresh id, WM_TIMER with the procedure in
// lParam.
UINT SetTimer(HWND hwnd, UINT idTimer, UINT uTimeout, TIMERPROC tmprc);
// For a timer set with hwnd 0, pass the id that SetTimer returned, not the one that was asked for.
BOOL KillTimer(HWND hwnd, UINT idTimer);

// WH_MSGFILTER hooks only.
HOOKPROC SetWindowsHook(int idHook, HOOKPROC hkprc);
BOOL UnhookWindowsHook(int idHook, HOOKPROC hkprc);
// lphkprc is the address of the variable that holds the result of SetWindowsHook, not the
// procedure itself.
LRESULT DefHookProc(int code, WPARAM wParam, LPARAM lParam, HOOKPROC* lphkprc);
HHOOK SetWindowsHookEx(int idHook, HOOKPROC hkprc, HINSTANCE hinst, HTASK htask);
BOOL UnhookWindowsHookEx(HHOOK hhook);
LRESULT CallNextHookEx(HHOOK hhook, int code, WPARAM wParam, LPARAM lParam);
// What a modal loop calls with each message: TRUE when a hook took it.
BOOL CallMsgFilter(MSG* lpmsg, int nCode);

}  // extern "C"

#endif  // RC_INVOKED

#endif  // W16_USER_MESSAGE_H
