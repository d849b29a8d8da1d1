// Profile (INI) files and the Windows directory.
//
// WIN.INI is C:\WINDOWS\WIN.INI. A private profile name without a folder
// ("QUOREL.INI") is found in the Windows directory; one with a folder is a
// DOS path, relative to the current drive's directory when not rooted.
#ifndef W16_PROFILE_H
#define W16_PROFILE_H

#include <w16/types.h>

#ifndef RC_INVOKED

extern "C" {

// The value of [section] key, trimmed and without one pair of enclosing
// quotes, or the default (NULL reads as "") when missing; at most size - 1
// characters and a NUL, the length copied returned. A NULL key lists the
// section's key names instead: each NUL-terminated, then one more NUL; when
// they do not all fit, only whole names are given and the result is size - 2.
int GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault,
                     LPSTR lpszReturnBuffer, int cbReturnBuffer);
// The value read as a decimal integer (an optional '-', then the leading
// digits); the default when missing or not a number.
UINT GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault);
// Sets [section] key = value; a NULL value deletes the key, a NULL key the
// whole section. FALSE when the file cannot be written or a text would break
// it (a section with '[', ']' or a control character; a key with '=', a
// control character, a leading ';' or '['; a value with CR or LF).
BOOL WriteProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszString);

int GetPrivateProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault,
                            LPSTR lpszReturnBuffer, int cbReturnBuffer, LPCSTR lpszFilename);
UINT GetPrivateProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault, LPCSTR lpszFilename);
BOOL WritePrivateProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszString,
                               LPCSTR lpszFilename);

// "C:\WINDOWS": its length, or the size needed (with the NUL) when the
// buffer is smaller; the path is never cut.
UINT GetWindowsDirectory(LPSTR lpszWinPath, UINT cbWinPath);

}  // extern "C"

#endif  // RC_INVOKED

#endif  // W16_PROFILE_H
