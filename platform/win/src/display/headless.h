// The headless display backend: the screen in memory only, for tests and
// scripted runs. No input comes from it; beeps are only logged.
#ifndef W16_SRC_DISPLAY_HEADLESS_H
#define W16_SRC_DISPLAY_HEADLESS_H

namespace w16::display {

// The window manager takes the drawing layer's screen size.
void StartHeadless();

}  // namespace w16::display

#endif  // W16_SRC_DISPLAY_HEADLESS_H
