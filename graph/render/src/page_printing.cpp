// Printing a page window's page at real size in the middle of the
// printable area, on the default printer or a printer DC of the caller, and
// page setup taking the orientation and printable area of the printer.
#include <gp_render.h>
#include <qz_window.h>

#include <algorithm>
#include <cstring>

#include "testing_seams.h"

namespace {

constexpr size_t kMaxDocName = 78;

// The printer DC given or one for the default printer, deleted on leaving
// only when it was made here.
class PrinterDC {
 public:
  explicit PrinterDC(HDC given) : dc_(given ? given : QZCreatePrinterDC(nullptr)), own_(!given) {}
  ~PrinterDC() {
    if (own_ && dc_) DeleteDC(dc_);
  }
  PrinterDC(const PrinterDC&) = delete;
  PrinterDC& operator=(const PrinterDC&) = delete;
  HDC get() const { return dc_; }

 private:
  HDC dc_;
  bool own_;
};

}  // namespace

BOOL GPPrintPage(HWND hwnd, HDC hdc, LPCSTR lpszName) {
  lorva::testing::LogRenderCall("GPPrintPage", static_cast<WORD>(hwnd));
  LPGPPAGEVIEW view = GPGetPageViewRecord(hwnd);
  if (!view || !view->hPage) return FALSE;
  PrinterDC printer(hdc);
  HDC dc = printer.get();
  if (!dc) return FALSE;
  char name[kMaxDocName + 1] = "";
  char title[256] = "";
  GetWindowText(hwnd, title, sizeof title);
  const char* prefix = lpszName ? lpszName : "";
  size_t n = 0;
  for (const char* part : {prefix, " - ", static_cast<const char*>(title)})
    for (const char* p = part; *p && n < kMaxDocName; ++p) name[n++] = *p;
  name[n] = '\0';
  if (Escape(dc, STARTDOC, int(n), name, nullptr) <= 0) return FALSE;

  const int horz = GetDeviceCaps(dc, HORZRES), vert = GetDeviceCaps(dc, VERTRES);
  const int lx = std::max(1, GetDeviceCaps(dc, LOGPIXELSX));
  const int ly = std::max(1, GetDeviceCaps(dc, LOGPIXELSY));
  // A caller's DC comes back with its own mapping.
  const int saved = SaveDC(dc);
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, int(long(horz) * 1000 / lx), int(long(vert) * 1000 / ly), nullptr);
  SetViewportExtEx(dc, horz, -vert, nullptr);
  SetViewportOrgEx(dc, horz / 2, vert / 2, nullptr);
  const DWORD remembered = GPSetPageFlagsQuietly(view->hPage, 0x841, true);
  GPRenderPageDirect(view->hPage, dc, hwnd);
  GPSetPageFlagsQuietly(view->hPage, remembered, false);
  RestoreDC(dc, saved);

  if (Escape(dc, NEWFRAME, 0, nullptr, nullptr) <= 0) {
    // A job left open would hold the printer and leave a partial file.
    Escape(dc, ABORTDOC, 0, nullptr, nullptr);
    return FALSE;
  }
  return Escape(dc, ENDDOC, 0, nullptr, nullptr) > 0;
}

WORD GPSetPageSizeFromPrinter(HGLOBAL hPage, short width, short height) {
  lorva::testing::LogRenderCall("GPSetPageSizeFromPrinter", GPWord(hPage));
  if (!hPage) return 0;
  QZBeginWaitCursor(0, 0, 0);
  DWORD size = width && height ? MAKELONG(width, height)
                               : DWORD(GPGETPAGEATTRIBUTEDIRECT(hPage, SPA_PAGESIZE, nullptr));
  WORD swapped = 0;
  if (HDC dc = QZCreatePrinterDC(nullptr)) {
    const long pw = long(GetDeviceCaps(dc, HORZRES)) * 1000 / std::max(1, GetDeviceCaps(dc, LOGPIXELSX));
    const long ph = long(GetDeviceCaps(dc, VERTRES)) * 1000 / std::max(1, GetDeviceCaps(dc, LOGPIXELSY));
    const short w = short(LOWORD(size)), h = short(HIWORD(size));
    if ((pw < ph) != (w < h)) {
      size = MAKELONG(h, w);
      swapped = 1;
    }
    GPSETPAGEATTRIBUTEDIRECT(hPage, SPA_PRINTABLE, GPVALUE(MAKELONG(WORD(pw), WORD(ph))));
    GPSETPAGEATTRIBUTEDIRECT(hPage, SPA_PAGESIZE, GPVALUE(size));
    DeleteDC(dc);
  }
  if (size) GPSETPAGEATTRIBUTEDIRECT(hPage, SPA_PAGESIZE, GPVALUE(size));
  QZEndWaitCursor();
  return swapped;
}
