#include "display/sdl_clipboard.h"

#ifdef W16_HAVE_SDL

#include "user/clipboard_text.h"
#include "user/user_system.h"

#include <w16/diag.h>

#include <SDL.h>

#include <string>

namespace w16::display {
namespace {

// What the program last gave the host, in UTF-8: the update event that
// setting it causes is not a change from outside.
std::string& LastPublished() {
  static auto* text = new std::string();
  return *text;
}

void Publish(const std::string& ansi) {
  std::string utf8 = user::ClipboardTextToHost(ansi);
  LastPublished() = utf8;
  if (SDL_SetClipboardText(utf8.c_str()) != 0)
    Log("clipboard: the host clipboard refused the text: %s", SDL_GetError());
}

}  // namespace

void StartSdlClipboard() { user::System().clipboard.SetHostPublisher(&Publish); }

void SdlClipboardUpdated() {
  if (!SDL_HasClipboardText()) return;
  char* raw = SDL_GetClipboardText();
  if (!raw) return;
  std::string utf8(raw);
  SDL_free(raw);
  if (utf8 == LastPublished()) return;
  LastPublished() = utf8;
  user::TakeHostText(utf8);
}

}  // namespace w16::display

#else

namespace w16::display {
void StartSdlClipboard() {}
void SdlClipboardUpdated() {}
}  // namespace w16::display

#endif
