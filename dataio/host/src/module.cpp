// The library's instance, its version export, the result texts and the
// boxes it shows.
#include <qzsupport.h>

#include "../resource.h"
#include "tabrio_internal.h"

namespace tabrio {
namespace {

HINSTANCE g_instance;
// Only the first dialog of each kind starts in the start-up directory;
// later ones start where the user left the common dialog.
bool g_firstOpen = true;
bool g_firstSave = true;
char g_message[256];

}  // namespace

HINSTANCE Instance() {
  if (!g_instance) g_instance = GetModuleHandle("TABRIO");
  return g_instance;
}

bool TakeFirstOpen() {
  bool first = g_firstOpen;
  g_firstOpen = false;
  return first;
}

bool TakeFirstSave() {
  bool first = g_firstSave;
  g_firstSave = false;
  return first;
}

void ResetFirstDialogs() { g_firstOpen = g_firstSave = true; }

void ErrorBox(HWND owner, UINT textId, LPCSTR argument) {
  char format[256] = "";
  LoadString(Instance(), textId, format, sizeof format);
  char text[1024];
  // The argument (a path, a key from the profile) is filled in, never read
  // as a format.
  wsprintf(text, format, argument ? argument : "");
  QZMessageBox(owner, "Error", 255, MB_OK | MB_ICONEXCLAMATION, HELP_NULL, "%s", text);
}

}  // namespace tabrio

extern "C" int LibMain(HINSTANCE hInstance, WORD, WORD, LPSTR) {
  tabrio::g_instance = hInstance;
  tabrio::ResetFirstDialogs();
  return 1;
}

extern "C" int WEP(int) { return 1; }

QZ_IDENTIFYDLLVERSION(tabrio::Instance(), IDS_VERSION, nullptr)

extern "C" LPSTR WINAPI TABRIOERRORMESSAGE(WORD wId) {
  using tabrio::g_message;
  // 15 has no text and ids past the table are not ours: both read as an
  // invalid code.
  const WORD shown = (wId == TABRIO_NOTEXT || wId > TABRIO_LASTID) ? TABRIO_BADERRORCODE : wId;
  if (LoadString(tabrio::Instance(), shown, g_message, sizeof g_message) <= 0)
    wsprintf(g_message, "Out of memory (Unable to load error string for error #%d)", int(wId));
  return g_message;
}
