// PNG files through libpng. libpng reports errors by longjmp, so the calls
// into it run in two guarded steps (header, rows) whose frames hold nothing
// that needs a destructor; buffers live in the caller.
#include "core/codecs.h"
#include "core/guard.h"
#include "core/pixels.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace imagekit {
namespace {

// Checks the signature, lets libpng read the header, and sets transforms so that decoded rows come
// out in DIB form: no alpha, at most 8 bits a sample, blue first. The bit depth is then chosen to
// match those transforms, and the row step hands each decoded row to an emit function that stores
// it in the DIB. One state object serves as libpng's error and read context and carries results
// from step to step. A failure jumps back to the running step, and the text kept in the state is
// mapped to a status.
struct PngState {
  ByteSource* src = nullptr;
  bool readFailed = false;
  char message[160] = "";
  char warning[160] = "";  // the first; it names the field an IHDR error is about
  // The header step's results.
  uint32_t width = 0, height = 0;
  int bitDepth = 0, colorType = 0, interlace = 0, paletteCount = 0;
  // Points into memory owned by the info struct, so it is valid only while PngReadStruct lives.
  png_colorp palette = nullptr;
  png_uint_32 xRes = 0, yRes = 0;
  int resUnit = 0;
  // Size of a row after the transforms, not as stored in the file.
  size_t rowBytes = 0;
  // The rows step's input.
  uint8_t** rows = nullptr;  // interlaced: every row
  uint8_t* row = nullptr;    // otherwise: one row at a time
  void (*emit)(PngState*, uint32_t y) = nullptr;
  void* target = nullptr;
};

// libpng requires that an error handler does not return. The text is copied first because
// MapMessage reads it after the jump.
void OnError(png_structp png, png_const_charp text) {
  auto* st = static_cast<PngState*>(png_get_error_ptr(png));
  std::snprintf(st->message, sizeof st->message, "%s", text ? text : "");
  png_longjmp(png, 1);
}
void OnWarning(png_structp png, png_const_charp text) {
  auto* st = static_cast<PngState*>(png_get_error_ptr(png));
  if (!st->warning[0]) std::snprintf(st->warning, sizeof st->warning, "%s", text ? text : "");
}

// libpng expects exactly n bytes, so a short read is an error as well. Only a failure of the
// source sets readFailed; plain truncation ends up as Corrupt, since its text matches none of the
// words MapMessage looks for.
void ReadData(png_structp png, png_bytep data, size_t n) {
  auto* st = static_cast<PngState*>(png_get_io_ptr(png));
  int64_t got = st->src->Read(data, n);
  if (got < 0) st->readFailed = true;
  if (got < 0 || size_t(got) != n) png_error(png, "truncated file");
}

// Reads the header and sets the transforms that give DIB-like rows.
bool GuardedHeader(png_structp png, png_infop info, PngState* st) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  png_uint_32 w, h;
  png_get_IHDR(png, info, &w, &h, &st->bitDepth, &st->colorType, &st->interlace, nullptr, nullptr);
  st->width = w;
  st->height = h;
  if (st->colorType == PNG_COLOR_TYPE_PALETTE)
    png_get_PLTE(png, info, &st->palette, &st->paletteCount);
  // Without a pHYs chunk the three fields keep their zeros, and the caller then sets no
  // resolution.
  png_get_pHYs(png, info, &st->xRes, &st->yRes, &st->resUnit);
  if (st->bitDepth == 16) png_set_strip_16(png);
  if (st->colorType & PNG_COLOR_MASK_ALPHA) png_set_strip_alpha(png);
  // A DIB has no common 2-bit form, and 8-bit grey can use one table for all depths; 1-bit grey
  // stays as it is.
  if ((st->colorType == PNG_COLOR_TYPE_GRAY || st->colorType == PNG_COLOR_TYPE_GRAY_ALPHA) &&
      st->bitDepth > 1 && st->bitDepth < 8)
    png_set_expand_gray_1_2_4_to_8(png);
  // The palette type also carries the colour bit, so it has to be excluded by name; its rows hold
  // indices, not colours.
  if (st->colorType & PNG_COLOR_MASK_COLOR && st->colorType != PNG_COLOR_TYPE_PALETTE)
    png_set_bgr(png);
  if (st->interlace != PNG_INTERLACE_NONE) png_set_interlace_handling(png);
  // Applies the transforms to the info struct, so it must come after all of them and before the
  // row size is read. Ten 16-bit RGBA pixels take 80 bytes in the file but 30 here.
  png_read_update_info(png, info);
  st->rowBytes = png_get_rowbytes(png, info);
  return true;
}

bool GuardedRows(png_structp png, PngState* st) {
  if (setjmp(png_jmpbuf(png))) return false;
  // An interlaced image is complete only after its last pass, so all rows are decoded before the
  // first is emitted. Otherwise one buffer is reused, and each row must be emitted before the next
  // read overwrites it.
  if (st->rows) {
    png_read_image(png, st->rows);
    for (uint32_t y = 0; y < st->height; ++y) {
      st->row = st->rows[y];
      st->emit(st, y);
    }
  } else {
    for (uint32_t y = 0; y < st->height; ++y) {
      png_read_row(png, st->row, nullptr);
      st->emit(st, y);
    }
  }
  return true;
}

struct PngReadStruct {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~PngReadStruct() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

// The order of the tests matters. A bad checksum in a data chunk mentions both IDAT and CRC and
// must count as Corrupt, so CRC is tested first. For a size beyond the limits the error itself
// just says the IHDR is invalid; the warning before it names width or height, which is why it is
// appended. Searching for "emory" matches either capitalisation.
ReadStatus MapMessage(const PngState& st) {
  if (st.readFailed) return ReadStatus::ReadError;
  std::string m = st.message;
  if (m.find("IHDR") != std::string::npos) m += std::string(" ") + st.warning;
  auto has = [&](const char* w) { return m.find(w) != std::string::npos; };
  if (has("width") && has("limit")) return ReadStatus::RowTooWide;
  if (has("limit") || has("emory") || has("too large")) return ReadStatus::NoMemory;
  if (has("CRC")) return ReadStatus::Corrupt;
  if (has("IDAT") || has("zlib") || has("distance") || has("header check") || has("invalid") ||
      has("compress") || has("image data") || has("Extra"))
    return ReadStatus::BadCompressed;
  return ReadStatus::Corrupt;
}

void EmitCopy(PngState* st, uint32_t y) {
  auto* out = static_cast<DibBuilder*>(st->target);
  std::memcpy(out->Row(y), st->row, std::min(st->rowBytes, out->RowBytes()));
}
void EmitExpand2(PngState* st, uint32_t y) {
  auto* out = static_cast<DibBuilder*>(st->target);
  Expand2To4(st->row, out->Row(y), st->width);
}

}  // namespace

static ReadStatus ReadPngUnguarded(ByteSource& src, const Limits& limits, const DibAllocator* alloc,
                                   DibFormat& format) {
  uint8_t sig[8];
  int64_t got = src.Read(sig, sizeof sig);
  if (got < 0) return ReadStatus::ReadError;
  if (got < 8 || png_sig_cmp(sig, 0, 8) != 0) return ReadStatus::NotRecognised;
  PngState st;
  st.src = &src;
  PngReadStruct r;
  r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &st, &OnError, &OnWarning);
  if (!r.png) return ReadStatus::NoMemory;
  r.info = png_create_info_struct(r.png);
  if (!r.info) return ReadStatus::NoMemory;
  png_set_read_fn(r.png, &st, &ReadData);
  // The signature was already consumed above, so libpng must be told not to expect it again.
  png_set_sig_bytes(r.png, 8);
  png_set_user_limits(r.png, limits.maxWidth, limits.maxHeight);
  png_set_chunk_cache_max(r.png, 1000);
  png_set_chunk_malloc_max(r.png, 8u << 20);
  if (!GuardedHeader(r.png, r.info, &st)) return MapMessage(st);

  uint16_t bits;
  bool grey = false;
  if (st.colorType == PNG_COLOR_TYPE_PALETTE) {
    // Must agree with the transforms in GuardedHeader: 2-bit indices are widened later by
    // EmitExpand2, the other palette depths are copied unchanged.
    bits = st.bitDepth == 2 ? 4 : uint16_t(st.bitDepth);
  } else if (st.colorType & PNG_COLOR_MASK_COLOR) {
    bits = 24;
  } else {
    bits = st.bitDepth == 1 ? 1 : 8;
    grey = true;
  }
  if (ReadStatus s = CheckDimensions(st.width, st.height, bits, limits); s != ReadStatus::Ok)
    return s;
  // Deflate packs at most about 1032 bytes into one, so the rest of the file
  // bounds what it can hold; a small file claiming a huge image is refused
  // here rather than after the allocation.
  bool rgb = (st.colorType & PNG_COLOR_MASK_COLOR) && st.colorType != PNG_COLOR_TYPE_PALETTE;
  // Counts samples as the file stores them, alpha included, because the estimate concerns the
  // compressed data and not the DIB.
  int channels = rgb ? 3 : 1;
  if (st.colorType & PNG_COLOR_MASK_ALPHA) ++channels;
  uint64_t pixelBytes =
      uint64_t(st.width) * st.height * uint64_t(channels) * uint64_t(st.bitDepth) / 8;
  uint64_t rest = src.Size() > src.Tell() ? src.Size() - src.Tell() : 0;
  // The 64 and 1100 leave some slack over the true ratio. A 10000 by 10000 image of 8-bit RGB is
  // 300000000 bytes, so at least 272664 bytes must remain in the file.
  if (pixelBytes > (rest + 64) * 1100) return ReadStatus::Corrupt;
  format = DibFormat{};
  format.width = st.width;
  format.height = st.height;
  format.bitCount = bits;
  // A 2-bit image with 4 entries becomes a 4-bit DIB, and 4 is below 16, so the count is stored. A
  // full table leaves the field at 0.
  if (st.colorType == PNG_COLOR_TYPE_PALETTE && uint32_t(st.paletteCount) < (1u << bits))
    format.colorsUsed = uint32_t(st.paletteCount);
  if (st.resUnit == PNG_RESOLUTION_METER && st.xRes <= INT32_MAX && st.yRes <= INT32_MAX) {
    format.xPelsPerMeter = int32_t(st.xRes);
    format.yPelsPerMeter = int32_t(st.yRes);
  }
  if (!alloc) return ReadStatus::Ok;

  DibBuilder out;
  if (ReadStatus s = out.Begin(format, *alloc, true); s != ReadStatus::Ok) return s;
  if (grey) {
    out.SetGreyTable();
  } else if (st.palette) {
    for (int i = 0; i < st.paletteCount && i < 256; ++i)
      out.SetColor(uint32_t(i), st.palette[i].red, st.palette[i].green, st.palette[i].blue);
  }
  std::vector<uint8_t> buffer;
  std::vector<uint8_t*> rows;
  // This buffer exists in addition to the DIB, so it gets its own check against the limit before
  // it is allocated.
  if (st.interlace != PNG_INTERLACE_NONE) {
    // The passes fill every row; only interlaced files need the whole image.
    if (uint64_t(st.rowBytes) * st.height > limits.maxDibBytes) return ReadStatus::NoMemory;
    buffer.resize(st.rowBytes * st.height);
    rows.resize(st.height);
    for (uint32_t y = 0; y < st.height; ++y) rows[y] = &buffer[size_t(y) * st.rowBytes];
    // A non-null rows pointer is what makes GuardedRows take the interlaced path.
    st.rows = rows.data();
  } else {
    buffer.resize(st.rowBytes);
    st.row = buffer.data();
  }
  st.emit = st.colorType == PNG_COLOR_TYPE_PALETTE && st.bitDepth == 2 ? &EmitExpand2 : &EmitCopy;
  st.target = &out;
  if (!GuardedRows(r.png, &st)) return MapMessage(st);
  return ReadStatus::Ok;
}

ReadStatus ReadPng(ByteSource& src, const Limits& limits, const DibAllocator* alloc,
                   DibFormat& format) {
  // Offsets in a file count from its start, and the info step may have
  // read the same source before.
  if (!src.Seek(0)) return ReadStatus::ReadError;
  return GuardRead([&] { return ReadPngUnguarded(src, limits, alloc, format); });
}

}  // namespace imagekit
