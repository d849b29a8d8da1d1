/*
 * A library that depends on another: BETAVALUE adds 1 to ALPHAVALUE, so 101 there gives 102 here.
 */
#include <windows.h>

#include "counter.h"
#include "events.h"

extern "C" int ALPHAVALUE();

extern "C" int BETAVALUE() { return ALPHAVALUE() + 1; }
extern "C" int BETABUMP() { return BumpCounter(); }

int LibMain(HINSTANCE, WORD, WORD, LPSTR) {
  RecordEvent("BETA LibMain");
  return 1;
}

int WEP(int nExitType) {
  RecordEvent("BETA WEP %d", nExitType);
  return 1;
}
