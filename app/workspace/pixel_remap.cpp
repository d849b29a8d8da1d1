// Rewriting an 8-bit image's pixel values from its colour table: colour to
// grey, and burning the image palette into the pixels.
#include "commands.h"
#include "copies.h"
#include "errors.h"
#include "image_record.h"
#include "image_windows.h"
#include "luts.h"
#include "pixel_passes.h"
#include "settings.h"
#include "state.h"

#include <dib_lock.h>
#include <palette.h>
#include <percio.h>
#include <pixor.h>

#include <cstring>
#include <memory>

namespace {

// Rewrites 8-bit pixels through 256-entry tables, and holds the helpers such passes share: grey
// DIBs, the wait cursor and the progress box. The in-place route builds a table in
// RemapPixelsThroughPalette or RemapPixelsByTable and hands it to MapPixelsAllOrNothing, which can
// undo its work on a cancel. The other route, ConvertColorToMono, fills a new DIB through
// ConvertRowsToGrey and then replaces the window, leaving the source pixels alone. Results are 0
// for success or a message number, and callers stop at the first one that is not 0.
struct GlobalBlock {
  HGLOBAL h = HGLOBAL();
  BYTE* p = nullptr;
  explicit GlobalBlock(DWORD bytes) {
    // At least one byte is asked for, because a movable block of size zero cannot be locked; a
    // null p therefore means a real failure.
    h = GlobalAlloc(GMEM_MOVEABLE, bytes ? bytes : 1);
    if (h) p = static_cast<BYTE*>(GlobalLock(h));
  }
  // Handles a block that was allocated but not locked, and unlocks before it frees.
  ~GlobalBlock() {
    if (p) GlobalUnlock(h);
    if (h) GlobalFree(h);
  }
  GlobalBlock(const GlobalBlock&) = delete;
  GlobalBlock& operator=(const GlobalBlock&) = delete;
};

}  // namespace

// The caller owns the returned DIB and must free it. The ramp has one entry per pixel value: 2, 16
// or 256 for 1, 4 or 8 bits.
HGLOBAL NewGreyDib(LONG width, LONG height, WORD bits, UINT idFailure) {
  const WORD entries = WORD(1u << bits);
  HGLOBAL ramp = CREATEMONOPALDATA(1, entries, 0);
  if (!ramp) return HGLOBAL();  // its box has been shown
  HGLOBAL dib = NEWDIB(0, width, height, bits, ramp);
  // Freed before the result is tested, so success and failure both release it.
  GlobalFree(ramp);
  if (!dib) SHOW_ERROR(idFailure, HWND(), 0);
  return dib;
}

// Paired with the destructor, so each early return of ConvertColorToMono also ends the wait
// cursor.
WaitCursor::WaitCursor() { BeginWaitCursor(); }
WaitCursor::~WaitCursor() { EndWaitCursor(); }

// The + 1 keeps step_ from being zero, which Row divides by, when there are fewer rows than
// divisor. With 1000 rows and divisor 26 the step is 39, giving 26 updates; divisor itself must
// not be 0.
RowProgress::RowProgress(HWND owner, LPCSTR title, DWORD flags, LONG rows, LONG divisor,
                         bool reportFailure)
    : rows_(rows), step_(rows / divisor + 1) {
  WORD error = 0;
  box_ = owner ? CREATEPROGRESSBOX(owner, title, flags, &error) : HWND();
  if (!box_ && reportFailure) SHOW_ERROR(IDS_NOPROGRESSBOX, HWND(), 0);
}

RowProgress::~RowProgress() {
  if (box_) DESTROYPROGRESSBOX(box_);
}

// Row 0 always updates the box, and a cancel is noticed only at multiples of step_. The position
// is worked out in 64 bits, since r * 32000 passes 32 bits from row 67109 on; row 500 of 1000
// gives 16000.
bool RowProgress::Row(LONG r, LPCSTR text) {
  if (!box_ || r % step_ != 0) return true;
  WORD error = 0;
  // Progress boxes count in 16 bits.
  const short done = short(int64_t(r) * 32000 / (rows_ ? rows_ : 1));
  if (!UPDATEPROGRESSBOX(box_, done, 32000, text, &error)) return true;
  // The box takes no input while the cancel message stands over it.
  EnableWindow(box_, FALSE);
  ShowCancelMessage(box_);
  EnableWindow(box_, TRUE);
  return false;
}

namespace {

// Every pixel v of an 8-bit DIB becomes table[v], all or nothing: each row
// is kept in a copy before it is mapped in place, and a cancel puts the rows
// done back from the copy. 0, 16735 after a cancel, 16290, or idOpenFailure
// when the fast open fails (both shown).
WORD MapPixelsAllOrNothing(HGLOBAL hDib, const BYTE* table, WORD idOpenFailure) {
  DibLock dib(hDib);
  // The pass treats each byte as one pixel, which holds only for uncompressed 8-bit data.
  if (!dib.ok() || dib.layout().bitCount != 8 || dib.layout().compression != 0) {
    SHOW_ERROR_TEXT(IDS_INTERNALERROR, LoadStringRotating(IDS_BADDIB), HWND(), 0);
    return IDS_INTERNALERROR;
  }
  const DibLayout& d = dib.layout();
  // Allocated before the fast open, so running out of memory leaves no slot to close and no pixel
  // changed.
  GlobalBlock kept(DWORD(d.imageBytes));
  if (!kept.p) {
    SHOW_ERROR(IDS_NOMEMORY, HWND(), 0);
    return IDS_NOMEMORY;
  }
  short error = 0;
  const short slot = OPENFASTIMAGE(hDib, "rw", &error);
  if (slot <= 0 || error) {
    SHOW_ERROR_TEXT(IDS_INTERNALERROR, PSTRDIBERRORMSG(error ? error : slot), HWND(), 0);
    return idOpenFailure;
  }
  WORD result = 0;
  {
    // The inner block ends the progress box before the fast image is closed. Failure to make the
    // box is silent here.
    RowProgress progress(ActiveImageWindow, szCaption,
                         PROGRESS_TEXT | PROGRESS_BAR | PROGRESS_MESSAGES, d.height, 26, false);
    // Counts pixels, not row bytes: padding at the row's end is copied but not mapped.
    const uint64_t width = uint64_t(d.width);
    char text[100];
    lstrcpyn(text, LoadStringRotating(IDS_REMAPPING), sizeof text);
    for (LONG r = 0; r < d.height; ++r) {
      if (!progress.Row(r, text)) {
        // Row r has not been touched yet, so rows 0 to r - 1 are put back; a cancel at row 39
        // restores 39 rows.
        std::memcpy(dib.bits(), kept.p, uint64_t(r) * d.rowBytes);
        result = IDS_CANCELED;
        break;
      }
      // The row is read back from the copy while it is still in the cache.
      BYTE* row = dib.bits() + r * d.rowBytes;
      BYTE* copy = kept.p + r * d.rowBytes;
      // The copy must come before the mapping, as it is both the undo data and the source. Reading
      // from it also keeps source and target from overlapping, as MapPixelRow requires.
      std::memcpy(copy, row, d.rowBytes);
      MapPixelRow(copy, row, width, table);
    }
  }
  CLOSEFASTIMAGE(slot);
  return result;
}

}  // namespace

// On entry the DIB's colour table must hold 16-bit palette indices. If value 7 has index 12 and
// that colour's green is 200, pixels of 7 become 200, and entry 200 then becomes the grey (200,
// 200, 200).
extern "C" WORD RemapPixelsThroughPalette(HGLOBAL hDib, HPALETTE hpal) {
  WORD palCount = 0;
  // For a palette, GetObject delivers the number of entries as one WORD.
  if (!hDib || !hpal || !GetObject(HGDIOBJ(hpal), sizeof palCount, &palCount) || !palCount) {
    SHOW_ERROR(IDS_GENERALERROR, HWND(), 0);
    return IDS_GENERALERROR;
  }
  PALETTEENTRY entries[256];
  const WORD usable = palCount < 256 ? palCount : 256;
  GetPaletteEntries(hpal, 0, usable, entries);
  // The green of the colour each value shows, read from the index table
  // without converting it in place; values past the table's entries show
  // nothing and become 0.
  BYTE green[256] = {};
  {
    DibLock dib(hDib);
    if (!dib.ok()) {
      SHOW_ERROR_TEXT(IDS_INTERNALERROR, LoadStringRotating(IDS_BADDIB), HWND(), 0);
      return IDS_INTERNALERROR;
    }
    const DibLayout& d = dib.layout();
    for (uint64_t i = 0; i < d.numColors && i < 256; ++i) {
      const WORD index = DibGet16(dib.bytes(), d.headerSize + 2 * i);
      // An index outside the palette ends the call before any pixel has changed.
      if (index >= palCount) {
        SHOW_ERROR(IDS_GENERALERROR, HWND(), 0);
        return IDS_GENERALERROR;
      }
      // Only the first 256 palette entries were fetched, so a valid index beyond them gives 0.
      green[i] = index < usable ? entries[index].peGreen : 0;
    }
  }
  const WORD result = MapPixelsAllOrNothing(hDib, green, IDS_GENERALERROR);
  // After a failure or cancel the colour table and palette stay as they were, matching the
  // unchanged pixels.
  if (result) return result;
  // The pixels are grey levels now: so are the table and the palette.
  {
    DibLock dib(hDib);
    const DibLayout& d = dib.layout();
    for (uint64_t i = 0; i < d.numColors; ++i) {
      BYTE* e = dib.bytes() + d.headerSize + i * d.entrySize;
      e[0] = e[1] = e[2] = BYTE(i);
      if (d.entrySize == 4) e[3] = 0;
    }
  }
  PALETTEENTRY grey[256];
  for (int k = 0; k < 256; ++k) grey[k] = PALETTEENTRY{BYTE(k), BYTE(k), BYTE(k), 0};
  // The palette turns grey before RGBTOPALCOLORS gets it together with the RGB entries just
  // written. Palette entries past the first 256 keep their colours.
  SetPaletteEntries(hpal, 0, usable, grey);
  RGBTOPALCOLORS(hDib, hpal);
  return 0;
}

// Reads 256 entries of lpTable and keeps the low byte of each, so 300 becomes 44. The DIB's colour
// table is left alone.
extern "C" WORD RemapPixelsByTable(HGLOBAL hDib, const WORD FAR* lpTable) {
  BYTE table[256];
  for (int v = 0; v < 256; ++v) table[v] = BYTE(lpTable[v]);
  return MapPixelsAllOrNothing(hDib, table, IDS_INTERNALERROR);
}

// The handles are copied out so that the record is not kept locked during the pixel pass.
// RebuildRgbImageDib runs only once the remap has succeeded.
extern "C" WORD BurnPaletteIntoPixels(HWND hwnd) {
  LPIMAGEPRIVDATA p = LockImageRecord(hwnd);
  if (!p) {
    SHOW_ERROR_TEXT(IDS_INTERNALERROR, LoadStringRotating(IDS_NOLOCKIMAGE), HWND(), 0);
    return IDS_NOLOCKIMAGE;
  }
  HGLOBAL hdib = p->hdib;
  HPALETTE hpal = p->hpal;
  UnlockImageRecord(hwnd);
  const WORD result = RemapPixelsThroughPalette(hdib, hpal);
  if (result) return result;
  return RebuildRgbImageDib(hwnd);
}

// The first failure is kept in failure and later stages are skipped, while the slots are still
// closed at the end. The result DIB stays the caller's, even when it is half filled.
WORD ConvertRowsToGrey(HGLOBAL hbi, HGLOBAL result) {
  WORD failure = 0;
  BITMAPINFOHEADER bi{};
  DIBINFO(hbi, &bi);
  {
    // The grey of each colour-table entry; white maps to 255.
    BYTE grey[256] = {};
    HGLOBAL hLog = LOGPALFROMDIB(hbi);
    if (!hLog) {
      failure = IDS_INTERNALERROR;
    } else {
      BlockLock pal(hLog);
      if (!pal.bytes()) {
        SHOW_ERROR(IDS_CANTLOCK, HWND(), 0);
        failure = IDS_CANTLOCK;
      } else {
        DWORD n = DibGet16(pal.bytes(), 2);
        // The entry count is limited to what the block can hold: 1028 bytes leave room for (1028 -
        // 4) / 4 = 256 entries.
        if (n > (pal.size() - 4) / 4) n = (pal.size() - 4) / 4;
        for (DWORD i = 0; i < n && i < 256; ++i) {
          const BYTE* e = pal.bytes() + 4 + 4 * i;
          // The weights add up to 3.76, hence the divisor. Pure green gives 255 * 1.3 / 3.76 =
          // 88.2, cut to 88.
          const float v = (float(e[0]) * 1.0f + float(e[1]) * 1.3f + float(e[2]) * 1.46f) / 3.76f;
          const int g = int(v);
          grey[i] = BYTE(g > 255 ? 255 : g);
        }
      }
    }
    if (hLog) GlobalFree(hLog);

    short error = 0;
    // -1 marks a slot that was not opened, so the closing code passes over it.
    short from = -1, to = -1;
    if (!failure) {
      to = OPENFASTIMAGE(result, "w", &error);
      if (to >= 0 && !error) from = OPENFASTIMAGE(hbi, "r", &error);
      if (to < 0 || from < 0 || error) {
        SHOW_ERROR(IDS_UNSPECIFIED, HWND(), 0);
        failure = IDS_INTERNALERROR;
      }
    }
    if (!failure) {
      DibLock src(hbi), dst(result);
      if (!src.ok() || !dst.ok()) {
        SHOW_ERROR(IDS_CANTLOCK, HWND(), 0);
        failure = IDS_CANTLOCK;
      } else {
        // With divisor 5, a 1000-row image is updated at rows 0, 201, 402, 603 and 804, and a
        // cancel takes effect at one of those.
        RowProgress progress(hWndFrame, szCaption,
                             PROGRESS_TEXT | PROGRESS_BAR | PROGRESS_MESSAGES | PROGRESS_CANCEL,
                             bi.biHeight, 5, true);
        const uint64_t width = uint64_t(bi.biWidth);
        char text[100];
        lstrcpyn(text, LoadStringRotating(IDS_CONVERTINGMONO), sizeof text);
        for (LONG r = 0; r < bi.biHeight; ++r) {
          if (!progress.Row(r, text)) {
            failure = IDS_CANCELED;
            break;
          }
          // Each DIB uses its own row size. Values without a palette entry map to 0.
          MapPixelRow(src.bits() + r * src.layout().rowBytes, dst.bits() + r * dst.layout().rowBytes,
                 width, grey);
        }
      }
    }
    if (from >= 0) CLOSEFASTIMAGE(from);
    if (to >= 0) CLOSEFASTIMAGE(to);
  }
  return failure;
}

extern "C" WORD ConvertColorToMono(HWND hwnd) {
  WaitCursor wait;
  LPIMAGEPRIVDATA image = LockImageRecord(hwnd);
  if (!image) {
    SHOW_ERROR_TEXT(IDS_INTERNALERROR, LoadStringRotating(IDS_NOLOCKIMAGE), HWND(), 0);
    return IDS_NOLOCKIMAGE;
  }
  const HGLOBAL hbi = image->hbi;
  const BOOL modified = image->modified;
  UnlockImageRecord(hwnd);
  BITMAPINFOHEADER bi{};
  if (!hbi || !DIBINFO(hbi, &bi)) {
    SHOW_ERROR(IDS_UNSPECIFIED, HWND(), 0);
    return IDS_INTERNALERROR;
  }
  if (!FIS8BPPCOLORDIB(hbi)) {
    SHOW_ERROR(IDS_NEEDCOLOR, HWND(), 0);
    return IDS_NEEDCOLOR;
  }
  // The question appears only for a modified image with the setting on, and before anything has
  // been allocated.
  if (modified && GetWordSetting(SettingConfirmModifications) &&
      MessageBox(hWndFrame, LoadStringRotating(IDS_CONFIRMMONO), szCaption,
                 MB_YESNO | MB_ICONQUESTION) == IDNO)
    return IDS_CANCELED;

  HGLOBAL result = NewGreyDib(bi.biWidth, bi.biHeight, 8);
  if (!result) return IDS_INTERNALERROR;
  const WORD failure = ConvertRowsToGrey(hbi, result);
  if (failure) {
    GlobalFree(result);
    return failure;
  }
  // The calibration belongs to the picture, not to its colours.
  auto calibration = std::make_unique<CalibrationData>();
  // Copied before ReplaceImageWindow, after which the old record may no longer be there. If the
  // lock fails, the zero-initialised calibration is carried on instead.
  if ((image = LockImageRecord(hwnd)) != nullptr) {
    *calibration = image->calibration;
    UnlockImageRecord(hwnd);
  }
  const WORD replaced = ReplaceImageWindow(hwnd, result);
  // A failed replacement leaves the new DIB with this function, which must free it; after success
  // it must not.
  if (replaced) {
    GlobalFree(result);
    return replaced;
  }
  HWND fresh = ActiveImageWindow;
  // The new window is found as the active one. If that is still hwnd, or no image window, the
  // copied calibration is dropped.
  if (fresh != hwnd && IsImageWindow(fresh)) {
    if (LPIMAGEPRIVDATA q = LockImageRecord(fresh)) {
      q->calibration = *calibration;
      UnlockImageRecord(fresh);
    }
  }
  return 0;
}

// No menu item, key or button sends the colour-depth conversion, and the
// record its new window would need is not settled: the command is ignored.
extern "C" WORD ConvertColorDepth(HWND) { return 0; }
