// The clipboard.
#ifndef W16_USER_CLIPBOARD_H
#define W16_USER_CLIPBOARD_H

#include <w16/types.h>

// Standard formats.
#define CF_TEXT 1
#define CF_BITMAP 2
#define CF_METAFILEPICT 3
#define CF_SYLK 4
#define CF_DIF 5
#define CF_TIFF 6
#define CF_OEMTEXT 7
#define CF_DIB 8
#define CF_PALETTE 9
#define CF_PENDATA 10
#define CF_RIFF 11
#define CF_WAVE 12
#define CF_OWNERDISPLAY 0x0080
#define CF_DSPTEXT 0x0081
#define CF_DSPBITMAP 0x0082
#define CF_DSPMETAFILEPICT 0x0083
// Both ends belong to the range, so 0x0200 and 0x02FF are private formats themselves; the GDI
// object range below works the same way.
#define CF_PRIVATEFIRST 0x0200
#define CF_PRIVATELAST 0x02FF
#define CF_GDIOBJFIRST 0x0300
#define CF_GDIOBJLAST 0x03FF

// Clipboard messages.
#define WM_RENDERFORMAT 0x0305
#define WM_RENDERALLFORMATS 0x0306
#define WM_DESTROYCLIPBOARD 0x0307
#define WM_DRAWCLIPBOARD 0x0308
#define WM_PAINTCLIPBOARD 0x0309
#define WM_VSCROLLCLIPBOARD 0x030A
#define WM_SIZECLIPBOARD 0x030B
#define WM_ASKCBFORMATNAME 0x030C
#define WM_CHANGECBCHAIN 0x030D
#define WM_HSCROLLCLIPBOARD 0x030E

#ifndef RC_INVOKED

extern "C" {

// To replace the contents, open the clipboard, empty it, set the data and close it. Emptying makes
// the window that opened it the owner, which is the one asked to render delayed formats.
BOOL OpenClipboard(HWND hwnd);
BOOL CloseClipboard(void);
BOOL EmptyClipboard(void);
HWND GetClipboardOwner(void);
HWND GetOpenClipboardWindow(void);
// The clipboard takes the handle: it frees it when emptied. A null handle
// asks for WM_RENDERFORMAT when the data is wanted.
HANDLE SetClipboardData(UINT uFormat, HANDLE hData);
// The handle still belongs to the clipboard: copy the data and do not free it.
HANDLE GetClipboardData(UINT uFormat);
BOOL IsClipboardFormatAvailable(UINT uFormat);
int CountClipboardFormats(void);
// Start with 0 and pass each result back in to get the next format; 0 marks the end.
UINT EnumClipboardFormats(UINT uFormat);
int GetPriorityClipboardFormat(UINT* lpuPriorityList, int cEntries);
UINT RegisterClipboardFormat(LPCSTR lpszFormatName);
int GetClipboardFormatName(UINT uFormat, LPSTR lpszFormatName, int cchMaxName);
HWND SetClipboardViewer(HWND hwnd);
HWND GetClipboardViewer(void);
BOOL ChangeClipboardChain(HWND hwndRemove, HWND hwndNext);

}  // extern "C"

#endif  // RC_INVOKED

#endif  // W16_USER_CLIPBOARD_H
