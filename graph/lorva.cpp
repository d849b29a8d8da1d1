// The library's entry points and its version export.
#include <lorva.h>
#include <qz_version.h>

namespace {
HINSTANCE g_hInstLorva;
// A program that links the library starts it without LibMain.
HINSTANCE LorvaInstance() { return g_hInstLorva ? g_hInstLorva : GetModuleHandle("LORVA"); }
}  // namespace

extern "C" int LibMain(HINSTANCE hInstance, WORD, WORD, LPSTR) {
  g_hInstLorva = hInstance;
  return 1;
}

extern "C" int WEP(int) { return 1; }

QZ_IDENTIFYDLLVERSION(LorvaInstance(), 0, NULL)
