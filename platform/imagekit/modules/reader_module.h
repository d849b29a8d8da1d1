// The entries of a reader module over one of the core's readers.
#ifndef IMAGEKIT_MODULES_READER_MODULE_H
#define IMAGEKIT_MODULES_READER_MODULE_H

#include "core/codecs.h"
#include "core/guard.h"
#include "modules/module_abi.h"

namespace imagekit {

// One Read function serves all three entries: a null allocator makes it stop at the format, a real
// one makes it decode.
template <ReadFn Read>
struct ReaderEntries {
  static bool Probe(ByteSource& src) {
    DibFormat format;
    // Only NotRecognised counts as a foreign file. A damaged file of the right format passes the
    // probe, so that Header can then report its real status, such as Corrupt.
    return GuardRead([&] { return Read(src, Limits::Production(), nullptr, format); }) !=
           ReadStatus::NotRecognised;
  }
  static ReadStatus Header(ByteSource& src, const Limits& limits, DibFormat& format) {
    return GuardRead([&] { return Read(src, limits, nullptr, format); });
  }
  static ReadStatus Decode(ByteSource& src, const Limits& limits, const DibAllocator& alloc,
                           DibFormat& format) {
    return GuardRead([&] { return Read(src, limits, &alloc, format); });
  }
  static constexpr ReaderDescriptor Describe(const char* const* extensions, unsigned listed) {
    return {kReaderModuleVersion, extensions, listed, &Probe, &Header, &Decode};
  }
};

}  // namespace imagekit

#endif  // IMAGEKIT_MODULES_READER_MODULE_H
