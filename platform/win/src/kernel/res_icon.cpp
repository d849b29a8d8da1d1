/*
 * Turns an icon or cursor directory into decoded images, best match for 32 by 32 first. The
 * directory supplies only the image ids; a lookup callback fetches each image's bytes, and sizes
 * and colour depth come from the image's own header. Decoding splits the stored bitmap into a
 * standalone colour DIB and a separate one-bit mask. One missing or malformed image fails the
 * whole directory.
 */
#include "res_icon.h"

#include "res_reader.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>

namespace w16::res {
namespace {

constexpr DWORD kInfoHeaderSize = 40;

// Bytes per row, padded to a multiple of four: at 1 bit, width 32 gives 4 and width 33 gives 8.
DWORD Stride(DWORD width, DWORD bits) { return DWORD((uint64_t(width) * bits + 31) / 32 * 4); }

void Put32(std::vector<BYTE>& b, size_t at, DWORD v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<BYTE>(v >> (8 * i));
}

std::optional<std::vector<IconImage>> ParseGroup(std::span<const BYTE> group, const ImageLookup& image,
                                                 bool cursor, std::string* why) {
  ByteReader r(group);
  WORD reserved = r.u16();
  WORD type = r.u16();
  WORD count = r.u16();
  if (!r.ok() || reserved != 0 || type != (cursor ? 2 : 1)) {
    SetWhy(why, cursor ? "not a cursor directory" : "not an icon directory");
    return std::nullopt;
  }
  if (count == 0) {
    SetWhy(why, "directory has no images");
    return std::nullopt;
  }
  std::vector<IconImage> out;
  for (unsigned i = 0; i < count; ++i) {
    r.skip(12);  // sizes, planes, bit count, byte count: the image's own header rules
    WORD id = r.u16();
    if (!r.ok()) {
      SetWhy(why, "directory is truncated");
      return std::nullopt;
    }
    // An empty callback counts as a missing image instead of being called.
    auto data = image ? image(id) : std::nullopt;
    if (!data) {
      SetWhy(why, "directory names a missing image");
      return std::nullopt;
    }
    auto img = DecodeIconImage(*data, cursor, why);
    if (!img) return std::nullopt;
    img->resourceId = id;
    out.push_back(std::move(*img));
  }
  // Lower ranks come first: exact size, then nearest size, then more bits per pixel. A 32x32 image
  // at 4 bits gives (false, 0, -4) and beats one at 1 bit, (false, 0, -1); a 16x16 image has
  // distance 32.
  auto rank = [](const IconImage& m) {
    bool exact = m.width == 32 && m.height == 32;
    int distance = std::abs(m.width - 32) + std::abs(m.height - 32);
    return std::make_tuple(!exact, distance, -int(m.bitCount));
  };
  // Stable, so images of equal rank keep the directory's order.
  std::stable_sort(out.begin(), out.end(),
                   [&](const IconImage& a, const IconImage& b) { return rank(a) < rank(b); });
  return out;
}

}  // namespace

std::optional<IconImage> DecodeIconImage(std::span<const BYTE> data, bool cursor, std::string* why) {
  ByteReader r(data);
  IconImage img;
  // A cursor has its hot spot in front of the DIB, which then starts at byte 4 instead of 0.
  if (cursor) {
    img.hotSpot.x = r.u16();
    img.hotSpot.y = r.u16();
  }
  size_t dibAt = r.pos();
  DWORD headerSize = r.u32();
  auto width = static_cast<int32_t>(r.u32());
  auto height = static_cast<int32_t>(r.u32());
  WORD planes = r.u16();
  WORD bits = r.u16();
  DWORD compression = r.u32();
  r.skip(12);
  DWORD used = r.u32();
  if (!r.ok() || headerSize < kInfoHeaderSize) {
    SetWhy(why, "image header is truncated");
    return std::nullopt;
  }
  // The stored height covers the colour rows and the mask rows together, so it must be even: a
  // 32x32 icon says 64. The limits also keep the size products below within 32 bits.
  if (width <= 0 || width > 256 || height <= 0 || height > 512 || height % 2 || planes != 1 ||
      compression != 0 || (bits != 1 && bits != 4 && bits != 8 && bits != 24)) {
    SetWhy(why, "image is not a Windows 3 icon DIB");
    return std::nullopt;
  }
  // A zero count means a full palette, 16 colours at 4 bits; at 24 bits it means no palette.
  DWORD colours = bits <= 8 ? (used ? used : 1u << bits) : used;
  if ((bits <= 8 && colours > (1u << bits)) || colours > 256) {
    SetWhy(why, "image has more colours than its bit count allows");
    return std::nullopt;
  }
  img.width = width;
  img.height = height / 2;
  img.bitCount = bits;
  DWORD xorSize = Stride(DWORD(width), bits) * DWORD(img.height);
  img.andStride = Stride(DWORD(width), 1);
  DWORD andSize = img.andStride * DWORD(img.height);
  // Summed in 64 bits because headerSize comes from the data and could wrap a 32-bit sum. A 32x32
  // image at 4 bits needs 40 + 64 + 512 + 128 = 744 bytes.
  uint64_t need = uint64_t(headerSize) + uint64_t(colours) * 4 + xorSize + andSize;
  if (data.size() - dibAt < need) {
    SetWhy(why, "image bits lie outside the resource");
    return std::nullopt;
  }
  auto dib = data.subspan(dibAt);
  img.xorDib.reserve(kInfoHeaderSize + colours * 4 + xorSize);
  img.xorDib.assign(dib.begin(), dib.begin() + kInfoHeaderSize);
  // The copied header must describe the new DIB: its size is cut to 40 bytes, its height covers
  // the colour rows alone, and its image size leaves out the mask.
  Put32(img.xorDib, 0, kInfoHeaderSize);
  Put32(img.xorDib, 8, DWORD(img.height));
  Put32(img.xorDib, 20, xorSize);
  // Starts after the stored header's full length, so any header bytes beyond the first 40 are
  // dropped.
  auto rest = dib.subspan(headerSize, colours * 4 + xorSize);
  img.xorDib.insert(img.xorDib.end(), rest.begin(), rest.end());
  auto mask = dib.subspan(headerSize + colours * 4 + xorSize, andSize);
  img.andMask.assign(mask.begin(), mask.end());
  return img;
}

std::optional<IconImages> IconImages::Parse(std::span<const BYTE> group, const ImageLookup& image,
                                            std::string* why) {
  auto images = ParseGroup(group, image, false, why);
  if (!images) return std::nullopt;
  return IconImages{std::move(*images)};
}

std::optional<CursorImages> CursorImages::Parse(std::span<const BYTE> group, const ImageLookup& image,
                                                std::string* why) {
  auto images = ParseGroup(group, image, true, why);
  if (!images) return std::nullopt;
  return CursorImages{std::move(*images)};
}

}  // namespace w16::res
