// The library's exports: the read and write forms the plug-ins and their
// callers use, the file probe, the worksheet-side flag, and the page entries
// that answer "not capable" until pages move through the library.
#include <kwb.h>
#include <tabrin.h>

#include <string>

#include "kwb_internal.h"

namespace kwb {
WORD ReadFile(LPKWBREQUEST r, HWND owner, HWND worksheet, LPCSTR file, WORD FAR* memory);
WORD WriteFile(LPKWBREQUEST r, HWND owner, HDW hdw, LPCSTR file, WORD FAR* memory);
namespace {
bool g_systemInited;
}  // namespace
}  // namespace kwb

using namespace kwb;

extern "C" {

WORD WINAPI KWBREADFROMFILE(HINSTANCE, HWND hwndOwner, HWND hwndWorksheet, HWND hwndPage,
                            LPCSTR lpszFile, WORD FAR* lpMemory, DWORD, LPKWBREQUEST lpRequest) {
  if (!lpRequest) return BadParameters("KWBReadFromFile");
  lpRequest->pageWindow = hwndPage;
  return ReadFile(lpRequest, hwndOwner, hwndWorksheet, lpszFile, lpMemory);
}

WORD WINAPI KWBREADDWFROMFILE(HINSTANCE hHost, HWND hwndOwner, HWND hwndWorksheet,
                              LPCSTR lpszFile, WORD FAR* lpMemory, DWORD dwUser, WORD wFlags,
                              DWORD dwExtraFlags) {
  KWBRequest r{};
  r.flags = dwExtraFlags | KWBF_READWHOLE | DWORD(wFlags) << 16;
  return KWBREADFROMFILE(hHost, hwndOwner, hwndWorksheet, HWND(), lpszFile, lpMemory, dwUser, &r);
}

WORD WINAPI KWBREADGPFROMFILE(HINSTANCE, HWND hwndOwner, HWND hwndPage, LPCSTR lpszFile, WORD,
                              WORD FAR*, DWORD, WORD, DWORD) {
  if (!hwndOwner || !hwndPage || !lpszFile) return BadParameters("KWBReadGPFromFile");
  return KWBERR_NOTCAPABLE;
}

WORD WINAPI KWBREADGPFROMFILEEX(HINSTANCE, HWND hwndOwner, HGLOBAL hPage, LPCSTR lpszFile, WORD,
                                WORD FAR*, DWORD, WORD, WORD) {
  if (!hwndOwner || !hPage || !lpszFile) return BadParameters("KWBReadGPFromFileEx");
  return KWBERR_NOTCAPABLE;
}

WORD WINAPI KWBWRITETOFILEEX(HINSTANCE, HWND hwndOwner, HDW hdw, HGLOBAL, LPCSTR lpszFile,
                             WORD FAR* lpMemory, DWORD, LPKWBREQUEST lpRequest) {
  if (!lpRequest) return BadParameters("KWBWriteToFileEx");
  return WriteFile(lpRequest, hwndOwner, hdw, lpszFile, lpMemory);
}

WORD WINAPI KWBWRITETOFILE(HINSTANCE hHost, HWND hwndOwner, HWND hwndWorksheet, HWND hwndPage,
                           LPCSTR lpszFile, WORD FAR* lpMemory, DWORD dwUser,
                           LPKWBREQUEST lpRequest) {
  if (!lpRequest) return BadParameters("KWBWriteToFile");
  if (lpRequest->flags & (KWBF_READPAGE | KWBF_WRITEPAGE)) return KWBERR_NOTCAPABLE;
  HDW hdw = 0;
  if (lpRequest->flags & KWBF_WRITEDW) {
    if (hwndWorksheet) hdw = HDW(SendMessage(hwndWorksheet, DWM_DATAWS, DWM_MATRIXHANDLE, 0));
    if (!hdw) return KWBERR_BADHANDLE;
  }
  lpRequest->pageWindow = hwndPage;
  return KWBWRITETOFILEEX(hHost, hwndOwner, hdw, HGLOBAL(), lpszFile, lpMemory, dwUser, lpRequest);
}

WORD WINAPI KWBWRITEDWTOFILE(HINSTANCE hHost, HWND hwndOwner, HWND hwndWorksheet,
                             LPCSTR lpszFile, WORD FAR* lpMemory, DWORD dwUser, WORD wFlags,
                             DWORD dwExtraFlags) {
  KWBRequest r{};
  r.flags = dwExtraFlags | KWBF_WRITEDW | DWORD(wFlags) << 16;
  lstrcpy(r.objectName, "QZDataWorksheet");
  return KWBWRITETOFILE(hHost, hwndOwner, hwndWorksheet, HWND(), lpszFile, lpMemory, dwUser, &r);
}

WORD WINAPI KWBWRITEGPTOFILE(HINSTANCE, HWND hwndOwner, HWND hwndPage, LPCSTR lpszFile, WORD FAR*,
                             DWORD, WORD, DWORD) {
  if (!hwndOwner || !hwndPage || !lpszFile) return BadParameters("KWBWriteGPToFile");
  return KWBERR_NOTCAPABLE;
}

WORD WINAPI KWBWRITEGPTOFILEEX(HINSTANCE, HWND hwndOwner, HGLOBAL hPage, LPCSTR lpszFile,
                               WORD FAR*, DWORD, WORD, DWORD) {
  if (!hwndOwner || !hPage || !lpszFile) return BadParameters("KWBWriteGPToFileEx");
  return KWBERR_NOTCAPABLE;
}

BOOL WINAPI KWBISKWBFILE(LPCSTR lpszFile) {
  if (!lpszFile || !*lpszFile) return FALSE;
  std::string path = lpszFile;
  path = path.substr(0, path.find('|'));
  HFILE f = _lopen(path.c_str(), READ);
  if (f == HFILE_ERROR) return FALSE;
  return _lclose(f) != HFILE_ERROR;
}

WORD WINAPI KWBINITDWSYSTEM(void) {
  if (g_systemInited) return KWBERR_INITED;
  g_systemInited = true;
  return 0;
}

BOOL WINAPI KWBISDWSYSTEMINITED(void) { return g_systemInited; }

WORD WINAPI KWBSHUTDOWNDWSYSTEM(void) {
  if (!g_systemInited) return KWBERR_NOTINITED;
  g_systemInited = false;
  return 0;
}

WORD CALLBACK KWBPROCATTR(LPVOID lpArg1, LPVOID lpArg2, DWORD) {
  if (!lpArg1 || !lpArg2) return BadParameters("KWBProcAttr");
  return KWBERR_NOTCAPABLE;
}

WORD CALLBACK KWBPROCOBJ(LPVOID lpArg1, LPVOID lpArg2, DWORD) {
  if (!lpArg1 || !lpArg2) return BadParameters("KWBProcObj");
  return KWBERR_NOTCAPABLE;
}

}  // extern "C"
