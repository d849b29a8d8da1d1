// The image print job: one page holding the image stretched into its
// destination rectangle with the overlay planes drawn over it, band by band
// where the printer bands, under the modeless "Printing" box whose Cancel
// the abort procedure watches.
#include <dib_layout.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "printout_internal.h"

namespace printout {

namespace {

EscapeProc g_escape = nullptr;

// The title as the job names its document and shows it.
constexpr size_t kDocumentNameMax = 31;

// A locked DIB whose layout was checked; unlocked when it goes.
class LockedDib {
 public:
  explicit LockedDib(HGLOBAL h) : h_(h), p_(h ? static_cast<BYTE*>(GlobalLock(h)) : nullptr) {
    if (p_ && !DibParseBlock(h_, p_, &layout_)) {
      GlobalUnlock(h_);
      p_ = nullptr;
    }
  }
  ~LockedDib() {
    if (p_) GlobalUnlock(h_);
  }
  LockedDib(const LockedDib&) = delete;
  LockedDib& operator=(const LockedDib&) = delete;
  BYTE* bytes() const { return p_; }
  const DibLayout& layout() const { return layout_; }

 private:
  HGLOBAL h_;
  BYTE* p_;
  DibLayout layout_{};
};

int Round(double v) { return static_cast<int>(v + 0.5); }

// An overlay's colour table, put back as it was when the object goes, on
// every path.
class SavedOverlayColours {
 public:
  explicit SavedOverlayColours(BYTE* table) : table_(table) {
    saved0_ = DibGet32(table_, 0);
    saved1_ = DibGet32(table_, 4);
  }
  ~SavedOverlayColours() {
    DibPut32(table_, 0, saved0_);
    DibPut32(table_, 4, saved1_);
  }
  SavedOverlayColours(const SavedOverlayColours&) = delete;
  SavedOverlayColours& operator=(const SavedOverlayColours&) = delete;
  void Set(DWORD entry0, DWORD entry1) {
    DibPut32(table_, 0, entry0);
    DibPut32(table_, 4, entry1);
  }
  DWORD colour() const { return saved1_; }

 private:
  BYTE* table_;
  DWORD saved0_, saved1_;
};

constexpr DWORD kWhiteQuad = 0x00FFFFFF;
constexpr DWORD kBlackQuad = 0;

void SetBoxText(int id, LPCSTR text) {
  if (HWND box = Lib().printingBox; box && IsWindow(box)) SetDlgItemText(box, id, text);
}

void DestroyPrintingBox() {
  State& lib = Lib();
  if (lib.printingBox && IsWindow(lib.printingBox)) DestroyWindow(lib.printingBox);
  lib.printingBox = HWND();
}

// A failed or cancelled job after STARTDOC: discarded, so nothing half
// printed comes out.
short AbandonJob(HDC dc, short result) {
  JobEscape()(dc, ABORTDOC, 0, nullptr, nullptr);
  DestroyPrintingBox();
  return Lib().jobCancelled ? kJobCancelled : result;
}

short DrawList(HDC dc, const HGLOBAL* dibs, const RECT& dest, const RECT& band, BOOL graphics) {
  for (size_t i = 0; dibs[i]; ++i)
    if (short r = DrawDibInBand(dc, dest, band, graphics, dibs[i], i > 0)) return r;
  return kJobOk;
}

short Banded(HDC dc, const HGLOBAL* dibs, const RECT& dest) {
  const EscapeProc escape = JobEscape();
  short query = BANDINFO;
  const bool bandInfo = escape(dc, QUERYESCSUPPORT, sizeof query, &query, nullptr) > 0;
  BANDINFOSTRUCT info{TRUE, TRUE, dest};
  for (int number = 1;; ++number) {
    RECT band{};
    // A band the driver cannot give ends the job: the page is not whole.
    if (escape(dc, NEXTBAND, 0, nullptr, &band) < 0) return kJobNewFrame;
    if (Lib().jobCancelled) return kJobCancelled;
    if (IsRectEmpty(&band)) return kJobOk;
    if (bandInfo) escape(dc, BANDINFO, sizeof info, &info, &info);
    char text[40];
    wsprintf(text, "Printing Band Number %d", number);
    SetBoxText(IDC_PRINTSTATE, text);
    if (short r = DrawList(dc, dibs, dest, band, info.fGraphics)) return r;
  }
}

short WholePage(HDC dc, const HGLOBAL* dibs, const RECT& dest) {
  SetBoxText(IDC_PRINTSTATE, "Sending bitmap to printer...");
  if (short r = DrawList(dc, dibs, dest, dest, TRUE)) return r;
  if (JobEscape()(dc, NEWFRAME, 0, nullptr, nullptr) < 0) return kJobNewFrame;
  return kJobOk;
}

}  // namespace

BOOL PumpUntilCancelled(const HWND& box, const bool& cancelled) {
  MSG msg;
  while (!cancelled && PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) {
    if (box && IsDialogMessage(box, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return !cancelled;
}

EscapeProc JobEscape() { return g_escape ? g_escape : &Escape; }

namespace testing {
void SetEscapeProc(EscapeProc proc) { g_escape = proc; }
}  // namespace testing

short DrawDibInBand(HDC dc, const RECT& dest, const RECT& band, BOOL graphics, HGLOBAL dib,
                    bool overlay) {
  LockedDib locked(dib);
  BYTE* p = locked.bytes();
  if (!p) return kJobLock;
  const DibLayout& d = locked.layout();
  // The overlay passes rewrite two RGBQUAD entries of a one-bit table.
  if (overlay && (d.core || d.bitCount != 1 || d.numColors < 2)) return kJobLock;
  if (!graphics) return kJobOk;
  RECT cut;
  if (!IntersectRect(&cut, &dest, &band)) return kJobOk;
  const double sx = double(dest.right - dest.left) / d.width;
  const double sy = double(dest.bottom - dest.top) / d.height;
  // The image rows and columns that land in the cut, at least one of each
  // and none past the image.
  const int x0 = std::min<int>(Round((cut.left - dest.left) / sx), d.width - 1);
  const int y0 = std::min<int>(Round((cut.top - dest.top) / sy), d.height - 1);
  const int x1 = std::clamp<int>(Round(x0 + (cut.right - cut.left) / sx), x0 + 1, d.width);
  const int y1 = std::clamp<int>(Round(y0 + (cut.bottom - cut.top) / sy), y0 + 1, d.height);
  const auto* info = reinterpret_cast<const BITMAPINFO*>(p);
  const BYTE* bits = p + d.bitsOffset;
  auto draw = [&](DWORD rop) {
    return StretchDIBits(dc, cut.left, cut.top, cut.right - cut.left, cut.bottom - cut.top, x0,
                         d.height - y1, x1 - x0, y1 - y0, bits, info, DIB_RGB_COLORS, rop) != 0;
  };
  if (!overlay) return draw(SRCCOPY) ? kJobOk : kJobStretch;
  // The overlay's pixels are blackened, then painted in its colour; the
  // background pixels leave the image as it is.
  SavedOverlayColours colours(p + d.headerSize);
  colours.Set(kWhiteQuad, kBlackQuad);
  if (!draw(SRCAND)) return kJobStretch;
  colours.Set(kBlackQuad, colours.colour());
  if (!draw(SRCPAINT)) return kJobStretch;
  return kJobOk;
}

short PrintDibList(HDC dc, const HGLOBAL* dibs, ImageLayoutSettings& layout) {
  if (!dibs || !dibs[0]) return kJobEmpty;
  State& lib = Lib();
  const EscapeProc escape = JobEscape();
  SetStretchBltMode(dc, COLORONCOLOR);
  RECT dest;
  {
    LockedDib image(dibs[0]);
    if (!image.bytes()) return kJobLock;
    ComputeImageDestRect(dc, layout, image.layout().width, image.layout().height, &dest);
  }

  char name[kDocumentNameMax + 1];
  lstrcpyn(name, layout.title, sizeof name);
  char shown[sizeof name + 16];
  wsprintf(shown, "Printing '%s'", name);
  lib.jobCancelled = false;
  lib.printingBox =
      CreateDialog(Instance(), "PRINTING", GetFocus(),
                   reinterpret_cast<DLGPROC>(OwnProc("PrintAbortDlg",
                                                     reinterpret_cast<FARPROC>(&PRINTABORTDLG))));
  SetBoxText(IDC_PRINTING, shown);

  auto abortProc = reinterpret_cast<const void*>(
      OwnProc("PrintAbortProc", reinterpret_cast<FARPROC>(&PRINTABORTPROC)));
  if (escape(dc, SETABORTPROC, 0, abortProc, nullptr) < 0) {
    DestroyPrintingBox();
    return kJobAbortProc;
  }
  if (escape(dc, STARTDOC, lstrlen(name), name, nullptr) < 0) {
    DestroyPrintingBox();
    return kJobStartDoc;
  }

  short query = NEXTBAND;
  const bool banding = escape(dc, QUERYESCSUPPORT, sizeof query, &query, nullptr) > 0;
  short result = banding ? Banded(dc, dibs, dest) : WholePage(dc, dibs, dest);
  if (result != kJobOk || lib.jobCancelled) return AbandonJob(dc, result);
  if (escape(dc, ENDDOC, 0, nullptr, nullptr) < 0) result = kJobEndDoc;
  DestroyPrintingBox();
  return result;
}

short PrintBitmaps(HDC dc, HGLOBAL image, const HGLOBAL overlays[4], ImageLayoutSettings& layout) {
  if (!image) {
    WarningBox(GetFocus(), "Error...", "Internal error: Null bitmap in PrintBitmaps.");
    return kJobNoImage;
  }
  HGLOBAL dibs[6] = {image};
  size_t n = 1;
  for (int i = 0; i < 4; ++i)
    if (overlays[i]) dibs[n++] = overlays[i];
  const int line = __LINE__ + 1;
  const short result = PrintDibList(dc, dibs, layout);
  if (result != kJobOk && result != kJobCancelled) {
    char text[200];
    wsprintf(text, "Internal error: Printing routine error #%d.  Detected at line %d, file %s",
             result, line, BaseName(__FILE__));
    WarningBox(GetFocus(), "Error", text);
  }
  return result;
}

}  // namespace printout

using printout::Lib;

extern "C" BOOL PRINTABORTDLG(HWND hwnd, UINT msg, WPARAM, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      SetFocus(GetDlgItem(hwnd, IDCANCEL));
      return FALSE;  // the focus is set
    case WM_COMMAND:
      Lib().jobCancelled = true;
      DestroyWindow(hwnd);
      Lib().printingBox = HWND();
      return TRUE;
    default:
      return FALSE;
  }
}

extern "C" BOOL PRINTABORTPROC(HDC, int) {
  return printout::PumpUntilCancelled(Lib().printingBox, Lib().jobCancelled);
}
