#include "display/sdl_cursor.h"

#ifdef W16_HAVE_SDL

#include "user/user_system.h"

#include <SDL.h>

namespace w16::display {

void ShowSdlCursor(HCURSOR cursor, int scale) {
  static SDL_Cursor* shown = nullptr;
  const user::CursorIcon* c = user::System().icons.Find(cursor);
  if (!c) {
    SDL_ShowCursor(SDL_DISABLE);
    return;
  }
  scale = scale < 1 ? 1 : scale;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, c->width * scale, c->height * scale, 32,
                                                  SDL_PIXELFORMAT_ARGB8888);
  if (!s) return;
  for (int y = 0; y < s->h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      int cx = x / scale, cy = y / scale;
      RGBQUAD q = c->Colour(cx, cy);
      bool clear = c->Transparent(cx, cy);
      bool ink = q.rgbRed || q.rgbGreen || q.rgbBlue;
      if (clear && !ink)
        row[x] = 0;
      else if (clear)
        row[x] = 0xFF000000u;
      else
        row[x] = 0xFF000000u | Uint32(q.rgbRed) << 16 | Uint32(q.rgbGreen) << 8 | q.rgbBlue;
    }
  }
  SDL_Cursor* made = SDL_CreateColorCursor(s, c->hotSpot.x * scale, c->hotSpot.y * scale);
  SDL_FreeSurface(s);
  if (!made) return;
  SDL_SetCursor(made);
  SDL_ShowCursor(SDL_ENABLE);
  if (shown) SDL_FreeCursor(shown);
  shown = made;
}

}  // namespace w16::display

#else

namespace w16::display {
void ShowSdlCursor(HCURSOR, int) {}
}  // namespace w16::display

#endif
