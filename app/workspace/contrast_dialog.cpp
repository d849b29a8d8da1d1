// Linear histogram stretch: the old grey range is mapped onto the new one,
// previewed through the image palette while the user types the four values
// or drags their markers over the histogram.
#include "commands.h"
#include "copies.h"
#include "errors.h"
#include "histogram.h"
#include "image_record.h"
#include "luts.h"
#include "state.h"
#include "utilities.h"

#include <dib_lock.h>
#include <palette.h>
#include <pixor.h>
#include <qz_box.h>

#include <algorithm>

namespace {

// Runs the stretch dialog over the active image window. OnInitDialog copies the image palette to
// g_saved, builds the graph and state blocks, and gives the image a new palette made from
// g_working. Typing, buttons and dragging then change the ContrastState, redraw the markers and
// rewrite the palette through ApplyContrastToLut. OK keeps that palette or burns it into the
// pixels, Cancel puts g_saved back, and WM_DESTROY releases what is left. The handles are
// file-wide, so one dialog at a time can use them.
const int kNewStart = 6280, kOldStart = 6290, kNewEnd = 6300, kOldEnd = 6310;
const int kDefault = 6240, kMaximize = 6250, kGraph = 6270;
const int kRemapLut = 101, kRemapPixels = 102, kHelp = 103;
const int kStrip = 19;

HGLOBAL g_graph;
HGLOBAL g_state;
HGLOBAL g_working;  // 256-entry logical palette of the preview
HPALETTE g_saved;   // the image palette as it was before the dialog
BOOL g_dragging;
int g_lastDrag;
HCURSOR g_stretch;
short g_method = kRemapLut;  // kept from one opening to the next

// A dialog block locked for the life of the object, as its record type.
template <class T>
class Locked {
 public:
  explicit Locked(HGLOBAL h) : lock_(h) {}
  // Null when the lock failed, so test the object before using it.
  T* operator->() const { return reinterpret_cast<T*>(lock_.bytes()); }
  explicit operator bool() const { return lock_.bytes() != nullptr; }

 private:
  BlockLock lock_;
};

void FreeDialogBlocks() {
  DestroyHistogramGraph(&g_graph);
  if (g_state) GlobalFree(g_state);
  // Cleared because WM_DESTROY calls this again after OK or Cancel has already freed the blocks.
  g_state = HGLOBAL();
}

// Drawn with R2_NOT: drawing a marker twice erases it.
void DrawMarker(const HistogramGraph& g, int oldValue, int newValue) {
  HDC hdc = GetDC(g.graphWindow);
  if (!hdc) return;
  const int rop = SetROP2(hdc, R2_NOT);
  // One pixel stands for one grey value. Old 50 and new 0 give a tick in the lower strip at 50, a
  // slanted line up to 0 at the top of the plot, and a tick in the upper strip.
  const POINT pts[4] = {{g.plotLeft + oldValue, g.plotBottom + kStrip},
                        {g.plotLeft + oldValue, g.plotBottom},
                        {g.plotLeft + newValue, g.plotTop},
                        {g.plotLeft + newValue, g.plotTop - kStrip}};
  Polyline(hdc, pts, 4);
  SetROP2(hdc, rop);
  ReleaseDC(g.graphWindow, hdc);
}

// The start marker lies one pixel below its value and the end marker one above. Old values 100 and
// 101 are drawn at 99 and 102, so the ticks in the old strip cannot coincide and cancel each
// other.
void DrawStart(const HistogramGraph& g, const ContrastState& s) {
  DrawMarker(g, s.oldStart - 1, s.newStart - 1);
}
void DrawEnd(const HistogramGraph& g, const ContrastState& s) {
  DrawMarker(g, s.oldEnd + 1, s.newEnd + 1);
}
void DrawBoth(const HistogramGraph& g, const ContrastState& s) {
  DrawStart(g, s);
  DrawEnd(g, s);
}

// Packs each range with its start in the low word and its end in the high word, the order in which
// ApplyContrastToLut unpacks them.
WORD ApplyState(const ContrastState& s) {
  return ApplyContrastToLut(ActiveImageWindow, MAKELONG(s.oldStart, s.oldEnd),
                            MAKELONG(s.newStart, s.newEnd));
}

void FillFields(HWND hDlg, const ContrastState& s) {
  SetDlgItemInt(hDlg, kNewStart, s.newStart, TRUE);
  SetDlgItemInt(hDlg, kOldStart, s.oldStart, TRUE);
  SetDlgItemInt(hDlg, kNewEnd, s.newEnd, TRUE);
  SetDlgItemInt(hDlg, kOldEnd, s.oldEnd, TRUE);
}

void EnableButtons(HWND hDlg, const ContrastState& s) {
  const BOOL notIdentity = !(s.oldStart == 0 && s.oldEnd == 255 && s.newStart == 0 && s.newEnd == 255);
  const BOOL notMaximal = !(s.oldStart == s.lowestUsed && s.oldEnd == s.highestUsed &&
                            s.newStart == 0 && s.newEnd == 255);
  HWND focus = GetFocus();
  HWND def = GetDlgItem(hDlg, kDefault), max = GetDlgItem(hDlg, kMaximize);
  EnableWindow(def, notIdentity);
  EnableWindow(max, notMaximal);
  // A disabled button cannot keep the keyboard.
  if ((!notIdentity && focus == def) || (!notMaximal && focus == max))
    SetFocus(GetDlgItem(hDlg, IDOK));
}

// The four fields as values, when all hold 0..255 with Old Start below Old
// End; nothing is shown.
bool ReadFields(HWND hDlg, short v[4]) {
  // Callers rely on this order: old start, old end, new start, new end.
  const int ids[4] = {kOldStart, kOldEnd, kNewStart, kNewEnd};
  for (int i = 0; i < 4; ++i) {
    BOOL ok = FALSE;
    // Read as signed, so that a typed minus sign yields a negative value and fails the range test.
    const int value = short(GetDlgItemInt(hDlg, ids[i], &ok, TRUE));
    if (!ok || value < 0 || value > 255) return false;
    v[i] = short(value);
  }
  // A strict order keeps the slope's divisor in BuildContrastTable above zero. The new pair is not
  // compared: a new start above the new end inverts the greys.
  return v[0] < v[1];
}

// Sets the state's values with the markers moved and the preview applied.
WORD ChangeValues(HWND hDlg, short oldStart, short oldEnd, short newStart, short newEnd,
                  bool fill) {
  Locked<HistogramGraph> g(g_graph);
  Locked<ContrastState> s(g_state);
  if (!g || !s) return IDS_CANTLOCK;
  // Erases the markers, which works only while the state still holds the values they were drawn
  // with. The second call draws them at the new ones.
  DrawBoth(*g.operator->(), *s.operator->());
  s->oldStart = oldStart;
  s->oldEnd = oldEnd;
  s->newStart = newStart;
  s->newEnd = newEnd;
  DrawBoth(*g.operator->(), *s.operator->());
  // Typing passes false, so the field being edited is not rewritten under the user's caret.
  if (fill) FillFields(hDlg, *s.operator->());
  const WORD applied = ApplyState(*s.operator->());
  EnableButtons(hDlg, *s.operator->());
  return applied;
}

// Leaves the palettes alone. If the preview is already installed, WM_DESTROY puts the saved one
// back.
void EndOnFailure(HWND hDlg) {
  SHOW_ERROR(IDS_UNSPECIFIED, HWND(), 0);
  FreeDialogBlocks();
  EndDialog(hDlg, -1);
}

void FreeWorkingAndSaved(bool restoreSaved) {
  HWND hwnd = ActiveImageWindow;
  if (restoreSaved && g_saved) {
    if (LPIMAGEPRIVDATA p = LockImageRecord(hwnd)) {
      FREEGDIPALETTE(hwnd, &p->hpal);
      p->hpal = g_saved;
      // The record owns the palette from here on; clearing the handle stops the line below from
      // deleting it. If the record could not be locked, the copy is still held here and is freed.
      g_saved = HPALETTE();
      UnlockImageRecord(hwnd);
    } else {
      SHOW_ERROR_TEXT(IDS_INTERNALERROR, LoadStringRotating(IDS_NOLOCKIMAGE), HWND(), 0);
    }
  }
  if (g_saved) FREEGDIPALETTE(hwnd, &g_saved);
  if (g_working) GlobalFree(g_working);
  g_working = HGLOBAL();
}

BOOL OnInitDialog(HWND hDlg) {
  // Handles from an earlier opening are cleared first, because each failure path below frees
  // whatever is set.
  g_graph = g_state = g_working = HGLOBAL();
  g_saved = HPALETTE();
  g_dragging = FALSE;
  g_lastDrag = -1;
  g_stretch = HCURSOR();
  HWND hwnd = ActiveImageWindow;
  PlaceDialogBesideImage(hDlg);
  LPIMAGEPRIVDATA image = LockImageRecord(hwnd);
  if (!image) {
    SHOW_ERROR_TEXT(IDS_INTERNALERROR, LoadStringRotating(IDS_NOLOCKIMAGE), HWND(), 0);
    EndDialog(hDlg, -1);
    return TRUE;
  }
  const HGLOBAL hbi = image->hbi;
  const HPALETTE hpal = image->hpal;
  DWORD FAR* counts = image->histogram;
  UnlockImageRecord(hwnd);
  if (!FIS8BPPMONODIB(hbi)) {
    SHOW_ERROR(IDS_NEEDMONO8, HWND(), 0);
    EndDialog(hDlg, 0);
    return TRUE;
  }
  g_working = CREATEMONOPALDATA(1, 256, 0);
  short error = 0;
  // Taken before any preview is applied, since this copy is what Cancel restores.
  g_saved = g_working && hpal ? COPYGDIPALETTE(hpal, &error) : HPALETTE();
  if (!g_working || !g_saved) {
    FreeWorkingAndSaved(false);
    EndDialog(hDlg, -1);
    return TRUE;
  }
  bool built = CreateHistogramGraph(&g_graph, HISTOGRAM_MODE_CONTRAST, hDlg, kGraph, counts, 0) == 0 &&
               UpdateHistogramGraph(g_graph, hbi) >= 0;
  if (built) {
    g_state = GlobalAlloc(GHND, sizeof(ContrastState));
    if (!g_state) SHOW_ERROR(IDS_NOMEMORY, HWND(), 0);
    built = g_state != HGLOBAL();
  }
  short lowest = -1, highest = -1;
  if (built) {
    Locked<HistogramGraph> g(g_graph);
    Locked<ContrastState> s(g_state);
    built = g && s;
    if (built) {
      s->oldStrip = RECT{g->plotLeft - 4, g->plotBottom, g->plotRight + 4, g->plotBottom + kStrip};
      s->newStrip = RECT{g->plotLeft - 4, g->plotTop - kStrip, g->plotRight + 4, g->plotTop};
      s->dragTarget = CONTRAST_DRAG_NONE;
      // Finds the lowest and highest grey values that have pixels; Maximize stretches between
      // them. Both stay -1 when all bins are empty.
      for (int v = 0; v < 256; ++v)
        if (g->counts[v]) {
          if (lowest < 0) lowest = short(v);
          highest = short(v);
        }
      s->lowestUsed = lowest;
      s->highestUsed = highest;
      s->oldStart = s->newStart = 0;
      s->oldEnd = s->newEnd = 255;
    }
  }
  if (!built) {
    // The image still has its own palette here, so the copy is freed and not put back.
    FreeWorkingAndSaved(false);
    EndOnFailure(hDlg);
    return TRUE;
  }
  if (lowest < 0) {
    SHOW_ERROR(IDS_ALLBINSZERO, HWND(), 0);
    FreeDialogBlocks();
    FreeWorkingAndSaved(false);
    EndDialog(hDlg, -1);
    return TRUE;
  }
  {
    Locked<ContrastState> s(g_state);
    // Writes the identity ramp into g_working before CreatePalette reads it below. The lock on the
    // state ends with this block.
    ApplyState(*s.operator->());
  }
  // From here on the image shows through a palette of the working entries.
  bool paletteMade = false;
  if ((image = LockImageRecord(hwnd)) != nullptr) {
    if (auto* log = static_cast<LOGPALETTE*>(GlobalLock(g_working))) {
      HPALETTE fresh = CreatePalette(log);
      GlobalUnlock(g_working);
      if (fresh) {
        // The old palette goes only after the new one has been created, so a failure leaves the
        // record with a usable handle.
        FREEGDIPALETTE(hwnd, &image->hpal);
        image->hpal = fresh;
        paletteMade = true;
      }
    }
    UnlockImageRecord(hwnd);
  }
  if (!paletteMade) {
    SHOW_ERROR(IDS_CANTLOCK, HWND(), 0);
    FreeDialogBlocks();
    // The first preview has already been applied to the image's palette, so this failure restores
    // the saved copy.
    FreeWorkingAndSaved(true);
    EndDialog(hDlg, -1);
    return TRUE;
  }
  {
    Locked<ContrastState> s(g_state);
    FillFields(hDlg, *s.operator->());
    CheckRadioButton(hDlg, kRemapLut, kRemapPixels, g_method);
    g_stretch = LoadCursor(hInst, "Stretch");
    // A missing cursor is reported but does not end the dialog; OnMouseMove then leaves the
    // pointer unchanged.
    if (!g_stretch)
      SHOW_ERROR_TEXT(IDS_INTERNALERROR, LoadStringRotating(IDS_NOSTRETCHCURSOR), HWND(), 0);
    EnableButtons(hDlg, *s.operator->());
  }
  QZInstallHelpHook(hInst, hDlg, kHelp);
  return TRUE;
}

void OnPaint(HWND hDlg) {
  PAINTSTRUCT ps;
  // The empty pair validates the dialog's area, without which WM_PAINT would keep coming.
  BeginPaint(hDlg, &ps);
  EndPaint(hDlg, &ps);
  Locked<HistogramGraph> g(g_graph);
  Locked<ContrastState> s(g_state);
  if (!g || !s) return;
  InvalidateRect(g->graphWindow, nullptr, TRUE);
  // The graph window must finish its own painting first, then the histogram is drawn, and the
  // markers come last. Because they invert pixels, they need a freshly drawn background with no
  // markers on it.
  UpdateWindow(g->graphWindow);
  if (DrawHistogramGraph(g.operator->()) < 0) {
    SHOW_ERROR(IDS_UNSPECIFIED, HWND(), 0);
    return;
  }
  DrawBoth(*g.operator->(), *s.operator->());
}

POINT GraphPoint(HWND hDlg, LPARAM lParam) {
  // The casts to short keep coordinates negative when a captured mouse moves left of or above the
  // dialog.
  POINT pt{short(LOWORD(lParam)), short(HIWORD(lParam))};
  MapWindowPoints(hDlg, GetDlgItem(hDlg, kGraph), &pt, 1);
  return pt;
}

short HitTest(const ContrastState& s, POINT pt) {
  auto pick = [&](const RECT& strip, short start, short end, short lowTarget, short highTarget) {
    // The strip is divided halfway between its two markers. Start 40 and end 100 split at 70, and
    // a press to the left takes the start. With an inverted new range, start 200 and end 50, the
    // split is 125 and the left side takes the end. Equal markers can be pulled apart in either
    // direction.
    const int split = strip.left + std::min(start, end) + std::abs(end - start) / 2;
    const bool startIsSmaller = start <= end;
    if (pt.x < split) return startIsSmaller ? lowTarget : highTarget;
    return startIsSmaller ? highTarget : lowTarget;
  };
  if (PtInRect(&s.oldStrip, pt))
    return pick(s.oldStrip, s.oldStart, s.oldEnd, CONTRAST_DRAG_OLDSTART, CONTRAST_DRAG_OLDEND);
  if (PtInRect(&s.newStrip, pt))
    return pick(s.newStrip, s.newStart, s.newEnd, CONTRAST_DRAG_NEWSTART, CONTRAST_DRAG_NEWEND);
  return CONTRAST_DRAG_NONE;
}

// Does nothing unless a drag is running, so button-up, errors and WM_DESTROY can all call it.
void StopDragging() {
  if (!g_dragging) return;
  g_dragging = FALSE;
  ReleaseCapture();
}

void DragStep(HWND hDlg, POINT pt) {
  Locked<HistogramGraph> g(g_graph);
  Locked<ContrastState> s(g_state);
  if (!g || !s) {
    StopDragging();
    SHOW_ERROR(IDS_CANTLOCK, HWND(), 0);
    return;
  }
  int x = pt.x - g->plotLeft;
  // Compares the raw column, before any limiting; a purely vertical movement causes no redraw and
  // no palette change.
  if (x == g_lastDrag) return;
  const short target = s->dragTarget;
  const bool start = target == CONTRAST_DRAG_OLDSTART || target == CONTRAST_DRAG_NEWSTART;
  // Erases just the marker being dragged, before its value changes.
  if (start)
    DrawStart(*g.operator->(), *s.operator->());
  else
    DrawEnd(*g.operator->(), *s.operator->());
  // Keeps the old range at least one grey wide: with the old end at 100, dragging the start to 130
  // stops at 99. The clamp below cannot undo this, as the other marker is itself within 0 to 255.
  // New values may pass each other.
  if (target == CONTRAST_DRAG_OLDSTART) x = std::min(x, s->oldEnd - 1);
  if (target == CONTRAST_DRAG_OLDEND) x = std::max(x, s->oldStart + 1);
  x = std::clamp(x, 0, 255);
  int field = kOldStart;
  switch (target) {
    case CONTRAST_DRAG_OLDSTART:
      s->oldStart = short(x);
      field = kOldStart;
      break;
    case CONTRAST_DRAG_OLDEND:
      s->oldEnd = short(x);
      field = kOldEnd;
      break;
    case CONTRAST_DRAG_NEWSTART:
      s->newStart = short(x);
      field = kNewStart;
      break;
    default:
      s->newEnd = short(x);
      field = kNewEnd;
      break;
  }
  if (start)
    DrawStart(*g.operator->(), *s.operator->());
  else
    DrawEnd(*g.operator->(), *s.operator->());
  SetDlgItemInt(hDlg, field, x, TRUE);
  UpdateWindow(GetDlgItem(hDlg, field));
  const WORD applied = ApplyState(*s.operator->());
  EnableButtons(hDlg, *s.operator->());
  g_lastDrag = pt.x - g->plotLeft;
  // Ends the drag on failure, otherwise each further mouse movement would raise the error message
  // again.
  if (applied) StopDragging();
}

void OnMouseMove(HWND hDlg, LPARAM lParam) {
  const POINT pt = GraphPoint(hDlg, lParam);
  bool overStrip = false;
  {
    // The lock is confined to this block, so it is released before DragStep takes its own.
    Locked<ContrastState> s(g_state);
    if (s) overStrip = PtInRect(&s->oldStrip, pt) || PtInRect(&s->newStrip, pt);
  }
  if (g_stretch)
    SetClassWord(hDlg, GCW_HCURSOR,
                 WORD(overStrip ? g_stretch : LoadCursor(HINSTANCE(), IDC_ARROW)));
  if (g_dragging) DragStep(hDlg, pt);
}

void OnButtonDown(HWND hDlg, LPARAM lParam) {
  const POINT pt = GraphPoint(hDlg, lParam);
  {
    Locked<ContrastState> s(g_state);
    if (!s) return;
    // The target is chosen once, at the press, and stays the same for the whole drag even when
    // markers cross.
    s->dragTarget = HitTest(*s.operator->(), pt);
    if (s->dragTarget == CONTRAST_DRAG_NONE) return;
  }
  SetCapture(hDlg);
  g_dragging = TRUE;
  // A column the mouse cannot report, so the first step is not skipped and the marker jumps to the
  // pointer.
  g_lastDrag = -100000;
  DragStep(hDlg, pt);
}

void OnOk(HWND hDlg) {
  const int ids[4] = {kNewStart, kOldStart, kNewEnd, kOldEnd};
  for (int id : ids)
    if (!ValidateDlgIntRange(hDlg, id, 0, 255, IDS_BADINTENSITY)) return;
  short v[4];
  // The ranges have passed above, so what can fail here is the order of the old pair. The values
  // serve only as a check; what OK keeps is the palette already previewed.
  if (!ReadFields(hDlg, v)) {
    WarningBox(IDS_OLDSTARTEND, nullptr);
    SetFocus(GetDlgItem(hDlg, kOldStart));
    return;
  }
  // EndDialog only marks the dialog as finished. Its window lasts until the procedure returns, so
  // the radio button can still be read below.
  EndDialog(hDlg, 1);
  g_method = IsDlgButtonChecked(hDlg, kRemapLut) ? kRemapLut : kRemapPixels;
  HWND hwnd = ActiveImageWindow;
  // A burn that does not happen leaves the previewed palette, as Remap LUT.
  const bool burnt = g_method == kRemapPixels && BurnPaletteIntoPixels(hwnd) == 0;
  // Drops the saved palette without restoring it, which leaves WM_DESTROY nothing to put back over
  // the accepted result.
  FreeWorkingAndSaved(false);
  FreeDialogBlocks();
  SetImageWindowInfo(hwnd, 1, IWI_MODIFIED);
  ForwardToImageChildren(hWndMDIClient, WM_PALETTECHANGED, WPARAM(WORD(hwnd)), 0);
  if (!burnt) RebuildRgbImageDib(hwnd);
}

void OnCancel(HWND hDlg) {
  FreeDialogBlocks();
  EndDialog(hDlg, 2);
  // The original palette must be back in the record before the repaint below, or the image would
  // be drawn with the preview.
  FreeWorkingAndSaved(true);
  HWND hwnd = ActiveImageWindow;
  InvalidateRect(hwnd, nullptr, TRUE);
  UpdateWindow(hwnd);
}

void OnTyping(HWND hDlg, int id) {
  // Setting a field from code also raises EN_CHANGE; the focus test ignores such changes in fields
  // the user is not in.
  if (GetFocus() != GetDlgItem(hDlg, id)) return;
  short v[4];
  // An empty or half-typed entry is passed over silently, and the preview stays at the last valid
  // values.
  if (!ReadFields(hDlg, v)) return;
  if (ChangeValues(hDlg, v[0], v[1], v[2], v[3], false)) EndOnFailure(hDlg);
}

void OnDefault(HWND hDlg) {
  if (ChangeValues(hDlg, 0, 255, 0, 255, true)) EndOnFailure(hDlg);
}

void OnMaximize(HWND hDlg) {
  short low = 0, high = 255;
  {
    Locked<ContrastState> s(g_state);
    if (!s) return EndOnFailure(hDlg);
    low = s->lowestUsed;
    high = s->highestUsed;
  }
  // An image with a single grey value would give an empty old range. Value 100 becomes 100 to 101,
  // and 255 becomes 254 to 255.
  if (low == high) {
    if (high == 255)
      --low;
    else
      ++high;
  }
  if (ChangeValues(hDlg, low, high, 0, 255, true)) EndOnFailure(hDlg);
}

}  // namespace

// Fills 256 entries: values below the old range get the new start, values above it the new end,
// and those between follow a straight line, truncated. Old 50 to 100 onto 0 to 255 has slope 5.1,
// so 75 becomes 127. Onto 255 to 0 the same value becomes 128. Equal old ends are refused before
// the division.
extern "C" WORD BuildContrastTable(WORD FAR* lpTable, short nOldStart, short nOldEnd,
                                   short nNewStart, short nNewEnd) {
  if (nOldStart == nOldEnd) return IDS_INTERNALERROR;
  const double slope = double(nNewEnd - nNewStart) / double(nOldEnd - nOldStart);
  for (int v = 0; v < 256; ++v) {
    int t;
    if (v < nOldStart) {
      t = nNewStart;
    } else if (v <= nOldEnd) {
      t = nNewStart + int(double(v - nOldStart) * slope);
      // Seen as unsigned, a negative result is also at least 256, so both kinds of overflow end at
      // 255.
      if (unsigned(t) >= 256) t = 255;
    } else {
      t = nNewEnd;
    }
    lpTable[v] = WORD(t);
  }
  return 0;
}

extern "C" WORD ApplyContrastToLut(HWND hwnd, DWORD dwOldRange, DWORD dwNewRange) {
  WORD table[256];
  if (BuildContrastTable(table, short(LOWORD(dwOldRange)), short(HIWORD(dwOldRange)),
                         short(LOWORD(dwNewRange)), short(HIWORD(dwNewRange)))) {
    SHOW_ERROR_TEXT(IDS_INTERNALERROR, "empty old range", HWND(), 0);
    return IDS_INTERNALERROR;
  }
  // Usable only while the dialog holds g_working; without it the call reports a lock error.
  BYTE* p = g_working ? static_cast<BYTE*>(GlobalLock(g_working)) : nullptr;
  if (!p) {
    SHOW_ERROR(IDS_CANTLOCK, HWND(), 0);
    return IDS_CANTLOCK;
  }
  for (int v = 0; v < 256; ++v) {
    // Skips the two words that open a LOGPALETTE, then steps through its four-byte entries: red,
    // green, blue and flags.
    BYTE* e = p + 4 + 4 * v;
    e[0] = e[1] = e[2] = BYTE(table[v]);
    e[3] = 0;
  }
  GlobalUnlock(g_working);
  SetLutToImagePalette(hwnd, g_working);
  return 0;
}

extern "C" BOOL CONENHDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_INITDIALOG:
      return OnInitDialog(hDlg);
    case WM_PAINT:
      OnPaint(hDlg);
      return TRUE;
    case WM_MOUSEMOVE:
      OnMouseMove(hDlg, lParam);
      return TRUE;
    case WM_LBUTTONDOWN:
      OnButtonDown(hDlg, lParam);
      return TRUE;
    case WM_LBUTTONUP:
      StopDragging();
      return TRUE;
    case WM_COMMAND:
      switch (wParam) {
        case IDOK:
          OnOk(hDlg);
          return TRUE;
        case IDCANCEL:
          OnCancel(hDlg);
          return TRUE;
        case kDefault:
          OnDefault(hDlg);
          return TRUE;
        case kMaximize:
          OnMaximize(hDlg);
          return TRUE;
        case kHelp:
          SendMessage(hWndFrame, FRAME_HELP_MESSAGE, 0, HELP_HISTOGRAM);
          return TRUE;
        case kNewStart:
        case kOldStart:
        case kNewEnd:
        case kOldEnd:
          if (HIWORD(lParam) == EN_CHANGE) OnTyping(hDlg, int(wParam));
          return TRUE;
      }
      return FALSE;
    case WM_DESTROY:
      QZReleaseHelpHook();
      StopDragging();
      if (g_stretch) {
        // The class must stop referring to the stretch cursor before it is destroyed.
        SetClassWord(hDlg, GCW_HCURSOR,
                     WORD(LoadCursor(HINSTANCE(), IDC_ARROW)));
        DestroyCursor(g_stretch);
        g_stretch = HCURSOR();
      }
      // A dialog ended from outside keeps nothing of its own alive.
      FreeDialogBlocks();
      // After OK or Cancel g_saved is already empty and nothing is restored. If the dialog ends in
      // another way, the image gets its original palette back here.
      FreeWorkingAndSaved(true);
      return FALSE;
  }
  return FALSE;
}
