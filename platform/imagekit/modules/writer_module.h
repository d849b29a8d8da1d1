// The entry of a writer module over one of the core's writers.
#ifndef IMAGEKIT_MODULES_WRITER_MODULE_H
#define IMAGEKIT_MODULES_WRITER_MODULE_H

#include "core/codecs.h"
#include "core/guard.h"
#include "modules/module_abi.h"

namespace imagekit {

template <WriteFn Write>
struct WriterEntries {
  static WriteStatus Guarded(const DibView& dib, uint16_t flags, ByteSink& sink) {
    return GuardWrite([&] { return Write(dib, flags, sink); });
  }
  static constexpr WriterDescriptor Describe(const char* type) {
    return {kWriterModuleVersion, type, &Guarded};
  }
};

}  // namespace imagekit

#endif  // IMAGEKIT_MODULES_WRITER_MODULE_H
