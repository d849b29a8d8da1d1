// Reading a metafile that came from outside (the clipboard, SetMetaFileBits):
// the header and every record are checked against the bytes given, and each
// known record is decoded into a small typed value that playing turns into
// the normal API call. Unknown records decode as MetaUnknown and are skipped.
#ifndef W16_GDI_METAFILE_READER_H
#define W16_GDI_METAFILE_READER_H

#include "gdi/dib_header.h"
#include "gdi/metafile_format.h"
#include "gdi/metafile_slots.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

namespace w16::gdi {

enum class MetaError {
  kNone,
  kTruncated,      // the block is shorter than the header
  kType,           // neither a memory (1) nor a disk (2) metafile
  kHeaderSize,     // a header size other than 9 words
  kVersion,        // neither 0x100 nor 0x300
  kSize,           // the size in words is below the header or beyond the block
  kRecordSize,     // a record shorter than 3 words
  kRecordOverrun,  // a record running past the end of the data
  kParameters,     // a record too short for its parameters, or a bad count
  kObjectIndex,    // an object index outside the object table
  kObjectTable,    // a create record with no free slot left
  kDib,            // a DIB failing the header checks or not fitting its record
  kNoMemory,
};

struct MetaReadError {
  MetaError code = MetaError::kNone;
  size_t offset = 0;  // of the record at fault, from the start of the metafile
  WORD function = 0;
};

// The decoded parameters, one shape per family of records; the record's
// function says which call it is.
struct MetaUnknown {};
struct MetaNone {};  // SaveDC, RealizePalette
struct MetaColour {
  COLORREF color;
};
struct MetaValue {  // modes, ROP2, text alignment, RestoreDC
  short value;
};
struct MetaPoint {  // origins, extents, offsets, MoveTo, LineTo
  short x, y;
};
struct MetaBox {  // Rectangle, Ellipse, clip rectangles
  short left, top, right, bottom;
};
struct MetaRadial {  // Arc, Pie
  MetaBox box;
  short x1, y1, x2, y2;
};
struct MetaPointColour {  // SetPixel, FloodFill
  short x, y;
  COLORREF color;
};
struct MetaPatBlt {
  short x, y, w, h;
  DWORD rop;
};
struct MetaPoints {               // Polyline, Polygon
  std::span<const uint8_t> data;  // x, y pairs
  size_t Count() const noexcept { return data.size() / 4; }
  POINT At(size_t i) const noexcept;
};
struct MetaText {  // TextOut (no options, no rectangle), ExtTextOut
  short x, y;
  WORD options;
  bool hasRect;
  RECT rect;
  std::string_view text;
  std::span<const uint8_t> dx;  // empty, or one 16-bit advance per character
  int Dx(size_t i) const noexcept;
};
struct MetaIndex {  // SelectObject, DeleteObject, SelectPalette, PaintRgn
  WORD index;
};
struct MetaClipRegion {
  bool hasRegion;  // false: SelectClipRgn(NULL)
  WORD index;
};
struct MetaFillRegion {
  WORD region, brush;
};
struct MetaDibDraw {  // the four DIB records; unused fields are 0
  short xd, yd, wd, hd;
  short xs, ys, ws, hs;
  DWORD rop;
  WORD usage;
  WORD startScan, numScans;      // META_SETDIBTODEV
  std::span<const uint8_t> dib;  // empty for a blit without a source
  std::optional<DibHeader> header;
};
struct MetaPaletteEntries {
  WORD start;                     // the version for META_CREATEPALETTE
  std::span<const uint8_t> data;  // PALETTEENTRY bytes: red, green, blue, flags
  size_t Count() const noexcept { return data.size() / 4; }
  PALETTEENTRY At(size_t i) const noexcept;
};
struct MetaCreatePen {
  WORD slot;
  MetaPen pen;
};
struct MetaCreateBrush {
  WORD slot;
  MetaBrush brush;
};
struct MetaCreateFont {
  WORD slot;
  LOGFONT font;
};
struct MetaCreatePalette {
  WORD slot;
  MetaPaletteEntries entries;
};
struct MetaCreatePatternBrush {
  WORD slot;
  WORD style;
  WORD usage;  // DIB_RGB_COLORS for kMetaBrushPattern
  std::span<const uint8_t> dib;
  DibHeader header;
};
struct MetaCreateRegion {
  WORD slot;
  std::vector<RECT> rects;  // the non-empty rectangles of its scans
};

using MetaCall =
    std::variant<MetaUnknown, MetaNone, MetaColour, MetaValue, MetaPoint, MetaBox, MetaRadial,
                 MetaPointColour, MetaPatBlt, MetaPoints, MetaText, MetaIndex, MetaClipRegion,
                 MetaFillRegion, MetaDibDraw, MetaPaletteEntries, MetaCreatePen, MetaCreateBrush,
                 MetaCreateFont, MetaCreatePalette, MetaCreatePatternBrush, MetaCreateRegion>;

struct MetaRecord {
  size_t offset = 0;
  WORD function = 0;
  DWORD sizeWords = 0;
  std::span<const uint8_t> params;
  MetaCall call;
};

// Reads and checks the 18-byte header against the block that holds it.
std::optional<MetaHeader> ReadMetaHeader(std::span<const uint8_t> block,
                                         MetaReadError* error = nullptr) noexcept;

// Walks the records in order. Create records are given the slot they take in
// the object table (the lowest free one), as playing must use the same.
class MetaCursor {
 public:
  // The next record; false at EOF, at the end of the data, or at a broken
  // record (then Error() says why).
  bool Next(MetaRecord& out) noexcept;
  const MetaReadError& Error() const noexcept { return error_; }

 private:
  friend class MetafileReader;
  MetaCursor(std::span<const uint8_t> data, WORD objects) noexcept
      : data_(data), pos_(kMetaHeaderBytes), objects_(objects), slots_(objects) {}
  bool Fail(MetaError code, size_t offset, WORD function) noexcept;
  bool Decode(MetaRecord& r) noexcept;
  bool CheckIndex(WORD index) const noexcept { return index < objects_; }

  std::span<const uint8_t> data_;
  size_t pos_;
  WORD objects_;
  MetaSlotTable slots_;
  bool done_ = false;
  MetaReadError error_;
};

class MetafileReader {
 public:
  // Checks the header and every record up to EOF or the end of the data. The
  // bytes must outlive the reader and its cursors.
  static std::optional<MetafileReader> Open(std::span<const uint8_t> block,
                                            MetaReadError* error = nullptr) noexcept;

  const MetaHeader& Header() const noexcept { return header_; }
  // The metafile itself: the header's size in words, which may be less than
  // the block.
  std::span<const uint8_t> Data() const noexcept { return data_; }
  MetaCursor Records() const noexcept { return MetaCursor(data_, header_.objects); }

 private:
  MetafileReader(MetaHeader h, std::span<const uint8_t> data) noexcept : header_(h), data_(data) {}
  MetaHeader header_;
  std::span<const uint8_t> data_;
};

}  // namespace w16::gdi

#endif  // W16_GDI_METAFILE_READER_H
