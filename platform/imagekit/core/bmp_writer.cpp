// BMP files: the file header, a 40-byte info header, the colour table and
// the rows bottom-up, as the DIB holds them.
#include "core/codecs.h"

namespace imagekit {

WriteStatus WriteBmp(const DibView& dib, uint16_t, ByteSink& sink) {
  const uint32_t entries = dib.bitCount() <= 8 ? dib.entries() : 0;
  const uint64_t imageSize = uint64_t(dib.rowBytes()) * dib.height();
  const uint64_t offBits = 14 + 40 + uint64_t(entries) * 4;
  const uint64_t fileSize = offBits + imageSize;
  if (fileSize > UINT32_MAX) return WriteStatus::BadDib;
  uint8_t h[54] = {'B', 'M'};
  PutLe32(h + 2, uint32_t(fileSize));
  PutLe32(h + 10, uint32_t(offBits));
  PutLe32(h + 14, 40);
  PutLe32(h + 18, dib.width());
  PutLe32(h + 22, dib.height());
  PutLe16(h + 26, 1);
  PutLe16(h + 28, dib.bitCount());
  PutLe32(h + 34, uint32_t(imageSize));
  PutLe32(h + 38, uint32_t(dib.xPelsPerMeter()));
  PutLe32(h + 42, uint32_t(dib.yPelsPerMeter()));
  PutLe32(h + 46, dib.bitCount() <= 8 && entries < (1u << dib.bitCount()) ? entries : 0);
  BufferedWriter out(sink);
  out.Put(h, sizeof h);
  out.Put(dib.Table(), size_t(entries) * 4);
  const uint8_t* bottom = dib.Row(dib.height() - 1);
  if (dib.height() == 1 || dib.Row(dib.height() - 2) > bottom) {
    out.Put(bottom, size_t(imageSize));  // stored bottom-up already
  } else {
    for (uint32_t y = dib.height(); y-- > 0;) out.Put(dib.Row(y), dib.rowBytes());
  }
  return out.Finish();
}

}  // namespace imagekit
