// The version export's body, asking another module for its version, and the
// rule by which a library accepts the version of one it needs.
#include <qz_module.h>
#include <qz_string.h>
#include <qz_version.h>

#include "box_seam.h"
#include "string_seam.h"

extern "C" {

DWORD QZIdentifyOwnVersion(HINSTANCE hInstance, UINT idFormat, LPCSTR lpszVersionFile,
                           LPSTR lpszDestination, WORD FAR* lpwLength) {
  if constexpr (!qz::kBuild.identifyWithoutDestinationGivesVersion) {
    // This build reads its version only to describe it somewhere.
    if (!lpszDestination) {
      if (lpwLength) *lpwLength = 0;
      return 0;
    }
  }
  // These start at 0 because QZDescriptionInstanceVersion returns without storing anything when
  // the module's path cannot be read.
  WORD major = 0, minor = 0;
  int length = lpszVersionFile ? QZDescribeFileVersion(lpszVersionFile, hInstance, idFormat,
                                                       lpszDestination, &major, &minor, nullptr)
                               : QZDescriptionInstanceVersion(hInstance, idFormat, lpszDestination,
                                                              &major, &minor, nullptr);
  if (lpwLength) *lpwLength = static_cast<WORD>(length);
  return QZ_VERSIONWORD(major, minor);
}

DWORD QZIdentifyModuleVersion(LPCSTR lpszModule) {
  HINSTANCE module = QZLoadLibrary(lpszModule);
  // Handles below 32 are error codes, so there is no module to ask or to free.
  if (static_cast<WORD>(module) < 32) return 0;
  DWORD version = 0;
  if (auto identify =
          reinterpret_cast<QZIDENTIFYPROC>(GetProcAddress(module, "IdentifyDLLVersion")))
    version = identify(nullptr, nullptr);
  // The release must come after the call, since the module's code may be unloaded here. A module
  // without the export leaves the version at 0.
  FreeLibrary(module);
  return version;
}

BOOL QZVersionAccepted(DWORD dwFound, WORD wRequiredMinor) {
  // Any nonzero high word is enough, whatever the low word holds. With 3 required, 0x00010000 and
  // 0x00000003 are accepted and 0x00000002 is refused.
  return HIWORD(dwFound) != 0 || LOWORD(dwFound) >= wRequiredMinor;
}

BOOL QZRequireLibraryVersion(HINSTANCE hStrings, LPCSTR lpszModule, WORD wRequiredMinor,
                             WORD idCaption, WORD idText, DWORD dwHelpTopic, UINT uExtraStyle) {
  // A module that does not load gives 0 here and takes the same path as one whose version is too
  // low.
  DWORD found = QZIdentifyModuleVersion(lpszModule);
  if (QZVersionAccepted(found, wRequiredMinor)) return TRUE;
  char format[256];
  char text[1024] = "";
  // The format receives the module name and then four numbers: both words found, a fixed 0 and the
  // required minor. If it does not load, the box still appears, with an empty text.
  if (qz::LoadText(hStrings, idText, format, sizeof format) > 0)
    wsprintf(text, format, lpszModule ? lpszModule : "", HIWORD(found), LOWORD(found), 0,
             wRequiredMinor);
  qz::ShowBox(HWND(), hStrings, QZ_TEXTID(idCaption), 0x01FF, MB_ICONERROR | uExtraStyle,
              dwHelpTopic, text);
  return FALSE;
}

}  // extern "C"
