// Scroll bars: the bars of a window (WS_HSCROLL, WS_VSCROLL) and the
// "SCROLLBAR" control.
#ifndef W16_USER_SCROLL_H
#define W16_USER_SCROLL_H

#include <w16/types.h>

// Which bar.
#define SB_HORZ 0
#define SB_VERT 1
#define SB_CTL 2
#define SB_BOTH 3

// Scroll codes of WM_HSCROLL and WM_VSCROLL.
#define SB_LINEUP 0
#define SB_LINELEFT 0
#define SB_LINEDOWN 1
#define SB_LINERIGHT 1
#define SB_PAGEUP 2
#define SB_PAGELEFT 2
#define SB_PAGEDOWN 3
#define SB_PAGERIGHT 3
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_LEFT 6
#define SB_BOTTOM 7
#define SB_RIGHT 7
#define SB_ENDSCROLL 8

// "SCROLLBAR" control styles.
#define SBS_HORZ 0x0000L
#define SBS_VERT 0x0001L
#define SBS_TOPALIGN 0x0002L
#define SBS_LEFTALIGN 0x0002L
#define SBS_BOTTOMALIGN 0x0004L
#define SBS_RIGHTALIGN 0x0004L
#define SBS_SIZEBOXTOPLEFTALIGN 0x0002L
#define SBS_SIZEBOXBOTTOMRIGHTALIGN 0x0004L
#define SBS_SIZEBOX 0x0008L

// EnableScrollBar.
#define ESB_ENABLE_BOTH 0x0000
#define ESB_DISABLE_BOTH 0x0003
#define ESB_DISABLE_LTUP 0x0001
#define ESB_DISABLE_RTDN 0x0002

#ifndef RC_INVOKED

extern "C" {

// Positions are 16-bit; a range wider than 32,767 is refused. Setting
// min = max hides a window's bar.
int SetScrollPos(HWND hwnd, int fnBar, int nPos, BOOL fRedraw);
int GetScrollPos(HWND hwnd, int fnBar);
void SetScrollRange(HWND hwnd, int fnBar, int nMin, int nMax, BOOL fRedraw);
void GetScrollRange(HWND hwnd, int fnBar, LPINT lpnMin, LPINT lpnMax);
void ShowScrollBar(HWND hwnd, int fnBar, BOOL fShow);
BOOL EnableScrollBar(HWND hwnd, UINT fnSBFlags, UINT fuArrowFlags);

}  // extern "C"

#endif  // RC_INVOKED

#endif  // W16_USER_SCROLL_H
