// Window classes, windows, their tree, words, properties, text and geometry.
#ifndef W16_USER_WINDOW_H
#define W16_USER_WINDOW_H

#include <w16/types.h>

// Window styles.
#define WS_OVERLAPPED 0x00000000L
// The top two bits tell the kind of window. WS_OVERLAPPED is 0, so it cannot be tested with &: a
// window is overlapped when neither WS_POPUP nor WS_CHILD is set.
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
// This is WS_BORDER and WS_DLGFRAME together (0x00800000 + 0x00400000). Test it with (style &
// WS_CAPTION) == WS_CAPTION, because a plain nonzero test also accepts a window that has only a
// border.
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
// WS_GROUP and WS_TABSTOP have the same bits as WS_MINIMIZEBOX and WS_MAXIMIZEBOX. The bits
// concern dialog navigation on a child control and caption buttons on a framed window.
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_TILED WS_OVERLAPPED
#define WS_ICONIC WS_MINIMIZE
#define WS_SIZEBOX WS_THICKFRAME
#define WS_OVERLAPPEDWINDOW \
  (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_POPUPWINDOW (WS_POPUP | WS_BORDER | WS_SYSMENU)
#define WS_CHILDWINDOW WS_CHILD
#define WS_TILEDWINDOW WS_OVERLAPPEDWINDOW

#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_NOPARENTNOTIFY 0x00000004L
#define WS_EX_TOPMOST 0x00000008L
#define WS_EX_ACCEPTFILES 0x00000010L
#define WS_EX_TRANSPARENT 0x00000020L

// Class styles.
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_KEYCVTWINDOW 0x0004
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define CS_CLASSDC 0x0040
#define CS_PARENTDC 0x0080
#define CS_NOKEYCVT 0x0100
#define CS_NOCLOSE 0x0200
#define CS_SAVEBITS 0x0800
#define CS_BYTEALIGNCLIENT 0x1000
#define CS_BYTEALIGNWINDOW 0x2000
#define CS_GLOBALCLASS 0x4000

// Window and class word and long offsets.
#define GWL_WNDPROC (-4)
// Window and class offsets overlap, so the function called decides the meaning: -12 is the id for
// GetWindowWord but GCW_HCURSOR for GetClassWord. The GWW_ and GCW_ names go with the Word
// functions, GWL_ and GCL_ with the Long ones.
#define GWW_HINSTANCE (-6)
#define GWW_HWNDPARENT (-8)
#define GWW_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)

#define GCL_MENUNAME (-8)
#define GCW_HBRBACKGROUND (-10)
#define GCW_HCURSOR (-12)
#define GCW_HICON (-14)
#define GCW_HMODULE (-16)
#define GCW_CBWNDEXTRA (-18)
#define GCW_CBCLSEXTRA (-20)
#define GCL_WNDPROC (-24)
#define GCW_STYLE (-26)
#define GCW_ATOM (-32)

// The 16-bit value 0x8000 sign-extended to a 32-bit int, that is -32768. A comparison with plain
// 0x8000 (+32768) would fail.
#define CW_USEDEFAULT ((int)0xFFFF8000)

// ShowWindow commands.
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9

// WM_SHOWWINDOW lParam.
#define SW_PARENTCLOSING 1
// These reasons share the SW_ prefix and the small numbers of the ShowWindow commands but are not
// commands: SW_PARENTOPENING (3) passed to ShowWindow would read as SW_SHOWMAXIMIZED.
#define SW_OTHERZOOM 2
#define SW_PARENTOPENING 3
#define SW_OTHERUNZOOM 4

// SetWindowPos flags and insert-after values.
#define SWP_NOSIZE 0x0001
// The SWP_NO flags switch parts off, so flags of 0 move, size, reorder and activate at once. A
// pure move needs SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE, 0x0015.
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_FRAMECHANGED 0x0020
#define SWP_DRAWFRAME SWP_FRAMECHANGED
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
#define SWP_NOCOPYBITS 0x0100
#define SWP_NOOWNERZORDER 0x0200
#define SWP_NOREPOSITION SWP_NOOWNERZORDER

#define HWND_DESKTOP ((HWND)0)
// The same null value as HWND_DESKTOP; only the parameter it is passed for tells them apart. As
// hwndInsertAfter it raises the window unless SWP_NOZORDER is set.
#define HWND_TOP ((HWND)0)
#define HWND_BOTTOM ((HWND)1)
#define HWND_TOPMOST ((HWND)-1)
#define HWND_NOTOPMOST ((HWND)-2)
#define HWND_BROADCAST ((HWND)0xFFFF)

// GetWindow relations.
#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5

// Window placement flags.
#define WPF_SETMINPOSITION 0x0001
#define WPF_RESTORETOMAXIMIZED 0x0002

#ifndef RC_INVOKED

typedef LRESULT (*WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef BOOL (*WNDENUMPROC)(HWND, LPARAM);

typedef struct tagWNDCLASS {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  // Sets how many extra bytes each window gets for offsets >= 0. With 4 bytes, words fit at
  // offsets 0 and 2, but one at offset 3 would run past the end.
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
} WNDCLASS, *PWNDCLASS, *LPWNDCLASS;

// WM_NCCREATE and WM_CREATE pass this in lParam. The fields run in the reverse order of the
// CreateWindowEx parameters, so cy comes before cx and y before x; keep that in mind with
// positional initialisers.
typedef struct tagCREATESTRUCT {
  void* lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
} CREATESTRUCT, *LPCREATESTRUCT;

typedef struct tagMINMAXINFO {
  POINT ptReserved;
  POINT ptMaxSize;
  POINT ptMaxPosition;
  POINT ptMinTrackSize;
  POINT ptMaxTrackSize;
} MINMAXINFO, *LPMINMAXINFO;

typedef struct tagWINDOWPOS {
  HWND hwnd;
  HWND hwndInsertAfter;
  int x;
  int y;
  int cx;
  int cy;
  UINT flags;
} WINDOWPOS, *LPWINDOWPOS;

// For WM_NCCALCSIZE with wParam TRUE, rgrc[0] enters as the new window rectangle and leaves as the
// new client rectangle. With wParam FALSE, lParam points to a single RECT; as rgrc comes first,
// the first rectangle is at the same address either way.
typedef struct tagNCCALCSIZE_PARAMS {
  RECT rgrc[3];
  WINDOWPOS* lppos;
} NCCALCSIZE_PARAMS, *LPNCCALCSIZE_PARAMS;

typedef struct tagWINDOWPLACEMENT {
  UINT length;
  UINT flags;
  UINT showCmd;
  POINT ptMinPosition;
  POINT ptMaxPosition;
  RECT rcNormalPosition;
} WINDOWPLACEMENT, *LPWINDOWPLACEMENT;

extern "C" {

// Classes: found without case, the instance's first, then global ones. The
// system class names are reserved for the platform's own controls.
ATOM RegisterClass(const WNDCLASS* lpwc);
// Fails while windows of the class exist.
BOOL UnregisterClass(LPCSTR lpszClassName, HINSTANCE hInstance);
BOOL GetClassInfo(HINSTANCE hInstance, LPCSTR lpszClassName, WNDCLASS* lpwc);
int GetClassName(HWND hwnd, LPSTR lpszClassName, int cchClassName);

HWND CreateWindow(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
                  int nWidth, int nHeight, HWND hwndParent, HMENU hmenu, HINSTANCE hinst,
                  void* lpvParam);
// The window procedure already runs during this call, before the caller has the handle. lpvParam
// reaches it as lpCreateParams, and for a WS_CHILD window hmenu carries the child's id instead of
// a menu.
HWND CreateWindowEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                    int x, int y, int nWidth, int nHeight, HWND hwndParent, HMENU hmenu,
                    HINSTANCE hinst, void* lpvParam);
BOOL DestroyWindow(HWND hwnd);

// Words and longs: offsets >= 0 address the extra bytes; one that does not
// fit returns 0 and writes nothing. GWL_WNDPROC holds the whole procedure.
WORD GetWindowWord(HWND hwnd, int nOffset);
// Returns the previous word, so a result of 0 can mean either an old value of 0 or an offset that
// did not fit.
WORD SetWindowWord(HWND hwnd, int nOffset, WORD wNewWord);
LONG_PTR GetWindowLong(HWND hwnd, int nOffset);
// LONG_PTR is wide enough for a pointer, which GWL_WNDPROC needs. To subclass a window, keep the
// procedure returned here and pass unhandled messages to it through CallWindowProc.
LONG_PTR SetWindowLong(HWND hwnd, int nOffset, LONG_PTR nVal);
WORD GetClassWord(HWND hwnd, int nOffset);
WORD SetClassWord(HWND hwnd, int nOffset, WORD wNewWord);
LONG_PTR GetClassLong(HWND hwnd, int nOffset);
LONG_PTR SetClassLong(HWND hwnd, int nOffset, LONG_PTR nVal);
LRESULT CallWindowProc(WNDPROC wndprcPrev, HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

// Properties: 16-bit data under a name or an atom (MAKEINTATOM).
BOOL SetProp(HWND hwnd, LPCSTR lpsz, HANDLE hData);
HANDLE GetProp(HWND hwnd, LPCSTR lpsz);
HANDLE RemoveProp(HWND hwnd, LPCSTR lpsz);

// The tree.
BOOL IsWindow(HWND hwnd);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsWindowEnabled(HWND hwnd);
BOOL IsChild(HWND hwndParent, HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
HWND GetParent(HWND hwnd);
HWND SetParent(HWND hwndChild, HWND hwndNewParent);
HWND GetWindow(HWND hwnd, UINT fuRel);
HWND GetTopWindow(HWND hwnd);
HWND GetNextWindow(HWND hwnd, UINT uFlag);
HWND GetDesktopWindow(void);
HWND FindWindow(LPCSTR lpszClassName, LPCSTR lpszWindow);
BOOL BringWindowToTop(HWND hwnd);
// Enumerations walk a snapshot taken at the start.
BOOL EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam);
// The callback returns FALSE to stop early. Windows it creates are not visited, as they are not in
// the snapshot.
BOOL EnumChildWindows(HWND hwndParent, WNDENUMPROC lpEnumFunc, LPARAM lParam);
BOOL EnumTaskWindows(HTASK htask, WNDENUMPROC lpEnumFunc, LPARAM lParam);
HTASK GetWindowTask(HWND hwnd);
// Takes screen coordinates, whereas ChildWindowFromPoint expects client coordinates of hwndParent.
HWND WindowFromPoint(POINT pt);
HWND ChildWindowFromPoint(HWND hwndParent, POINT pt);

// Text, through WM_SETTEXT and WM_GETTEXT.
void SetWindowText(HWND hwnd, LPCSTR lpsz);
// cbMax counts the closing zero: with 5, "Hello" comes back as "Hell". GetWindowTextLength leaves
// the zero out, so allocate one more than it returns.
int GetWindowText(HWND hwnd, LPSTR lpsz, int cbMax);
int GetWindowTextLength(HWND hwnd);

// Geometry.
BOOL MoveWindow(HWND hwnd, int nLeft, int nTop, int nWidth, int nHeight, BOOL fRepaint);
BOOL SetWindowPos(HWND hwnd, HWND hwndInsertAfter, int x, int y, int cx, int cy, UINT fuFlags);
// The result tells whether the window was visible before, not whether the call succeeded.
BOOL ShowWindow(HWND hwnd, int nCmdShow);
void GetWindowRect(HWND hwnd, LPRECT lprc);
void GetClientRect(HWND hwnd, LPRECT lprc);
void ClientToScreen(HWND hwnd, LPPOINT lppt);
void ScreenToClient(HWND hwnd, LPPOINT lppt);
void MapWindowPoints(HWND hwndFrom, HWND hwndTo, LPPOINT lppt, UINT cPoints);
BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* lpwndpl);
BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* lpwndpl);
// Grows a wanted client rectangle in place to the window rectangle around it. Left and top can
// become negative, so take the size as right - left and bottom - top.
void AdjustWindowRect(LPRECT lprc, DWORD dwStyle, BOOL fMenu);
void AdjustWindowRectEx(LPRECT lprc, DWORD dwStyle, BOOL fMenu, DWORD dwExStyle);

}  // extern "C"

#endif  // RC_INVOKED

#endif  // W16_USER_WINDOW_H
