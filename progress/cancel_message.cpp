// The "operation cancelled" message that callers show after the user has
// cancelled a box.
#include "percio.h"
#include "percio_internal.h"
#include "resource.h"

namespace {

// A text, or a string id (high part 0) loaded from the instance; id 0 stands
// for the library's own default.
LPCSTR TextOrString(LPCSTR text, HINSTANCE instance, UINT defaultId, LPSTR buffer, int cb) {
  if (reinterpret_cast<uintptr_t>(text) > 0xFFFF) return text;
  UINT id = UINT(reinterpret_cast<uintptr_t>(text));
  if (id == 0) {
    id = defaultId;
    instance = PercioInstance();
  }
  buffer[0] = '\0';
  if (LoadString(instance, id, buffer, cb) <= 0) buffer[0] = '\0';
  return buffer;
}

}  // namespace

extern "C" {

void WINAPI DISPLAYCANCELPROGRESS(HWND hwndOwner, LPCSTR lpszCaption, LPCSTR lpszText) {
  HINSTANCE instance = PercioInstance();
  if (hwndOwner && IsWindow(hwndOwner))
    instance = HINSTANCE(HANDLE(GetWindowWord(hwndOwner, GWW_HINSTANCE)));
  char caption[48];
  char text[80];
  LPCSTR c = TextOrString(lpszCaption, instance, IDS_CANCEL_CAPTION, caption, sizeof caption);
  LPCSTR t = TextOrString(lpszText, instance, IDS_CANCEL_TEXT, text, sizeof text);
  MessageBox(hwndOwner, t, c, MB_OK);
}

}  // extern "C"
