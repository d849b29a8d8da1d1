// TABRIN's texts from its string table.
#include "tabrin_internal.h"
#include "testing_seams.h"

namespace tabrin {

int LoadTabrinText(UINT id, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = '\0';
  if (!State().instance) return 0;
  return LoadString(State().instance, id, buffer, size);
}

void testing::SetResourceInstance(HINSTANCE instance) { State().instance = instance; }

}  // namespace tabrin
