// Opening a document with the host's desktop (help pages): only while the
// SDL backend shows the screen; headless runs just log it.
#ifndef W16_SRC_DISPLAY_HOST_OPEN_H
#define W16_SRC_DISPLAY_HOST_OPEN_H

#include <string>

namespace w16::display {

// The SDL backend calls it when it starts.
void EnableHostOpen();
// Starts the host's xdg-open on the URL, without a shell and without waiting
// for it; false when it is not started (headless, or it cannot run).
bool OpenOnHost(const std::string& url);

}  // namespace w16::display

#endif  // W16_SRC_DISPLAY_HOST_OPEN_H
