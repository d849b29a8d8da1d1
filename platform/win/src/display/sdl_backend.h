// The SDL2 display backend: the screen in a host window, the host's mouse
// and keyboard as input.
#ifndef W16_SRC_DISPLAY_SDL_BACKEND_H
#define W16_SRC_DISPLAY_SDL_BACKEND_H

#include <cstdint>
#include <vector>

namespace w16::display {

// Opens the host window and serves it from the queue's idle hook; false
// (having said why) when it cannot.
bool StartSdl();
// Presents what was drawn, however soon after the last time.
void PresentSdl();
// What the host window shows, as 0xRRGGBB per screen pixel, top-down; empty
// when the backend is not running.
std::vector<uint32_t> ReadPresentedSdl(int& width, int& height);

}  // namespace w16::display

#endif  // W16_SRC_DISPLAY_SDL_BACKEND_H
