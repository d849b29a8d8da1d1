// The library's entry and exit. Its one lasting piece of state here is the
// instance it was loaded as.
#include <texlo.h>
#include <w16/module.h>

#include "library_state.h"

namespace texlo {

HINSTANCE g_instance;

}  // namespace texlo

extern "C" {

int LibMain(HINSTANCE instance, WORD, WORD, LPSTR) {
  texlo::g_instance = instance;
  return instance ? 1 : 0;
}

int WEP(int) { return 1; }

}  // extern "C"
