// A page's cached picture: the whole page drawn into a memory metafile in
// page units, measured on the screen, in a METAFILEPICT block that page
// windows play and the clipboard takes.
#include <algorithm>

#include <gp_render.h>

#include "testing_seams.h"

namespace {

// Hundredths of a millimetre in a 16-bit field: a page over 12.9 inches
// would wrap.
int Hundredths(LONG thousandthsOfInch) {
  long long v = static_cast<long long>(thousandthsOfInch) * 2540 / 1000;
  return int(std::clamp<long long>(v, -32767, 32767));
}

}  // namespace

HGLOBAL GPMakePageMetafilePictFlags(HWND hwnd, HGLOBAL hPage, DWORD dwFlags) {
  return GPRecordPagePicture(hwnd, hPage, dwFlags, FALSE);
}

HGLOBAL GPRecordPagePicture(HWND hwnd, HGLOBAL hPage, DWORD dwFlags, BOOL withMapping) {
  lorva::testing::LogRenderCall("GPMakePageMetafilePictFlags", GPWord(hPage), GPVALUE(dwFlags),
                                GPVALUE(static_cast<WORD>(hwnd)));
  if (GPGETOBJECTTYPE(hPage) != GPOT_PAGE) return HGLOBAL();
  HGLOBAL block = GlobalAlloc(GMEM_DDESHARE | GMEM_ZEROINIT | GMEM_MOVEABLE, sizeof(METAFILEPICT));
  auto* pict = block ? static_cast<LPMETAFILEPICT>(GlobalLock(block)) : nullptr;
  if (!pict) {
    if (block) GlobalFree(block);
    return HGLOBAL();
  }
  HDC meta = CreateMetaFile(nullptr);
  HDC screen = meta ? GetDC(HWND()) : HDC();
  GPDrawContext FAR* c = screen ? GPCreateDrawContext(meta, screen) : nullptr;
  if (!c) {
    // Without a screen or a context there is no picture: nothing is left.
    if (meta) DeleteMetaFile(CloseMetaFile(meta));
    if (screen) ReleaseDC(HWND(), screen);
    GlobalUnlock(block);
    GlobalFree(block);
    return HGLOBAL();
  }
  RECT16 e{};
  GPGETOBJECTATTRIBUTEDIRECT(hPage, SOA_EXTENT, &e);
  if (withMapping) {
    // A reader plays an MM_ANISOTROPIC picture after setting only its
    // viewport: the picture says which window that viewport shows, the
    // page from its top-left corner with y going up.
    SetWindowOrgEx(meta, e.left, e.top, nullptr);
    SetWindowExtEx(meta, int(LONG(e.right) - e.left), int(LONG(e.bottom) - e.top), nullptr);
  }
  DWORD remembered = GPSetPageFlagsQuietly(hPage, dwFlags, true);
  GPSetCallerWindow(c, hwnd);
  GPRenderRequest request{c, hwnd, nullptr, 0};
  GPSETOBJECTATTRIBUTEDIRECT(hPage, SOA_RENDER, reinterpret_cast<GPVALUE>(&request));
  GPDestroyDrawContext(c);
  GPSetPageFlagsQuietly(hPage, remembered, false);
  pict->mm = MM_ANISOTROPIC;
  pict->xExt = Hundredths(LONG(e.right) - e.left);
  pict->yExt = Hundredths(LONG(e.top) - e.bottom);
  pict->hMF = CloseMetaFile(meta);
  const bool made = pict->hMF != HMETAFILE();
  ReleaseDC(HWND(), screen);
  GlobalUnlock(block);
  // A picture without its metafile is no picture.
  if (!made) {
    GlobalFree(block);
    return HGLOBAL();
  }
  return block;
}

DWORD GPSetPageFlagsQuietly(HGLOBAL hPage, DWORD flags, bool command) {
  GPObjectLock rec(hPage);
  if (!rec || rec->type != GPOT_PAGE) return 0;
  auto* page = rec.as<GPPageRecord>();
  DWORD old = page->dwPageFlags;
  if (command)
    GPApplyFlagCommand(&page->dwPageFlags, flags);
  else
    page->dwPageFlags = flags;
  return old;
}

void GPFreeMetafilePict(HGLOBAL hPict) {
  if (!hPict) return;
  if (auto* pict = static_cast<LPMETAFILEPICT>(GlobalLock(hPict))) {
    if (pict->hMF) DeleteMetaFile(pict->hMF);
    GlobalUnlock(hPict);
  }
  GlobalFree(hPict);
}

WORD GPPlayPagePicture(HGLOBAL hPage, GPDrawContext FAR* context) {
  if (!context || !context->hdc) return 0;
  HGLOBAL h = GPHandle(WORD(GPGETPAGEATTRIBUTEDIRECT(hPage, SPA_PICTURE, nullptr)));
  if (!h) return 0;
  auto* pict = static_cast<LPMETAFILEPICT>(GlobalLock(h));
  if (!pict) return 0;
  if (pict->hMF) {
    int saved = SaveDC(context->hdc);
    PlayMetaFile(context->hdc, pict->hMF);
    RestoreDC(context->hdc, saved);
  }
  GlobalUnlock(h);
  return 0;
}
