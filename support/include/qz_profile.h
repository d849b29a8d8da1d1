// The module's profile file: one selected file (WIN.INI until another is
// chosen) that the profile helpers read and write.
#ifndef QZ_PROFILE_H
#define QZ_PROFILE_H

#include <windows.h>

extern "C" {

// Called for each key name of a section; a non-zero answer stops the walk.
typedef int(CALLBACK* QZENUMKEYSPROC)(LPCSTR lpszKey, LPVOID lpUser);

// Selects the profile file (NULL: the Windows directory's WIN.INI). 0 when
// the path has 260 characters or more; the current file is then kept.
BOOL QZSetProfileFile(LPCSTR lpszPath);
// The length of the current path; copies at most size - 1 characters of it
// when a buffer is given.
int QZGetProfileFile(LPSTR lpszBuffer, int cbBuffer);
int QZGetProfileInt(LPCSTR lpszSection, LPCSTR lpszKey, int nDefault);
// The length copied; a NULL default reads as "".
int QZGetProfileString(LPCSTR lpszSection, LPCSTR lpszKey, LPCSTR lpszDefault, LPSTR lpszBuffer,
                       int cbBuffer);
// Writes the 16-bit value as decimal text, signed when fSigned is set.
BOOL QZWriteProfileInt(LPCSTR lpszSection, LPCSTR lpszKey, short nValue, BOOL fSigned);
BOOL QZWriteProfileString(LPCSTR lpszSection, LPCSTR lpszKey, LPCSTR lpszValue);
// Calls lpfnKey for each key of the section in order (at most 2048 bytes of
// names): the first non-zero answer, or 0.
int QZEnumProfileKeys(LPCSTR lpszSection, QZENUMKEYSPROC lpfnKey, LPVOID lpUser);

}  // extern "C"

#endif  // QZ_PROFILE_H
