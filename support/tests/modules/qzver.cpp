// A library that identifies its version the way every deliverable does; its
// format string and version file are chosen by its build.
#include <qzsupport.h>

namespace {
HINSTANCE g_instance;
}

int LibMain(HINSTANCE hInstance, WORD, WORD, LPSTR) {
  g_instance = hInstance;
  return 1;
}

QZ_IDENTIFYDLLVERSION(g_instance, QZV_FORMAT, QZV_FILE)
