// The module's profile file and the helpers that read and write it.
#include <qz_profile.h>

#include <array>

#include "state_reset.h"

namespace {

// Paths pass between our modules (a start-up folder and a file name), so a
// full DOS path must fit.
constexpr int kMaxProfilePath = 259;

// An empty string means that no file is chosen yet; Profile() then picks one on the next use.
// Passing "" to QZSetProfileFile brings that state back.
char g_profile[kMaxProfilePath + 1] = "";

void SelectWinIni() {
  char dir[kMaxProfilePath + 1];
  UINT n = GetWindowsDirectory(dir, sizeof dir);
  // The 9 is "\WIN.INI" with its zero. The buffer has 260 bytes, so a directory of 250 characters
  // still fits and 251 falls back to the bare name, as does a failed call, which gives 0.
  if (n == 0 || n >= sizeof dir - 9) {
    lstrcpy(g_profile, "WIN.INI");
    return;
  }
  lstrcpy(g_profile, dir);
  lstrcat(g_profile, "\\WIN.INI");
}

LPCSTR Profile() {
  if (!g_profile[0]) SelectWinIni();
  return g_profile;
}

}  // namespace

extern "C" {

BOOL QZSetProfileFile(LPCSTR lpszPath) {
  if (!lpszPath) {
    SelectWinIni();
    return TRUE;
  }
  // The limit leaves one byte for the zero. A path that is too long is refused whole and the
  // earlier choice stays in force.
  if (lstrlen(lpszPath) > kMaxProfilePath) return FALSE;
  lstrcpy(g_profile, lpszPath);
  return TRUE;
}

int QZGetProfileFile(LPSTR lpszBuffer, int cbBuffer) {
  LPCSTR path = Profile();
  // The copy is cut to fit but the result is the full length, so a result of cbBuffer or more
  // tells the caller that the path was cut.
  if (lpszBuffer && cbBuffer > 0) lstrcpyn(lpszBuffer, path, cbBuffer);
  return lstrlen(path);
}

int QZGetProfileInt(LPCSTR lpszSection, LPCSTR lpszKey, int nDefault) {
  return static_cast<int>(GetPrivateProfileInt(lpszSection, lpszKey, nDefault, Profile()));
}

int QZGetProfileString(LPCSTR lpszSection, LPCSTR lpszKey, LPCSTR lpszDefault, LPSTR lpszBuffer,
                       int cbBuffer) {
  return GetPrivateProfileString(lpszSection, lpszKey, lpszDefault ? lpszDefault : "", lpszBuffer,
                                 cbBuffer, Profile());
}

BOOL QZWriteProfileInt(LPCSTR lpszSection, LPCSTR lpszKey, short nValue, BOOL fSigned) {
  char text[8];
  // The cast through WORD drops the sign extension: -1 is written as 65535 when unsigned. The
  // longest text, "-32768", takes 7 of the 8 bytes.
  if (fSigned)
    wsprintf(text, "%d", static_cast<int>(nValue));
  else
    wsprintf(text, "%u", static_cast<unsigned>(static_cast<WORD>(nValue)));
  return QZWriteProfileString(lpszSection, lpszKey, text);
}

BOOL QZWriteProfileString(LPCSTR lpszSection, LPCSTR lpszKey, LPCSTR lpszValue) {
  return WritePrivateProfileString(lpszSection, lpszKey, lpszValue, Profile());
}

int QZEnumProfileKeys(LPCSTR lpszSection, QZENUMKEYSPROC lpfnKey, LPVOID lpUser) {
  if (!lpfnKey) return 0;
  std::array<char, 2048> names{};
  // A null key asks for the names of all keys in the section, each ended by a zero, with one more
  // zero after the last.
  GetPrivateProfileString(lpszSection, nullptr, "", names.data(), static_cast<int>(names.size()),
                          Profile());
  for (LPCSTR key = names.data(); *key; key += lstrlen(key) + 1) {
    // The first nonzero answer stops the walk and becomes the result. The names were copied
    // beforehand, so a callback that writes to the profile does not disturb the walk.
    int answer = lpfnKey(key, lpUser);
    if (answer) return answer;
  }
  return 0;
}

}  // extern "C"

#ifdef QZ_TESTING
void qz::detail::ResetProfileState() { g_profile[0] = '\0'; }
#endif
