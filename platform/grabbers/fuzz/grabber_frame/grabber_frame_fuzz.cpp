// Any bytes as a frame file of each kind the board reads: a decoded frame
// is whole, and its DIBs in colour and in mono have the frame's size.
#include <sim_frames.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void Require(bool ok) {
  if (!ok) std::abort();
}

void CheckDib(HGLOBAL h, const simgrab::RgbFrame& f, bool mono) {
  if (!h) return;  // no memory for it
  const auto* p = static_cast<const uint8_t*>(GlobalLock(h));
  Require(p != nullptr);
  uint32_t w = 0, ht = 0;
  std::memcpy(&w, p + 4, 4);
  std::memcpy(&ht, p + 8, 4);
  Require(w == f.width && ht == f.height && p[14] == (mono ? 8 : 24));
  const uint64_t row = ((uint64_t(w) * p[14] + 31) / 32) * 4;
  Require(GlobalSize(h) >= 40 + (mono ? 1024u : 0u) + row * ht);
  GlobalUnlock(h);
  GlobalFree(h);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (const char* ext : {"bmp", "tif", "pcx", "tga", "gif", "png", "jpg"}) {
    simgrab::RgbFrame frame;
    if (!simgrab::DecodeFrame(ext, data, size, &frame, true)) continue;
    Require(frame.width && frame.height && frame.rgb.size() == size_t(frame.width) * frame.height * 3);
    CheckDib(simgrab::FrameToDib(frame, false), frame, false);
    CheckDib(simgrab::FrameToDib(frame, true), frame, true);
  }
  return 0;
}
