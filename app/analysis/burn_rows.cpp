// One row of the burn: the planes' pixels take their entries, a higher plane
// over a lower one, and every other pixel moves off the entries taken.
#include "overlay_files.h"

namespace overlay {

bool BurnRow(BYTE* pixels, int width, const BYTE* const* planeRows, const short* entries, int n,
             const BYTE* remap) {
  bool changed = false;
  for (int x = 0; x < width; ++x) {
    int value = -1;
    for (int i = n - 1; i >= 0 && value < 0; --i)
      if (planeRows[i][x]) value = entries[i];
    if (value < 0) value = remap[pixels[x]];
    if (pixels[x] != BYTE(value)) {
      pixels[x] = BYTE(value);
      changed = true;
    }
  }
  return changed;
}

}  // namespace overlay
