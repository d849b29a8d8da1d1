// Icons and cursors: a group directory (RT_GROUP_ICON, RT_GROUP_CURSOR)
// naming one image resource (RT_ICON, RT_CURSOR) per size and colour depth.
// Each image is a DIB whose height covers the XOR bits and the AND mask; a
// cursor image starts with its hot spot.
#ifndef W16_KERNEL_RES_ICON_H
#define W16_KERNEL_RES_ICON_H

#include <w16/types.h>

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace w16::res {

struct IconImage {
  int width = 0;
  int height = 0;  // of the picture, not of the stored DIB
  WORD bitCount = 0;
  POINT hotSpot{0, 0};  // cursors; 0,0 for icons
  WORD resourceId = 0;  // the RT_ICON / RT_CURSOR entry
  // A packed DIB of the picture: header (height = `height`), colours, XOR bits.
  std::vector<BYTE> xorDib;
  // The AND mask: `height` rows of `andStride` bytes, bottom row first.
  std::vector<BYTE> andMask;
  DWORD andStride = 0;
};

// Finds an image resource of the group's module by id.
using ImageLookup = std::function<std::optional<std::span<const BYTE>>(WORD id)>;

// One image resource (an RT_ICON, or an RT_CURSOR with its hot spot).
std::optional<IconImage> DecodeIconImage(std::span<const BYTE> data, bool cursor, std::string* why = nullptr);

// The images of a group, the best 32 x 32 image first (then the closest in
// size, more colours before fewer).
struct IconImages {
  std::vector<IconImage> images;
  static std::optional<IconImages> Parse(std::span<const BYTE> group, const ImageLookup& image,
                                         std::string* why = nullptr);
};

struct CursorImages {
  std::vector<IconImage> images;
  static std::optional<CursorImages> Parse(std::span<const BYTE> group, const ImageLookup& image,
                                           std::string* why = nullptr);
};

}  // namespace w16::res

#endif  // W16_KERNEL_RES_ICON_H
