// Ids and the few constants the test script needs beyond the platform headers.
#define IDS_VERSION 0
#define IDS_CANCELLED 10
#define IDS_LONG 17
// 65535 is the largest number a WORD holds, so a string with this id lands in the last slot of the
// last possible string block.
#define IDS_LAST 65535
#define IDD_FULL 300
#define IDM_OPEN 1001
#define IDM_SAVE 1002
#define IDC_TEXT 100
#define IDC_SPIN 421

#ifndef WS_POPUP
// The guards keep a value a platform header has already set, whichever is included first in the
// script.
#define WS_POPUP 0x80000000L
#endif
#ifndef WS_CAPTION
// This value contains the WS_BORDER bit, 0x00800000, so or-ing both gives the same style.
#define WS_CAPTION 0x00C00000L
#endif
#ifndef WS_SYSMENU
#define WS_SYSMENU 0x00080000L
#endif
#ifndef WS_VISIBLE
#define WS_VISIBLE 0x10000000L
#endif
#ifndef WS_TABSTOP
#define WS_TABSTOP 0x00010000L
#endif
#ifndef WS_BORDER
#define WS_BORDER 0x00800000L
#endif
#ifndef WS_GROUP
#define WS_GROUP 0x00020000L
#endif
#ifndef WS_VSCROLL
#define WS_VSCROLL 0x00200000L
#endif
#ifndef DS_MODALFRAME
#define DS_MODALFRAME 0x80L
#endif
#ifndef ES_AUTOHSCROLL
#define ES_AUTOHSCROLL 0x80L
#endif
#ifndef CBS_DROPDOWNLIST
#define CBS_DROPDOWNLIST 0x3L
#endif
#ifndef SBS_VERT
#define SBS_VERT 0x1L
#endif
#ifndef BS_AUTOCHECKBOX
#define BS_AUTOCHECKBOX 0x3L
#endif
#ifndef VK_BACK
#define VK_BACK 0x08
#endif
#ifndef VK_DELETE
#define VK_DELETE 0x2E
#endif
#ifndef VK_F1
#define VK_F1 0x70
#endif
