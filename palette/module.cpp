// The library's entry points, its version export and its error box.
#include <qz_version.h>

#include <cstdarg>

#include "palette_internal.h"

namespace {

HINSTANCE g_hInstPalette;

const char* BaseName(const char* file) {
  const char* base = file;
  for (const char* p = file; *p; ++p)
    if (*p == '/' || *p == '\\') base = p + 1;
  return base;
}

}  // namespace

extern "C" int LibMain(HINSTANCE hInstance, WORD, WORD, LPSTR) {
  g_hInstPalette = hInstance;
  return 1;
}

extern "C" int WEP(int) { return 1; }

HINSTANCE PaletteInstance() {
  // A program that links the library directly starts it without LibMain.
  if (!g_hInstPalette) g_hInstPalette = GetModuleHandle("PALETTE");
  return g_hInstPalette;
}

int PaletteErrorBoxAt(const char* file, int line, int id, ...) {
  char format[256];
  if (LoadString(PaletteInstance(), static_cast<UINT>(id), format, sizeof format) <= 0)
    wsprintf(format, "Insufficient memory or invalid string table index (%d).", id);
  // wsprintf never writes more than 1024 characters.
  char text[1100];
  va_list args;
  va_start(args, id);
  wvsprintf(text, format, args);
  va_end(args);
  if (file || line) {
    char place[300];
    wsprintf(place, "\n\n(Line %d in %s)", line, file ? BaseName(file) : "");
    lstrcpyn(text + lstrlen(text), place, static_cast<int>(sizeof text) - lstrlen(text));
  }
  MessageBox(GetFocus(), text, "Error", MB_ICONEXCLAMATION);
  return id;
}

HGLOBAL NewLogPaletteBlock(WORD n, int* error) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, LogPaletteBytes(n));
  if (!h) {
    *error = PaletteErrorBox(PALERR_NOMEMORY);
    return HGLOBAL{};
  }
  auto* lp = static_cast<LOGPALETTE*>(GlobalLock(h));
  if (!lp) {
    GlobalFree(h);
    *error = PaletteErrorBox(PALERR_LOCK);
    return HGLOBAL{};
  }
  lp->palVersion = 0x300;
  lp->palNumEntries = n;
  GlobalUnlock(h);
  return h;
}

bool LogPaletteFits(HGLOBAL h, const LOGPALETTE* lp) {
  DWORD size = GlobalSize(h);
  return size >= 4 && (static_cast<DWORD>(lp->palNumEntries) * 4 + 4) <= size;
}

// The version word with its description, from the module's own version
// resource and format string.
QZ_IDENTIFYDLLVERSION(PaletteInstance(), IDS_PALVERSION, nullptr)
