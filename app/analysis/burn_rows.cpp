// One row of the burn: the planes' pixels take their entries, a higher plane
// over a lower one, and every other pixel moves off the entries taken.
#include "overlay_files.h"
#include "overlay.h"

#include <cstring>
#include <vector>

namespace overlay {

void MarkTopPlane(BYTE* top, int width, const BYTE* packed, int plane) {
  const int bytes = (width + 7) / 8;
  for (int j = 0; j < bytes; ++j) {
    const BYTE b = packed[j];
    if (!b) continue;
    const int x0 = 8 * j, end = x0 + 8 < width ? 8 : width - x0;
    // Set pixels are scattered: choosing by masks keeps the loop free of
    // branches that cannot be predicted.
    for (int k = 0; k < end; ++k) {
      const BYTE mask = BYTE(-((b >> (7 - k)) & 1));
      top[x0 + k] = BYTE((top[x0 + k] & ~mask) | ((plane + 1) & mask));
    }
  }
}

bool BurnRowTop(BYTE* pixels, int width, const BYTE* top, const short* entries, int n,
                const BYTE* remap) {
  BYTE byTop[OVERLAY_USER_PLANES + 1] = {0};
  for (int i = 0; i < n && i < OVERLAY_USER_PLANES; ++i) byTop[i + 1] = BYTE(entries[i]);
  BYTE changed = 0;
  for (int x = 0; x < width; ++x) {
    const BYTE t = top[x];
    const BYTE mask = BYTE(-(t != 0));
    const BYTE value = BYTE((byTop[t] & mask) | (remap[pixels[x]] & ~mask));
    changed |= BYTE(value ^ pixels[x]);
    pixels[x] = value;
  }
  return changed != 0;
}

bool BurnRow(BYTE* pixels, int width, const BYTE* const* planeRows, const short* entries, int n,
             const BYTE* remap) {
  std::vector<BYTE> top(size_t(width), 0);
  for (int i = 0; i < n; ++i)
    for (int x = 0; x < width; ++x)
      if (planeRows[i][x]) top[size_t(x)] = BYTE(i + 1);
  return BurnRowTop(pixels, width, top.data(), entries, n, remap);
}

}  // namespace overlay
