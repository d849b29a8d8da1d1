// The library's set-up pair and its version. What lasts between calls: the
// instance, the use count and the memory checker's routine it replaced.
#include <memcheck.h>
#include <qzsupport.h>
#include <texlo.h>

#include "library_state.h"

namespace texlo {
namespace {

int g_useCount;
MCMESSAGEPROC g_replacedMessageProc;

void CALLBACK MemoryCheckerMessage(LPCSTR text) { AUXprintf(0, "RTF/MC: %s", text); }

// The module's own file is always the one described, also after
// SHUTDOWNRTF has forgotten the instance.
HINSTANCE VersionInstance() { return g_instance ? g_instance : GetModuleHandle("RTF"); }

}  // namespace
}  // namespace texlo

// The version of rtf.dll, described with string 2.
QZ_IDENTIFYDLLVERSION(texlo::VersionInstance(), 2, NULL)

extern "C" {

short INITRTF(short) {
  if (texlo::g_useCount == 0)
    texlo::g_replacedMessageProc = MCSETMESSAGEPROC(texlo::MemoryCheckerMessage);
  RTFINITFONTCACHE();
  ++texlo::g_useCount;
  return 1;
}

short SHUTDOWNRTF(void) {
  if (texlo::g_useCount == 0) return 0;
  RTFTERMFONTCACHE();
  if (--texlo::g_useCount == 0) {
    MCSETMESSAGEPROC(texlo::g_replacedMessageProc);
    texlo::g_replacedMessageProc = nullptr;
    texlo::g_instance = HINSTANCE();
  }
  return 1;
}

}  // extern "C"
