// TIFF files through libtiff, made in memory (libtiff seeks back to patch
// the directory) and then handed to the sink in one piece.
#include "core/codecs.h"
#include "core/tiff_io.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace imagekit {
namespace {

// The file libtiff writes into. pos may lie beyond the end of bytes; the next write then fills the
// gap with zeros.
struct MemoryFile {
  std::vector<uint8_t> bytes;
  uint64_t pos = 0;
  bool failed = false;
};

tmsize_t MemRead(thandle_t h, void* buf, tmsize_t n) {
  auto* f = static_cast<MemoryFile*>(h);
  // At or beyond the end nothing is left, so the read returns 0 instead of wrapping round.
  uint64_t left = f->pos < f->bytes.size() ? f->bytes.size() - f->pos : 0;
  size_t count = size_t(std::min<uint64_t>(uint64_t(n), left));
  if (count) std::memcpy(buf, f->bytes.data() + f->pos, count);
  f->pos += count;
  return tmsize_t(count);
}
tmsize_t MemWrite(thandle_t h, void* buf, tmsize_t n) {
  auto* f = static_cast<MemoryFile*>(h);
  // An exception must not pass through libtiff's C code, so a failed allocation becomes a write
  // error, and failed remembers the cause for WriteTiff.
  try {
    if (f->pos + uint64_t(n) > f->bytes.size()) f->bytes.resize(size_t(f->pos + uint64_t(n)));
  } catch (...) {
    f->failed = true;
    return -1;
  }
  std::memcpy(f->bytes.data() + f->pos, buf, size_t(n));
  f->pos += uint64_t(n);
  return n;
}
toff_t MemSeek(thandle_t h, toff_t off, int whence) {
  auto* f = static_cast<MemoryFile*>(h);
  uint64_t base = whence == SEEK_CUR ? f->pos : whence == SEEK_END ? f->bytes.size() : 0;
  // Moving past the end does not grow the file; only MemWrite does.
  f->pos = base + off;
  return f->pos;
}
// The bytes outlive the close, since WriteTiff hands them on afterwards.
int MemClose(thandle_t) { return 0; }
toff_t MemSize(thandle_t h) { return static_cast<MemoryFile*>(h)->bytes.size(); }
int NoMap(thandle_t, void**, toff_t*) { return 0; }
void NoUnmap(thandle_t, void*, toff_t) {}

bool IsColor(const DibView& dib, uint32_t i, uint8_t v) {
  auto c = dib.Color(i);
  return c[0] == v && c[1] == v && c[2] == v;
}

bool WriteImage(TIFF* tif, const DibView& dib, uint16_t flags) {
  const uint32_t w = dib.width(), h = dib.height();
  const uint16_t bits = dib.bitCount();
  // A colour map is written only when the table is neither black and white nor a full grey ramp. A
  // 1-bit table of white, then black becomes min-is-white, so the pixel bits need no inversion.
  uint16_t photometric;
  if (bits == 24) {
    photometric = PHOTOMETRIC_RGB;
  } else if (bits == 1 && dib.entries() == 2 && IsColor(dib, 0, 0) && IsColor(dib, 1, 255)) {
    photometric = PHOTOMETRIC_MINISBLACK;
  } else if (bits == 1 && dib.entries() == 2 && IsColor(dib, 0, 255) && IsColor(dib, 1, 0)) {
    photometric = PHOTOMETRIC_MINISWHITE;
  } else if (bits != 1 && dib.entries() == (1u << bits) && dib.IsGreyRamp()) {
    photometric = PHOTOMETRIC_MINISBLACK;
  } else {
    photometric = PHOTOMETRIC_PALETTE;
  }
  const uint16_t spp = bits == 24 ? 3 : 1, bps = bits == 24 ? 8 : bits;
  // The packed length, without the padding of DIB rows to 4 bytes: 10 pixels at 24 bits take 30
  // bytes here and 32 in the DIB.
  const size_t lineBytes = (size_t(w) * bits + 7) / 8;
  // Strips of about 8 KB: lines of 3000 bytes go two to a strip, and a line longer than 8192 bytes
  // gets a strip of its own.
  const uint32_t rowsPerStrip = uint32_t(std::max<size_t>(1, 8192 / lineBytes));
  // The layout has to be complete before the first scan line is written, as libtiff sizes its
  // strips from it.
  bool ok = TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w) && TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h) &&
            TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, bps) &&
            TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, spp) &&
            TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, photometric) &&
            TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
            TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) &&
            TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rowsPerStrip) &&
            TIFFSetField(tif, TIFFTAG_COMPRESSION,
                         (flags & kWriteCompress) ? COMPRESSION_LZW : COMPRESSION_NONE);
  // Written only when both axes are known. 11811 pixels a metre become 118.11 a centimetre.
  if (ok && dib.xPelsPerMeter() > 0 && dib.yPelsPerMeter() > 0) {
    ok = TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_CENTIMETER) &&
         TIFFSetField(tif, TIFFTAG_XRESOLUTION, float(dib.xPelsPerMeter()) / 100.0f) &&
         TIFFSetField(tif, TIFFTAG_YRESOLUTION, float(dib.yPelsPerMeter()) / 100.0f);
  }
  if (ok && photometric == PHOTOMETRIC_PALETTE) {
    const uint32_t n = 1u << bits;
    // Three runs of n values: red, green, blue. The factor 257 spreads a byte over 16 bits, 255 to
    // 65535 and 128 to 32896, and the reader's shift by 8 gives the same byte back.
    std::vector<uint16_t> map(size_t(n) * 3, 0);
    for (uint32_t i = 0; i < n; ++i) {
      auto c = dib.Color(i);
      map[i] = uint16_t(c[2] * 257), map[n + i] = uint16_t(c[1] * 257),
      map[2 * n + i] = uint16_t(c[0] * 257);
    }
    ok = TIFFSetField(tif, TIFFTAG_COLORMAP, map.data(), map.data() + n, map.data() + 2 * n);
  }
  // A scratch row: it takes the swap from blue-first to red-first order and keeps libtiff's
  // non-const buffer away from the DIB.
  std::vector<uint8_t> line(lineBytes);
  for (uint32_t y = 0; ok && y < h; ++y) {
    const uint8_t* src = dib.Row(y);
    if (bits == 24) {
      for (uint32_t x = 0; x < w; ++x)
        line[3 * x] = src[3 * x + 2], line[3 * x + 1] = src[3 * x + 1],
                 line[3 * x + 2] = src[3 * x];
    } else {
      std::memcpy(line.data(), src, lineBytes);
    }
    ok = TIFFWriteScanline(tif, line.data(), y, 0) >= 0;
  }
  // Writing the directory here brings a failure into the result, which TIFFClose could not do as
  // it returns nothing.
  return ok && TIFFWriteDirectory(tif);
}

}  // namespace

WriteStatus WriteTiff(const DibView& dib, uint16_t flags, ByteSink& sink) {
  TiffMessages messages;
  if (!messages.options()) return WriteStatus::NoMemory;
  MemoryFile file;
  {
    // The inner block closes the TIFF before the bytes are used, because closing may still write
    // to the file.
    TiffPtr tif(TIFFClientOpenExt("image", "w", &file, &MemRead, &MemWrite, &MemSeek, &MemClose,
                                  &MemSize, &NoMap, &NoUnmap, messages.options()));
    if (!tif) return WriteStatus::NoMemory;
    if (!WriteImage(tif.get(), dib, flags))
      return file.failed || messages.Status(ReadStatus::Ok) == ReadStatus::NoMemory
                 ? WriteStatus::NoMemory
                 : WriteStatus::WriteFailed;
  }
  // A write that failed during the close shows only in this flag.
  if (file.failed) return WriteStatus::NoMemory;
  return sink.Write(file.bytes.data(), file.bytes.size());
}

}  // namespace imagekit
