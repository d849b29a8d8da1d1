// The library's entry points, its version export and the calls that keep no
// state.
#include <qz_version.h>

#include "percio.h"
#include "percio_internal.h"
#include "resource.h"

namespace {
HINSTANCE g_hInstPercio;
}

extern "C" int LibMain(HINSTANCE hInstance, WORD, WORD, LPSTR) {
  g_hInstPercio = hInstance;
  return 1;
}

extern "C" int WEP(int) { return 1; }

HINSTANCE PercioInstance() {
  // A program that links the library directly starts it without LibMain.
  if (!g_hInstPercio) g_hInstPercio = GetModuleHandle("PERCIO");
  return g_hInstPercio;
}

void PercioInternalError(LPCSTR lpszText) {
  MessageBox(HWND(), lpszText, "Internal Error", MB_ICONEXCLAMATION);
}

extern "C" {

// Users announce themselves, but the library keeps no count: any number of
// calls in any order are fine.
BOOL WINAPI INITPROGRESS(WORD) { return TRUE; }
BOOL WINAPI SHUTDOWNPROGRESS(WORD) { return TRUE; }

}  // extern "C"

// The version is that of the file the library was delivered as, whichever
// module name it was loaded under.
QZ_IDENTIFYDLLVERSION(PercioInstance(), IDS_VERSION, "PERCIO.DLL")
