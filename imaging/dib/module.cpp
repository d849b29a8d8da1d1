// The library's entry points, its version export, its texts and its error
// box.
#include <cstdint>
#include <cstring>

#include "pixor_internal.h"
#include "resource.h"

#ifndef MB_ICONEXCLAMATION
#define MB_ICONEXCLAMATION 0x0030
#endif

HINSTANCE g_hInstPixor;

extern "C" int LibMain(HINSTANCE hInstance, WORD, WORD, LPSTR) {
  g_hInstPixor = hInstance;
  return 1;
}

extern "C" int WEP(int) { return 1; }

int PixorLoadString(UINT id, LPSTR buf, int cb) {
  if (!buf || cb <= 0) return 0;
  buf[0] = '\0';
  // A program that links the library directly starts it without LibMain.
  if (!g_hInstPixor) g_hInstPixor = GetModuleHandle("PIXOR");
  return LoadString(g_hInstPixor, id, buf, cb);
}

// Every box of the library goes through here. Until the platform has its
// message box, the box is written to the debug output, caption first.
void PixorShowBox(LPCSTR lpszText, LPCSTR lpszCaption, UINT) {
  OutputDebugString(lpszCaption);
  OutputDebugString(": ");
  OutputDebugString(lpszText);
  OutputDebugString("\n");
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

// The version word with its description. The older build reads its version
// only when a destination is given.
extern "C" DWORD IDENTIFYDLLVERSION(LPSTR lpszDestination, WORD FAR* lpwLength) {
  if (!lpszDestination) {
    if (lpwLength) *lpwLength = 0;
    return 0;
  }
  // The module's version resource says 1.0.0.
  const WORD major = 1, minor = 0, release = 0;
  char format[128];
  char text[1024];
  text[0] = '\0';
  if (PixorLoadString(IDS_VERSION, format, sizeof format) > 0)
    wsprintf(text, format, major, minor, release ? release + 96 : ' ');
  text[255] = '\0';
  uintptr_t dest = reinterpret_cast<uintptr_t>(lpszDestination);
  if (dest < 0x10000) {
    HWND hwnd(static_cast<WORD>(dest));
    if (IsWindow(hwnd)) SetWindowText(hwnd, text);
  } else {
    std::strcpy(lpszDestination, text);
  }
  if (lpwLength) *lpwLength = static_cast<WORD>(std::strlen(text));
  return static_cast<DWORD>(MAKELONG(minor, major));
}
