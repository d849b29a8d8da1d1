/*
 * Guards LoadString by emptying the buffer first and refusing a null instance.
 */
#include "string_seam.h"

namespace qz {

int LoadText(HINSTANCE instance, UINT id, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = '\0';
  if (!instance) return 0;
  return LoadString(instance, id, buffer, size);
}

}  // namespace qz
