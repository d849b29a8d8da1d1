// The input as a DIF file in memory, read through a small buffer so that
// line ends straddle refills.
#include <cstdint>
#include <cstring>

#include "difread.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size_t at = 0;
  dif::LineReader in(
      [&](char* buffer, long n) -> long {
        size_t k = size - at < size_t(n) ? size - at : size_t(n);
        if (k) std::memcpy(buffer, data + at, k);
        at += k;
        return long(k);
      },
      7);
  dif::Header header;
  dif::Result r = dif::ReadHeader(in, header);
  if (r != dif::Result::kOk) return 0;
  dif::Portion portion{1, 4, 0, 2};
  unsigned puts = 0;
  dif::Sink sink;
  sink.put = [&](std::uint32_t c, std::uint32_t row, bool, const std::string& text) {
    if (c > 2 || row > 3 || text.size() > dif::LineReader::kMaxLine) __builtin_trap();
    return ++puts % 97 != 0;  // now and then a put that fails
  };
  sink.progress = [](std::uint32_t row) { return row > 1000; };
  r = dif::ReadData(in, portion, sink);
  if (in.position() > size) __builtin_trap();
  return 0;
}
