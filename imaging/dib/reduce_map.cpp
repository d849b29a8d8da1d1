// Writing the reduced picture: each 24-bit row of the source becomes a row of
// palette indices in the new 8-bit DIB, through its fast slot.
#include <cstring>

#include <qz_memory.h>

#include "reduce_internal.h"
#include "resource.h"

namespace {

// The reduction's id for a fast-access code.
WORD FastCodeId(short code) {
  switch (code) {
    case DIBERR_FORMAT:
      return CR_FASTFORMAT;
    case DIBERR_TOOMANY:
      return CR_FASTTOOMANY;
    case DIBERR_OUTSIDE:
      return CR_FASTRANGE;
    case DIBERR_BADHANDLE:
      return CR_FASTHANDLE;
    default:
      return CR_INTERNAL;
  }
}

struct PtrGuard {
  void* p = nullptr;
  ~PtrGuard() {
    if (p) QZGlobalFreePtr(p);
  }
};

// Runs the row loop shared by the mapping and the first-byte copy:
// makeRow(source row, pixel values, output row) fills the output row of
// width bytes from the row's width pixel values.
template <class MakeRow>
WORD WriteRows(HGLOBAL hSource, HGLOBAL hDest, ReductionProgress& progress, MakeRow makeRow) {
  DibLock dib(hSource);
  if (!dib.ok() || dib.layout().bitCount != 24) return ReductionErrorBox(CR_LOCK);
  const DibLayout& d = dib.layout();
  // The whole width and height: no picture is mapped only in part.
  const DWORD width = static_cast<DWORD>(d.width);
  const DWORD height = static_cast<DWORD>(d.height);
  DWORD interval = height / 10;
  if (interval == 0) interval = 1;

  PtrGuard values{QZGlobalAllocPtr(width * 4)};
  PtrGuard out{QZGlobalAllocPtr(width)};
  if (!values.p || !out.p) return ReductionErrorBox(CR_NOMEMORY);
  auto* pixels = static_cast<DWORD*>(values.p);
  auto* indices = static_cast<BYTE*>(out.p);

  short err = 0;
  short slot = OPENFASTIMAGE(hDest, "w", &err);
  if (!slot) return ReductionErrorBox(FastCodeId(err));
  struct SlotGuard {
    short s;
    ~SlotGuard() { CLOSEFASTIMAGE(s); }
  } slotGuard{slot};

  char text[128];
  if (PixorLoadString(IDS_CR_REMAPPING, text, sizeof text) <= 0) {
    ReductionErrorBox(CR_INTERNAL);
    lstrcpy(text, "...");
  }
  for (DWORD i = 0; i < height; ++i) {
    // A cancel stops the whole conversion: a picture with rows left black
    // is no result.
    if (i % interval == 0 && progress.update(i, height, text)) return ReductionCancelBox();
    const BYTE* in = dib.bits() + uint64_t{i} * d.rowBytes;
    for (DWORD x = 0; x < width; ++x, in += 3)
      pixels[x] = in[0] | (DWORD{in[1]} << 8) | (DWORD{in[2]} << 16);
    makeRow(pixels, indices, width);
    if (!PUTFASTROW(slot, static_cast<LONG>(i), indices, &err))
      return ReductionErrorBox(FastCodeId(err));
  }
  return 0;
}

}  // namespace

WORD MapPixels(HGLOBAL hSource, HGLOBAL hDest, HPALETTE hPal, ReductionProgress& progress) {
  // Per cell, the index found for its first pixel: one nearest-colour search
  // per cell, whatever the number of pixels.
  PtrGuard indexTable{QZGlobalAllocPtr(CR_CELLS)};
  PtrGuard knownTable{QZGlobalAllocPtr(CR_CELLS)};
  if (!indexTable.p || !knownTable.p) return ReductionErrorBox(CR_NOMEMORY);
  auto* cached = static_cast<BYTE*>(indexTable.p);
  auto* known = static_cast<BYTE*>(knownTable.p);
  return WriteRows(hSource, hDest, progress, [&](const DWORD* pixels, BYTE* out, DWORD width) {
    for (DWORD x = 0; x < width; ++x) {
      DWORD v = pixels[x];
      WORD cell = CellOfBytes(BYTE(v), BYTE(v >> 8), BYTE(v >> 16));
      if (!known[cell]) {
        // The value taken as a colour has its first stored byte in the low
        // byte, as the palette's entries do.
        cached[cell] = static_cast<BYTE>(GetNearestPaletteIndex(hPal, v));
        known[cell] = 1;
      }
      out[x] = cached[cell];
    }
  });
}

WORD CopyFirstBytes(HGLOBAL hSource, HGLOBAL hDest, ReductionProgress& progress) {
  return WriteRows(hSource, hDest, progress, [](const DWORD* pixels, BYTE* out, DWORD width) {
    for (DWORD x = 0; x < width; ++x) out[x] = static_cast<BYTE>(pixels[x]);
  });
}
