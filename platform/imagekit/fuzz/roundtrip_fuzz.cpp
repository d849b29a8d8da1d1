// Decode with the reader the first byte picks; on success write the DIB with
// every writer and read the lossless files back: the picture must survive.
#include "fuzz_check.h"

#include <array>
#include <string>

namespace {

using namespace imagekit;

std::array<uint8_t, 4> ColorAt(const DibView& v, uint32_t x, uint32_t y) {
  const uint8_t* row = v.Row(y);
  if (v.bitCount() == 24) return {row[3 * x], row[3 * x + 1], row[3 * x + 2], 0};
  auto c = v.Color(DibView::Index(row, x, v.bitCount()));
  c[3] = 0;
  return c;
}

bool SamePicture(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  DibView va, vb;
  if (va.Parse(a) != WriteStatus::Ok || vb.Parse(b) != WriteStatus::Ok) return false;
  if (va.width() != vb.width() || va.height() != vb.height()) return false;
  for (uint32_t y = 0; y < va.height(); ++y)
    for (uint32_t x = 0; x < va.width(); ++x)
      if (ColorAt(va, x, y) != ColorAt(vb, x, y)) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  auto readers = Readers();
  const ReaderEntry& reader = readers[data[0] % readers.size()];
  std::vector<uint8_t> dib;
  if (fuzz::DecodeChecked(reader.read, data + 1, size - 1, dib) != ReadStatus::Ok) return 0;
  const std::vector<uint8_t> before = dib;
  DibView view;
  fuzz::Require(view.Parse(dib) == WriteStatus::Ok);
  for (const WriterEntry& w : Writers()) {
    for (uint16_t flags : {uint16_t(0), kWriteCompress}) {
      MemorySink sink;
      fuzz::Require(WriteDib(w.type, flags, dib, sink) == WriteStatus::Ok);
      const std::string type = w.type;
      if (type == "EPS") continue;
      // A PCX 1-bit header palette of two equal entries reads as black and white.
      if (type == "PCX" && view.bitCount() == 1 && view.Color(0) == view.Color(1)) continue;
      ReadFn back = type == "BMP" ? &ReadBmp : type == "TIF" ? &ReadTiff : &ReadPcx;
      std::vector<uint8_t> again;
      auto& bytes = sink.bytes();
      fuzz::Require(fuzz::DecodeChecked(back, bytes.data(), bytes.size(), again) == ReadStatus::Ok);
      if (type == "BMP")
        fuzz::Require(again == dib);
      else
        fuzz::Require(SamePicture(dib, again));
    }
  }
  fuzz::Require(dib == before);  // writers never change the DIB
  return 0;
}
