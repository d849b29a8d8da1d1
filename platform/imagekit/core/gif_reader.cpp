// GIF files through giflib: the record loop stops at the first image, so
// that frames after it are never read.
#include "core/codecs.h"
#include "core/guard.h"
#include "core/pixels.h"

#include <gif_lib.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace imagekit {
namespace {

// Shared between the read callback and the error mapping; it must outlive the giflib handle, which
// keeps a pointer to it.
struct GifInput {
  ByteSource* src;
  bool failed = false;
};

// The callback giflib uses for its input. It can report only a byte count, so a failing medium is
// noted in the flag and passed on as 0 bytes.
int ReadFromSource(GifFileType* gif, GifByteType* buf, int n) {
  auto* in = static_cast<GifInput*>(gif->UserData);
  int64_t got = in->src->Read(buf, size_t(n));
  if (got < 0) {
    in->failed = true;
    return 0;
  }
  return int(got);
}

ReadStatus MapError(int error, const GifInput& in) {
  // The flag comes first, because giflib sees a failed medium only as missing data and would
  // report an ordinary format error.
  if (in.failed) return ReadStatus::ReadError;
  switch (error) {
    case D_GIF_ERR_NOT_GIF_FILE:
      return ReadStatus::NotRecognised;
    case D_GIF_ERR_NOT_ENOUGH_MEM:
      return ReadStatus::NoMemory;
    case D_GIF_ERR_IMAGE_DEFECT:
    case D_GIF_ERR_DATA_TOO_BIG:
      return ReadStatus::BadCompressed;
    default:
      return ReadStatus::Corrupt;
  }
}

// Lets unique_ptr close the handle on every return path; the close result is dropped, as the read
// status is already decided.
struct GifCloser {
  void operator()(GifFileType* g) const {
    int error;
    DGifCloseFile(g, &error);
  }
};

// Walks the records to the first image, derives the DIB format from its size and colour map, then
// decodes line by line into the builder. Without an allocator it returns as soon as the format is
// filled.
ReadStatus ReadImage(GifFileType* gif, GifInput& input, const Limits& limits,
                     const DibAllocator* alloc, DibFormat& format) {
  // Every record consumes input, so the loop ends with the data.
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) return MapError(gif->Error, input);
    if (type == TERMINATE_RECORD_TYPE) return ReadStatus::Corrupt;  // no image at all
    if (type == EXTENSION_RECORD_TYPE) {
      int code;
      GifByteType* block;
      if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return MapError(gif->Error, input);
      // An extension's data comes as a chain of sub-blocks ending in null, and all must be
      // consumed before the next record type can be read.
      while (block)
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return MapError(gif->Error, input);
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) return ReadStatus::Corrupt;
    if (DGifGetImageDesc(gif) == GIF_ERROR) return MapError(gif->Error, input);
    break;
  }
  const GifImageDesc& d = gif->Image;
  // The image's own colour map takes precedence over the screen's global one.
  const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
  if (!map || map->ColorCount <= 0 || map->ColorCount > 256) return ReadStatus::Corrupt;
  const uint32_t colors = uint32_t(map->ColorCount);
  // Picks the smallest DIB depth that holds the map: 2 colours take 1 bit, 8 take 4 bits and 32
  // take 8.
  const uint16_t bits = colors <= 2 ? 1 : colors <= 16 ? 4 : 8;
  if (d.Width < 0 || d.Height < 0) return ReadStatus::Corrupt;
  const uint32_t w = uint32_t(d.Width), h = uint32_t(d.Height);
  if (ReadStatus s = CheckDimensions(w, h, bits, limits); s != ReadStatus::Ok) return s;
  format = DibFormat{};
  format.width = w;
  format.height = h;
  format.bitCount = bits;
  // 8 colours at 4 bits are recorded as 8, while 16 fill the table and are recorded as 0.
  format.colorsUsed = colors < (1u << bits) ? colors : 0;
  if (!alloc) return ReadStatus::Ok;

  DibBuilder out;
  // Clearing gives the padding bytes a defined value: an 8-bit row 5 pixels wide has 3 bytes that
  // the copy below never writes.
  if (ReadStatus s = out.Begin(format, *alloc, true); s != ReadStatus::Ok) return s;
  for (uint32_t i = 0; i < colors; ++i)
    out.SetColor(i, map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue);
  std::vector<GifPixelType> line(w);
  // Decodes the next line of the stream into picture row y. Lines arrive strictly in sequence, so
  // the caller chooses only where each one lands.
  auto put = [&](uint32_t y) -> ReadStatus {
    if (DGifGetLine(gif, line.data(), int(w)) == GIF_ERROR) return MapError(gif->Error, input);
    uint8_t* dst = out.Row(y);
    if (bits == 8)
      std::copy(line.begin(), line.end(), dst);
    else
      for (uint32_t x = 0; x < w; ++x)
        PutIndex(dst, x, bits, uint8_t(line[x] & ((1u << bits) - 1)));
    return ReadStatus::Ok;
  };
  if (d.Interlace) {
    // Four passes spread the lines: with height 10 they fill rows 0 and 8, then 4, then 2 and 6,
    // then the odd rows.
    static constexpr uint32_t kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
      for (uint32_t y = kStart[pass]; y < h; y += kStep[pass])
        if (ReadStatus s = put(y); s != ReadStatus::Ok) return s;
  } else {
    for (uint32_t y = 0; y < h; ++y)
      if (ReadStatus s = put(y); s != ReadStatus::Ok) return s;
  }
  return ReadStatus::Ok;
}

}  // namespace

static ReadStatus ReadGifUnguarded(ByteSource& src, const Limits& limits, const DibAllocator* alloc,
                                   DibFormat& format) {
  uint8_t magic[3];
  int64_t got = src.Read(magic, sizeof magic);
  if (got < 0) return ReadStatus::ReadError;
  if (got < 3 || magic[0] != 'G' || magic[1] != 'I' || magic[2] != 'F')
    return ReadStatus::NotRecognised;
  // giflib parses the signature itself, so the three bytes just read must be offered again.
  if (!src.Seek(0)) return ReadStatus::ReadError;
  GifInput input{&src};
  int error = 0;
  // Declared after input, the handle is destroyed first, while its UserData is still valid.
  std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&input, &ReadFromSource, &error));
  if (!gif) {
    if (input.failed) return ReadStatus::ReadError;
    return error == D_GIF_ERR_NOT_GIF_FILE ? ReadStatus::NotRecognised : MapError(error, input);
  }
  return ReadImage(gif.get(), input, limits, alloc, format);
}

ReadStatus ReadGif(ByteSource& src, const Limits& limits, const DibAllocator* alloc,
                   DibFormat& format) {
  // Offsets in a file count from its start, and the info step may have
  // read the same source before.
  if (!src.Seek(0)) return ReadStatus::ReadError;
  return GuardRead([&] { return ReadGifUnguarded(src, limits, alloc, format); });
}

}  // namespace imagekit
