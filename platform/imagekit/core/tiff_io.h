// What the TIFF reader and writer share: libtiff's messages captured into a
// text (never standard error) and mapped to the kit's statuses.
#ifndef IMAGEKIT_CORE_TIFF_IO_H
#define IMAGEKIT_CORE_TIFF_IO_H

#include "core/status.h"

#include <tiffio.h>

#include <memory>
#include <string>

namespace imagekit {

class TiffMessages {
 public:
  TiffMessages();
  ~TiffMessages();
  TiffMessages(const TiffMessages&) = delete;
  TiffMessages& operator=(const TiffMessages&) = delete;
  // Options with the handlers and a limit on a single allocation.
  TIFFOpenOptions* options() { return options_; }
  void SetMemoryLimit(uint64_t bytes);
  const std::string& first() const { return first_; }
  // The status of the first error, fallback when its text says nothing.
  ReadStatus Status(ReadStatus fallback) const;

 private:
  static int OnError(TIFF*, void* self, const char* module, const char* fmt, va_list ap);
  static int OnWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }
  TIFFOpenOptions* options_;
  std::string first_;
};

struct TiffCloser {
  void operator()(TIFF* t) const { TIFFClose(t); }
};
using TiffPtr = std::unique_ptr<TIFF, TiffCloser>;

}  // namespace imagekit

#endif  // IMAGEKIT_CORE_TIFF_IO_H
