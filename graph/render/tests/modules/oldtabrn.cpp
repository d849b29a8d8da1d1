// A library that identifies itself as version 0.940, older than the page
// library accepts of the worksheet library.
#include <qzsupport.h>

namespace {
HINSTANCE g_instance;
}

int LibMain(HINSTANCE hInstance, WORD, WORD, LPSTR) {
  g_instance = hInstance;
  return 1;
}

QZ_IDENTIFYDLLVERSION(g_instance, 0, NULL)
