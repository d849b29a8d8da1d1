// Bitmap, icon and cursor files: validated and turned into the records the
// target keeps (a packed DIB; one image entry per icon or cursor image and a
// group directory).
#ifndef W16RC_IMAGES_H
#define W16RC_IMAGES_H

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace w16rc {

// Thrown with the reason a file was refused; the parser adds the location.
class BadFile : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A .bmp file as a packed DIB (BITMAPINFOHEADER, colours, bits).
std::vector<uint8_t> PackedDibFromBmp(std::span<const uint8_t> file);

struct IconImage {
  uint16_t width = 0, height = 0;  // of the picture, from its DIB header
  uint8_t colours = 0;             // 0 for 256 colours or more
  uint16_t planes = 0, bitCount = 0;           // from the image's DIB header
  uint16_t hotX = 0, hotY = 0;                 // cursors only
  std::vector<uint8_t> dib;                    // header, colours, XOR bits, AND mask
};

// The images of a .ico (cursor false) or .cur (cursor true) file.
std::vector<IconImage> ReadIconFile(std::span<const uint8_t> file, bool cursor);

}  // namespace w16rc

#endif  // W16RC_IMAGES_H
