// Helpers of the kit's tests: decoding into a vector, building DIBs and
// comparing pictures by colour.
#ifndef IMAGEKIT_TESTS_TEST_UTIL_H
#define IMAGEKIT_TESTS_TEST_UTIL_H

#include "core/codecs.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace imagekit::test {

using Bytes = std::vector<uint8_t>;

struct Decoded {
  ReadStatus status = ReadStatus::Ok;
  DibFormat format;
  Bytes dib;  // the block the reader allocated
  int allocations = 0;
};

Decoded Decode(ReadFn read, const Bytes& file, const Limits& limits = Limits::Production());
// The info step only (no allocation).
Decoded Inspect(ReadFn read, const Bytes& file, const Limits& limits = Limits::Production());

// An RGB picture, top row first, 0x00RRGGBB a pixel.
struct Picture {
  uint32_t width = 0, height = 0;
  std::vector<uint32_t> rgb;
  uint32_t at(uint32_t x, uint32_t y) const { return rgb[size_t(y) * width + x]; }
};

// A test pattern with every value of its kind: colours drawn from `colors`
// entries of a palette, or a smooth RGB ramp when colors is 0.
Picture Pattern(uint32_t width, uint32_t height, uint32_t colors);
// The palette that Pattern uses for `colors` entries (grey when grey).
std::vector<uint32_t> PatternPalette(uint32_t colors, bool grey = false);
// Index of the pattern pixel (x, y) for `colors` entries.
uint32_t PatternIndex(uint32_t x, uint32_t y, uint32_t colors);

// A packed DIB of the pattern: 24-bit, or indexed through the palette.
Bytes MakeDib(uint32_t width, uint32_t height, uint16_t bits, const std::vector<uint32_t>& palette,
              bool topDown = false);

// The colours of a packed DIB, top row first.
Picture ToPicture(const Bytes& dib);
// Largest channel difference between two pictures of the same size, or 256
// when the sizes differ.
int MaxDifference(const Picture& a, const Picture& b);

Bytes Encode(const char* type, uint16_t flags, const Bytes& dib, WriteStatus* status = nullptr);

// Reads a whole file; empty when it cannot be read.
Bytes ReadFileBytes(const std::string& path);
bool WriteFileBytes(const std::string& path, const Bytes& bytes);
// A fresh folder for this test under the temporary directory.
std::string TempDir();
// Runs a shell command, returns its exit code and its standard output.
int RunCommand(const std::string& command, std::string* output = nullptr);
bool HaveTool(const std::string& name);

}  // namespace imagekit::test

#endif  // IMAGEKIT_TESTS_TEST_UTIL_H
