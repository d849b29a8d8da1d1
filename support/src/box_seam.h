// The boxes and sounds the support library shows, in one place: the
// library's own message box (QZMessageBox with an already formatted text),
// the plain system box, and MessageBeep. Under QZ_TESTING each is recorded,
// and boxes are answered without being shown unless a test asks for them.
#ifndef QZ_BOX_SEAM_H
#define QZ_BOX_SEAM_H

#include <windows.h>

namespace qz {

// QZMessageBox with a text that is already formatted. caption is a text, a
// string id of `strings` (QZ_TEXTID) or 0 for the default caption; a null
// `strings` takes the owner's instance.
int ShowBox(HWND owner, HINSTANCE strings, LPCSTR caption, WORD level, UINT style, DWORD helpTopic,
            LPCSTR text);
// The system's own message box.
int ShowSystemBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style);
// The system box that QZMessageBox ends in, with the level it was asked at
// and the help topic current while it is up.
int ShowLibraryBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style, WORD level,
                   DWORD helpTopic);
void Beep(UINT sound);

// The answer of a box's default button.
int DefaultAnswer(UINT style);

}  // namespace qz

#endif  // QZ_BOX_SEAM_H
