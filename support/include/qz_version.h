// Version identification: a module's version word and one-line description
// read from the version resource of a file, the IDENTIFYDLLVERSION export
// every shared library carries at ordinal 2, and the checks libraries make of
// each other.
#ifndef QZ_VERSION_H
#define QZ_VERSION_H

#include <windows.h>

#include <qz_build.h>

// The version word: major in the high word, minor in the low word.
#define QZ_VERSIONWORD(major, minor) ((DWORD)(((DWORD)(WORD)(major) << 16) | (WORD)(minor)))

extern "C" {

// The callers' type of a library's IDENTIFYDLLVERSION. The destination is a
// 256-byte buffer, a window (QZ_WINDOWTEXT(hwnd)) or NULL; the length of the
// description is stored through the length pointer when it is not NULL.
typedef DWORD(WINAPI* QZIDENTIFYPROC)(LPSTR lpszDestination, WORD FAR* lpwLength);

// With a NULL buffer the size of the file's version resource; otherwise the
// resource is read into the buffer and cbBuffer returned, 0 on failure.
DWORD QZGetFileVersionInfo(LPCSTR lpszFile, DWORD cbBuffer, LPVOID lpBuffer);
// Major, minor and release of the file's version and the name of its first
// language (at most cbLanguage - 1 characters; the buffer may be NULL). 0 when
// the file has no usable version resource: the numbers are then 0 and the
// language empty.
BOOL QZGetFileVersion(LPCSTR lpszFile, WORD FAR* lpwMajor, WORD FAR* lpwMinor, WORD FAR* lpwRelease,
                      LPSTR lpszLanguage, int cbLanguage);
// Fills the format string idFormat of hStrings with major, minor, release
// letter and language of the file, writes it to the destination (a 256-byte
// buffer, a window, or NULL) and returns its length.
int QZDescribeFileVersion(LPCSTR lpszFile, HINSTANCE hStrings, UINT idFormat, LPSTR lpszDestination,
                          WORD FAR* lpwMajor, WORD FAR* lpwMinor, WORD FAR* lpwRelease);
// QZDescribeFileVersion of the module's own file with the module's strings.
int QZDescriptionInstanceVersion(HINSTANCE hModule, UINT idFormat, LPSTR lpszDestination,
                                 WORD FAR* lpwMajor, WORD FAR* lpwMinor, WORD FAR* lpwRelease);

// The body of a module's IDENTIFYDLLVERSION: the version of lpszVersionFile
// (NULL: the file of hInstance) described with hInstance's string idFormat.
DWORD QZIdentifyOwnVersion(HINSTANCE hInstance, UINT idFormat, LPCSTR lpszVersionFile,
                           LPSTR lpszDestination, WORD FAR* lpwLength);
// The version word of a module by name: 0 when it cannot be loaded or has no
// IdentifyDLLVersion entry. The module's use count is as it was.
DWORD QZIdentifyModuleVersion(LPCSTR lpszModule);

// The rule of libraries checking a library: refused only when the major is 0
// and the minor below the required one.
BOOL QZVersionAccepted(DWORD dwFound, WORD wRequiredMinor);
// Asks the module's version; when it is refused shows the library's box
// (caption idCaption, text idText of hStrings, filled with the module, the
// found major and minor, 0 and the required minor) and returns FALSE.
BOOL QZRequireLibraryVersion(HINSTANCE hStrings, LPCSTR lpszModule, WORD wRequiredMinor,
                             WORD idCaption, WORD idText, DWORD dwHelpTopic, UINT uExtraStyle);

}  // extern "C"

// One line in a library's main source defines its IDENTIFYDLLVERSION, which
// the module's .def lists as "IDENTIFYDLLVERSION @2". instanceVariable is
// the resource instance the library keeps (read at each call);
// versionFileOrNull names the file whose version it reports, NULL for its
// own.
#define QZ_IDENTIFYDLLVERSION(instanceVariable, formatStringId, versionFileOrNull)         \
  static_assert(::qz::kBuild.hasIdentifyExport,                                            \
                "this build of the support library carries no version export");            \
  extern "C" DWORD WINAPI IDENTIFYDLLVERSION(LPSTR lpszDestination, WORD FAR* lpwLength) { \
    return QZIdentifyOwnVersion((instanceVariable), (formatStringId), (versionFileOrNull), \
                                lpszDestination, lpwLength);                               \
  }

#endif  // QZ_VERSION_H
