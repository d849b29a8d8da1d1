// Standard palettes: several 8-bit images take the colours of one reference
// image, their pixels re-quantised to the reference's nearest colours.
#include "commands.h"
#include "copies.h"
#include "errors.h"
#include "image_ops.h"
#include "image_record.h"
#include "luts.h"
#include "pixel_passes.h"
#include "state.h"
#include "utilities.h"

#include <analysis.h>
#include <dib_lock.h>
#include <palette.h>
#include <percio.h>
#include <pixor.h>
#include <qz_box.h>

#include <string>
#include <vector>

namespace {

// Runs a dialog that picks a reference and a list of targets, copies the reference's palette and
// index table into g_set, then fits the targets to that set one after another. StandardizeSelected
// drives the run: MakeStandardPalette fills the set, StandardizeImagePalette rewrites one target,
// and the caller puts the new palette handle into the image record. The set owns its palette, so
// ResetSet runs before it is filled and again when the run or the dialog ends.
const int kReference = 101, kTargets = 102, kHelp = 106;
const long kHelpTopic = 69642L;

// Only DIBs of 8 bits with a whole table of 256 palette indices can share
// a reference's table.
bool IsStandardizable(HGLOBAL hDib) {
  DibLock d(hDib);
  return d.ok() && d.layout().bitCount == 8 && !d.layout().core && d.layout().numColors >= 256;
}

// Returns the one error code that StandardizeSelected treats as a skip instead of an end to the
// run.
WORD NotEightBits(LPCSTR title) {
  SHOW_ERROR_TEXT(IDS_NOTSTANDARDIZABLE, title, HWND(), 0);
  return IDS_NOTSTANDARDIZABLE;
}

}  // namespace

// Stores a new palette handle without freeing an old one, so the caller passes a set that ResetSet
// has emptied. After an error the set may already hold the copy, and the caller has to reset it
// again.
extern "C" WORD MakeStandardPalette(HGLOBAL hDib, HPALETTE hpal, StandardPalette FAR* lpSet,
                                    LPCSTR lpszTitle) {
  if (!IsStandardizable(hDib)) return NotEightBits(lpszTitle);
  short error = 0;
  lpSet->palette = COPYGDIPALETTE(hpal, &error);
  if (!lpSet->palette) return error ? WORD(error) : IDS_INTERNALERROR;
  DibLock d(hDib);
  if (!d.ok()) {
    SHOW_ERROR(IDS_CANTLOCK, HWND(), 0);
    return IDS_CANTLOCK;
  }
  // The colour table follows the header as 16-bit palette indices, so entry 5 lies 10 bytes past
  // the header.
  for (int i = 0; i < 256; ++i)
    lpSet->indexTable[i] = short(DibGet16(d.bytes(), d.layout().headerSize + 2 * i));
  return 0;
}

// Builds a map from each old pixel value to its new one, has RemapPixelsByTable apply it, then
// installs the reference's table. On success the palette behind lphPal has been deleted and
// replaced by a copy that the caller must store; on an error return the old handle is still valid.
extern "C" WORD StandardizeImagePalette(HGLOBAL hDib, HPALETTE FAR* lphPal, LPCSTR lpszTitle,
                                        StandardPalette FAR* lpSet) {
  if (!IsStandardizable(hDib)) return NotEightBits(lpszTitle);
  PALETTEENTRY entries[256];
  WORD count = 0;
  // GetObject on a palette yields its entry count as a WORD. An empty palette is refused, since
  // entry 0 serves below as the fallback colour.
  if (!*lphPal || !GetObject(HGDIOBJ(*lphPal), sizeof count, &count) || !count ||
      GetPaletteEntries(*lphPal, 0, count < 256 ? count : 256, entries) == 0) {
    SHOW_ERROR_TEXT(IDS_INTERNALERROR, LoadStringRotating(IDS_NOPALETTE), HWND(), 0);
    return IDS_INTERNALERROR;
  }
  WORD targetTable[256];
  {
    DibLock d(hDib);
    for (int i = 0; i < 256; ++i) targetTable[i] = DibGet16(d.bytes(), d.layout().headerSize + 2 * i);
  }
  // The reference's nearest colour of each value.
  WORD values[256];
  {
    char text[300];
    wsprintf(text, LoadStringRotating(IDS_STANDARDIZING), lpszTitle);
    RowProgress progress(ActiveImageWindow, szCaption,
                         PROGRESS_TEXT | PROGRESS_BAR | PROGRESS_MESSAGES, 256, 128, false);
    const WORD* reference = reinterpret_cast<const WORD*>(lpSet->indexTable);
    for (int v = 0; v < 256; ++v) {
      if (!progress.Row(v, text)) return IDS_CANCELED;
      // A pixel value reaches its colour through the target's own table. An index past the
      // palette's end falls back to entry 0: with 16 entries, a table value of 20 gives the colour
      // of entry 0.
      const PALETTEENTRY& e = entries[targetTable[v] < count && targetTable[v] < 256 ? targetTable[v] : 0];
      WORD findError = 0;
      const short nearest = FindNearestColorTableIndex(
          reference, lpSet->palette, RGB(e.peRed, e.peGreen, e.peBlue), &findError);
      if (nearest < 0) return findError ? findError : IDS_INTERNALERROR;
      values[v] = WORD(nearest);
    }
  }
  // The target changes as one: pixels first (they may be cancelled), then
  // its table and palette.
  short error = 0;
  // The copy is made before the pixels change, so that failing to get one leaves the image as it
  // was. The target needs its own, because ResetSet deletes the set's palette after the run.
  HPALETTE copy = COPYGDIPALETTE(lpSet->palette, &error);
  if (!copy) return error ? WORD(error) : IDS_INTERNALERROR;
  const WORD remapped = RemapPixelsByTable(hDib, values);
  if (remapped) {
    DeleteObject(copy);
    return remapped;
  }
  {
    DibLock d(hDib);
    // The new pixel values are positions in the reference's table, so that table has to replace
    // the target's or they would select the wrong colours.
    for (int i = 0; i < 256; ++i)
      DibPut16(d.bytes(), d.layout().headerSize + 2 * i, WORD(lpSet->indexTable[i]));
  }
  if (*lphPal) DeleteObject(*lphPal);
  *lphPal = copy;
  return 0;
}

namespace {

StandardPalette g_set;

// The handle is cleared after the delete, so repeated calls, as after a run and again on
// WM_DESTROY, do not free it twice.
void ResetSet() {
  for (int i = 0; i < 256; ++i) g_set.indexTable[i] = short(i);
  if (g_set.palette) DeleteObject(g_set.palette);
  g_set.palette = HPALETTE();
}

// Standardizes the selected images in list order; an image that cannot be
// is skipped after its message, any other error ends the run.
void StandardizeSelected(HWND hDlg) {
  HWND list = GetDlgItem(hDlg, kTargets);
  const int selected = int(SendMessage(list, LB_GETSELCOUNT, 0, 0));
  char reference[IMAGE_PATH_CHARS] = "";
  GetDlgItemText(hDlg, kReference, reference, sizeof reference);
  std::vector<int> items(selected > 0 ? size_t(selected) : 0);
  if (selected > 0) SendMessage(list, LB_GETSELITEMS, WPARAM(selected), LPARAM(items.data()));
  auto title = [&](int item) {
    char text[IMAGE_PATH_CHARS] = "";
    SendMessage(list, LB_GETTEXT, WPARAM(item), LPARAM(text));
    return std::string(text);
  };
  if (selected <= 0) {
    SHOW_ERROR(IDS_NOTARGETS, HWND(), 0);
    return;
  }
  // With more images selected the loop passes over the reference; alone it would leave nothing to
  // do.
  if (selected == 1 && title(items[0]) == reference) {
    SHOW_ERROR(IDS_TARGETISREFERENCE, HWND(), 0);
    return;
  }
  ResetSet();
  WaitCursor wait;
  // A typed title that names no open image does nothing.
  HWND ref = FindImageWindowByTitle(hWndMDIClient, reference);
  if (!ref) {
    SHOW_ERROR(IDS_UNSPECIFIED, HWND(), 0);
    return;
  }
  const HGLOBAL refDib = HGLOBAL(WORD(GetImageWindowInfo(ref, IWI_HDIB)));
  const HPALETTE refPal = HPALETTE(WORD(GetImageWindowInfo(ref, IWI_HPAL)));
  if (MakeStandardPalette(refDib, refPal, &g_set, reference)) {
    ResetSet();
    return;
  }
  int processed = 0;
  bool stopped = false;  // an error or a cancel ended the run, already said
  for (int item : items) {
    const std::string name = title(item);
    if (name == reference) continue;
    HWND w = FindImageWindowByTitle(hWndMDIClient, name.c_str());
    LPIMAGEPRIVDATA p = w ? LockImageRecord(w) : nullptr;
    if (!p) {
      SHOW_ERROR(IDS_NOLOCKIMAGE, HWND(), 0);
      stopped = true;
      break;
    }
    // Both handles are taken out under the lock, which is released before the long pixel work.
    const HGLOBAL hdib = p->hdib;
    HPALETTE hpal = p->hpal;
    UnlockImageRecord(w);
    const WORD result = StandardizeImagePalette(hdib, &hpal, name.c_str(), &g_set);
    if (result == IDS_NOTSTANDARDIZABLE) continue;
    if (result) {
      stopped = true;
      break;
    }
    // The old palette is already deleted, so the record has to take the new handle before anything
    // draws with it.
    if ((p = LockImageRecord(w)) != nullptr) {
      p->hpal = hpal;
      UnlockImageRecord(w);
    }
    if (RebuildRgbImageDib(w)) {
      stopped = true;
      break;
    }
    SetImageWindowInfo(w, 1, IWI_MODIFIED);
    if (w == ActiveImageWindow)
      ForwardToImageChildren(hWndMDIClient, WM_PALETTECHANGED, WPARAM(WORD(w)), 0);
    InvalidateRect(w, nullptr, FALSE);
    ++processed;
  }
  if (!processed && !stopped) SHOW_ERROR(IDS_UNSPECIFIED, HWND(), 0);
  EndDialog(hDlg, 1);
  ResetSet();
}

}  // namespace

extern "C" BOOL STANDARDPALETTEDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM) {
  switch (uMsg) {
    case WM_INITDIALOG: {
      PlaceDialogBesideImage(hDlg);
      FillImageWindowList(hWndMDIClient, hDlg, kReference);
      const short n = FillImageWindowList(hWndMDIClient, hDlg, kTargets);
      // A single open image could only be its own reference, so the dialog closes at once.
      if (n == 1) {
        SHOW_ERROR(IDS_TWOIMAGES, HWND(), 0);
        EndDialog(hDlg, 0);
        return TRUE;
      }
      if (n < 2) SHOW_ERROR(IDS_UNSPECIFIED, HWND(), 0);
      QZInstallHelpHook(hInst, hDlg, kHelp);
      return TRUE;
    }
    case WM_COMMAND:
      switch (wParam) {
        case IDOK:
          StandardizeSelected(hDlg);
          return TRUE;
        case IDCANCEL:
          EndDialog(hDlg, 0);
          return TRUE;
        case kHelp:
          SendMessage(hWndFrame, FRAME_HELP_MESSAGE, 0, kHelpTopic);
          return TRUE;
      }
      return FALSE;
    case WM_DESTROY:
      QZReleaseHelpHook();
      ResetSet();
      return FALSE;
  }
  return FALSE;
}
