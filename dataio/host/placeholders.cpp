// The worksheet file library before its filters can be loaded: the library
// shell, its version and texts, and open and save that act as when no
// filter plug-in can be loaded. Each section goes when its owner lands.
#include <qz_version.h>
#include <tabrio.h>

namespace {
HINSTANCE g_hInstTabrio;
// A program that links the library starts it without LibMain.
HINSTANCE TabrioInstance() { return g_hInstTabrio ? g_hInstTabrio : GetModuleHandle("TABRIO"); }
}  // namespace

extern "C" int LibMain(HINSTANCE hInstance, WORD, WORD, LPSTR) {
  g_hInstTabrio = hInstance;
  return 1;
}

extern "C" int WEP(int) { return 1; }

QZ_IDENTIFYDLLVERSION(TabrioInstance(), 256, NULL)

extern "C" LPCSTR TABRIOERRORMESSAGE(short nId) {
  static char text[256];
  // 15 has no text; like any id beyond the table it reads as an invalid code.
  WORD id = WORD(nId);
  if (id == 15 || id > 26) id = 11;
  if (LoadString(TabrioInstance(), id, text, sizeof text) <= 0)
    wsprintf(text, "Out of memory (Unable to load error string for error #%d)", int(id));
  return text;
}

// --- Filter plug-ins (replaced by the filter registry) ---

namespace {

short NoFilter(const DataWorksheetFileRequest FAR* lpRequest) {
  if (lpRequest && lpRequest->fReportErrors)
    MessageBox(lpRequest->hwndOwner, TABRIOERRORMESSAGE(TABRIO_NOFILTERDLL), "Error",
               MB_ICONEXCLAMATION);
  return TABRIO_NOFILTERDLL;
}

}  // namespace

extern "C" short OPENDATAWORKSHEETFILE(DataWorksheetFileRequest FAR* lpRequest) {
  return NoFilter(lpRequest);
}

extern "C" short SAVEDATAWORKSHEETFILE(DataWorksheetFileRequest FAR* lpRequest) {
  return NoFilter(lpRequest);
}

extern "C" short COMPILEOPENFILTERINFO(LPCSTR, WORD, WORD) { return -1; }
extern "C" short COMPILESAVEFILTERINFO(LPCSTR, WORD, WORD) { return -1; }
