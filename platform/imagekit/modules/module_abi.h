// What a reader module (.dil) and a writer module (.del) hand to their
// manager: a descriptor of the format and its entries over the kit's byte
// sources and sinks. Private to the kit: the managers and the modules are
// built together, so the version only has to tell a module of another build.
#ifndef IMAGEKIT_MODULES_MODULE_ABI_H
#define IMAGEKIT_MODULES_MODULE_ABI_H

#include "core/byte_io.h"
#include "core/dib.h"
#include "core/limits.h"
#include "core/status.h"

#include <cstdint>

namespace imagekit {

constexpr uint16_t kReaderModuleVersion = 1;
constexpr uint16_t kWriterModuleVersion = 1;

// Every entry reads the source from its start and never throws.
struct ReaderDescriptor {
  uint16_t version;
  // Upper case, no dot, null-terminated; the first `listed` go into the
  // extension list, the others are only opened by name.
  const char* const* extensions;
  unsigned listed;
  // False when the content is not this format (signature, header sanity).
  bool (*probe)(ByteSource& src);
  // The format of the DIB that decode will give.
  ReadStatus (*header)(ByteSource& src, const Limits& limits, DibFormat& format);
  // Allocates the DIB once through alloc and decodes into it; after a
  // failure the caller frees what alloc handed out.
  ReadStatus (*decode)(ByteSource& src, const Limits& limits, const DibAllocator& alloc,
                       DibFormat& format);
};

struct WriterDescriptor {
  uint16_t version;
  const char* type;  // "BMP"
  // The DIB has been checked; never throws.
  WriteStatus (*write)(const DibView& dib, uint16_t flags, ByteSink& sink);
};

using ReaderDescribeProc = const ReaderDescriptor* (*)();
using WriterDescribeProc = const WriterDescriptor* (*)();

}  // namespace imagekit

#endif  // IMAGEKIT_MODULES_MODULE_ABI_H
