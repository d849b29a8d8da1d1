// Error codes as texts, and the library's last error.
#include "window_internal.h"

#include <vorta.h>

#include <cstring>

extern "C" {

WORD DATAWSGETLASTERROR(HWND window, WORD flags) {
  if (window) {
    tabrin::WindowRecord* r = tabrin::FindRecord(window);
    // A handle without a record answers 0, while a null handle reads the library-wide code below.
    if (!r) return 0;
    WORD code = r->lastError;
    // Reading clears the code unless bit 0 of flags is set.
    if (!(flags & 1)) r->lastError = 0;
    return code;
  }
  WORD code = tabrin::State().lastError;
  if (!(flags & 1)) tabrin::State().lastError = 0;
  return code;
}

DWORD DATAWSERRORSTRING(WORD code, LPSTR buffer, WORD size) {
  if (!buffer || size == 0) return 0;
  // The mask drops the top bit and the low byte, so 0x8D05 and 0x0D05 both select 0x0D00; the top
  // bit then decides between a loaded text and the fixed one.
  switch (code & 0x7F00) {
    case 0x0A00:
      return VORTAERRORTEXT(code, buffer, size);
    case 0x0D00: {
      if (!(code & 0x8000)) {
        lstrcpyn(buffer, "Information message", size);
        return static_cast<DWORD>(lstrlen(buffer));
      }
      char text[128];
      tabrin::LoadTabrinText(code, text, sizeof text);
      lstrcpyn(buffer, text, size);
      return static_cast<DWORD>(lstrlen(buffer));
    }
    default:
      buffer[0] = '\0';
      return 0;
  }
}

}  // extern "C"
