// Screens compared with reviewed reference pictures.
#include <w16/testing/harness.h>

#include <png.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace w16::testing {

// An empty result means the picture matches; any other text tells what went wrong.
std::string Harness::compareWithPng(const std::vector<uint8_t>& dib, const std::string& path) {
  // A deliberate change of the picture: the new one is written for review.
  if (const char* update = std::getenv("W16_UPDATE_REFERENCES"); update && *update) {
    if (!savePng(dib, path)) return "cannot write " + path;
    return "";
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return "cannot read " + path;
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return "cannot decode " + path;
  }
  const int w = int(image.width), h = int(image.height);
  // The size is tested by probing: the last pixel must exist, and the first column and row beyond
  // must not. For 640 x 480, (639,479) is valid while (640,0) and (0,480) are CLR_INVALID.
  if (pixel(dib, w - 1, h - 1) == CLR_INVALID || pixel(dib, w, 0) != CLR_INVALID ||
      pixel(dib, 0, h) != CLR_INVALID)
    return "the picture is not " + std::to_string(w) + " x " + std::to_string(h);
  int differing = 0;
  std::string first;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Rows are packed without padding, 3 bytes a pixel: at width 10, pixel (2,1) starts at byte
      // 36.
      const png_byte* p = &rgb[(size_t(y) * size_t(w) + size_t(x)) * 3];
      COLORREF want = RGB(p[0], p[1], p[2]), got = pixel(dib, x, y);
      if (want == got) continue;
      // Every differing pixel is counted, but only the first is described.
      if (!differing++) {
        char text[96];
        // The values print as COLORREF, blue in the high byte, so pure red reads 0000FF.
        std::snprintf(text, sizeof text, "first at %d,%d: %06lX instead of %06lX", x, y,
                      static_cast<unsigned long>(got), static_cast<unsigned long>(want));
        first = text;
      }
    }
  if (!differing) return "";
  return std::to_string(differing) + " pixels differ from " + path + ", " + first;
}

}  // namespace w16::testing
