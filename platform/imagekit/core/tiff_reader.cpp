// TIFF files through libtiff: the first directory only. Bilevel, grey,
// palette and contiguous RGB images are read row by row straight into the
// DIB; other layouts go through libtiff's RGBA reader, a band at a time.
#include "core/codecs.h"
#include "core/guard.h"
#include "core/pixels.h"
#include "core/tiff_io.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace imagekit {
namespace {

// libtiff passes over some failed reads (an unreadable colour map turns the
// image grey), so a failure of the medium is remembered here and wins.
struct TiffInput {
  ByteSource* src;
  // Set by SourceRead and never cleared, so it still counts after libtiff has carried on.
  bool failed = false;
};

// A short count at the end of the data is passed on as it is; only a negative result counts as a
// failure of the medium.
tmsize_t SourceRead(thandle_t h, void* buf, tmsize_t n) {
  auto* in = static_cast<TiffInput*>(h);
  int64_t got = in->src->Read(buf, size_t(n));
  if (got < 0) in->failed = true;
  return got < 0 ? tmsize_t(-1) : tmsize_t(got);
}
tmsize_t NoWrite(thandle_t, void*, tmsize_t) { return -1; }
toff_t SourceSeek(thandle_t h, toff_t off, int whence) {
  ByteSource* src = static_cast<TiffInput*>(h)->src;
  uint64_t base = whence == SEEK_CUR ? src->Tell() : whence == SEEK_END ? src->Size() : 0;
  // The offset is unsigned, so a step backwards relies on wrapping: from position 100, an offset
  // of -4 still adds up to 96.
  uint64_t pos = base + off;
  // libtiff seeks past the end to learn sizes; clamp and let the read fail.
  if (!src->Seek(std::min<uint64_t>(pos, src->Size()))) return toff_t(-1);
  return pos;
}
// The source belongs to the caller and stays open when libtiff closes its handle.
int NoClose(thandle_t) { return 0; }
toff_t SourceSize(thandle_t h) { return static_cast<TiffInput*>(h)->src->Size(); }
// Returning 0 refuses a memory mapping, which leaves libtiff with the read and seek callbacks.
int NoMap(thandle_t, void**, toff_t*) { return 0; }
void NoUnmap(thandle_t, void*, toff_t) {}

// Converts a resolution tag to whole pixels a metre, 0 when it is missing, out of range or without
// an absolute unit. 300 to the inch gives 300 / 0.0254 = 11811.02, rounded to 11811.
int32_t PelsPerMeter(TIFF* tif, ttag_t tag) {
  float res = 0;
  uint16_t unit = RESUNIT_INCH;
  // The form !(res > 0) also turns away NaN. The upper bound keeps the casts below in range: 1e7 a
  // centimetre becomes 1e9, which still fits an int32_t.
  if (!TIFFGetField(tif, tag, &res) || !(res > 0) || res > 1e7f) return 0;
  TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
  if (unit == RESUNIT_INCH) return int32_t(res / 0.0254f + 0.5f);
  if (unit == RESUNIT_CENTIMETER) return int32_t(res * 100.0f + 0.5f);
  return 0;
}

// Rows of one plane (all samples of a contiguous image, or one sample of a
// separate one), top row first, from strips or tiles. Contiguous strips are
// read as scan lines; separate ones a strip at a time, since scan lines of
// different planes cannot be interleaved.
class TiffRows {
 public:
  TiffRows(TIFF* tif, uint16_t sample, bool separate)
      : tif_(tif), sample_(sample), separate_(separate) {}
  bool Init(uint32_t width, uint32_t height) {
    width_ = width;
    height_ = height;
    // For a separate image libtiff gives the line size of one plane, for a contiguous one that of
    // all samples together.
    rowBytes_ = size_t(TIFFScanlineSize64(tif_));
    if (!rowBytes_) return false;
    tiled_ = TIFFIsTiled(tif_);
    if (tiled_) {
      if (!TIFFGetField(tif_, TIFFTAG_TILEWIDTH, &tileW_) ||
          !TIFFGetField(tif_, TIFFTAG_TILELENGTH, &tileH_) || !tileW_ || !tileH_)
        return false;
      tileRowBytes_ = size_t(TIFFTileRowSize64(tif_));
      uint64_t tileSize = TIFFTileSize64(tif_);
      // The size of the band is checked in 64 bits before anything is allocated, so that huge tile
      // lengths in a damaged file end here.
      if (!tileRowBytes_ || !tileSize || uint64_t(rowBytes_) * tileH_ > (uint64_t(1) << 31))
        return false;
      tile_.resize(size_t(tileSize));
      band_.resize(rowBytes_ * tileH_);
      bandRows_ = tileH_;
    } else if (separate_) {
      uint32_t rps = height;
      TIFFGetFieldDefaulted(tif_, TIFFTAG_ROWSPERSTRIP, &rps);
      // Without the tag libtiff's default is the largest 32-bit number, meaning one strip for the
      // whole image; the clamp to the height keeps the buffer to the rows that exist.
      bandRows_ = std::max<uint32_t>(1, std::min(rps, height));
      if (uint64_t(rowBytes_) * bandRows_ > (uint64_t(1) << 31)) return false;
      band_.resize(rowBytes_ * bandRows_);
    } else {
      band_.resize(rowBytes_);
    }
    return true;
  }
  size_t rowBytes() const { return rowBytes_; }
  // The row y; rows are asked for in order.
  const uint8_t* Row(uint32_t y) {
    // The pointer returned leads into band_, so it holds only until a later call reads over it.
    if (!tiled_ && !separate_)
      return TIFFReadScanline(tif_, band_.data(), y, 0) < 0 ? nullptr : band_.data();
    // With 64 rows in a band, row 130 belongs to the band that starts at 128 and is its row 2.
    // Rows of a band already loaded are served without decoding again.
    uint32_t bandTop = y - y % bandRows_;
    if (bandTop != loaded_) {
      if (!tiled_) {
        if (TIFFReadEncodedStrip(tif_, TIFFComputeStrip(tif_, y, sample_), band_.data(),
                                 tmsize_t(band_.size())) < 0)
          return nullptr;
      } else {
        for (uint32_t x = 0; x < width_; x += tileW_) {
          if (TIFFReadTile(tif_, tile_.data(), x, bandTop, 0, sample_) < 0) return nullptr;
          size_t offset = size_t(x / tileW_) * tileRowBytes_;
          // The last tile may reach past the right edge. For 8-bit grey, 100 pixels wide with
          // tiles of 64, the second tile has offset 64 and only 36 of its 64 bytes are copied.
          size_t n = std::min(tileRowBytes_, rowBytes_ - offset);
          // Padding rows below the image are left out: at height 100 with tiles of 64, the second
          // band copies 36 rows.
          for (uint32_t r = 0; r < tileH_ && bandTop + r < height_; ++r)
            std::memcpy(&band_[r * rowBytes_ + offset], &tile_[r * tileRowBytes_], n);
        }
      }
      // Set only after the whole band has been read, so a failed read is not taken for a loaded
      // band.
      loaded_ = bandTop;
    }
    return &band_[size_t(y - bandTop) * rowBytes_];
  }

 private:
  TIFF* tif_;
  uint16_t sample_;
  bool separate_;
  // loaded_ is the top row of the band held in band_. UINT32_MAX stands for none, as no row number
  // below a 32-bit height can reach it.
  uint32_t width_ = 0, height_ = 0, tileW_ = 0, tileH_ = 0, bandRows_ = 1, loaded_ = UINT32_MAX;
  size_t rowBytes_ = 0, tileRowBytes_ = 0;
  bool tiled_ = false;
  std::vector<uint8_t> tile_, band_;
};

// How the pixels get into the DIB. Rgba is the general way, for layouts that none of the direct
// ones takes.
enum class Path { Bilevel, Grey, Palette, Rgb, RgbSeparate, Rgba };

// Expects the format as ReadOpened filled it in, with a depth that fits the path. A row that
// cannot be read ends the work with Corrupt, which ReadTiffUnguarded may make more exact from
// libtiff's message.
ReadStatus Decode(TIFF* tif, Path path, uint16_t bps, uint16_t spp, bool minIsWhite,
                  const DibAllocator& alloc, DibFormat& format) {
  DibBuilder out;
  if (ReadStatus s = out.Begin(format, alloc, true); s != ReadStatus::Ok) return s;
  const uint32_t w = format.width, h = format.height;
  if (path == Path::Bilevel) {
    // The bits are copied unchanged later, so the colour table alone carries the polarity: for a
    // min-is-white image index 1 is black and index 0 white.
    out.SetColor(minIsWhite ? 1 : 0, 0, 0, 0);
    out.SetColor(minIsWhite ? 0 : 1, 255, 255, 255);
  } else if (path == Path::Grey) {
    out.SetGreyTable();
  } else if (path == Path::Palette) {
    uint16_t *r, *g, *b;
    if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &r, &g, &b)) return ReadStatus::Corrupt;
    const uint32_t n = 1u << bps;
    // Some writers store 8-bit maps; take them as they are.
    bool eight = true;
    // One value of 256 or more in any channel marks the whole map as 16-bit. Then 0x8000 becomes
    // 0x80, while in a map that stays below 256 a 200 remains 200.
    for (uint32_t i = 0; i < n; ++i) eight = eight && r[i] < 256 && g[i] < 256 && b[i] < 256;
    for (uint32_t i = 0; i < n; ++i)
      out.SetColor(i, uint8_t(eight ? r[i] : r[i] >> 8), uint8_t(eight ? g[i] : g[i] >> 8),
                   uint8_t(eight ? b[i] : b[i] >> 8));
  }

  if (path == Path::Rgba) {
    char emsg[1024] = "";
    TIFFRGBAImage img;
    if (!TIFFRGBAImageOK(tif, emsg) || !TIFFRGBAImageBegin(&img, tif, 0, emsg))
      return ReadStatus::Unsupported;
    // Must come after TIFFRGBAImageBegin, which sets a bottom-left origin, and before the first
    // Get; otherwise the rows of a band would arrive bottom first.
    img.req_orientation = ORIENTATION_TOPLEFT;
    // About a million pixels a band, so 4 MB of raster: a width of 3000 gives 349 rows. Wider
    // images than 2^20 pixels go one row at a time.
    const uint32_t band =
        std::max<uint32_t>(1, std::min<uint32_t>(h, (1u << 20) / std::max<uint32_t>(w, 1)));
    std::vector<uint32_t> raster(size_t(w) * band);
    ReadStatus status = ReadStatus::Ok;
    for (uint32_t y = 0; y < h && status == ReadStatus::Ok; y += band) {
      uint32_t n = std::min(band, h - y);
      img.row_offset = int(y);
      img.col_offset = 0;
      if (!TIFFRGBAImageGet(&img, raster.data(), w, n)) {
        status = ReadStatus::BadCompressed;
        // Leaving by break rather than return lets TIFFRGBAImageEnd below release what Begin set
        // up.
        break;
      }
      for (uint32_t r = 0; r < n; ++r) {
        uint8_t* dst = out.Row(y + r);
        const uint32_t* src = &raster[size_t(r) * w];
        for (uint32_t x = 0; x < w; ++x) {
          // A DIB stores blue first, while the raster packs its channels into one word, hence the
          // macros. Alpha is dropped.
          dst[3 * x] = uint8_t(TIFFGetB(src[x]));
          dst[3 * x + 1] = uint8_t(TIFFGetG(src[x]));
          dst[3 * x + 2] = uint8_t(TIFFGetR(src[x]));
        }
      }
    }
    TIFFRGBAImageEnd(&img);
    return status;
  }

  if (path == Path::RgbSeparate) {
    // The three readers share one TIFF handle, but each keeps its own decoded band, so row y of
    // all planes can be combined although their strips are read in turn.
    std::vector<TiffRows> planes;
    for (uint16_t c = 0; c < 3; ++c) {
      planes.emplace_back(tif, c, true);
      if (!planes.back().Init(w, h) || planes.back().rowBytes() < size_t(w) * bps / 8)
        return ReadStatus::Corrupt;
    }
    for (uint32_t y = 0; y < h; ++y) {
      uint8_t* dst = out.Row(y);
      for (int c = 0; c < 3; ++c) {
        const uint8_t* src = planes[size_t(c)].Row(y);
        if (!src) return ReadStatus::Corrupt;
        // Plane 0, red, lands at byte 2 of the pixel and plane 2, blue, at byte 0. Of a 16-bit
        // sample the high byte is kept.
        for (uint32_t x = 0; x < w; ++x)
          dst[3 * x + 2 - c] =
              bps == 8 ? src[x] : uint8_t(reinterpret_cast<const uint16_t*>(src)[x] >> 8);
      }
    }
    return ReadStatus::Ok;
  }

  TiffRows rows(tif, 0, false);
  if (!rows.Init(w, h)) return ReadStatus::Corrupt;
  // Bytes the loops below take from a row, rounded up: 10 bilevel pixels need 2. A shorter row
  // from libtiff is refused, since the loops do no checks of their own.
  const uint64_t need = (uint64_t(w) * bps * (path == Path::Rgb ? spp : 1) + 7) / 8;
  if (rows.rowBytes() < need) return ReadStatus::Corrupt;
  for (uint32_t y = 0; y < h; ++y) {
    const uint8_t* src = rows.Row(y);
    if (!src) return ReadStatus::Corrupt;
    uint8_t* dst = out.Row(y);
    switch (path) {
      case Path::Bilevel:
        std::memcpy(dst, src, size_t(need));
        break;
      case Path::Palette:
        // A DIB has no 2-bit depth in this format, so ReadOpened announced 4 bits and the indices
        // are widened here.
        if (bps == 2)
          Expand2To4(src, dst, w);
        else
          std::memcpy(dst, src, size_t(need));
        break;
      case Path::Grey:
        for (uint32_t x = 0; x < w; ++x) {
          uint8_t v;
          if (bps == 8)
            v = src[x];
          else if (bps == 16)
            v = uint8_t(reinterpret_cast<const uint16_t*>(src)[x] >> 8);
          else {
            // Samples are packed from the high bit down. At 4 bits, pixel 3 starts at bit 12: byte
            // 1, shift 8 - 4 - 4 = 0, so the low half.
            uint32_t bit = x * bps;
            uint32_t raw = (src[bit >> 3] >> (8 - bps - (bit & 7))) & ((1u << bps) - 1);
            v = ScaleTo8(raw, (1u << bps) - 1);
          }
          // The colour table is the same grey ramp for both polarities, so here the values
          // themselves are inverted.
          dst[x] = minIsWhite ? uint8_t(255 - v) : v;
        }
        break;
      case Path::Rgb:
        for (uint32_t x = 0; x < w; ++x) {
          for (int c = 0; c < 3; ++c) {
            // Stepping by spp skips extra samples such as alpha: with 4 samples, red of pixel 2 is
            // sample 8.
            size_t i = size_t(x) * spp + size_t(c);
            dst[3 * x + 2 - c] =
                bps == 8 ? src[i] : uint8_t(reinterpret_cast<const uint16_t*>(src)[i] >> 8);
          }
        }
        break;
      default:
        break;
    }
  }
  return ReadStatus::Ok;
}

// Serves both the info step and the decoding, so both report the same format. The path and output
// depth are settled and the dimensions checked before any pixels are read.
ReadStatus ReadOpened(TIFF* tif, const Limits& limits, const DibAllocator* alloc,
                      DibFormat& format) {
  uint32_t w = 0, h = 0;
  uint16_t bps = 1, spp = 1, photometric = 0, planar = PLANARCONFIG_CONTIG, compression = 1;
  if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w) || !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h))
    return ReadStatus::Corrupt;
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bps);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
  // Without a photometric tag the number of samples decides: three or more count as RGB, fewer as
  // grey.
  if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric))
    photometric = spp >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
  if (!TIFFIsCODECConfigured(compression)) return ReadStatus::Unsupported;

  Path path = Path::Rgba;
  uint16_t outBits = 24;
  const bool grey = photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE;
  if (grey && spp == 1 && bps == 1) {
    path = Path::Bilevel, outBits = 1;
  } else if (grey && spp == 1 && (bps == 2 || bps == 4 || bps == 8 || bps == 16)) {
    path = Path::Grey, outBits = 8;
  } else if (photometric == PHOTOMETRIC_PALETTE && spp == 1 &&
             (bps == 1 || bps == 2 || bps == 4 || bps == 8)) {
    path = Path::Palette, outBits = bps == 2 ? 4 : bps;
  } else if (photometric == PHOTOMETRIC_RGB && spp >= 3 && (bps == 8 || bps == 16) &&
             compression != COMPRESSION_JPEG) {
    // JPEG data was kept out by the condition above and stays with the RGBA reader, as do RGB
    // images of other depths.
    path = planar == PLANARCONFIG_SEPARATE ? Path::RgbSeparate : Path::Rgb;
  } else if (photometric == PHOTOMETRIC_SEPARATED && compression == COMPRESSION_JPEG) {
    return ReadStatus::Unsupported;
  }
  // Checked with the depth of the DIB, not that of the file: 16-bit grey counts as 8 bits. On
  // failure the caller's format is left untouched.
  if (ReadStatus s = CheckDimensions(w, h, outBits, limits); s != ReadStatus::Ok) return s;
  format = DibFormat{};
  format.width = w;
  format.height = h;
  format.bitCount = outBits;
  if (path == Path::Palette && bps == 2) format.colorsUsed = 4;
  format.xPelsPerMeter = PelsPerMeter(tif, TIFFTAG_XRESOLUTION);
  format.yPelsPerMeter = PelsPerMeter(tif, TIFFTAG_YRESOLUTION);
  // No allocator means that only the header was wanted.
  if (!alloc) return ReadStatus::Ok;
  return Decode(tif, path, bps, spp, photometric == PHOTOMETRIC_MINISWHITE, *alloc, format);
}

}  // namespace

static ReadStatus ReadTiffUnguarded(ByteSource& src, const Limits& limits,
                                    const DibAllocator* alloc, DibFormat& format) {
  uint8_t magic[4];
  int64_t got = src.Read(magic, sizeof magic);
  if (got < 0) return ReadStatus::ReadError;
  // Little-endian files start "II", 42, 0 and big-endian ones "MM", 0, 42; 43 in place of 42 marks
  // BigTIFF. Testing got first keeps unread bytes of magic out of the comparison.
  const bool ii = got == 4 && magic[0] == 'I' && magic[1] == 'I' &&
                  (magic[2] == 42 || magic[2] == 43) && magic[3] == 0;
  const bool mm = got == 4 && magic[0] == 'M' && magic[1] == 'M' && magic[2] == 0 &&
                  (magic[3] == 42 || magic[3] == 43);
  if (!ii && !mm) return ReadStatus::NotRecognised;
  if (!src.Seek(0)) return ReadStatus::ReadError;
  // messages and input are declared before tif so that they are destroyed after it: closing the
  // TIFF may still use the handlers and callbacks.
  TiffMessages messages;
  if (!messages.options()) return ReadStatus::NoMemory;
  messages.SetMemoryLimit(limits.maxDibBytes);
  TiffInput input{&src};
  TiffPtr tif(TIFFClientOpenExt("image", "rm", &input, &SourceRead, &NoWrite, &SourceSeek, &NoClose,
                                &SourceSize, &NoMap, &NoUnmap, messages.options()));
  if (!tif) return input.failed ? ReadStatus::ReadError : messages.Status(ReadStatus::Corrupt);
  ReadStatus s = ReadOpened(tif.get(), limits, alloc, format);
  // Comes before the other results, even Ok, because libtiff may have gone on after the failed
  // read.
  if (input.failed) return ReadStatus::ReadError;
  // Only these two are refined by the message; Unsupported or a failed limit check is already
  // exact.
  if (s == ReadStatus::Corrupt || s == ReadStatus::BadCompressed) s = messages.Status(s);
  return s;
}

ReadStatus ReadTiff(ByteSource& src, const Limits& limits, const DibAllocator* alloc,
                    DibFormat& format) {
  // Offsets in a file count from its start, and the info step may have
  // read the same source before.
  if (!src.Seek(0)) return ReadStatus::ReadError;
  return GuardRead([&] { return ReadTiffUnguarded(src, limits, alloc, format); });
}

}  // namespace imagekit
