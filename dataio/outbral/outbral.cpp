// OUTBRAL: the KWB export plug-in. It writes the whole worksheet, whatever
// the range and type it is handed.
#include <dwfilter.h>
#include <kwb.h>
#include <qzsupport.h>

namespace {

HINSTANCE g_instance;

void Box(HWND owner, UINT id, LPCSTR argument = "") {
  char format[256] = "", caption[64] = "", text[600];
  LoadString(g_instance, id, format, sizeof format);
  LoadString(g_instance, 10001, caption, sizeof caption);
  wsprintf(text, format, argument);
  QZMessageBox(owner, caption, 255, MB_OK | MB_ICONEXCLAMATION, HELP_NULL, "%s", text);
}

// What both exports check before they write: their arguments, then the
// busy flag; the profile is made current.
bool Ready(bool argumentsOk, HWND owner, const DWBusyHold& busy, LPCSTR profile) {
  if (!argumentsOk) {
    QZReportBadParameters("_ExportData");
    return false;
  }
  if (!busy) {
    Box(owner, 10006);
    return false;
  }
  if (profile && *profile) QZSetProfileFile(profile);
  return true;
}

}  // namespace

extern "C" WORD WINAPI _EXPORTDATA(HINSTANCE hHost, HWND hwndOwner, HWND hwndWorksheet, HDW hdw,
                                   WORD, WORD, WORD, WORD, LPCSTR lpszFile, LPCSTR,
                                   LPCSTR lpszProfile, DWORD dwFlags, DWORD) {
  DWBusyHold busy;
  if (!Ready(hHost && hwndOwner && hdw && lpszFile && *lpszFile, hwndOwner, busy, lpszProfile))
    return DWF_REFUSED;
  const DWORD progress = (dwFlags & DWF_NOINTERACTION) ? 0 : KWBF_PROGRESS;
  WORD e = KWBWRITEDWTOFILE(hHost, hwndOwner, hwndWorksheet, lpszFile, nullptr, 0, 0, progress);
  if (e == 0) return DWF_OK;
  // The target is as it was: the user is told, and the host must not take
  // the worksheet for saved.
  if (e != KWB_CANCELLED) Box(hwndOwner, 10002, lpszFile);
  return DWF_REFUSED;
}

// A failed page save answers the write's code, so that no caller takes
// the page for saved; 0 only on success.
extern "C" WORD WINAPI _EXPORTPAGE(HINSTANCE hHost, HWND hwndOwner, HWND hwndPage, LPCSTR lpszFile,
                                   LPCSTR, LPCSTR lpszProfile, DWORD dwFlags, DWORD) {
  DWBusyHold busy;
  if (!Ready(hHost && hwndOwner && hwndPage && lpszFile && *lpszFile, hwndOwner, busy, lpszProfile))
    return DWF_REFUSED;
  const DWORD progress = (dwFlags & DWF_NOINTERACTION) ? 0 : KWBF_PROGRESS;
  return KWBWRITEGPTOFILE(hHost, hwndOwner, hwndPage, lpszFile, nullptr, 0, 0, progress);
}

extern "C" WORD WINAPI KWBINITEXPORTDLL(HINSTANCE) { return 0; }

extern "C" int LibMain(HINSTANCE hInstance, WORD, WORD, LPSTR) {
  g_instance = hInstance;
  kwb::SetExportCopy();
  return 1;
}

extern "C" int WEP(int) { return 1; }

QZ_IDENTIFYDLLVERSION(g_instance, 0, "OUTBRAL.DLL")
