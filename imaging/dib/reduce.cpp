// Colour reduction: the usable-format entry, the reduction frame with its
// progress box and message boxes, and the grey ramp palette.
#include <cstring>
#include <utility>

#include <qz_memory.h>

#include "reduce_internal.h"
#include "resource.h"

namespace {

// The progress box shows its text line and bar, pumps the messages and has
// a Cancel button.
constexpr DWORD kProgressFlags = 27;

// Returns a pointer into the given string, just past the last slash or backslash, or the whole
// string when it has neither.
const char* BaseName(const char* file) {
  const char* base = file;
  for (const char* p = file; *p; ++p)
    if (*p == '/' || *p == '\\') base = p + 1;
  return base;
}

// Frees what a reduction holds on every path.
struct GlobalGuard {
  // Success hands the handle on by exchanging it for null, which leaves the destructor nothing to
  // free.
  HGLOBAL h{};
  ~GlobalGuard() {
    if (h) GlobalFree(h);
  }
};
struct PaletteGuard {
  HPALETTE h{};
  ~PaletteGuard() {
    if (h) DeleteObject(h);
  }
};
struct PtrGuard {
  void* p = nullptr;
  ~PtrGuard() {
    if (p) QZGlobalFreePtr(p);
  }
};

// Method 0: histogram, candidates, palette, new DIB, mapping.
WORD ColourMethod(HGLOBAL hSource, const DibLayout& src, ReductionProgress& progress,
                  HGLOBAL* phNew) {
  PtrGuard histogram{QZGlobalAllocPtr(CR_CELLS * sizeof(DWORD))};
  PtrGuard table{QZGlobalAllocPtr(CR_ENTRIES * sizeof(PaletteCandidate))};
  // One test serves both blocks, since the guards free whichever was obtained.
  if (!histogram.p || !table.p) return ReductionErrorBox(CR_NOMEMORY);
  auto* counts = static_cast<DWORD*>(histogram.p);
  auto* candidates = static_cast<PaletteCandidate*>(table.p);

  // A nonzero result has already had its message box, so it is passed up as it is, without a
  // second box.
  if (WORD r = BuildHistogram(hSource, counts, progress)) return r;
  bool popular = false;
  if (WORD r = ChooseCandidates(counts, candidates, progress, &popular)) return r;

  GlobalGuard logPal;
  PaletteGuard gdiPal;
  // The logical palette supplies the new DIB's colours and the GDI palette serves the mapping.
  // Both are released on return, even after success; popular tells this step whether the last
  // entries take the fixed colours.
  if (WORD r = MakeCandidatePalette(candidates, popular, &logPal.h, &gdiPal.h)) return r;

  GlobalGuard dib{NEWDIB(src.compression, src.width, src.height, 8, logPal.h)};
  if (!dib.h) return ReductionErrorBox(CR_NOMEMORY);
  // If mapping fails or is cancelled, the guard frees the partly filled DIB and *phNew is not set.
  if (WORD r = MapPixels(hSource, dib.h, gdiPal.h, progress)) return r;
  *phNew = std::exchange(dib.h, HGLOBAL{});
  return 0;
}

// Methods 1 and 2: the grey ramp, then the first stored byte as the grey
// level (1) or the nearest grey (2).
WORD GreyMethod(HGLOBAL hSource, const DibLayout& src, WORD method, ReductionProgress& progress,
                HGLOBAL* phNew) {
  GlobalGuard logPal;
  PaletteGuard gdiPal;
  if (WORD r = CRMAKE8MONOPALETTE(&logPal.h, &gdiPal.h)) return r;
  GlobalGuard dib{NEWDIB(src.compression, src.width, src.height, 8, logPal.h)};
  if (!dib.h) return ReductionErrorBox(CR_NOMEMORY);
  // In the ramp entry i is grey level i, so a stored byte can be the index itself: 200 selects
  // grey 200. Only the nearest-grey method needs the GDI palette.
  WORD r = method == 1 ? CopyFirstBytes(hSource, dib.h, progress)
                       : MapPixels(hSource, dib.h, gdiPal.h, progress);
  if (r) return r;
  *phNew = std::exchange(dib.h, HGLOBAL{});
  return 0;
}

}  // namespace

// The library is looked up on the first call only, and a failure is remembered too. It stays
// loaded, so the stored function pointers remain valid for later calls.
const ProgressApi* ProgressBinding() {
  static ProgressApi api{};
  static bool bound = false;
  static bool tried = false;
  if (!tried) {
    tried = true;
    HINSTANCE h = LoadLibrary("PROGRESS");
    // LoadLibrary reports failure as a value below 32, not just as null.
    if (WORD(h) >= 32) {
      api.create = reinterpret_cast<decltype(api.create)>(GetProcAddress(h, MAKEINTRESOURCE(3)));
      api.update = reinterpret_cast<decltype(api.update)>(GetProcAddress(h, MAKEINTRESOURCE(4)));
      api.destroy = reinterpret_cast<decltype(api.destroy)>(GetProcAddress(h, MAKEINTRESOURCE(5)));
      api.adjust = reinterpret_cast<decltype(api.adjust)>(GetProcAddress(h, MAKEINTRESOURCE(10)));
      // The binding counts only when all four functions were found, so callers need not test them
      // one by one.
      bound = api.create && api.update && api.destroy && api.adjust;
    }
  }
  return bound ? &api : nullptr;
}

// Returns true when the reduction should stop. The box takes 16-bit counts, so larger totals are
// scaled to 32767: 50000 of 100000 becomes 16383. The product needs 64 bits, as 200000 * 32767
// already exceeds 32.
bool ReductionProgress::update(DWORD done, DWORD total, LPCSTR text) {
  if (total > 32767) {
    done = static_cast<DWORD>(uint64_t{done} * 32767 / total);
    total = 32767;
  }
  return api_->update(box_, static_cast<short>(done), static_cast<short>(total), text, nullptr) !=
         FALSE;
}

// Returns the id it was given, so a caller can show the box and return the error in one statement.
// A text that cannot be loaded is replaced by a built-in one.
WORD ReductionErrorBoxAt(WORD id, const char* file, int line) {
  char caption[64];
  if (PixorLoadString(IDS_CR_CAPTION, caption, sizeof caption) <= 0)
    lstrcpy(caption, "Color Reduction");
  char message[256];
  if (PixorLoadString(id, message, sizeof message) <= 0)
    wsprintf(message, "Insufficient memory or invalid string table index (%d)", int(id));
  char text[512];
  wsprintf(text, "%s\n\n(line %d, %s)", message, line, BaseName(file));
  MessageBox(GetFocus(), text, caption, MB_ICONEXCLAMATION);
  return id;
}

WORD ReductionCancelBox() {
  char caption[64];
  if (PixorLoadString(IDS_CR_CAPTION, caption, sizeof caption) <= 0)
    lstrcpy(caption, "(Unable to load cancel title)");
  char text[256];
  if (PixorLoadString(IDS_CR_CANCELLED, text, sizeof text) <= 0)
    lstrcpy(text, "(Unable to load cancel message)");
  MessageBox(GetFocus(), text, caption, MB_ICONINFORMATION);
  return CR_CANCELLED;
}

extern "C" WORD CRMAKE8MONOPALETTE(HGLOBAL FAR* lphLogPal, HPALETTE FAR* lphPal) {
  if (!lphLogPal || !lphPal) return ReductionErrorBox(CR_INTERNAL);
  *lphLogPal = HGLOBAL{};
  *lphPal = HPALETTE{};
  // Four bytes of version and count, then 256 entries of four bytes, make 1028.
  GlobalGuard block{GlobalAlloc(GHND, 4 + CR_ENTRIES * 4)};
  if (!block.h) return ReductionErrorBox(CR_NOMEMORY);
  BYTE* p = static_cast<BYTE*>(GlobalLock(block.h));
  if (!p) return ReductionErrorBox(CR_LOCK);
  DibPut16(p, 0, 0x300);
  DibPut16(p, 2, CR_ENTRIES);
  for (int i = 0; i < CR_ENTRIES; ++i) {
    BYTE* e = p + 4 + i * 4;
    e[0] = e[1] = e[2] = static_cast<BYTE>(i);
    e[3] = 0;
  }
  HPALETTE pal = CreatePalette(reinterpret_cast<const LOGPALETTE*>(p));
  // CreatePalette has taken its own copy of the entries, so the lock can go before the result is
  // tested, on success and failure alike. On failure the guard frees the block and both outputs
  // stay 0.
  GlobalUnlock(block.h);
  if (!pal) return ReductionErrorBox(CR_INTERNAL);
  *lphLogPal = std::exchange(block.h, HGLOBAL{});
  *lphPal = pal;
  return 0;
}

extern "C" WORD CRCONVERTTO8(HGLOBAL hDib, WORD wMethod, HGLOBAL FAR* lphNewDib, HWND hwndOwner) {
  if (lphNewDib) *lphNewDib = HGLOBAL{};
  DibLayout src{};
  {
    // The lock lasts only for this block; the layout is copied out because the methods are given
    // the handle and lock the source themselves.
    DibLock dib(hDib);
    if (!dib.ok() || dib.layout().core || dib.layout().bitCount != 24 ||
        dib.layout().compression != 0 || !lphNewDib)
      return ReductionErrorBox(CR_INTERNAL);
    src = dib.layout();
  }

  char title[64] = {};
  if (!hwndOwner || GetWindowText(hwndOwner, title, sizeof title) <= 0) {
    // A missing window title does not end the conversion: the message is shown, its result is
    // dropped, and a blank serves as the title.
    ReductionErrorBox(CR_INTERNAL);
    lstrcpy(title, " ");
  }
  const ProgressApi* api = ProgressBinding();
  HWND box = api ? api->create(hwndOwner, title, kProgressFlags, nullptr) : HWND{};
  // Without a progress box there is no conversion, so from here on api is not null.
  if (!box) return ReductionErrorBox(CR_INTERNAL);

  ReductionProgress progress(box, api);
  HGLOBAL hNew{};
  WORD result;
  if (wMethod == 0)
    result = ColourMethod(hDib, src, progress, &hNew);
  else if (wMethod == 1 || wMethod == 2)
    result = GreyMethod(hDib, src, wMethod, progress, &hNew);
  else
    result = ReductionErrorBox(CR_INTERNAL);
  // Each method, cancelled or failed, comes back here, so the box is removed exactly once.
  api->destroy(box);
  if (result == 0) *lphNewDib = hNew;
  return result;
}

extern "C" HGLOBAL CONVERTTOUSABLEFORMAT(HWND hwndOwner, HGLOBAL hDib, WORD wMethod,
                                         WORD FAR* lpwError) {
  BITMAPINFOHEADER bi;
  // DIBINFO shows the bad-handle box itself, for a null handle too.
  if (!DIBINFO(hDib, &bi)) {
    if (lpwError) *lpwError = DIBBOX_BADHANDLE;
    return HGLOBAL{};
  }
  switch (bi.biBitCount) {
    case 1:
    case 2:
    case 4:
    case 8:
      // The same handle comes back, so the caller must not free source and result separately.
      return hDib;
    case 24: {
      HGLOBAL hNew{};
      if (CRCONVERTTO8(hDib, wMethod, &hNew, hwndOwner) != 0) return HGLOBAL{};
      // The source is freed only once the new DIB exists; after a failed conversion the caller
      // still owns it.
      GlobalFree(hDib);
      return hNew;
    }
    default:
      if (lpwError) *lpwError = DIBBOX_BADHANDLE;
      return HGLOBAL{};
  }
}
