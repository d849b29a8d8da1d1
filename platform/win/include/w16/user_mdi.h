// The multiple-document interface: the "MDICLIENT" class and the frame and
// child default procedures.
#ifndef W16_USER_MDI_H
#define W16_USER_MDI_H

#include <w16/types.h>

#define WM_MDICREATE 0x0220
#define WM_MDIDESTROY 0x0221
#define WM_MDIACTIVATE 0x0222
#define WM_MDIRESTORE 0x0223
#define WM_MDINEXT 0x0224
#define WM_MDIMAXIMIZE 0x0225
#define WM_MDITILE 0x0226
#define WM_MDICASCADE 0x0227
#define WM_MDIICONARRANGE 0x0228
#define WM_MDIGETACTIVE 0x0229
#define WM_MDISETMENU 0x0230

#define MDIS_ALLCHILDSTYLES 0x0001
#define MDITILE_VERTICAL 0x0000
#define MDITILE_HORIZONTAL 0x0001
#define MDITILE_SKIPDISABLED 0x0002

#ifndef RC_INVOKED

typedef struct tagCLIENTCREATESTRUCT {
  HMENU hWindowMenu;
  UINT idFirstChild;
} CLIENTCREATESTRUCT, *LPCLIENTCREATESTRUCT;

typedef struct tagMDICREATESTRUCT {
  LPCSTR szClass;
  LPCSTR szTitle;
  HINSTANCE hOwner;
  int x;
  int y;
  int cx;
  int cy;
  DWORD style;
  LPARAM lParam;
} MDICREATESTRUCT, *LPMDICREATESTRUCT;

extern "C" {

LRESULT DefFrameProc(HWND hwnd, HWND hwndMDIClient, UINT uMsg, WPARAM wParam, LPARAM lParam);
LRESULT DefMDIChildProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
BOOL TranslateMDISysAccel(HWND hwndClient, MSG* lpmsg);
// Lines the icons up from the bottom-left; the height of one row, 0 without
// icons.
UINT ArrangeIconicWindows(HWND hwnd);

}  // extern "C"

#endif  // RC_INVOKED

#endif  // W16_USER_MDI_H
