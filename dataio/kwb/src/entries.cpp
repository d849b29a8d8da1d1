// The library's exports: the read and write forms the plug-ins and their
// callers use, the file probe and the worksheet-side flag.
#include <kwb.h>
#include <lorva.h>
#include <tabrin.h>

#include <string>

#include "kwb_internal.h"

namespace kwb {
// Thin exported forms over two routines, ReadFile and WriteFile, which do the file work. The short
// forms build a zeroed request on the stack, fold the caller's flags into it and pass it on to the
// request-taking forms; a caller with its own request enters there directly. On the way, window
// handles are turned into worksheet or page handles, for writes here and for reads inside
// ReadFile. The init and shutdown calls at the end only keep a flag, which the reads and writes do
// not consult.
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
  // Overwrites any window already in the request. A window given here later replaces pageHandle
  // with its own page; a null one leaves pageHandle in force, which KWBREADGPFROMFILEEX relies on.
  lpRequest->pageWindow = hwndPage;
  return ReadFile(lpRequest, hwndOwner, hwndWorksheet, lpszFile, lpMemory);
}

WORD WINAPI KWBREADDWFROMFILE(HINSTANCE hHost, HWND hwndOwner, HWND hwndWorksheet,
                              LPCSTR lpszFile, WORD FAR* lpMemory, DWORD dwUser, WORD wFlags,
                              DWORD dwExtraFlags) {
  // The zeroed hdw makes ReadFile ask the worksheet window for its matrix handle.
  KWBRequest r{};
  // The caller's word goes into the high half: wFlags 0x0003 adds 0x00030000. The cast comes
  // before the shift, so a set top bit is not shifted into the sign of an int.
  r.flags = dwExtraFlags | KWBF_READWHOLE | DWORD(wFlags) << 16;
  return KWBREADFROMFILE(hHost, hwndOwner, hwndWorksheet, HWND(), lpszFile, lpMemory, dwUser, &r);
}

WORD WINAPI KWBREADGPFROMFILE(HINSTANCE hHost, HWND hwndOwner, HWND hwndPage, LPCSTR lpszFile,
                              WORD, WORD FAR* lpMemory, DWORD dwUser, WORD wFlags,
                              DWORD dwExtraFlags) {
  if (!hwndPage) return KWBERR_BADHANDLE;
  KWBRequest r{};
  r.flags = dwExtraFlags | KWBF_READPAGE | DWORD(wFlags) << 16;
  return KWBREADFROMFILE(hHost, hwndOwner, HWND(), hwndPage, lpszFile, lpMemory, dwUser, &r);
}

WORD WINAPI KWBREADGPFROMFILEEX(HINSTANCE hHost, HWND hwndOwner, HGLOBAL hPage, LPCSTR lpszFile,
                                WORD, WORD FAR* lpMemory, DWORD dwUser, WORD, WORD) {
  KWBRequest r{};
  r.flags = KWBF_READPAGE;
  r.pageHandle = hPage;
  return KWBREADFROMFILE(hHost, hwndOwner, HWND(), HWND(), lpszFile, lpMemory, dwUser, &r);
}

WORD WINAPI KWBWRITETOFILEEX(HINSTANCE, HWND hwndOwner, HDW hdw, HGLOBAL hPage, LPCSTR lpszFile,
                             WORD FAR* lpMemory, DWORD, LPKWBREQUEST lpRequest) {
  if (!lpRequest) return BadParameters("KWBWriteToFileEx");
  // A null hPage keeps the page handle the request already carries.
  if (hPage) lpRequest->pageHandle = hPage;
  return WriteFile(lpRequest, hwndOwner, hdw, lpszFile, lpMemory);
}

WORD WINAPI KWBWRITETOFILE(HINSTANCE hHost, HWND hwndOwner, HWND hwndWorksheet, HWND hwndPage,
                           LPCSTR lpszFile, WORD FAR* lpMemory, DWORD dwUser,
                           LPKWBREQUEST lpRequest) {
  // Checked here as well as in KWBWRITETOFILEEX, because the flags are read before that call.
  if (!lpRequest) return BadParameters("KWBWriteToFile");
  HDW hdw = 0;
  if (lpRequest->flags & KWBF_WRITEDW) {
    if (hwndWorksheet) hdw = HDW(SendMessage(hwndWorksheet, DWM_DATAWS, DWM_MATRIXHANDLE, 0));
    // Covers both a missing window and one that answers 0, before any file is created.
    if (!hdw) return KWBERR_BADHANDLE;
  }
  lpRequest->pageWindow = hwndPage;
  if ((lpRequest->flags & KWBF_WRITEPAGE) && hwndPage) {
    // No message goes to a window that is not a page window.
    if (!ISHANDLEPAGEWINDOW(hwndPage)) return KWBERR_BADHANDLE;
    // Without a page window this step is skipped and the request's own pageHandle is written.
    lpRequest->pageHandle = HGLOBAL(SendMessage(hwndPage, GPM_PAGEHANDLE, 0, 0));
  }
  return KWBWRITETOFILEEX(hHost, hwndOwner, hdw, lpRequest->pageHandle, lpszFile, lpMemory, dwUser,
                          lpRequest);
}

WORD WINAPI KWBWRITEDWTOFILE(HINSTANCE hHost, HWND hwndOwner, HWND hwndWorksheet,
                             LPCSTR lpszFile, WORD FAR* lpMemory, DWORD dwUser, WORD wFlags,
                             DWORD dwExtraFlags) {
  KWBRequest r{};
  r.flags = dwExtraFlags | KWBF_WRITEDW | DWORD(wFlags) << 16;
  // The default object name: 15 characters and the terminator fill the 16 bytes that SplitName
  // handles. A name after "|" in the file argument replaces it later, so "a.kwb| Sheet" stores
  // "Sheet".
  lstrcpy(r.objectName, "QZDataWorksheet");
  return KWBWRITETOFILE(hHost, hwndOwner, hwndWorksheet, HWND(), lpszFile, lpMemory, dwUser, &r);
}

WORD WINAPI KWBWRITEGPTOFILE(HINSTANCE hHost, HWND hwndOwner, HWND hwndPage, LPCSTR lpszFile,
                             WORD FAR* lpMemory, DWORD dwUser, WORD wFlags, DWORD dwExtraFlags) {
  if (!hwndPage) return KWBERR_BADHANDLE;
  KWBRequest r{};
  r.flags = dwExtraFlags | KWBF_WRITEPAGE | DWORD(wFlags) << 16;
  lstrcpy(r.objectName, "QZGraphicPage");
  return KWBWRITETOFILE(hHost, hwndOwner, HWND(), hwndPage, lpszFile, lpMemory, dwUser, &r);
}

WORD WINAPI KWBWRITEGPTOFILEEX(HINSTANCE hHost, HWND hwndOwner, HGLOBAL hPage, LPCSTR lpszFile,
                               WORD FAR* lpMemory, DWORD dwUser, WORD wFlags, DWORD dwExtraFlags) {
  KWBRequest r{};
  r.flags = dwExtraFlags | KWBF_WRITEPAGE | DWORD(wFlags) << 16;
  lstrcpy(r.objectName, "QZGraphicPage");
  r.pageHandle = hPage;
  return KWBWRITETOFILEEX(hHost, hwndOwner, 0, hPage, lpszFile, lpMemory, dwUser, &r);
}

// TRUE means the file could be opened for reading and closed again; its contents are not examined.
// The magic tag is checked only when ReadFile enumerates the tags.
BOOL WINAPI KWBISKWBFILE(LPCSTR lpszFile) {
  if (!lpszFile || !*lpszFile) return FALSE;
  std::string path = lpszFile;
  // Drops the object name part; with no "|" find gives npos and the whole path stays.
  path = path.substr(0, path.find('|'));
  HFILE f = _lopen(path.c_str(), READ);
  if (f == HFILE_ERROR) return FALSE;
  return _lclose(f) != HFILE_ERROR;
}

// The flag is no counter: a repeated call gets KWBERR_INITED, and a single shutdown clears the
// state however many calls came before.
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

}  // extern "C"
