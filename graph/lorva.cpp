// The library's entry points and its version export.
#include <lorva.h>
#include <qz_version.h>

namespace {
HINSTANCE g_hInstLorva;
}

extern "C" int LibMain(HINSTANCE hInstance, WORD, WORD, LPSTR) {
  g_hInstLorva = hInstance;
  return 1;
}

extern "C" int WEP(int) { return 1; }

QZ_IDENTIFYDLLVERSION(g_hInstLorva, 0, NULL)
