#include "display/headless.h"

#include "gdi/gdi_seams.h"
#include "user/user_system.h"

namespace w16::display {

void StartHeadless() {
  gdi::Surface& screen = gdi::ScreenSurface();
  user::System().SetScreen(screen.width(), screen.height());
  // The desktop is on the screen before any program runs.
  UpdateWindow(user::System().windows.Desktop());
}

}  // namespace w16::display
