// The module's base directory and loading libraries from it.
#ifndef QZ_MODULE_H
#define QZ_MODULE_H

#include <windows.h>

extern "C" {

// Sets the base directory (NULL: the current directory), always ending in a
// separator. A path of more than 259 characters is refused (FALSE) and the
// base directory stays.
BOOL QZSetBaseDirectory(LPCSTR lpszPath);
// Copies the base directory, with its final separator when fWithSeparator is
// set or it is a root (C:\), at most cbBuffer - 1 characters: the length
// copied including the terminating zero.
int QZGetBaseDirectory(LPSTR lpszBuffer, int cbBuffer, BOOL fWithSeparator);
// LoadLibrary; when that fails and the name is bare (no '\', '/' or ':'),
// the same name in the base directory.
HINSTANCE QZLoadLibrary(LPCSTR lpszModule);

// The instance to take the library's resources from: the resource library of
// the user's language (WIN.INI, else QUOREL.INI, [Intl] "sLanguage", mapped
// through QUOREL.INI [Intl] <language>), <base name>.<code>, or hDefault when
// none is wanted ("enu") or it cannot be loaded, which the box idCaption,
// idText of hDefault reports with the file name and the load error.
HINSTANCE QZLoadLanguageLibrary(HINSTANCE hDefault, LPCSTR lpszBaseName, WORD idCaption,
                                WORD idText, DWORD dwHelpTopic);

}  // extern "C"

#endif  // QZ_MODULE_H
