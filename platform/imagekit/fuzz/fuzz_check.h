// What every fuzz target checks of a decoded DIB.
#ifndef IMAGEKIT_FUZZ_FUZZ_CHECK_H
#define IMAGEKIT_FUZZ_FUZZ_CHECK_H

#include "core/codecs.h"

#include <cstdlib>
#include <vector>

namespace imagekit::fuzz {

inline void Require(bool ok) {
  if (!ok) std::abort();
}

// Decodes with the fuzz limits and checks what a success must hold: one
// block of the announced size, a consistent DIB, the same header as the
// info step.
inline ReadStatus DecodeChecked(ReadFn read, const uint8_t* data, size_t size,
                                std::vector<uint8_t>& dib) {
  const Limits limits = Limits::Fuzz();
  int allocations = 0;
  DibAllocator alloc = [&](size_t n) -> uint8_t* {
    ++allocations;
    if (n > limits.maxDibBytes) return nullptr;
    dib.assign(n, 0xA5);
    return dib.data();
  };
  MemorySource src({data, size});
  DibFormat format;
  ReadStatus s = read(src, limits, &alloc, format);
  Require(allocations <= 1);
  if (s != ReadStatus::Ok) return s;
  Require(allocations == 1 && dib.size() == format.TotalSize());
  DibView view;
  Require(view.Parse(dib) == WriteStatus::Ok);
  auto header = format.InfoHeader();
  Require(std::equal(header.begin(), header.end(), dib.begin()));
  MemorySource again({data, size});
  DibFormat info;
  Require(read(again, limits, nullptr, info) == ReadStatus::Ok);
  Require(info.InfoHeader() == header);
  return s;
}

}  // namespace imagekit::fuzz

#endif  // IMAGEKIT_FUZZ_FUZZ_CHECK_H
