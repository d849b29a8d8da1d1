// Look-up tables: each builder fills a logical palette with one colour per
// colour-table entry of the image and copies it into the image's GDI
// palette, so the picture changes colour without a pixel being touched.
#include "errors.h"
#include "image_record.h"
#include "luts.h"
#include "state.h"
#include "worksheet_glue.h"

#include <analysis.h>
#include <dib_lock.h>
#include <palette.h>
#include <percio.h>
#include <pixor.h>
#include <qz_real.h>

#include <cmath>

namespace {

// Pseudocolour rectangle bands, by band mod 16.
const double kRectangleColours[16][3] = {
    {0, 0, 0},       {0, 0, 127},     {0, 127, 0},     {0, 127, 127},
    {127, 0, 0},     {127, 0, 127},   {127, 127, 0},   {127, 127, 127},
    {127, 127, 255}, {127, 255, 127}, {127, 255, 255}, {255, 127, 127},
    {255, 127, 255}, {255, 255, 127}, {255, 255, 255}, {255, 0, 0}};

// A logical palette block is two WORDs, the version at offset 0 and the entry count at offset 2,
// followed by four-byte entries. Entry 3 therefore starts at byte 16.
BYTE* Entry(BYTE* pal, DWORD i) { return pal + 4 + 4 * i; }

// The bytes go in PALETTEENTRY order: red, green, blue, flags. No bound is checked here, so
// callers keep i below the count in the block.
void SetEntry(BYTE* pal, DWORD i, BYTE r, BYTE g, BYTE b) {
  BYTE* e = Entry(pal, i);
  e[0] = r;
  e[1] = g;
  e[2] = b;
  e[3] = 0;
}

}  // namespace

// The count is accepted only from 1 to 256. Anything else becomes 0, which the builders below take
// as having no table to build.
extern "C" WORD LutEntryCount(HWND hwnd) {
  LPIMAGEPRIVDATA p = LockImageRecord(hwnd);
  if (!p) return 0;
  const LONG n = p->hbi ? NUMPALCOLORS(p->hbi) : 0;
  UnlockImageRecord(hwnd);
  return n > 0 && n <= 256 ? WORD(n) : 0;
}

namespace {

// A count of 0 gives a null handle without calling the library. FillAndApply turns that handle
// into IDS_INTERNALERROR, so the builders need no test of their own.
HGLOBAL BlankLut(WORD n) {
  if (!n) return HGLOBAL();
  short error = 0;
  return CREATEBLANKLOGPALETTE(n, &error);
}

// Fills the block's entries (the block made by a library that has shown its
// own failure), applies it to the active image and frees it.
template <class Fill>
WORD FillAndApply(HGLOBAL hPal, Fill fill) {
  // This function owns the block from here on and frees it on each path, so a caller must not use
  // the handle afterwards.
  if (!hPal) return IDS_INTERNALERROR;
  BYTE* p = static_cast<BYTE*>(GlobalLock(hPal));
  if (!p) {
    GlobalFree(hPal);
    SHOW_ERROR(IDS_CANTLOCK, HWND(), 0);
    return IDS_CANTLOCK;
  }
  // The fill gets the count stored in the block itself, so its loops are bounded by what was
  // really made.
  fill(p, DibGet16(p, 2));
  // The block is unlocked first because SetLutToImagePalette takes the handle and locks it again.
  GlobalUnlock(hPal);
  SetLutToImagePalette(ActiveImageWindow, hPal);
  GlobalFree(hPal);
  return 0;
}

// The low byte of the truncated cell value, taken arithmetically so that no
// value overflows a conversion; what is not a finite number gives 0.
BYTE CellByte(WORD row, WORD column) {
  BOOL isNumber = FALSE;
  const long double v = QZRealToLongDouble(GetWorksheetNumber(row, column, &isNumber));
  if (!isNumber || !std::isfinite(v)) return 0;
  // fmod keeps the sign of its operand, so a negative remainder is lifted by 256 to match the low
  // byte of an integer. 300.9 gives 44, and -3.7 is cut to -3 and gives 253.
  long double m = std::fmod(std::trunc(v), 256.0L);
  if (m < 0) m += 256.0L;
  return BYTE(m);
}

}  // namespace

// The block stays the caller's: it is only read here, and the caller frees it whatever the result.
extern "C" BOOL SetLutToImagePalette(HWND hwnd, HGLOBAL hLogPal) {
  if (!IsImageWindow(hwnd)) return FALSE;
  if (!hLogPal) {
    SHOW_ERROR_TEXT(IDS_INTERNALERROR, LoadStringRotating(IDS_PALETTEFAILURE), HWND(), 0);
    return FALSE;
  }
  LPIMAGEPRIVDATA image = LockImageRecord(hwnd);
  if (!image) {
    SHOW_ERROR_TEXT(IDS_INTERNALERROR, LoadStringRotating(IDS_NOLOCKIMAGE), HWND(), 0);
    return FALSE;
  }
  BlockLock pal(hLogPal);
  BOOL done = FALSE;
  if (pal.bytes() && pal.size() >= 4 && image->hpal) {
    WORD palCount = 0;
    // For a palette, GetObject writes just a WORD holding its number of entries.
    GetObject(HGDIOBJ(image->hpal), sizeof palCount, &palCount);
    DWORD n = DibGet16(pal.bytes(), 2);
    // The count in the header is limited first to the entries the block has room for, then to the
    // size of the image's palette. The first limit keeps the read inside the block: 1028 bytes
    // hold at most 256 entries.
    if (n > (pal.size() - 4) / 4) n = (pal.size() - 4) / 4;
    if (n > palCount) n = palCount;
    SetPaletteEntries(image->hpal, 0, UINT(n),
                      reinterpret_cast<const PALETTEENTRY*>(pal.bytes() + 4));
    done = TRUE;
  }
  UnlockImageRecord(hwnd);
  if (!done) {
    SHOW_ERROR_TEXT(IDS_INTERNALERROR, LoadStringRotating(IDS_PALETTEFAILURE), HWND(), 0);
    return FALSE;
  }
  // The pixels hold palette indexes, so a repaint is enough to show the new colours. The
  // background is not erased, since the image covers the same area as before.
  InvalidateRect(hwnd, nullptr, FALSE);
  return TRUE;
}

extern "C" WORD ApplyStandardMonoLut(HWND hwnd) {
  const WORD n = LutEntryCount(hwnd);
  // The library call already delivers a filled ramp, so the fill step does nothing and
  // FillAndApply only applies and frees the block.
  return FillAndApply(n ? CREATEMONOPALDATA(1, n, 0) : HGLOBAL(), [](BYTE*, WORD) {});
}

extern "C" WORD ApplySawtoothLut(HWND hwnd, WORD wCount, BOOL fPseudo) {
  const WORD n = LutEntryCount(hwnd);
  // Passing a null handle gives the same error code as the other builders return for an image
  // without a table.
  if (!n) return FillAndApply(HGLOBAL(), [](BYTE*, WORD) {});
  // The step is a signed short. A count above 0x7FFF would turn negative and be taken as step 1,
  // so it is held at the largest positive value.
  HGLOBAL h = fPseudo ? MakeHueSawtoothPalette(short(wCount > 0x7FFF ? 0x7FFF : wCount), n, 0)
                      : CREATEMONOPALDATA(wCount, n, 0);
  return FillAndApply(h, [](BYTE*, WORD) {});
}

extern "C" WORD ApplyRectangleLut(HWND hwnd, WORD wCount, BOOL fPseudo) {
  const WORD n = LutEntryCount(hwnd);
  return FillAndApply(BlankLut(n), [&](BYTE* p, WORD count) {
    // A count of 0 is taken as one band, which also keeps the division below from dividing by
    // zero.
    const DWORD bands = wCount ? wCount : 1;
    // Bands have equal whole lengths. With 256 entries and 10 bands each has 25, and entries 250
    // to 255 keep what BlankLut gave them. With more bands than entries the length is 0 and
    // nothing is filled.
    const DWORD length = count / bands;
    for (DWORD r = 0; length && r < bands; ++r)
      for (DWORD j = 0; j < length; ++j) {
        if (fPseudo) {
          const double* c = kRectangleColours[r % 16];
          SetEntry(p, r * length + j, BYTE(c[0]), BYTE(c[1]), BYTE(c[2]));
        } else {
          // Each grey band is black in its first half and count - 1 in its second. With 256
          // entries and 16 bands, entries 0 to 7 are 0 and entries 8 to 15 are 255.
          const BYTE g = j < length / 2 ? 0 : BYTE(count - 1);
          SetEntry(p, r * length + j, g, g, g);
        }
      }
  });
}

extern "C" WORD ApplySpiralLut(HWND hwnd, WORD wTurns, short nAxis) {
  const WORD n = LutEntryCount(hwnd);
  return FillAndApply(BlankLut(n), [&](BYTE* p, WORD count) {
    double theta = 0.0;
    // The angle advances so that the whole table makes wTurns full circles.
    const double step = double(wTurns) * 6.2831853071796 / count;
    for (DWORD i = 0; i < count; ++i) {
      // One channel climbs evenly while the other two circle around 127, which draws a spiral
      // through the colour cube. With 256 entries, entry 128 has a ramp of 127.
      const BYTE ramp = BYTE(int(i * 255.0 / count));
      // Cosine and sine run from -1 to 1, so the scaled values stay within 0 to 254 and fit a
      // byte. Entry 0 has 254 here and 127 in w.
      const BYTE u = BYTE(int(std::cos(theta) * 127.0 + 127.0));
      const BYTE w = BYTE(int(std::sin(theta) * 127.0 + 127.0));
      // nAxis picks the channel that carries the ramp: 0 red, 1 green, any other value blue.
      if (nAxis == 0)
        SetEntry(p, i, ramp, u, w);
      else if (nAxis == 1)
        SetEntry(p, i, u, ramp, w);
      else
        SetEntry(p, i, u, w, ramp);
      theta += step;
    }
  });
}

extern "C" WORD ApplyWorksheetLut(HWND hwnd, WORD wRed, WORD wGreen, WORD wBlue) {
  // Checked once: without a worksheet every cell read would report it.
  if (!hWndDW) {
    SHOW_ERROR_TEXT(IDS_INTERNALERROR, LoadStringRotating(IDS_NOWORKSHEET), HWND(), 0);
    return IDS_INTERNALERROR;
  }
  const WORD n = LutEntryCount(hwnd);
  return FillAndApply(BlankLut(n), [&](BYTE* p, WORD count) {
    // Row i of the sheet supplies entry i. The column arguments count from 1 and the cell reads
    // from 0, hence the subtraction.
    for (WORD i = 0; i < count; ++i)
      SetEntry(p, i, CellByte(i, WORD(wRed - 1)), CellByte(i, WORD(wGreen - 1)),
               CellByte(i, WORD(wBlue - 1)));
  });
}

// Each pass runs the saturation from 0 to 255 in steps of k, with lightness at half of it, then
// moves to the next hue. With 256 entries and k 4, a pass fills 64 entries and the hues are 0, 64,
// 128 and 192. The caller owns the returned block.
extern "C" HGLOBAL MakeHueSawtoothPalette(short nStep, WORD wEntries, BYTE bFlags) {
  // A step below 1 would never advance through the saturations.
  const DWORD k = nStep < 1 ? 1 : DWORD(nStep);
  // The ramp is wanted for its allocated block and header; the loop below overwrites each of its
  // entries.
  HGLOBAL h = CREATEMONOPALDATA(1, wEntries, bFlags);
  if (!h) return HGLOBAL();
  BYTE* p = static_cast<BYTE*>(GlobalLock(h));
  if (!p) {
    GlobalFree(h);
    SHOW_ERROR(IDS_CANTLOCK, HWND(), 0);
    return HGLOBAL();
  }
  const DWORD n = DibGet16(p, 2);
  DWORD i = 0, hue = 0;
  while (i < n) {
    // The test on i ends the last pass early when the table is full, so no entry past n is
    // written.
    for (DWORD t = 0; t < 256 && i < n; t += k, ++i) {
      DWORD rgb = 0;
      HlsToRgb(hue | (t << 8) | ((t / 2) << 16), &rgb);
      BYTE* e = Entry(p, i);
      e[0] = BYTE(rgb);
      e[1] = BYTE(rgb >> 8);
      e[2] = BYTE(rgb >> 16);
      e[3] = bFlags;
    }
    hue += n / k;
  }
  GlobalUnlock(h);
  return h;
}

// The caller owns the result and must free it. A null return means that an error has already been
// shown.
extern "C" HGLOBAL CopyLogPalette(HGLOBAL hLogPal) {
  if (!hLogPal) {
    const WORD n = LutEntryCount(ActiveImageWindow);
    HGLOBAL ramp = n ? CREATEMONOPALDATA(1, n, 0) : HGLOBAL();
    if (!ramp) SHOW_ERROR(IDS_NOMEMORYRESOURCES, HWND(), 0);
    return ramp;
  }
  BlockLock from(hLogPal);
  if (!from.bytes() || from.size() < 4) {
    SHOW_ERROR(IDS_NOMEMORYRESOURCES, HWND(), 0);
    return HGLOBAL();
  }
  DWORD n = DibGet16(from.bytes(), 2);
  // A header that claims more entries than the block holds is cut to what is there, so the copy
  // loop stays inside the source.
  if (n > (from.size() - 4) / 4) n = (from.size() - 4) / 4;
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 4 + 4 * n);
  BYTE* p = h ? static_cast<BYTE*>(GlobalLock(h)) : nullptr;
  if (!p) {
    if (h) GlobalFree(h);
    SHOW_ERROR(IDS_NOMEMORYRESOURCES, HWND(), 0);
    return HGLOBAL();
  }
  // 0x300 is the version number that Windows requires in a logical palette.
  DibPut16(p, 0, 0x300);
  DibPut16(p, 2, WORD(n));
  for (DWORD i = 0; i < n; ++i) {
    const BYTE* e = from.bytes() + 4 + 4 * i;
    SetEntry(p, i, e[0], e[1], e[2]);
  }
  GlobalUnlock(h);
  return h;
}

// The thresholded colours are painted into a copy of the dialog's palette, so lpState->logPalette
// keeps its own colours and the next call starts from them again.
extern "C" BOOL ShowThresholdInPalette(const WORD FAR* lpPositionToIndex, BOOL fMono,
                                       ThresholdDialogState FAR* lpState) {
  // The edit index is checked before it is used on the array. The position map is needed only for
  // colour images, so a null one is accepted when fMono is set.
  if (!lpState || lpState->current < 0 || lpState->current >= THRESHOLD_EDITS ||
      (!fMono && !lpPositionToIndex)) {
    SHOW_ERROR(IDS_UNEXPECTED, HWND(), 0);
    return FALSE;
  }
  HWND hwnd = ActiveImageWindow;
  // The record is locked only to learn that the image exists, before any set or palette is built
  // for it.
  if (!LockImageRecord(hwnd)) {
    SHOW_ERROR_TEXT(IDS_INTERNALERROR, LoadStringRotating(IDS_NOLOCKIMAGE), HWND(), 0);
    return FALSE;
  }
  UnlockImageRecord(hwnd);
  const ThresholdEdit& edit = lpState->edits[lpState->current];
  // One bit for each of 256 values. Value 70 is bit 6 of word 2. With no pairs the set stays empty
  // and the palette is shown without the fill colour.
  DWORD set[8] = {};
  if (edit.pairCount > 0 && edit.pairs) {
    BlockLock pairs(edit.pairs);
    if (!pairs.bytes()) {
      SHOW_ERROR(IDS_CANTLOCK, HWND(), 0);
      return FALSE;
    }
    // No more pairs than the block holds.
    const DWORD held = pairs.size() / sizeof(ThresholdPair);
    const short count = short(DWORD(edit.pairCount) < held ? DWORD(edit.pairCount) : held);
    const auto* list = reinterpret_cast<const ThresholdPair*>(pairs.bytes());
    if (fMono)
      RangesToValueSet(set, count, list);
    else
      RangesToMappedValueSet(set, count, list, lpPositionToIndex);
  }
  HGLOBAL copy = CopyLogPalette(lpState->logPalette);
  if (!copy) {
    SHOW_ERROR(IDS_UNSPECIFIED, HWND(), 0);
    return FALSE;
  }
  if (BYTE* p = static_cast<BYTE*>(GlobalLock(copy))) {
    const DWORD n = DibGet16(p, 2);
    for (DWORD i = 0; i < n && i < 256; ++i)
      if (set[i / 32] & (DWORD(1) << (i % 32)))
        SetEntry(p, i, GetRValue(edit.fillColor), GetGValue(edit.fillColor),
                 GetBValue(edit.fillColor));
    GlobalUnlock(copy);
  }
  // SetPaletteEntries copies the colours into the GDI palette, so the block can be freed straight
  // afterwards.
  const BOOL shown = SetLutToImagePalette(hwnd, copy);
  GlobalFree(copy);
  return shown;
}

extern "C" void ShowCancelMessage(HWND hwndOwner) {
  DISPLAYCANCELPROGRESS(hwndOwner, LoadStringRotating(IDS_CANCELCAPTION),
                        LoadStringRotating(IDS_CANCELTEXT));
}
