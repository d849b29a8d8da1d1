// The transform library before its language exists: the library shell and
// its version, and transform entries that answer neutrally. Each section
// goes when its owner lands.
#include <formiq.h>
#include <qz_version.h>

namespace {
HINSTANCE g_hInstFormiq;
// A program that links the library starts it without LibMain.
HINSTANCE FormiqInstance() { return g_hInstFormiq ? g_hInstFormiq : GetModuleHandle("FORMIQ"); }
}  // namespace

extern "C" int LibMain(HINSTANCE hInstance, WORD, WORD, LPSTR) {
  g_hInstFormiq = hInstance;
  return 1;
}

extern "C" int WEP(int) { return 1; }

QZ_IDENTIFYDLLVERSION(FormiqInstance(), 10, "FORMIQ.DLL")

// --- Transform contexts and the editor (replaced by the transform code) ---

extern "C" WORD EVOPENTFCONTEXT(short FAR* lpContext, short, short) {
  if (lpContext) *lpContext = 1;
  return 0;
}

extern "C" WORD EVTFEDITDIALOG(short, HWND hwndParent, HWND, DWORD, short, short) {
  char text[256] = "";
  LoadString(FormiqInstance(), 11, text, sizeof text);
  MessageBox(hwndParent, text, "FORMIQ", MB_ICONINFORMATION);
  return 0;
}

extern "C" WORD EVCLOSETFCONTEXT(short, short) { return 0; }
