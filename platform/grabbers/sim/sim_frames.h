// The simulated board's pictures: the test pattern, image files decoded
// into RGB, and the packed DIBs handed to the program.
#ifndef GRABBERS_SIM_FRAMES_H
#define GRABBERS_SIM_FRAMES_H

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace simgrab {

struct RgbFrame {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgb;  // top row first, R G B per pixel
};

constexpr uint32_t kPatternWidth = 640, kPatternHeight = 480;

// The pattern of grab number n: colour bars over the top two thirds, a grey
// ramp below, a 32 x 32 white square moved 16 pixels right each grab.
RgbFrame TestPattern(uint32_t n);
// The file's bytes decoded by the reader its extension names; false when
// there is none or the bytes do not decode. The fuzz limits bound the
// decoded DIB tighter than the production ones.
bool DecodeFrame(const std::string& extension, const uint8_t* data, size_t size, RgbFrame* frame,
                 bool fuzzLimits = false);
// Whether the extension has a reader.
bool HasReader(const std::string& extension);
// grey = (77 R + 150 G + 29 B) >> 8.
inline uint8_t Grey(uint8_t r, uint8_t g, uint8_t b) { return uint8_t((77 * r + 150 * g + 29 * b) >> 8); }
// A packed DIB of the frame: 24-bit in colour, 8-bit with the grey ramp in
// mono. 0 without memory.
HGLOBAL FrameToDib(const RgbFrame& frame, bool mono);

}  // namespace simgrab

#endif  // GRABBERS_SIM_FRAMES_H
