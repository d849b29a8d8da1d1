/*
 * Gives libtiff its own options, whose handlers keep the text of the first error and drop the
 * warnings. The handlers hold this object's address, so it must outlive a TIFF opened with those
 * options. Status searches the kept text, module name included, for telling words.
 */
#include "core/tiff_io.h"

#include <cstdio>

namespace imagekit {

TiffMessages::TiffMessages() : options_(TIFFOpenOptionsAlloc()) {
  if (options_) {
    TIFFOpenOptionsSetErrorHandlerExtR(options_, &OnError, this);
    TIFFOpenOptionsSetWarningHandlerExtR(options_, &OnWarning, this);
  }
}

TiffMessages::~TiffMessages() {
  if (options_) TIFFOpenOptionsFree(options_);
}

void TiffMessages::SetMemoryLimit(uint64_t bytes) {
  if (options_) TIFFOpenOptionsSetMaxSingleMemAlloc(options_, tmsize_t(bytes));
}

int TiffMessages::OnError(TIFF*, void* self, const char* module, const char* fmt, va_list ap) {
  auto* m = static_cast<TiffMessages*>(self);
  if (!m->first_.empty()) return 1;
  char text[512];
  std::vsnprintf(text, sizeof text, fmt, ap);
  try {
    m->first_ = std::string(module ? module : "") + ": " + text;
  } catch (...) {
  }
  // The 1 tells libtiff not to call its global handler as well.
  return 1;
}

ReadStatus TiffMessages::Status(ReadStatus fallback) const {
  auto has = [&](const char* word) { return first_.find(word) != std::string::npos; };
  // The order decides: a text with both "LZW" and "memory" gives NoMemory.
  if (has("emory") || has("exceeds") || has("too large") || has("limit"))
    return ReadStatus::NoMemory;
  if (has("LZW") || has("Decode") || has("decode") || has("Deflate") || has("ZIP") ||
      has("PackBits") || has("JPEG") || has("corrupt") || has("Corrupt") || has("Fax") ||
      has("Zip") || has("code") || has("Bogus") || has("inflate"))
    return ReadStatus::BadCompressed;
  if (has("ead error") || has("Read error")) return ReadStatus::Corrupt;
  return fallback;
}

}  // namespace imagekit
