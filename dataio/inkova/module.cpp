// INKOVA's library entry, exit and version.
#include <qzsupport.h>

#include "src/inkova_internal.h"
#include "resource.h"


// Returning 1 lets the load succeed; the instance is kept because the version entry below uses it.
extern "C" int LibMain(HINSTANCE hInstance, WORD, WORD, LPSTR) {
  g_inkovaInstance = hInstance;
  InkovaSetLayout(hInstance);
  return 1;
}

extern "C" int WEP(int) { return 1; }

QZ_IDENTIFYDLLVERSION(g_inkovaInstance, IDS_VERSION, "INKOVA.DLL")
