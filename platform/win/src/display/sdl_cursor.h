// The Windows cursor shown over the SDL host window as a colour cursor.
#ifndef W16_SRC_DISPLAY_SDL_CURSOR_H
#define W16_SRC_DISPLAY_SDL_CURSOR_H

#include <windows.h>

#include <cstdint>
#include <vector>

namespace w16::user {
struct CursorIcon;
}

namespace w16::display {

// Shows the cursor, scaled as the screen is; none hides it.
void ShowSdlCursor(HCURSOR cursor, int scale);

// The cursor's pixels as 0xAARRGGBB, top-down, each pixel `scale` times
// wider and taller: transparent where the mask shows the screen, opaque
// where it hides it. Inverted pixels, which a host cursor cannot show,
// become opaque black.
std::vector<uint32_t> CursorPixels(const user::CursorIcon& cursor, int scale);

}  // namespace w16::display

#endif  // W16_SRC_DISPLAY_SDL_CURSOR_H
