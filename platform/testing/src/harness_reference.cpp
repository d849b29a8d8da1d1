// Reviewed reference images: a screenshot compared pixel for pixel with a
// PNG kept beside the tests.
#include <w16/testing/harness.h>

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace w16::testing {
namespace {

struct Rgb {
  int w = 0, h = 0;
  std::vector<uint8_t> px;  // 3 bytes a pixel, top-down
};

bool ReadPng(const std::string& path, Rgb& out) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) return false;
  // libpng converts to this format while reading, so the palette pictures that savePng writes also
  // come back as 3 bytes a pixel.
  img.format = PNG_FORMAT_RGB;
  out.w = int(img.width);
  out.h = int(img.height);
  out.px.assign(PNG_IMAGE_SIZE(img), 0);
  if (!png_image_finish_read(&img, nullptr, out.px.data(), 0, nullptr)) {
    png_image_free(&img);
    return false;
  }
  return true;
}

// Cuts the folder first, so a dot in a folder's name does no harm: "a.b/main.old.png" gives
// "main.old".
std::string BaseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

// With W16_UPDATE_REFERENCES set and not empty, the picture is written as the new reference and
// counts as a match. The text in why is set only on failure and may be null.
bool Harness::matchesPng(const std::vector<uint8_t>& dib, const std::string& path,
                         std::string* why) {
  // Returns false so that a failure can be reported and returned in one statement.
  auto say = [&](const std::string& s) {
    if (why) *why = s;
    return false;
  };
  const char* update = std::getenv("W16_UPDATE_REFERENCES");
  if (update && *update) {
    if (!savePng(dib, path)) return say("cannot write " + path);
    return true;
  }
  Rgb ref;
  // The name has no folder, so the file lands in the current directory, and references of the same
  // name from different folders share it.
  std::string actual = BaseName(path) + ".actual.png";
  if (!ReadPng(path, ref)) {
    savePng(dib, actual);
    return say("cannot read " + path + "; the image is in " + actual);
  }
  int w = 0, h = 0;
  // The size is found by walking along the top row and the left column until pixel reports
  // CLR_INVALID; a picture it cannot read comes out as 0x0.
  for (int x = 0; pixel(dib, x, 0) != CLR_INVALID; ++x) w = x + 1;
  for (int y = 0; pixel(dib, 0, y) != CLR_INVALID; ++y) h = y + 1;
  // The sizes must agree before the loop below, which uses the picture's width and height to index
  // the reference.
  if (w != ref.w || h != ref.h) {
    savePng(dib, actual);
    return say("size " + std::to_string(w) + "x" + std::to_string(h) + ", reference " +
               std::to_string(ref.w) + "x" + std::to_string(ref.h) + "; the image is in " + actual);
  }
  int differ = 0, fx = -1, fy = -1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      COLORREF c = pixel(dib, x, y);
      const uint8_t* r = &ref.px[(size_t(y) * size_t(w) + size_t(x)) * 3];
      if (c != RGB(r[0], r[1], r[2])) {
        if (differ++ == 0) {
          fx = x;
          fy = y;
        }
      }
    }
  if (differ == 0) return true;
  savePng(dib, actual);
  return say(std::to_string(differ) + " pixels differ, the first at (" + std::to_string(fx) + ", " +
             std::to_string(fy) + "); the image is in " + actual);
}

// The same comparison with its outcome as text, empty for a match.
std::string Harness::compareWithPng(const std::vector<uint8_t>& dib, const std::string& path) {
  std::string why;
  return matchesPng(dib, path, &why) ? std::string() : why;
}

}  // namespace w16::testing
