/*
 * A library with constant results and a counter. LibMain and WEP record their calls, LibMain with
 * the instance handle cut to a word.
 */
#include <windows.h>

#include "counter.h"
#include "events.h"

extern "C" int ALPHAVALUE() { return 101; }
extern "C" int ALPHABUMP() { return BumpCounter(); }
extern "C" int AlphaNoOrdinal() { return 7; }
// Exported under another name ("NAME=internal" in the .def file).
extern "C" int AlphaInternal() { return 9; }

int LibMain(HINSTANCE hInstance, WORD, WORD, LPSTR) {
  RecordEvent("ALPHA LibMain %u", (unsigned)(WORD)hInstance);
  return 1;
}

int WEP(int nExitType) {
  RecordEvent("ALPHA WEP %d", nExitType);
  return 1;
}
