/*
 * Turns a cursor's colour and mask into ARGB pixels and hands them to SDL as a colour cursor. The
 * pixel conversion needs no SDL and is built either way, while showing the cursor does nothing
 * without it.
 */
#include "display/sdl_cursor.h"

#include "user/user_system.h"

#ifdef W16_HAVE_SDL
#include <SDL.h>

#include <cstring>
#endif

namespace w16::display {

std::vector<uint32_t> CursorPixels(const user::CursorIcon& c, int scale) {
  scale = scale < 1 ? 1 : scale;
  const int w = c.width * scale, h = c.height * scale;
  std::vector<uint32_t> out(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Integer division repeats each cursor pixel: at scale 2, output columns 0 and 1 both read
      // column 0.
      const int cx = x / scale, cy = y / scale;
      RGBQUAD q = c.Colour(cx, cy);
      bool ink = q.rgbRed || q.rgbGreen || q.rgbBlue;
      uint32_t& p = out[size_t(y) * size_t(w) + size_t(x)];
      if (c.Transparent(cx, cy))
        p = ink ? 0xFF000000u : 0;
      else
        p = 0xFF000000u | uint32_t(q.rgbRed) << 16 | uint32_t(q.rgbGreen) << 8 | q.rgbBlue;
    }
  return out;
}

#ifdef W16_HAVE_SDL

void ShowSdlCursor(HCURSOR cursor, int scale) {
  static SDL_Cursor* shown = nullptr;
  const user::CursorIcon* c = user::System().icons.Find(cursor);
  if (!c) {
    SDL_ShowCursor(SDL_DISABLE);
    return;
  }
  scale = scale < 1 ? 1 : scale;
  std::vector<uint32_t> pixels = CursorPixels(*c, scale);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, c->width * scale, c->height * scale, 32,
                                                  SDL_PIXELFORMAT_ARGB8888);
  if (!s) return;
  // Copied row by row because the surface's pitch may be wider than its pixels.
  for (int y = 0; y < s->h; ++y)
    std::memcpy(static_cast<Uint8*>(s->pixels) + y * s->pitch,
                pixels.data() + size_t(y) * size_t(s->w), size_t(s->w) * 4);
  SDL_Cursor* made = SDL_CreateColorCursor(s, c->hotSpot.x * scale, c->hotSpot.y * scale);
  SDL_FreeSurface(s);
  if (!made) return;
  SDL_SetCursor(made);
  SDL_ShowCursor(SDL_ENABLE);
  // The old cursor is freed only after the new one is set, so the one in use is not destroyed; a
  // failure above leaves it in place.
  if (shown) SDL_FreeCursor(shown);
  shown = made;
}

#else

void ShowSdlCursor(HCURSOR, int) {}

#endif

}  // namespace w16::display
