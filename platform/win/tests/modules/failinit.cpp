/*
 * Records its LibMain call, then refuses to load by returning 0; needs ALPHAVALUE from elsewhere.
 */
#include <windows.h>

#include "events.h"

extern "C" int ALPHAVALUE();
extern "C" int FAILINITVALUE() { return ALPHAVALUE(); }

int LibMain(HINSTANCE, WORD, WORD, LPSTR) {
  RecordEvent("FAILINIT LibMain");
  return 0;
}

int WEP(int nExitType) {
  RecordEvent("FAILINIT WEP %d", nExitType);
  return 1;
}
