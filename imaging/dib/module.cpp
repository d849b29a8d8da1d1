// The library's entry points, its version export, its texts and its error
// box.
#include <qz_version.h>

#include "pixor_internal.h"
#include "resource.h"

HINSTANCE g_hInstPixor;

extern "C" int LibMain(HINSTANCE hInstance, WORD, WORD, LPSTR) {
  g_hInstPixor = hInstance;
  return 1;
}

extern "C" int WEP(int) { return 1; }

HINSTANCE PixorInstance() {
  // A program that links the library directly starts it without LibMain.
  if (!g_hInstPixor) g_hInstPixor = GetModuleHandle("PIXOR");
  return g_hInstPixor;
}

int PixorLoadString(UINT id, LPSTR buf, int cb) {
  if (!buf || cb <= 0) return 0;
  buf[0] = '\0';
  return LoadString(PixorInstance(), id, buf, cb);
}

void PixorShowBox(LPCSTR lpszText, LPCSTR lpszCaption, UINT fuStyle) {
  MessageBox(HWND{}, lpszText, lpszCaption, fuStyle);
}

void DibErrorBoxAt(int code, const char* file, int line) {
  // The source file by its base name, so the text does not depend on where
  // the library was built.
  const char* base = file;
  for (const char* p = file; *p; ++p)
    if (*p == '/' || *p == '\\') base = p + 1;
  char message[256];
  char text[1024];
  if (PixorLoadString(static_cast<UINT>(code), message, sizeof message) <= 0)
    wsprintf(message, "Out of memory (Unable to load error string for error #%d)", code);
  wsprintf(text, "%s\n\n[%s(%d)]", message, base, line);
  PixorShowBox(text, "Error", MB_ICONEXCLAMATION);
}

// The version word with its description, from the module's own version
// resource and format string.
QZ_IDENTIFYDLLVERSION(PixorInstance(), IDS_VERSION, nullptr)
