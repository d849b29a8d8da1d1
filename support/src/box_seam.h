// The message boxes and sounds the support library asks for, in one place
// until the platform's boxes exist: each box writes its caption and text to
// the debug output and gives the answer of its default button.
#ifndef QZ_BOX_SEAM_H
#define QZ_BOX_SEAM_H

#include <windows.h>

#ifndef MB_OK
#define MB_OK 0x0000
#define MB_OKCANCEL 0x0001
#define MB_ABORTRETRYIGNORE 0x0002
#define MB_YESNOCANCEL 0x0003
#define MB_YESNO 0x0004
#define MB_RETRYCANCEL 0x0005
#define MB_ICONHAND 0x0010
#define MB_ICONMASK 0x00F0
#define MB_TASKMODAL 0x2000
#define MB_DEFMASK 0x0F00
#define MB_TYPEMASK 0x000F
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
#endif
#ifndef MB_ICONERROR
#define MB_ICONERROR MB_ICONHAND
#endif

namespace qz {

// The library's message box with an already formatted text. caption is a
// text, a string id of `strings` (QZ_TEXTID) or 0 for the default caption.
int ShowBox(HWND owner, HINSTANCE strings, LPCSTR caption, WORD level, UINT style, DWORD helpTopic,
            LPCSTR text);
// The system's own message box.
int ShowSystemBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style);
void Beep(UINT sound);

// The answer of a box's default button.
int DefaultAnswer(UINT style);

}  // namespace qz

#endif  // QZ_BOX_SEAM_H
