// The Windows metafile layout shared by the writer and the reader: the
// 18-byte header, records of {size in words (32 bits), function, parameter
// words}, and the logical descriptions of the objects that records create.
// Every field is little-endian and packed by hand.
#ifndef W16_GDI_METAFILE_FORMAT_H
#define W16_GDI_METAFILE_FORMAT_H

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <span>

namespace w16::gdi {

inline constexpr WORD kMetaMemory = 1;       // mtType of a memory metafile
inline constexpr WORD kMetaDisk = 2;         // mtType of a disk metafile
inline constexpr WORD kMetaHeaderWords = 9;  // mtHeaderSize
inline constexpr WORD kMetaVersion = 0x300;  // written; 0x100 is also read
inline constexpr WORD kMetaVersionOld = 0x100;
inline constexpr size_t kMetaHeaderBytes = 18;
inline constexpr uint32_t kMetaRecordMinWords = 3;  // size and function

// Brush styles a pattern-brush record names.
inline constexpr WORD kMetaBrushPattern = 3;     // from a bitmap: colours are RGB
inline constexpr WORD kMetaBrushDibPattern = 5;  // from a DIB with its own usage

// The header, as the file has it.
struct MetaHeader {
  WORD type = kMetaMemory;
  WORD headerWords = kMetaHeaderWords;
  WORD version = kMetaVersion;
  DWORD sizeWords = 0;  // the whole metafile, header included
  WORD objects = 0;     // slots of the object table that playing needs
  DWORD maxRecordWords = 0;
  WORD parameters = 0;  // unused, 0
};

// The pen a create record holds: style, width (the x of the width point; its
// y is unused) and colour.
struct MetaPen {
  WORD style = 0;
  short width = 0;
  COLORREF color = 0;
  friend bool operator==(const MetaPen&, const MetaPen&) = default;
};

// The brush a create record holds: style, colour and hatch.
struct MetaBrush {
  WORD style = 0;
  COLORREF color = 0;
  WORD hatch = 0;
  friend bool operator==(const MetaBrush&, const MetaBrush&) = default;
};

// A packed DIB given in two parts: header with colour table, then bits. A
// record stores them back to back.
struct MetaDib {
  std::span<const uint8_t> info;
  std::span<const uint8_t> bits;
  size_t Bytes() const noexcept { return info.size() + bits.size(); }
};

// Little-endian access to a byte buffer; callers check the bounds.
inline WORD MetaWordAt(const uint8_t* p) noexcept { return WORD(p[0] | (p[1] << 8)); }
inline DWORD MetaDwordAt(const uint8_t* p) noexcept {
  return DWORD(p[0]) | (DWORD(p[1]) << 8) | (DWORD(p[2]) << 16) | (DWORD(p[3]) << 24);
}

// Coordinates and extents are 16 bits in the file: larger values saturate
// rather than wrap, so a far point stays on the same side.
constexpr short MetaSaturate(long long v) noexcept {
  return v < -32768 ? short(-32768) : v > 32767 ? short(32767) : short(v);
}

}  // namespace w16::gdi

#endif  // W16_GDI_METAFILE_FORMAT_H
