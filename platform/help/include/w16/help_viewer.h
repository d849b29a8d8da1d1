// The help viewer's request entry and its test seam.
#ifndef W16_HELP_VIEWER_H
#define W16_HELP_VIEWER_H

#include <windows.h>

#include <functional>
#include <string>

extern "C" BOOL WINHELPREQUEST(HWND hwnd, LPCSTR lpszHelpFile, UINT fuCommand, DWORD dwData);

namespace w16::help {

// Where pages are looked for (a host folder) and what opens one (the URL;
// false when it could not be opened). Empty members keep the real ones: the
// program's folder and the host's desktop.
struct Seams {
  std::string folder;
  std::function<bool(const std::string& url)> open;
};

}  // namespace w16::help

// Replaces the seams (null: the real ones again).
extern "C" void WINHELPSETSEAMS(const w16::help::Seams* seams);

#endif  // W16_HELP_VIEWER_H
