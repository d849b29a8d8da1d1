// The SDL backend's bridge between CF_TEXT and the host's clipboard.
#ifndef W16_SRC_DISPLAY_SDL_CLIPBOARD_H
#define W16_SRC_DISPLAY_SDL_CLIPBOARD_H

namespace w16::display {

// Publishes CF_TEXT to the host from now on.
void StartSdlClipboard();
// The host's clipboard changed (SDL_CLIPBOARDUPDATE): text the program did
// not publish itself replaces the clipboard.
void SdlClipboardUpdated();

}  // namespace w16::display

#endif  // W16_SRC_DISPLAY_SDL_CLIPBOARD_H
