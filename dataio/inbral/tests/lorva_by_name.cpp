// The page library's entries as the plug-ins reach them: through the LORVA
// module the plug-ins brought in, whose entry has run. A test program that
// linked the library itself would hold a copy its loader never starts.
#include <lorva.h>
#include <w16/modules.h>

namespace {
template <typename F>
F Lorva(const char* name) {
  return reinterpret_cast<F>(GetProcAddress(GetModuleHandle("LORVA"), name));
}
}  // namespace

#define LORVA_ENTRY(R, NAME, PARAMS, ARGS)                 \
  extern "C" R NAME PARAMS {                               \
    auto entry = Lorva<R(*) PARAMS>(#NAME);             \
    return entry ARGS;                                       \
  }

LORVA_ENTRY(WORD, GPGETOBJECTTYPE, (HGLOBAL h), (h))
LORVA_ENTRY(HGLOBAL, GPCREATEOBJECT, (HGLOBAL p, WORD t), (p, t))
LORVA_ENTRY(WORD, GPDELETEOBJECTDIRECT, (HGLOBAL h), (h))
LORVA_ENTRY(GPVALUE, GPGETOBJECTATTRIBUTEDIRECT, (HGLOBAL h, WORD a, LPVOID p), (h, a, p))
LORVA_ENTRY(GPVALUE, GPSETOBJECTATTRIBUTEDIRECT, (HGLOBAL h, WORD a, GPVALUE v), (h, a, v))
LORVA_ENTRY(WORD, GPENUMOBJECTATTRIBUTESDIRECT, (HGLOBAL h, GPENUMATTRPROC cb, DWORD d, LONG_PTR u),
            (h, cb, d, u))
LORVA_ENTRY(WORD, GPENUMPAGEATTRIBUTESDIRECT, (HGLOBAL h, GPENUMATTRPROC cb, DWORD d, LONG_PTR u),
            (h, cb, d, u))
LORVA_ENTRY(BOOL, INITPAGE, (HINSTANCE i), (i))
LORVA_ENTRY(BOOL, SHUTDOWNPAGE, (HINSTANCE i), (i))
LORVA_ENTRY(HWND, OPENPAGEWINDOW, (HWND c, LPCSTR t, short x, short y, short cx, short cy, HWND w),
            (c, t, x, y, cx, cy, w))
LORVA_ENTRY(BOOL, CLOSEPAGEWINDOW, (HWND w), (w))
