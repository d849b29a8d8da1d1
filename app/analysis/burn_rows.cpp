// One row of the burn: the planes' pixels take their entries, a higher plane
// over a lower one, and every other pixel moves off the entries taken.
#include "overlay_files.h"
#include "overlay.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "threshold.h"

namespace overlay {

namespace {

// Byte k of entry b is 0xFF when pixel k of a packed byte b is set (the
// high bit is the leftmost pixel): eight pixels a step.
struct Spread {
  uint64_t mask[256];
  Spread() {
    for (int b = 0; b < 256; ++b) {
      uint64_t m = 0;
      for (int k = 0; k < 8; ++k)
        if (b & (0x80 >> k)) m |= uint64_t(0xFF) << (8 * k);
      mask[b] = m;
    }
  }
};
const Spread kSpread;

}  // namespace

PackedBurn::PackedBurn(const short* entries, int n, const BYTE* remap, const bool* present)
    : n_(n) {
  std::memcpy(remap_, remap, sizeof remap_);
  for (int i = 0; i < n && i < OVERLAY_USER_PLANES; ++i)
    entry_[i] = uint64_t(0x0101010101010101ull) * BYTE(entries[i]);
  // Only pixels whose value the remap changes need it: found by the
  // threshold kernel over the set of those values, when the image has any.
  DWORD moved[8] = {};
  for (int v = 0; v < 256; ++v)
    if (remap[v] != v && (!present || present[v])) {
      moved[v / 32] |= DWORD(1) << (v % 32);
      anyMoved_ = true;
    }
  if (anyMoved_) kernel_ = std::make_unique<ThresholdKernel>(moved);
}

PackedBurn::~PackedBurn() = default;

void PackedBurn::operator()(BYTE* pixels, int width, const BYTE* const* planeRows) {
  if (width <= 0) return;
  if (anyMoved_) {
    if (scratch_.size() < size_t(width)) scratch_.resize(size_t(width));
    (*kernel_)(pixels, scratch_.data(), size_t(width));
    int x = 0;
    for (; x + 8 <= width; x += 8) {
      uint64_t any;
      std::memcpy(&any, scratch_.data() + x, 8);
      if (!any) continue;
      for (int k = 0; k < 8; ++k)
        if (scratch_[size_t(x + k)]) pixels[x + k] = remap_[pixels[x + k]];
    }
    for (; x < width; ++x)
      if (scratch_[size_t(x)]) pixels[x] = remap_[pixels[x]];
  }
  const int whole = width / 8;
  for (int j = 0; j < whole; ++j) {
    uint64_t covered = 0, value = 0;
    for (int i = 0; i < n_; ++i) {
      const uint64_t m = kSpread.mask[planeRows[i][j]];
      // A later plane lies over an earlier one.
      value = (value & ~m) | (entry_[i] & m);
      covered |= m;
    }
    if (!covered) continue;
    uint64_t px;
    std::memcpy(&px, pixels + 8 * j, 8);
    px = (px & ~covered) | value;
    std::memcpy(pixels + 8 * j, &px, 8);
  }
  for (int x = 8 * whole; x < width; ++x)
    for (int i = n_ - 1; i >= 0; --i)
      if ((planeRows[i][x / 8] >> (7 - x % 8)) & 1) {
        pixels[x] = BYTE(entry_[i]);
        break;
      }
}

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
