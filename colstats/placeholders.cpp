// The column statistics library before its window exists: the library
// shell and its version, and entries that answer neutrally. Each section
// goes when its owner lands.
#include <qz_version.h>
#include <statlo.h>

namespace {
HINSTANCE g_hInstStatlo;
// A program that links the library starts it without LibMain.
HINSTANCE StatloInstance() { return g_hInstStatlo ? g_hInstStatlo : GetModuleHandle("STATLO"); }
}  // namespace

extern "C" int LibMain(HINSTANCE hInstance, WORD, WORD, LPSTR) {
  g_hInstStatlo = hInstance;
  return 1;
}

extern "C" int WEP(int) { return 1; }

QZ_IDENTIFYDLLVERSION(StatloInstance(), 0, NULL)

// --- Statistics window (replaced by the statistics code) ---

extern "C" BOOL INITCOLSTAT(HINSTANCE) { return 1; }
extern "C" HWND OPENCOLSTATWINDOW(HWND, short, short, short, short, HWND) { return HWND(); }
extern "C" BOOL CLOSECOLSTATWINDOW(HWND) { return 0; }
extern "C" BOOL SHUTDOWNCOLSTAT(HINSTANCE) { return 1; }
