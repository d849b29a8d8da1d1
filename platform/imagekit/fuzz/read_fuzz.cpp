// One reader over arbitrary bytes; IMAGEKIT_READER names it.
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> dib;
  imagekit::fuzz::DecodeChecked(&imagekit::IMAGEKIT_READER, data, size, dib);
  return 0;
}
