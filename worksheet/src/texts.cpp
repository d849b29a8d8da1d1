// TABRIN's texts from its string table.
#include "tabrin_internal.h"

namespace tabrin {

HINSTANCE OwnInstance() {
  // Set at load; a program that links the library's code itself finds the
  // module by its name.
  if (State().instance) return State().instance;
  return GetModuleHandle("TABRIN");
}

int LoadTabrinText(UINT id, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = '\0';
  HINSTANCE instance = OwnInstance();
  if (!instance) return 0;
  return LoadString(instance, id, buffer, size);
}

}  // namespace tabrin
