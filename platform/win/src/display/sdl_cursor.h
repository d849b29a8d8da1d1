// The Windows cursor shown over the SDL host window as a colour cursor.
#ifndef W16_SRC_DISPLAY_SDL_CURSOR_H
#define W16_SRC_DISPLAY_SDL_CURSOR_H

#include <windows.h>

namespace w16::display {

// Shows the cursor, scaled as the screen is; none hides it. Inverted
// pixels, which a host cursor cannot show, become black.
void ShowSdlCursor(HCURSOR cursor, int scale);

}  // namespace w16::display

#endif  // W16_SRC_DISPLAY_SDL_CURSOR_H
