/*
 * Supplies LINKEDVALUE to importers and records start, with or without a handle, and end.
 */
#include <windows.h>

#include "events.h"

extern "C" int LINKEDVALUE() { return 5; }

int LibMain(HINSTANCE hInstance, WORD, WORD, LPSTR) {
  RecordEvent("LINKED LibMain %s", hInstance ? "with handle" : "without handle");
  return 1;
}

int WEP(int nExitType) {
  RecordEvent("LINKED WEP %d", nExitType);
  return 1;
}
