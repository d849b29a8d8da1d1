// Picks the display backend when the program starts: PEXAL_DISPLAY forces
// "headless" or "sdl"; otherwise SDL when the host has a display, and
// without one the program ends rather than run unseen.
#include "display/headless.h"
#include "display/sdl_backend.h"
#include "gdi/gdi_seams.h"
#include "gdi/screen.h"

#include <w16/hooks.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace w16::display {
namespace {

bool Set(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

void ConfigureScreen() {
  const char* text = std::getenv("PEXAL_SCREEN");
  if (!text || !*text) return;
  int w = 0, h = 0;
  if (!gdi::Screen::ParseSize(text, &w, &h)) {
    std::fprintf(stderr,
                 "PEXAL_SCREEN=%s is not WxH from 640x480 to 4096x4096: the screen is %dx%d.\n",
                 text, gdi::Screen::kDefaultWidth, gdi::Screen::kDefaultHeight);
    w = gdi::Screen::kDefaultWidth;
    h = gdi::Screen::kDefaultHeight;
  }
  gdi::ConfigureScreenSize(w, h);
}

int StartDisplay() {
  const char* forced = std::getenv("PEXAL_DISPLAY");
  bool headless = false;
  if (forced && *forced) {
    if (std::strcmp(forced, "headless") == 0) {
      headless = true;
    } else if (std::strcmp(forced, "sdl") != 0) {
      std::fprintf(stderr, "PEXAL_DISPLAY=%s is neither \"headless\" nor \"sdl\".\n", forced);
      return 1;
    }
  } else if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY")) {
    std::fputs("No display is available; set PEXAL_DISPLAY=headless to run without one.\n", stderr);
    return 1;
  }
  ConfigureScreen();
  if (headless) {
    StartHeadless();
    return 0;
  }
  return StartSdl() ? 0 : 1;
}

const bool kRegistered = (OnStartup(&StartDisplay), true);

}  // namespace
}  // namespace w16::display
