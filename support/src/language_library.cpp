// Switching a library to the resource library of the user's language.
#include <qz_module.h>
#include <qz_string.h>

#include "box_seam.h"
#include "string_seam.h"

namespace {

constexpr char kQuorelIni[] = "QUOREL.INI";
// Language and code are three characters at most.
constexpr int kCodeSize = 4;

// The code becomes a file name's extension: only letters and digits may
// name a file beside the library's own.
bool IsLanguageCode(LPCSTR code) {
  if (!code[0]) return false;
  for (LPCSTR p = code; *p; ++p) {
    char c = *p;
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

}  // namespace

extern "C" {

HINSTANCE QZLoadLanguageLibrary(HINSTANCE hDefault, LPCSTR lpszBaseName, WORD idCaption,
                                WORD idText, DWORD dwHelpTopic) {
  char language[kCodeSize] = "";
  GetProfileString("Intl", "sLanguage", "", language, sizeof language);
  if (!language[0])
    GetPrivateProfileString("Intl", "sLanguage", "", language, sizeof language, kQuorelIni);
  if (!language[0]) return hDefault;

  char code[kCodeSize] = "";
  GetPrivateProfileString("Intl", language, language, code, sizeof code, kQuorelIni);
  if (lstrcmpi(code, "enu") == 0) return hDefault;

  char file[260] = "";
  UINT error = 2;  // file not found
  LPCSTR base = lpszBaseName ? lpszBaseName : "";
  if (lstrlen(base) + 1 + lstrlen(code) < static_cast<int>(sizeof file)) {
    wsprintf(file, "%s.%s", base, static_cast<LPCSTR>(code));
    AnsiUpper(file);
    if (IsLanguageCode(code)) {
      HINSTANCE library = LoadLibrary(file);
      if (static_cast<WORD>(library) >= 32) return library;
      error = static_cast<WORD>(library);
    }
  }

  char format[256];
  char text[1024] = "";
  if (qz::LoadText(hDefault, idText, format, sizeof format) > 0)
    wsprintf(text, format, static_cast<LPCSTR>(file), error);
  qz::ShowBox(HWND(), hDefault, QZ_TEXTID(idCaption), 0x01FF, MB_ICONHAND, dwHelpTopic, text);
  return hDefault;
}

}  // extern "C"
