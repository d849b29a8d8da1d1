// Bounds that every reader checks a file against before it allocates.
#ifndef IMAGEKIT_CORE_LIMITS_H
#define IMAGEKIT_CORE_LIMITS_H

#include <cstdint>

namespace imagekit {

struct Limits {
  uint32_t maxWidth = 32767;                 // wider rows give ReadStatus::RowTooWide
  uint32_t maxHeight = 32767;                // taller images give ReadStatus::NoMemory
  uint64_t maxDibBytes = uint64_t(1) << 30;  // the whole packed DIB
  // Progressive JPEG scans; a file may otherwise hold thousands of tiny ones.
  uint32_t maxJpegScans = 1000;

  static constexpr Limits Production() { return {}; }
  // What the fuzz targets use, so that a mutated size cannot eat the machine.
  static constexpr Limits Fuzz() {
    Limits l;
    l.maxDibBytes = uint64_t(16) << 20;
    l.maxJpegScans = 100;
    return l;
  }
};

}  // namespace imagekit

#endif  // IMAGEKIT_CORE_LIMITS_H
