// The readers and writers of the kit and the tables that find them.
#ifndef IMAGEKIT_CORE_CODECS_H
#define IMAGEKIT_CORE_CODECS_H

#include "core/byte_io.h"
#include "core/dib.h"
#include "core/limits.h"
#include "core/status.h"

#include <span>
#include <string_view>

namespace imagekit {

// A reader reads the source from its start (whatever its position). With alloc null it
// stops after the header and only fills format (the info query); otherwise
// it allocates the DIB once through alloc and decodes straight into it. On a
// failure after allocation the caller frees the block.
using ReadFn = ReadStatus (*)(ByteSource& src, const Limits& limits, const DibAllocator* alloc,
                              DibFormat& format);

ReadStatus ReadBmp(ByteSource&, const Limits&, const DibAllocator*, DibFormat&);
ReadStatus ReadPcx(ByteSource&, const Limits&, const DibAllocator*, DibFormat&);
ReadStatus ReadTga(ByteSource&, const Limits&, const DibAllocator*, DibFormat&);
ReadStatus ReadTiff(ByteSource&, const Limits&, const DibAllocator*, DibFormat&);
ReadStatus ReadGif(ByteSource&, const Limits&, const DibAllocator*, DibFormat&);
ReadStatus ReadPng(ByteSource&, const Limits&, const DibAllocator*, DibFormat&);
ReadStatus ReadJpeg(ByteSource&, const Limits&, const DibAllocator*, DibFormat&);

struct ReaderEntry {
  const char* module;                       // the reader module that carries it: "HE_BMP"
  std::span<const char* const> extensions;  // upper case, no dot
  ReadFn read;
};

// The readers in the order of the extension list.
std::span<const ReaderEntry> Readers();
// The reader of an extension or hint ("tif", "JPEG"), without case; nullptr
// when none.
const ReaderEntry* FindReader(std::string_view extension);

// Writer flags.
constexpr uint16_t kWriteReplace = 2;
constexpr uint16_t kWriteCompress = 4;

using WriteFn = WriteStatus (*)(const DibView& dib, uint16_t flags, ByteSink& sink);

WriteStatus WriteBmp(const DibView&, uint16_t flags, ByteSink&);
WriteStatus WriteTiff(const DibView&, uint16_t flags, ByteSink&);
WriteStatus WritePcx(const DibView&, uint16_t flags, ByteSink&);
WriteStatus WriteEps(const DibView&, uint16_t flags, ByteSink&);

struct WriterEntry {
  const char* module;  // "IMGXBMP"
  const char* type;    // "BMP"
  WriteFn write;
};

std::span<const WriterEntry> Writers();
const WriterEntry* FindWriter(std::string_view type);

// The checks of a write request that involve no file, in the kit's order:
// the type (BadType), the flags (BadOption), then the DIB (BadDib, BadOption).
WriteStatus CheckWriteRequest(std::string_view type, uint16_t flags, std::span<const uint8_t> dib,
                              DibView& view);

// CheckWriteRequest, then the chosen writer into sink.
WriteStatus WriteDib(std::string_view type, uint16_t flags, std::span<const uint8_t> dib,
                     ByteSink& sink);

}  // namespace imagekit

#endif  // IMAGEKIT_CORE_CODECS_H
