// The value names of the page window's messages, also answered without a
// window by PAGESERVICESHANDLER.
#include <qz_string.h>

#include <cstdint>

#include <gp_render.h>

namespace {

// A buffer is only ever a far pointer; small values are no buffers.
LPSTR Buffer(LPARAM lParam) {
  return static_cast<uintptr_t>(lParam) < 0x10000 ? nullptr : reinterpret_cast<LPSTR>(lParam);
}

LRESULT Fixed(LPARAM lParam, LPCSTR text) {
  if (LPSTR out = Buffer(lParam)) lstrcpy(out, text);
  return lstrlen(text);
}

LRESULT NameOf(WORD attr, WPARAM value, LPARAM lParam) {
  if (static_cast<uintptr_t>(lParam) < 0x10000 && lParam != 0)
    return static_cast<LRESULT>(GPAttributeText(attr, WORD(value), reinterpret_cast<LPSTR>(lParam)));
  char name[256] = "";
  DWORD length = GPAttributeText(attr, WORD(value), name);
  if (LPSTR out = Buffer(lParam)) lstrcpyn(out, name, 256);
  return static_cast<LRESULT>(length);
}

// The number whose name is the text, without regard to case; the default
// when none is. The name lists are short: the walk ends at the first
// empty name, and in any case within the 16-bit numbers.
LRESULT FindName(WORD attr, WPARAM fallback, LPARAM lParam) {
  LPCSTR wanted = Buffer(lParam);
  if (!wanted) return static_cast<LRESULT>(fallback);
  for (WORD n = 1; n != 0; ++n) {
    char name[256] = "";
    GPAttributeText(attr, n, name);
    if (!name[0]) break;
    if (QZStrICmp(name, wanted) == 0) return n;
  }
  return static_cast<LRESULT>(fallback);
}

}  // namespace

BOOL GPValueNameMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT FAR* result) {
  switch (message) {
    case 0x04FF:
      *result = static_cast<LRESULT>(GPATTRIBUTEBITMAP(WORD(wParam), HIWORD(DWORD(lParam)),
                                                       LOWORD(DWORD(lParam))));
      return TRUE;
    case 0x06D0:
      *result = NameOf(0x201, wParam, lParam);
      return TRUE;
    case 0x06D1:
      *result = Fixed(lParam, wParam == 1 ? "X" : wParam == 2 ? "Y" : "");
      return TRUE;
    case 0x07D0:
      *result = NameOf(0x301, wParam, lParam);
      return TRUE;
    case 0x07F0:
      *result = NameOf(0x340, wParam, lParam);
      return TRUE;
    case 0x08D0:
      *result = NameOf(0x401, wParam, lParam);
      return TRUE;
    case 0x08D1:
      *result = Fixed(lParam, wParam == 1 ? "coarse" : wParam == 2 ? "medium" : wParam == 3 ? "fine" : "");
      return TRUE;
    case 0xA406:
    case 0xA407:
      *result = FindName(0x401, wParam, lParam);
      return TRUE;
    case 0x1515:
      *result = static_cast<LRESULT>(GPGetUpdateMessage());
      return TRUE;
    case 0x1516:
      *result = static_cast<LRESULT>(GPGETOBJECTTYPE(GPHandle(WORD(wParam))));
      return TRUE;
    default:
      return FALSE;
  }
}

LRESULT GPFindPlotType(WPARAM fallback, LPARAM lParam) { return FindName(0x301, fallback, lParam); }

extern "C" LRESULT PAGESERVICESHANDLER(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (GPValueNameMessage(message, wParam, lParam, &result)) return result;
  if (message >= 0x0400) GPReportError(0, static_cast<WORD>(message), GPERR_UNFINISHED, GPOP_WINDOWLEVEL);
  return 0;
}
