// The library's entry points and its version export.
#include <gp_model.h>
#include <gp_render.h>
#include <qz_list.h>
#include <qz_version.h>
#include <w16/module.h>

#include "resource.h"

namespace {
HINSTANCE g_instance;

HINSTANCE OwnInstance() {
  // A program that links the library directly starts it without LibMain.
  if (!g_instance) g_instance = GetModuleHandle("LORVA");
  return g_instance;
}
}  // namespace

extern "C" int LibMain(HINSTANCE hInstance, WORD, WORD, LPSTR) {
  g_instance = hInstance;
  ListInit(hInstance);
  return GPLoadPageLibrary(hInstance) ? 1 : 0;
}

extern "C" int WEP(int) {
  GPUnloadPageLibrary();
  GPFreeAttributeNameLists();
  ListShutdown(g_instance);
  return 1;
}

QZ_IDENTIFYDLLVERSION(OwnInstance(), IDS_DESCRIBEVERSION, NULL)
